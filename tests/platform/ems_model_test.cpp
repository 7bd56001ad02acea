// The expanded-memory model on its own: the window semantics the layers rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/devices/ems.h"
#include "support/window_kinds.h"

namespace korvex::platform {

class EmsModel : public ::testing::TestWithParam<Ems::WindowKind> {};

INSTANTIATE_TEST_SUITE_P(Window, EmsModel, test::WINDOW_KINDS, test::window_kind_name);

TEST_P(EmsModel, AMappedPageIsTheLogicalPage) {
    Ems ems(true, 16, GetParam());
    uint16_t h = ems.allocate(8);
    ems.map(0, 5, h);
    ems.window()[10] = 0x55;
    EXPECT_EQ(ems.page_bytes(h, 5)[10], 0x55) << "the write landed in logical page 5";
    ems.map(0, 6, h);
    EXPECT_EQ(ems.window()[10], 0);
    ems.map(3, 5, h);
    EXPECT_EQ(ems.window()[3 * EMS_PAGE_SIZE + 10], 0x55);
    EXPECT_EQ(ems.calls(EmsFunction::map), 3u);
}

TEST_P(EmsModel, RefusalsLeaveTheWindowAlone) {
    Ems ems(true, 16, GetParam());
    uint16_t h = ems.allocate(4);
    ems.map(1, 2, h);
    ems.window()[EMS_PAGE_SIZE] = 9;
    EXPECT_EQ(ems.map(1, 4, h), ems_status::bad_logical_page);
    EXPECT_EQ(ems.map(4, 0, h), ems_status::bad_physical_page);
    EXPECT_EQ(ems.map(1, 0, h + 1), ems_status::bad_handle);
    EXPECT_EQ(ems.window()[EMS_PAGE_SIZE], 9);
    EXPECT_EQ(ems.allocate(13), 0) << "only 12 pages are free";
    EXPECT_EQ(ems.free_pages(), 12);
}

TEST_P(EmsModel, SaveMapRestore) {
    Ems ems(true, 16, GetParam());
    uint16_t h = ems.allocate(8);
    for (uint8_t p = 0; p < 4; ++p) ems.map(p, p, h);
    ems.window()[0] = 1;
    EXPECT_EQ(ems.save_mapping(h), ems_status::ok);
    EXPECT_EQ(ems.save_mapping(h), ems_status::save_area_full);
    for (uint8_t p = 0; p < 4; ++p) ems.map(p, static_cast<uint16_t>(4 + p), h);
    ems.window()[0] = 2;
    EXPECT_EQ(ems.restore_mapping(h), ems_status::ok);
    EXPECT_EQ(ems.window()[0], 1);
    EXPECT_EQ(ems.page_bytes(h, 4)[0], 2);
    EXPECT_EQ(ems.restore_mapping(h), ems_status::no_saved_mapping);
}

TEST_P(EmsModel, ReleaseStopsShowingThePages) {
    Ems ems(true, 16, GetParam());
    uint16_t h = ems.allocate(4);
    ems.map(0, 0, h);
    ems.window()[0] = 7;
    EXPECT_EQ(ems.release(h), ems_status::ok);
    EXPECT_EQ(ems.window()[0], 0);
    ems.window()[0] = 3; // harmless: the window shows no page
    uint16_t handle, logical;
    ems.mapping(0, &handle, &logical);
    EXPECT_EQ(handle, 0xFFFF);
    EXPECT_EQ(ems.free_pages(), 16);
    EXPECT_EQ(ems.release(h), ems_status::bad_handle);
}

TEST_P(EmsModel, MoveRegionSeesWritesThroughTheWindow) {
    Ems ems(true, 16, GetParam());
    uint16_t h = ems.allocate(4);
    ems.map(2, 1, h);
    std::memset(ems.window() + 2 * EMS_PAGE_SIZE, 0x21, EMS_PAGE_SIZE);
    uint8_t out[20000] = {};
    EmsRegionSide from{1, h, 100, 1, nullptr}, to{0, 0, 0, 0, out};
    EXPECT_EQ(ems.move_region(sizeof out, from, to), ems_status::ok);
    EXPECT_EQ(out[0], 0x21);
    EXPECT_EQ(out[EMS_PAGE_SIZE - 101], 0x21);
    EXPECT_EQ(out[EMS_PAGE_SIZE - 100], 0) << "page 2 was never written";
    // And a move into a mapped page shows in the window at once.
    uint8_t in[4] = {1, 2, 3, 4};
    EmsRegionSide src{0, 0, 0, 0, in}, dst{1, h, 0, 1, nullptr};
    EXPECT_EQ(ems.move_region(4, src, dst), ems_status::ok);
    EXPECT_EQ(ems.window()[2 * EMS_PAGE_SIZE + 3], 4);
}

// The model against the plainest one: logical pages as arrays, the window a view of them. A random
// run of maps, unmaps, deferred stretches (written through shown_bytes), region moves, saves and
// restores, with writes through the mapped physical pages: every mapped byte the window shows and
// every page the store hands out must be the reference's. Physical pages show distinct pages, as
// the library keeps them.
TEST_P(EmsModel, RandomRunsMatchPlainPages) {
    constexpr uint16_t PAGES = 8;
    std::mt19937 rnd(7);
    auto pick = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
    Ems ems(true, 32, GetParam());
    uint16_t h = ems.allocate(PAGES);
    std::vector<std::vector<uint8_t>> ref(PAGES, std::vector<uint8_t>(EMS_PAGE_SIZE, 0));
    int shown[4] = {-1, -1, -1, -1};
    bool deferred = false, saved = false;
    int saved_shown[4] = {};
    auto free_page = [&](int p) { // a page no other physical page shows, or -1 to unmap
        for (;;) {
            int l = pick(PAGES + 2) - 2;
            if (l < 0) return -1;
            bool taken = false;
            for (int q = 0; q < 4; ++q) taken |= q != p && shown[q] == l;
            if (!taken) return l;
        }
    };
    auto bytes_of = [&](int p) {
        return deferred ? ems.shown_bytes(p) : ems.window() + p * EMS_PAGE_SIZE;
    };
    for (int step = 0; step < 4000; ++step) {
        int p = pick(4);
        switch (pick(9)) {
        case 0:
        case 1: { // map or unmap
            int l = free_page(p);
            ASSERT_EQ(
                ems.map(static_cast<uint8_t>(p), l < 0 ? 0xFFFF : static_cast<uint16_t>(l), h),
                ems_status::ok);
            shown[p] = l;
            break;
        }
        case 2:
        case 3: // a write of a few bytes through a mapped physical page
            if (shown[p] >= 0) {
                uint32_t at = rnd() % (EMS_PAGE_SIZE - 40), n = 1 + rnd() % 40;
                uint8_t v = static_cast<uint8_t>(rnd());
                std::memset(bytes_of(p) + at, v, n);
                std::memset(ref[shown[p]].data() + at, v, n);
            }
            break;
        case 4: // every mapped byte reads as the reference
            if (shown[p] >= 0) {
                ASSERT_EQ(std::memcmp(bytes_of(p), ref[shown[p]].data(), EMS_PAGE_SIZE), 0)
                    << "step " << step;
            }
            break;
        case 5:
            if (deferred) {
                ems.window_settle();
                deferred = false;
            } else {
                ems.window_defer();
                deferred = true;
            }
            break;
        case 6: { // a region move, base memory to pages or pages to base memory
            uint32_t length = rnd() % (3 * EMS_PAGE_SIZE);
            uint16_t page = static_cast<uint16_t>(pick(PAGES - 3));
            uint16_t offset = static_cast<uint16_t>(rnd() % EMS_PAGE_SIZE);
            std::vector<uint8_t> base(length);
            for (auto& b : base) b = static_cast<uint8_t>(rnd());
            EmsRegionSide mem{0, 0, 0, 0, base.data()}, pages{1, h, offset, page, nullptr};
            bool in = pick(2) == 0;
            ASSERT_EQ(in ? ems.move_region(length, mem, pages)
                         : ems.move_region(length, pages, mem),
                      ems_status::ok);
            for (uint32_t i = 0; i < length; ++i) {
                uint32_t at = page * EMS_PAGE_SIZE + offset + i;
                uint8_t& r = ref[at / EMS_PAGE_SIZE][at % EMS_PAGE_SIZE];
                if (in)
                    r = base[i];
                else
                    ASSERT_EQ(base[i], r) << "step " << step;
            }
            break;
        }
        case 7: { // the store's own copy of a page
            int l = pick(PAGES);
            ASSERT_EQ(std::memcmp(ems.page_bytes(h, static_cast<uint16_t>(l)), ref[l].data(),
                                  EMS_PAGE_SIZE),
                      0)
                << "step " << step;
            break;
        }
        case 8: // save, or restore the saved mapping (which ends a deferral, as saving does)
            if (!saved) {
                ASSERT_EQ(ems.save_mapping(h), ems_status::ok);
                std::memcpy(saved_shown, shown, sizeof shown);
                saved = true;
                deferred = false;
            } else {
                ASSERT_EQ(ems.restore_mapping(h), ems_status::ok);
                std::memcpy(shown, saved_shown, sizeof shown);
                saved = false;
            }
            break;
        }
        for (int q = 0; q < 4; ++q) {
            uint16_t handle, logical;
            ems.mapping(static_cast<uint8_t>(q), &handle, &logical);
            ASSERT_EQ(shown[q] < 0 ? 0xFFFF : h, handle);
            if (shown[q] >= 0) {
                ASSERT_EQ(logical, shown[q]);
            }
        }
    }
    if (deferred) ems.window_settle();
    for (int q = 0; q < 4; ++q) {
        if (shown[q] < 0) continue;
        EXPECT_EQ(
            std::memcmp(ems.window() + q * EMS_PAGE_SIZE, ref[shown[q]].data(), EMS_PAGE_SIZE), 0);
    }
}

// A map that changes nothing and an unmap move no bytes: the window keeps what it had (the
// unmapped page's stale bytes belong to no page), and release still clears it.
TEST_P(EmsModel, UnmapKeepsTheBytesReleaseClearsThem) {
    Ems ems(true, 16, GetParam());
    uint16_t h = ems.allocate(4);
    ems.map(1, 2, h);
    ems.window()[EMS_PAGE_SIZE] = 5;
    ems.map(1, 2, h);
    EXPECT_EQ(ems.window()[EMS_PAGE_SIZE], 5);
    ems.map(1, 0xFFFF, h);
    EXPECT_EQ(ems.page_bytes(h, 2)[0], 5) << "written back";
    ems.map(1, 3, h);
    EXPECT_EQ(ems.window()[EMS_PAGE_SIZE], 0);
    ems.map(1, 2, h);
    EXPECT_EQ(ems.window()[EMS_PAGE_SIZE], 5);
    ems.release(h);
    EXPECT_EQ(ems.window()[EMS_PAGE_SIZE], 0);
}

} // namespace korvex::platform

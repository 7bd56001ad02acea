// The expanded-memory model on its own: the window semantics the layers rely on.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ems.h"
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

} // namespace korvex::platform

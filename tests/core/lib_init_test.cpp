// Start-up: the expanded-memory plan, its failures, and shutdown.
#include "support/fixture.h"

namespace korvex::test {

namespace {

// Pages actually reserved, as the service saw them.
uint32_t pages_in_use() {
    return 2048u - platform::machine().ems.free_pages();
}

} // namespace

TEST_F(Korvex, PagePlan) {
    struct Case {
        int16_t layers, sounds;
        uint16_t user_kb;
        uint16_t pages;
    } cases[] = {
        {0, 0, 0, 0}, {0, 0, 1, 1},  {0, 0, 15, 1},  {0, 0, 16, 2},       {0, 0, 17, 2},
        {2, 0, 0, 8}, {1, 2, 0, 12}, {2, 1, 32, 15}, {0, 0, 32000, 2001},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ASSERT_EQ(lib_init(c.layers, c.sounds, c.user_kb), 0);
        EXPECT_EQ(state.core.ems_page_count, c.pages);
        EXPECT_EQ(pages_in_use(), c.pages);
        EXPECT_EQ(state.sound.sound_first_page, 4 * c.layers);
        EXPECT_EQ(state.core.ems_user_page, 4 * (c.layers + c.sounds));
        lib_close();
        EXPECT_EQ(pages_in_use(), 0u) << "lib_close releases the handle";
    }
}

TEST_F(Korvex, NothingToReserveNeedsNoDriver) {
    headless_ems_set(0, 0);
    EXPECT_EQ(lib_init(0, 0, 0), 0);
    EXPECT_EQ(headless_ems_calls(0x42) + headless_ems_calls(0x43), 0u);
    EXPECT_EQ(state.core.error_code, 29);
}

TEST_F(Korvex, Failures) {
    struct Case {
        const char* what;
        bool driver, cpu;
        uint16_t free_pages;
        int16_t layers;
        int16_t result;
        uint8_t code;
    } cases[] = {
        {"no processor", true, false, 2048, 2, 1, 1},
        {"no driver", false, true, 2048, 2, 2, 2},
        {"7 of 8 pages", true, true, 7, 2, 3, 3},
        {"8 of 8 pages", true, true, 8, 2, 0, 29},
        // 9000 layers need 36,000 pages: above 32,767 the signed test passes, and the failed
        // allocation must not be reported as a start.
        {"beyond 32767 pages", true, true, 2048, 9000, 3, 3},
    };
    for (const Case& c : cases) {
        fresh_machine();
        headless_ems_set(c.driver, c.free_pages);
        headless_cpu_set(c.cpu);
        EXPECT_EQ(lib_init(c.layers, 0, 0), c.result) << c.what;
        EXPECT_EQ(state.core.error_code, c.code) << c.what;
        EXPECT_EQ(state.core.initialized, c.result == 0 ? 1 : 0) << c.what;
        if (c.result != 0) {
            EXPECT_EQ(platform::machine().ems.free_pages(), c.free_pages) << c.what;
        }
        // The built-in font is installed even when start-up fails.
        EXPECT_EQ(std::memcmp(state.font.font_glyphs, platform::vga_font8x8(), 2048), 0) << c.what;
    }
}

// 16,385 layers make a page plan of 65,540, which 16-bit arithmetic wraps to 4 pages: one
// layer's worth exists, and the numbers above it reach no pages.
TEST_F(Korvex, AWrappedPagePlanReservesOnlyTheLayersItHolds) {
    ASSERT_EQ(lib_init(16385, 0, 0), 0);
    EXPECT_EQ(state.core.ems_page_count, 4);
    EXPECT_EQ(layer_map(1), state.core.ems_window);
    EXPECT_EQ(layer_map(2), platform::machine().vga.memory());
    EXPECT_EQ(layer_map(16385), platform::machine().vga.memory());
}

TEST_F(Korvex, SecondStartChangesNothing) {
    ASSERT_EQ(lib_init(2, 0, 0), 0);
    keyboard_install();
    uint16_t handle = state.core.ems_handle;
    layer_map(2)[5] = 7;
    headless_ems_calls_reset();
    EXPECT_EQ(lib_init(1, 0, 0), 4);
    EXPECT_EQ(state.core.error_code, 0);
    EXPECT_EQ(state.core.ems_handle, handle);
    EXPECT_EQ(state.core.ems_page_count, 8);
    EXPECT_EQ(headless_ems_calls(0x43) + headless_ems_calls(0x44), 0u);
    EXPECT_EQ(layer_map(2)[5], 7);
    EXPECT_EQ(state.keyboard.keyboard_installed, 1);
}

// headless_reset starts a fresh machine and the library's state as at load, through the hook
// the library gives the platform: a second lib_init then starts again.
TEST_F(Korvex, HeadlessResetResetsTheLibraryToo) {
    ASSERT_EQ(lib_init(2, 0, 0), 0);
    EXPECT_EQ(lib_init(1, 0, 0), 4);
    headless_reset();
    EXPECT_EQ(state.core.error_code, 29);
    EXPECT_EQ(state.core.ems_page_count, 0);
    EXPECT_EQ(lib_init(1, 0, 0), 0);
    lib_close();
}

TEST_F(Korvex, LayersStartClearAndSoundSlotsSilent) {
    ASSERT_EQ(lib_init(1, 2, 0), 0);
    const uint8_t* layer = layer_map(1);
    EXPECT_EQ(std::count(layer, layer + 65536, 0), 65536);
    for (uint16_t slot = 1; slot <= 2; ++slot) {
        ems_window_map(static_cast<uint16_t>(4 + 4 * (slot - 1)));
        const uint8_t* w = state.core.ems_window;
        EXPECT_EQ(std::count(w, w + 65536, 128), 65536) << "slot " << slot;
    }
}

TEST_F(Korvex, StartLeavesPagesZeroToThreeMapped) {
    for (auto [layers, sounds] : {std::pair{2, 0}, {0, 2}, {1, 1}}) {
        fresh_machine();
        ASSERT_EQ(lib_init(static_cast<int16_t>(layers), static_cast<int16_t>(sounds), 0), 0);
        EXPECT_EQ(state.core.ems_mapped_page, 0);
        for (uint8_t p = 0; p < 4; ++p) EXPECT_EQ(headless_ems_mapping(p), p);
    }
}

TEST_F(Korvex, CloseUndoesAndIsIdempotent) {
    lib_close(); // never started: nothing
    EXPECT_EQ(headless_video_mode(), 0x03);
    ASSERT_EQ(lib_init(2, 0, 0), 0);
    ASSERT_NE(base_layer_alloc(3), nullptr);
    uint32_t free_with_layer = headless_base_memory_free();
    vga_init();
    keyboard_install();
    lib_close();
    EXPECT_EQ(state.core.initialized, 0);
    EXPECT_EQ(headless_video_mode(), 0x03);
    EXPECT_EQ(state.core.graphics_mode, 0);
    EXPECT_EQ(headless_base_memory_free(), free_with_layer + 64000);
    EXPECT_EQ(state.core.base_layer_used[3], 0);
    EXPECT_EQ(headless_vector_get(0x09), platform::machine().keyboard.system_handler());
    EXPECT_EQ(state.core.ems_page_count, 8) << "kept until the next start";
    // Layers that were released resolve to the screen, not to freed pages.
    EXPECT_EQ(layer_map(1), platform::machine().vga.memory());
    lib_close();
    EXPECT_EQ(state.core.initialized, 0);
    ASSERT_EQ(lib_init(2, 0, 0), 0) << "the library can start again";
    EXPECT_EQ(state.core.ems_page_count, 8);
}

// A handler installed before a start that fails (or with no start at all) is removed by
// lib_close all the same; what only an open library holds is left to an open library.
TEST_F(Korvex, CloseRemovesHandlersWhateverTheStartDid) {
    struct Case {
        const char* what;
        bool start, driver, cpu;
    } cases[] = {
        {"never started", false, true, true},
        {"no processor", true, true, false},
        {"no driver", true, false, true},
        {"started", true, true, true},
    };
    for (const Case& c : cases) {
        fresh_machine();
        headless_ems_set(c.driver, 2048);
        headless_cpu_set(c.cpu);
        headless_bios_flags_set(0x20);
        vga_init();
        keyboard_install();
        headless_bios_flags_set(0x00);
        if (c.start) lib_init(2, 0, 0);
        bool opened = state.core.initialized == 1;
        lib_close();
        EXPECT_EQ(headless_vector_get(0x09), platform::machine().keyboard.system_handler())
            << c.what;
        EXPECT_EQ(state.keyboard.keyboard_installed, 0) << c.what;
        EXPECT_EQ(headless_bios_flags() & 0x70, 0x20) << c.what << ": shift state put back";
        HeadlessMouseState mouse;
        headless_mouse_read(&mouse);
        EXPECT_EQ(mouse.callback, 0u) << c.what << ": no event reaches a closed library";
        EXPECT_EQ(headless_video_mode(), opened ? 0x03 : 0x13) << c.what;
        // Nothing is left to undo: a second close changes nothing.
        headless_bios_flags_set(0x40);
        lib_close();
        EXPECT_EQ(headless_bios_flags(), 0x40) << c.what;
    }
}

TEST_F(Korvex, RecordSort) {
    struct Rec {
        uint8_t tag;
        int16_t key;
        uint8_t pad;
    } __attribute__((packed));
    Rec three[3] = {{'a', 3, 0}, {'b', 1, 0}, {'c', 2, 0}};
    record_sort(three, 3, sizeof(Rec), 1);
    EXPECT_EQ(std::string({char(three[0].tag), char(three[1].tag), char(three[2].tag)}), "bca");

    Rec equal[2] = {{'x', 5, 0}, {'y', 5, 0}};
    record_sort(equal, 2, sizeof(Rec), 1);
    EXPECT_EQ(equal[0].tag, 'y') << "equal keys are exchanged";

    Rec sign[3] = {{'p', 1, 0}, {'n', -1, 0}, {'m', -32768, 0}};
    record_sort(sign, 3, sizeof(Rec), 1);
    EXPECT_EQ(std::string({char(sign[0].tag), char(sign[1].tag), char(sign[2].tag)}), "mnp");

    Rec one[1] = {{'z', 9, 1}};
    record_sort(one, 1, sizeof(Rec), 1);
    record_sort(one, 0, sizeof(Rec), 1);
    EXPECT_EQ(one[0].tag, 'z');

    // A key that does not lie inside the record sorts nothing (and reads nothing outside).
    struct Wild {
        int16_t size, key;
    } wild[] = {{-4, 1}, {4, 3}, {4, 200}, {4, -1}, {1, 0}, {0, 0}, {-32768, -32768}};
    for (const Wild& w : wild) {
        SCOPED_TRACE(testing::Message() << "size " << w.size << ", key at " << w.key);
        Rec recs[3] = {{'a', 3, 9}, {'b', 1, 8}, {'c', 2, 7}};
        record_sort(recs, 3, w.size, w.key);
        EXPECT_EQ(std::string({char(recs[0].tag), char(recs[1].tag), char(recs[2].tag)}), "abc");
    }
}

} // namespace korvex::test

// Layer numbers, the window record and the whole-layer operations, on both forms of the
// expanded-memory window (aliased pages and copied pages).
#include "support/fixture.h"
#include "support/window_kinds.h"

namespace korvex::test {

// Runs the TEST_P cases on each kind of window, checking how layer numbers resolve, what mapping
// costs and where copies and moves land. SetUp reserves three layers and a 64 KB user area, then
// resets the call counts, so a count for service 44h covers only maps made by the test. A layer
// takes four 16 KB pages: layer n starts at page 4 * (n - 1), and the user area at page 12.
// Expanded layers share one window, so mapping another changes what an earlier address shows.
class Layers : public ::testing::TestWithParam<WindowKind> {
  protected:
    void SetUp() override {
        fresh_window_machine(GetParam());
        ASSERT_EQ(lib_init(3, 0, 64), 0);
        headless_ems_calls_reset();
    }
    static uint8_t* screen() { return platform::machine().vga.memory(); }
    // Bytes rise by 7 modulo 256, so seed 1 gives 1, 8, 15 and so on. Two layers filled with
    // different seeds differ at every pixel, and holds fails on pixels from the wrong one.
    static void fill(int16_t layer, uint8_t seed) {
        uint8_t* p = layer_map(layer);
        for (int i = 0; i < 64000; ++i) p[i] = static_cast<uint8_t>(seed + i * 7);
    }
    static bool holds(int16_t layer, uint8_t seed) {
        const uint8_t* p = layer_map(layer);
        for (int i = 0; i < 64000; ++i)
            if (p[i] != static_cast<uint8_t>(seed + i * 7)) return false;
        return true;
    }
};

INSTANTIATE_TEST_SUITE_P(Window, Layers, WINDOW_KINDS, window_kind_name);

TEST_P(Layers, RecordedLayerCostsNothingAnotherCostsFourMaps) {
    uint8_t* first = layer_map(1);
    EXPECT_EQ(headless_ems_calls(0x44), 0u) << "layer 1 is recorded after start-up";
    layer_map(1);
    EXPECT_EQ(headless_ems_calls(0x44), 0u);
    EXPECT_EQ(layer_map(2), first) << "every layer shows through the same window";
    EXPECT_EQ(headless_ems_calls(0x44), 4u);
    EXPECT_EQ(state.core.ems_mapped_page, 4);
    layer_map(2);
    EXPECT_EQ(headless_ems_calls(0x44), 4u);
}

TEST_P(Layers, WritesThroughTheWindowLandInTheLayer) {
    fill(1, 1);
    fill(2, 2);
    fill(3, 3);
    // Layer 3 was filled last, so checking layers 1 and 2 proves that their pixels survive being
    // mapped out and in again.
    EXPECT_TRUE(holds(1, 1));
    EXPECT_TRUE(holds(2, 2));
    EXPECT_TRUE(holds(3, 3));
}

TEST_P(Layers, SplitWindowCopyRestoresTheWindow) {
    fill(2, 9);
    fill(1, 4);
    // Layer 3 is neither source nor target, so the copy has to displace it. Its pages 8 to 11 must
    // be back afterwards for this address to remain usable.
    uint8_t* address = layer_map(3);
    address[100] = 0xAB;
    headless_ems_calls_reset();
    layer_copy(2, 1);
    EXPECT_EQ(headless_ems_calls(0x44), 12u) << "two halves of four maps, then the record";
    EXPECT_EQ(state.core.ems_mapped_page, 8);
    for (uint8_t p = 0; p < 4; ++p) EXPECT_EQ(headless_ems_mapping(p), 8 + p);
    EXPECT_EQ(address[100], 0xAB) << "the address from layer_map is still good";
    EXPECT_TRUE(holds(1, 9));
    EXPECT_TRUE(holds(2, 9));
}

TEST_P(Layers, CopiesThatInvolveOneWindowLayer) {
    fill(0, 5);
    layer_copy(0, 1);
    EXPECT_EQ(state.core.ems_mapped_page, 0) << "layer 1 stays mapped and recorded";
    EXPECT_TRUE(holds(1, 5));
    // Base layers lie in ordinary memory outside the window, so a copy between one and an expanded
    // layer needs only the latter mapped.
    ASSERT_NE(base_layer_alloc(2), nullptr);
    layer_copy(1, LAYER_BASE(2));
    EXPECT_TRUE(holds(LAYER_BASE(2), 5));
    fill(3, 6);
    layer_copy(3, 0);
    EXPECT_TRUE(holds(0, 6));
}

TEST_P(Layers, CopyOntoItselfAndClear) {
    fill(1, 3);
    headless_ems_calls_reset();
    layer_copy(1, 1);
    EXPECT_EQ(headless_ems_calls(0x44), 0u);
    EXPECT_TRUE(holds(1, 3));
    layer_clear(2);
    EXPECT_EQ(state.core.ems_mapped_page, 4) << "the cleared layer stays mapped";
    // The count has to come before the holds call below, which maps layer 1 and makes this pointer
    // show that layer instead.
    const uint8_t* p = layer_map(2);
    EXPECT_EQ(std::count(p, p + 64000, 0), 64000);
    EXPECT_TRUE(holds(1, 3));
}

TEST_P(Layers, LayerNumbers) {
    // Numbers with bit 15 set name base layers, with the slot in the low 15 bits: -32768 is 8000h,
    // slot 0. A number with no memory behind it gives the screen, not null.
    EXPECT_EQ(layer_map(0), screen());
    EXPECT_EQ(layer_map(-32768), screen()) << "slot 0 before allocation";
    EXPECT_EQ(layer_map(-1), screen()) << "slot 7FFFh";
    EXPECT_EQ(layer_map(4), screen()) << "above the layers reserved";
    uint8_t* slot0 = base_layer_alloc(0);
    ASSERT_NE(slot0, nullptr);
    EXPECT_EQ(layer_map(-32768), slot0);
    EXPECT_EQ(layer_address(LAYER_BASE(0)), slot0);
    EXPECT_EQ(std::count(slot0, slot0 + 64000, 0), 64000);
}

TEST_P(Layers, BaseLayerSlots) {
    EXPECT_NE(base_layer_alloc(0), nullptr);
    EXPECT_EQ(state.core.error_code, 29);
    // A slot already in use is refused with null and error 7, and its first allocation stays in
    // place.
    EXPECT_EQ(base_layer_alloc(0), nullptr);
    EXPECT_EQ(state.core.error_code, 7);
    // Set back to 29, the value after success, so that the 7 checked next must come from the
    // following call.
    state.core.error_code = 29;
    EXPECT_EQ(base_layer_alloc(10), nullptr);
    EXPECT_EQ(state.core.error_code, 7);
    // The slot may also be given as a full layer number: 8003h allocates slot 3.
    uint8_t* three = base_layer_alloc(static_cast<int16_t>(0x8003));
    EXPECT_NE(three, nullptr);
    EXPECT_EQ(state.core.base_layer_used[3], 1);
    EXPECT_EQ(layer_map(LAYER_BASE(3)), three);
    // Out of base memory.
    headless_base_memory_set(63999);
    // The memory set above is one byte short of the 64,000 a layer needs. The refused slot must
    // not be marked as used.
    state.core.error_code = 29;
    EXPECT_EQ(base_layer_alloc(4), nullptr);
    EXPECT_EQ(state.core.error_code, 7);
    EXPECT_EQ(state.core.base_layer_used[4], 0);
}

TEST_P(Layers, UserAreaRoundTripAcrossPageBoundaries) {
    uint8_t out[3000], back[3000];
    for (int i = 0; i < 3000; ++i) out[i] = static_cast<uint8_t>(i * 13 + 1);
    layer_map(2)[0] = 42; // the window holds layer 2
    headless_ems_calls_reset();
    // Offset 0 starts on a page boundary, 15,384 crosses into the next page after 1000 bytes, and
    // 40,000 starts inside the third page.
    for (uint32_t offset : {0u, 16384u - 1000u, 40000u}) {
        ASSERT_EQ(ems_area_put(out, offset, 3000), 0);
        // Clearing the buffer keeps data from the previous round from passing as a successful
        // read.
        std::memset(back, 0, sizeof back);
        ASSERT_EQ(ems_area_get(back, offset, 3000), 0);
        EXPECT_EQ(std::memcmp(out, back, 3000), 0) << offset;
    }
    EXPECT_EQ(headless_ems_calls(0x44), 0u) << "moves leave the window alone";
    EXPECT_EQ(layer_map(2)[0], 42);
    // The user area lies behind the layers: their pixels are untouched.
    EXPECT_EQ(layer_map(3)[0], 0);
    // The move record as the service reads it: length, then the expanded side as source.
    const uint8_t* r = state.core.ems_move_request;
    EXPECT_EQ(r[0] | r[1] << 8, 3000);
    EXPECT_EQ(r[4], 1);
    // Offset 40,000 splits into page 2 and 7,232 bytes within it; counted from page 12, that is
    // page 14.
    EXPECT_EQ(r[7] | r[8] << 8, 40000 & 0x3FFF);
    EXPECT_EQ(r[9] | r[10] << 8, 12 + (40000 >> 14));
    EXPECT_EQ(r[11], 0);
}

TEST_P(Layers, UserAreaMovesPastTheEndFail) {
    uint8_t bytes[32] = {};
    // 64 KB user area: 5 pages (65,536 + 16,384 bytes).
    EXPECT_EQ(ems_area_get(bytes, 5 * 16384 - 16, 16), 0);
    // The area ends at 81,920. Sixteen bytes from 81,904 just fit, while 32 run past the end, and
    // the put below starts a whole page beyond it.
    EXPECT_NE(ems_area_get(bytes, 5 * 16384 - 16, 32), 0);
    EXPECT_NE(ems_area_put(bytes, 6 * 16384, 1), 0);
}

TEST(LayersClosed, MovesWithoutExpandedMemoryReportTheService) {
    fresh_machine();
    uint8_t bytes[4] = {};
    // Without a start there is no valid handle. The service's status is in the high byte of the
    // result, and the library's error code stays untouched.
    EXPECT_EQ(ems_area_get(bytes, 0, 4) >> 8, platform::ems_status::bad_handle);
    EXPECT_EQ(state.core.error_code, 29);
}

} // namespace korvex::test

// Boxes, sprites and whole layers drawn through a blender map.
#include <algorithm>
#include <cstring>
#include <vector>

#include "support/fixture.h"
#include "support/window_kinds.h"

namespace korvex::test {
namespace {

// Map 1 covers 16 to 31, as a new map, with (20, 5) = 99 and (20, 6) = 98.
class BlendedDrawing : public Korvex {
  protected:
    // Entries not set here keep the source colour, so 20 over anything but 5 or 6 gives 20, and
    // colours outside 16 to 31 are drawn plainly.
    void SetUp() override {
        Korvex::SetUp();
        ASSERT_EQ(blender_create(1, 16, 31), 0);
        blender_set(1, 20, 5, 99);
        blender_set(1, 20, 6, 98);
    }
    static uint8_t* screen() { return layer_map(0); }
    static uint8_t at(int x, int y) { return screen()[y * 320 + x]; }
};

// Builds a sprite block: the width times 8 as a word, the height as a word, then the pixels. A
// width of 40 gives 320, or 0x140, stored as 0x40 and 40 >> 5 = 1. The pixel count is not checked
// against the size, which lets a test pass more pixels than the header speaks for.
std::vector<uint8_t> sprite(int width, int height, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> block(4 + pixels.size());
    block[0] = static_cast<uint8_t>(width * 8), block[1] = static_cast<uint8_t>(width >> 5);
    block[2] = static_cast<uint8_t>(height), block[3] = static_cast<uint8_t>(height >> 8);
    std::copy(pixels.begin(), pixels.end(), block.begin() + 4);
    return block;
}

TEST_F(BlendedDrawing, BoxBlendsCoveredColoursAndFillsOthersPlainly) {
    std::memset(screen(), 5, 64000);
    box_fill_blended(0, 10, 20, 12, 21, 20, 1);
    // Colour 40 lies outside the map's 16 to 31, so this single pixel is filled with 40 itself.
    box_fill_blended(0, 30, 20, 30, 20, 40, 1);
    int changed = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            bool in_first = x >= 10 && x <= 12 && y >= 20 && y <= 21;
            uint8_t expected = in_first ? 99 : (x == 30 && y == 20) ? 40 : 5;
            changed += at(x, y) != 5;
            ASSERT_EQ(at(x, y), expected) << x << "," << y;
        }
    // Three columns by two rows make six blended pixels, and the plain one makes seven.
    EXPECT_EQ(changed, 7);
}

TEST_F(BlendedDrawing, BoxIgnoresTheClipBoxButStaysOnTheLayer) {
    uint8_t* memory = screen();
    std::memset(memory, 5, 65536); // the bytes after the layer must stay
    // A clip box of two by two pixels; if the box fill obeyed it, only four pixels would change.
    state.draw.clip_x1 = state.draw.clip_y1 = 100;
    state.draw.clip_x2 = state.draw.clip_y2 = 101;
    // The corners lie beyond all four edges, so the fill must be cut to 320 by 200 without running
    // into the bytes behind it.
    box_fill_blended(0, -10, -10, 400, 300, 20, 1);
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(memory[i], 99) << i;
    for (int i = 64000; i < 65536; ++i) ASSERT_EQ(memory[i], 5) << i;
}

TEST_F(BlendedDrawing, BoxDrawsNothingReversedOrWithoutAnActiveMap) {
    std::memset(screen(), 5, 64000);
    box_fill_blended(0, 12, 20, 10, 21, 20, 1); // x1 > x2
    box_fill_blended(0, 10, 21, 12, 20, 20, 1); // y1 > y2
    box_fill_blended(0, 0, 0, 319, 199, 20, 2); // map 2 not active
    // Map numbers run from 1 to 10, so 11 names no slot at all.
    box_fill_blended(0, 0, 0, 319, 199, 20, 11);
    box_fill_blended(0, 330, 0, 400, 10, 20, 1); // wholly off the layer
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(screen()[i], 5) << i;
}

TEST_F(BlendedDrawing, SpriteSkipsColourZeroUnlessSolidAndBlendsTheRest) {
    std::memset(screen(), 5, 64000);
    // Map 2 covers colour 0 alone, which shows below whether a solid sprite's 0 goes through the
    // map.
    ASSERT_EQ(blender_create(2, 0, 0), 0);
    blender_set(2, 0, 5, 77);
    // width word 3 * 8 + 7: its low three bits carry nothing.
    std::vector<uint8_t> block = sprite(3, 1, {0, 20, 40});
    // The word becomes 24 + 7 = 31, and 31 >> 3 is still 3. The untouched pixel at x = 13 shows
    // that no fourth column was drawn.
    block[0] |= 7;
    sprite_put_blended(0, 10, 10, block.data(), 1);
    EXPECT_EQ(at(10, 10), 5);
    EXPECT_EQ(at(11, 10), 99);
    EXPECT_EQ(at(12, 10), 40);
    EXPECT_EQ(at(13, 10), 5);
    state.draw.solid_mode = 1;
    sprite_put_blended(0, 10, 11, block.data(), 2); // 0 is in map 2's range
    EXPECT_EQ(at(10, 11), 77);
    // Colour 20 is outside map 2's range, so it is drawn plainly although map 1 would have blended
    // it.
    EXPECT_EQ(at(11, 11), 20);
    sprite_put_blended(0, 10, 12, block.data(), 1); // 0 is outside map 1's range
    EXPECT_EQ(at(10, 12), 0);
    // Solid mode is still on here, yet without an active map not even plain pixels are drawn.
    sprite_put_blended(0, 10, 13, block.data(), 3); // inactive
    EXPECT_EQ(at(11, 13), 5);
}

// Maps that cover every colour but perhaps 0, with colour 0 transparent or not.
TEST_F(BlendedDrawing, SpriteThroughMapsCoveringAlmostEveryColour) {
    struct Case {
        int16_t first;
        int16_t solid;
        uint8_t zero_gives; // what sprite colour 0 leaves over the layer's 6
    };
    // Without solid mode the 0 is skipped even where the map covers it, leaving 6. With it, the
    // map from 0 gives its entry 200, and the map from 1 leaves 0 uncovered, so a plain 0 is
    // written.
    for (Case c : {Case{0, 0, 6}, Case{1, 0, 6}, Case{0, 1, 200}, Case{1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " solid " << c.solid);
        ASSERT_EQ(blender_create(5, c.first, 255), 0);
        // When the map starts at 1 this call is ignored, as colour 0 is out of its range.
        blender_set(5, 0, 6, 200);
        blender_set(5, 1, 6, 201);
        blender_set(5, 255, 6, 202);
        state.draw.solid_mode = c.solid;
        std::memset(screen(), 6, 64000);
        // Colour 7 has no entry of its own set, so it comes out as 7. The temporary block lives
        // until the end of this statement, long enough for the call.
        sprite_put_blended(0, 10, 10, sprite(4, 1, {0, 1, 255, 7}).data(), 5);
        EXPECT_EQ(at(10, 10), c.zero_gives);
        EXPECT_EQ(at(11, 10), 201);
        EXPECT_EQ(at(12, 10), 202);
        EXPECT_EQ(at(13, 10), 7);
        // Without this the next case's blender_create would find the slot taken and fail.
        blender_free(5);
    }
}

TEST_F(BlendedDrawing, SpriteIsClippedAndCountsRowsInEightBits) {
    std::memset(screen(), 5, 64000);
    state.draw.clip_x1 = 11, state.draw.clip_x2 = 12;
    state.draw.clip_y1 = 21, state.draw.clip_y2 = 22;
    std::vector<uint8_t> pixels(4 * 4, 20);
    // The sprite covers 10 to 13 by 20 to 23, so the clip box cuts one row or column from each
    // side and leaves the middle four pixels.
    sprite_put_blended(0, 10, 20, sprite(4, 4, pixels).data(), 1);
    for (int y = 18; y < 26; ++y)
        for (int x = 8; x < 16; ++x) {
            bool inside = x >= 11 && x <= 12 && y >= 21 && y <= 22;
            ASSERT_EQ(at(x, y), inside ? 99 : 5) << x << "," << y;
        }

    // Height word 0x0102: rows are counted from its low byte, so two rows.
    state.draw = DrawState{};
    std::memset(screen(), 6, 64000);
    std::vector<uint8_t> block = sprite(1, 2, {20, 20, 20});
    // The block carries three pixels for a height of two. If the high byte counted, the third
    // would be drawn at (0, 2), which must stay 6.
    block[3] = 1;
    sprite_put_blended(0, 0, 0, block.data(), 1);
    EXPECT_EQ(at(0, 0), 98);
    EXPECT_EQ(at(0, 1), 98);
    EXPECT_EQ(at(0, 2), 6);
}

TEST_F(BlendedDrawing, SpriteNeverWritesOffTheLayerWhateverTheClipBox) {
    uint8_t* memory = screen();
    std::memset(memory, 6, 65536);
    state.draw.clip_x1 = state.draw.clip_y1 = -100;
    state.draw.clip_x2 = state.draw.clip_y2 = 1000;
    std::vector<uint8_t> pixels(8 * 8, 20);
    // Each 8 by 8 sprite hangs over a corner by four pixels both ways, so just a 4 by 4 patch of
    // it is visible: 316 to 319, or 0 to 3 for those starting at -4.
    for (auto [x, y] : {std::pair{316, 196}, {-4, -4}, {316, -4}, {-4, 196}})
        sprite_put_blended(0, static_cast<int16_t>(x), static_cast<int16_t>(y),
                           sprite(8, 8, pixels).data(), 1);
    for (int i = 64000; i < 65536; ++i) ASSERT_EQ(memory[i], 6) << i;
    for (auto [x, y] : {std::pair{319, 199}, {0, 0}, {319, 0}, {0, 199}, {3, 3}, {316, 196}})
        EXPECT_EQ(at(x, y), 98) << x << "," << y;
    // These two pixels lie diagonally just inside the corner patches, so the patches must not be
    // larger than four pixels.
    EXPECT_EQ(at(4, 4), 6);
    EXPECT_EQ(at(315, 195), 6);
}

// Source pattern: colour 0, a covered colour, an uncovered colour, in turn.
void fill_pattern(uint8_t* source, uint8_t* destination) {
    static const uint8_t colours[3] = {0, 20, 40};
    // The source repeats every 3 pixels and the destination every 2, so any six pixels in a row
    // hold each pairing of the two once.
    for (int i = 0; i < 64000; ++i) {
        source[i] = colours[i % 3];
        destination[i] = static_cast<uint8_t>(5 + i % 2);
    }
}

// Works the destination out again from the index, so it holds only for layers filled by
// fill_pattern. Pixel 1 has 20 over 6 and gives 98, pixel 4 has 20 over 5 and gives 99.
void expect_blended(const uint8_t* result) {
    for (int i = 0; i < 64000; ++i) {
        uint8_t d = static_cast<uint8_t>(5 + i % 2);
        uint8_t expected = i % 3 == 0 ? d : i % 3 == 1 ? (d == 5 ? 99 : 98) : 40;
        ASSERT_EQ(result[i], expected) << i;
    }
}

TEST_F(BlendedDrawing, LayerCopyBlendsEveryPixelButColourZero) {
    ASSERT_EQ(lib_init(1, 0, 0), 0);
    uint8_t* base = base_layer_alloc(0);
    ASSERT_NE(base, nullptr);
    fill_pattern(layer_map(1), base);
    layer_copy_blended(1, LAYER_BASE(0), 1);
    expect_blended(base);

    // The base layer holds the first copy's result by now, so it is filled afresh to serve as the
    // source.
    fill_pattern(base, screen());
    layer_copy_blended(LAYER_BASE(0), 0, 1);
    expect_blended(screen());

    // Onto itself, or through a map that is not active: nothing changes.
    std::vector<uint8_t> before(screen(), screen() + 64000);
    layer_copy_blended(0, 0, 1);
    layer_copy_blended(LAYER_BASE(0), 0, 2);
    EXPECT_EQ(std::memcmp(screen(), before.data(), 64000), 0);
}

class BlendedLayerCopyWindow : public BlendedDrawing,
                               public ::testing::WithParamInterface<WindowKind> {
  protected:
    // Does not call BlendedDrawing::SetUp: the machine comes from the window kind instead, and map
    // 1 has to be made again with the entries expect_blended counts on.
    void SetUp() override {
        fresh_window_machine(GetParam());
        ASSERT_EQ(blender_create(1, 16, 31), 0);
        blender_set(1, 20, 5, 99);
        blender_set(1, 20, 6, 98);
    }
};

// Both layers in expanded memory: the copy runs through the split window and puts back the
// pages the window held, so addresses from layer_map stay good.
TEST_P(BlendedLayerCopyWindow, BothInExpandedMemoryKeepsTheWindowRecordTrue) {
    ASSERT_EQ(lib_init(3, 0, 0), 0);
    // The buffers take all 65536 bytes of a layer's four 16 KB pages, so the 1536 bytes behind the
    // 64000 pixels can be checked as well.
    std::vector<uint8_t> source(65536, 0), destination(65536, 0xEE);
    fill_pattern(source.data(), destination.data());
    std::memcpy(layer_map(2), source.data(), 65536);
    std::memcpy(layer_map(3), destination.data(), 65536);
    // Mapped last, so that the window holds layer 1 when the copy begins. The pointer is used
    // again after the copy without another layer_map.
    uint8_t* layer1 = layer_map(1);
    layer1[0] = 123;
    // Reset only now, so that the mappings made while filling the layers are not counted.
    headless_ems_calls_reset();
    layer_copy_blended(2, 3, 1);
    EXPECT_EQ(state.core.ems_mapped_page, 0);
    for (uint8_t p = 0; p < 4; ++p) EXPECT_EQ(headless_ems_mapping(p), p);
    EXPECT_EQ(layer1[0], 123);
    // 0x44 is the EMS call that maps a page. Twelve is four pages of the source, four of the
    // destination and four to put the window back.
    EXPECT_EQ(headless_ems_calls(0x44), 12u);

    expect_blended(layer_map(3));
    const uint8_t* tail = layer_map(3) + 64000; // past the layer, in its last page
    for (int i = 0; i < 1536; ++i) ASSERT_EQ(tail[i], 0xEE) << i;
    // Must come after the tail check, since mapping layer 2 takes the window from layer 3, which
    // tail points into.
    EXPECT_EQ(std::memcmp(layer_map(2), source.data(), 65536), 0);
}

TEST_P(BlendedLayerCopyWindow, NothingRecordedStaysUnrecorded) {
    ASSERT_EQ(lib_init(2, 0, 0), 0);
    std::vector<uint8_t> destination(64000);
    // The destination pattern goes through a vector because mapping layer 2 would take the window
    // from layer 1 while it is being filled.
    fill_pattern(layer_map(1), destination.data());
    std::memcpy(layer_map(2), destination.data(), 64000);
    state.core.ems_mapped_page = 0xFFFF;
    layer_copy_blended(1, 2, 1);
    // Checked before the layer_map below, which maps layer 2 and so may change the record.
    EXPECT_EQ(state.core.ems_mapped_page, 0xFFFF);
    expect_blended(layer_map(2));
}

// Runs each TEST_P above once for every window kind, with the kind's name in the test name.
INSTANTIATE_TEST_SUITE_P(Window, BlendedLayerCopyWindow, WINDOW_KINDS, window_kind_name);

} // namespace
} // namespace korvex::test

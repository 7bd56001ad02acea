// The blended drawing's fast forms (whole rows through one table row, the full-map loops, the
// 64-byte lookups where the processor has them) against the blending rule pixel by pixel, for
// random maps, boxes, sprites and layers.
#include <cstring>

#include "draw/draw_support.h"
#include "lib/blend/blender_maps.h"
#include "lib/blend/row_blender.h"
#include "support/fixture.h"

namespace korvex::test {
namespace {

// Checks the blended box, sprite and layer drawing against a plain reference that works out each
// pixel on its own with blender_mix. Random maps go into slot 3, and a picture of the target from
// before the call gives both the starting pixels and the base of the expected result. The real
// call then runs, and the whole layer is compared, so a stray write outside the shape fails as
// surely as a wrong mix. PortableRows switches the form of the row blender for one scope, so the
// same checks cover both settings.
struct PortableRows {
    // The destructor sets the switch to false, not to its earlier value, so two of these must not
    // be nested. It also runs when a failed ASSERT returns early.
    explicit PortableRows(bool on) { row_blender_portable(on); }
    ~PortableRows() { row_blender_portable(false); }
};

// Map 3 over a random range (the whole palette from 0 or 1 now and then), random entries.
const BlenderSlot& random_map(Random& rnd) {
    // The two ends are drawn independently, so nearly full maps and narrow ones both turn up. The
    // last colour is never drawn below the first, as blender_create refuses a reversed range.
    int first = rnd.chance(50) ? rnd.between(0, 1) : rnd.between(0, 250);
    int last = rnd.chance(50) ? 255 : rnd.between(first, 255);
    // Creating over an active map fails, so the one left by the round before has to go first.
    blender_free(3);
    // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a function
    // that returns a reference.
    EXPECT_EQ(blender_create(3, static_cast<int16_t>(first), static_cast<int16_t>(last)), 0);
    for (int n = 0; n < 3000; ++n)
        blender_set(3, static_cast<int16_t>(rnd.between(first, last)),
                    static_cast<int16_t>(rnd.between(0, 255)),
                    static_cast<int16_t>(rnd.between(0, 255)));
    // The reference is good only until the next call frees slot 3, so each round must fetch its
    // own.
    return *blender_active(3);
}

// Three rows sit 400 bytes apart in one buffer and start at offset 3, so they begin at 3, 403 and
// 803, off any even boundary.
TEST(RowBlender, EveryFormMatchesTheTableRow) {
    Random rnd(71);
    uint8_t row[256];
    for (auto& b : row) b = static_cast<uint8_t>(rnd.between(0, 255));
    std::vector<uint8_t> p(3 * 400);
    for (bool portable : {false, true}) {
        PortableRows form(portable);
        // Takes each length from 0 to 140, where the edges of the block sizes lie, then steps of
        // 13 up to 322. The longest row ends at byte 325 of its 400, which leaves a gap that must
        // stay as it was.
        for (size_t n = 0; n <= 330; n += (n < 140 ? 1 : 13)) {
            for (auto& b : p) b = static_cast<uint8_t>(rnd.between(0, 255));
            // Copied before the call, since blend_rows works in place. The bytes before, between
            // and after the rows are compared too.
            std::vector<uint8_t> expected = p;
            for (int r = 0; r < 3; ++r)
                for (size_t i = 0; i < n; ++i) expected[r * 400 + 3 + i] = row[p[r * 400 + 3 + i]];
            blend_rows(row, p.data() + 3, 400, n, 3);
            ASSERT_EQ(p, expected) << n << " portable " << portable;
        }
    }
}

class BlendPaths : public Korvex {};

// The 900 rounds take the three shapes in turn, 300 of each. Boxes go to the shared check of layer
// 0 at the end of the loop; sprites and layer copies check their own target and continue past it.
TEST_F(BlendPaths, BoxesSpritesAndLayersMatchTheRulePixelByPixel) {
    Random rnd(72);
    ASSERT_EQ(lib_init(2, 0, 0), 0);
    ASSERT_NE(base_layer_alloc(0), nullptr);
    for (int n = 0; n < 900; ++n) {
        const BlenderSlot& map = random_map(rnd);
        // Lives for one round, and is also undone when the round leaves through continue.
        PortableRows form(rnd.chance(30));
        Picture before = rnd.picture();
        layer_write(0, before);
        Picture expected = before;
        switch (n % 3) {
        case 0: { // a box, cut to the layer
            int x1 = rnd.between(-20, 330), y1 = rnd.between(-20, 210);
            // The far corner may lie up to two pixels before the near one. With x1 = 10 and x2 = 8
            // the reference loop runs no times, so the call must draw nothing either.
            int x2 = x1 + rnd.between(-2, 140), y2 = y1 + rnd.between(-2, 60);
            uint8_t c = static_cast<uint8_t>(rnd.between(0, 255));
            for (int y = std::max(y1, 0); y <= std::min(y2, 199); ++y)
                for (int x = std::max(x1, 0); x <= std::min(x2, 319); ++x)
                    expected[320 * y + x] = blender_mix(map, c, before[320 * y + x]);
            box_fill_blended(0, static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                             static_cast<int16_t>(x2), static_cast<int16_t>(y2), c, 3);
            break;
        }
        case 1: { // a sprite, clipped or wholly inside the box, transparent or solid
            int w = rnd.between(1, 70), h = rnd.between(1, 70);
            // The extremes lie wholly off the layer: at x = -w the last column is -1, and at x =
            // 320 the first is just past the edge.
            int x = rnd.between(-w, 320), y = rnd.between(-h, 200);
            // On the screen, a base-memory layer, or an expanded-memory layer that the window
            // holds or does not: each finds its pixels in its own way.
            const int16_t layers[] = {0, LAYER_BASE(0), 1, 2};
            int16_t layer = layers[rnd.between(0, 3)];
            bool inside = rnd.chance(70);
            std::vector<uint8_t> block(4 + w * h);
            // The width word is the width times 8, low byte first. For w = 70 that is 560, or
            // 0x230: the low byte is 0x30 and the high byte 70 >> 5 = 2.
            block[0] = static_cast<uint8_t>(w * 8), block[1] = static_cast<uint8_t>(w >> 5);
            block[2] = static_cast<uint8_t>(h);
            for (size_t i = 4; i < block.size(); ++i)
                block[i] = rnd.chance(40) ? 0 : static_cast<uint8_t>(rnd.between(0, 255));
            bool solid = rnd.chance(30);
            solid ? solid_mode_on() : solid_mode_off();
            // The lower and upper ends come from ranges that meet at 160 and at 100, so the box is
            // never reversed, though it may reach past the layer.
            clip_box_set(static_cast<int16_t>(rnd.between(-5, 160)),
                         static_cast<int16_t>(rnd.between(-5, 100)),
                         static_cast<int16_t>(rnd.between(160, 330)),
                         static_cast<int16_t>(rnd.between(100, 210)));
            // The limits are read back from the state, so the reference uses the box the drawing
            // will use, then cuts it to the layer itself.
            const DrawState& d = state.draw;
            int left = std::max<int>(d.clip_x1, 0), right = std::min<int>(d.clip_x2, 319);
            int top = std::max<int>(d.clip_y1, 0), bottom = std::min<int>(d.clip_y2, 199);
            // Moves the sprite only if it fits. With left 10, right 100 and w = 70, x runs from 10
            // to 31, and 31 + 69 = 100 is the last column allowed.
            if (inside && right - left + 1 >= w && bottom - top + 1 >= h)
                x = rnd.between(left, right - w + 1), y = rnd.between(top, bottom - h + 1);
            layer_write(layer, before);
            // 3 - layer is the other one of layers 1 and 2, so mapping it takes the window away
            // from the layer about to be drawn on.
            if (layer > 0 && rnd.chance(50)) layer_map(static_cast<int16_t>(3 - layer));
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) {
                    int px = x + c, py = y + r;
                    if (px < std::max<int>(d.clip_x1, 0) || px > std::min<int>(d.clip_x2, 319) ||
                        py < std::max<int>(d.clip_y1, 0) || py > std::min<int>(d.clip_y2, 199))
                        continue;
                    uint8_t s = block[4 + r * w + c];
                    if (s == 0 && !solid) continue;
                    expected[320 * py + px] = blender_mix(map, s, before[320 * py + px]);
                }
            sprite_put_blended(layer, static_cast<int16_t>(x), static_cast<int16_t>(y),
                               block.data(), 3);
            // The whole screen is put back as the clip box. Solid mode is left as it is, since the
            // next sprite round sets it again.
            clip_box_set(0, 0, 319, 199);
            ASSERT_EQ(layer_read(layer), expected) << "case " << n << " layer " << layer;
            continue;
        }
        default: { // a whole layer, from expanded memory or onto it
            Picture s = rnd.picture();
            for (auto& b : s)
                if (rnd.chance(20)) b = 0;
            // Runs of 0 and runs with none, so that the loops' whole steps meet both.
            for (int run = 0; run < 40; ++run) {
                // A run starts at 63800 at the latest and is at most 200 long, so it ends within
                // the 64000 pixels.
                size_t at = static_cast<size_t>(rnd.between(0, 63800));
                bool zero = rnd.chance(50);
                for (size_t i = at, end = at + rnd.between(1, 200); i < end; ++i)
                    s[i] = zero ? 0 : static_cast<uint8_t>(rnd.between(1, 255));
            }
            int16_t from = rnd.chance(50) ? 1 : 2, to = rnd.chance(50) ? 0 : 3 - from;
            layer_write(from, s);
            // The target is not filled for the copy: it holds this round's picture or whatever
            // earlier rounds left, so it has to be read before the copy.
            Picture under = layer_read(to);
            expected = under;
            // Colour 0 is skipped here whatever solid mode the sprite round before has left on.
            for (size_t i = 0; i < s.size(); ++i)
                if (s[i] != 0) expected[i] = blender_mix(map, s[i], under[i]);
            layer_copy_blended(from, to, 3);
            ASSERT_EQ(layer_read(to), expected) << "case " << n << ": " << from << " onto " << to;
            continue;
        }
        }
        ASSERT_EQ(layer_read(0), expected) << "case " << n;
    }
}

// Transparent sprites wholly inside the clip box through a full map, at the widths whose rows
// have their own loops (one word of 4 or 8, sixteen and more) and the odd ones between.
TEST_F(BlendPaths, InsideSpritesOfEveryRowFormMatchTheRule) {
    Random rnd(73);
    ASSERT_EQ(lib_init(2, 0, 0), 0);
    ASSERT_NE(base_layer_alloc(0), nullptr);
    const int widths[] = {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 24, 31, 32, 40, 64, 129};
    for (int first : {0, 1}) {
        blender_free(3);
        ASSERT_EQ(blender_create(3, static_cast<int16_t>(first), 255), 0);
        // Sets every entry, so no colour keeps the identity mix a new map starts with.
        for (int f = first; f < 256; ++f)
            for (int b = 0; b < 256; ++b)
                blender_set(3, static_cast<int16_t>(f), static_cast<int16_t>(b),
                            static_cast<int16_t>(rnd.between(0, 255)));
        const BlenderSlot& map = *blender_active(3);
        for (int w : widths)
            for (int16_t layer : {int16_t{0}, LAYER_BASE(0), int16_t{1}}) {
                // At least five rows, so that each of the five row kinds below occurs in every
                // sprite.
                int h = rnd.between(5, 12);
                std::vector<uint8_t> block(4 + w * h);
                // For w = 129 the width word is 1032, or 0x408: low byte 8, high byte 129 >> 5 =
                // 4.
                block[0] = static_cast<uint8_t>(w * 8), block[1] = static_cast<uint8_t>(w >> 5);
                block[2] = static_cast<uint8_t>(h);
                // Rows all 0, without 0, mixed, 0 in the first or the second half only.
                for (int r = 0; r < h; ++r)
                    for (int c = 0; c < w; ++c) {
                        int kind = r % 5;
                        // At width 1, w / 2 is 0, so kind 3 has no forced zeros and kind 4 is all
                        // zeros.
                        bool zero = kind == 0 || (kind == 2 && rnd.chance(45)) ||
                                    (kind == 3 && c < w / 2) || (kind == 4 && c >= w / 2);
                        block[4 + r * w + c] = zero ? 0 : static_cast<uint8_t>(rnd.between(1, 255));
                    }
                int x = rnd.between(0, 320 - w), y = rnd.between(0, 200 - h);
                Picture before = rnd.picture();
                layer_write(layer, before);
                Picture expected = before;
                for (int r = 0; r < h; ++r)
                    for (int c = 0; c < w; ++c)
                        if (uint8_t s = block[4 + r * w + c])
                            expected[320 * (y + r) + x + c] =
                                blender_mix(map, s, before[320 * (y + r) + x + c]);
                sprite_put_blended(layer, static_cast<int16_t>(x), static_cast<int16_t>(y),
                                   block.data(), 3);
                ASSERT_EQ(layer_read(layer), expected)
                    << "first " << first << " width " << w << " layer " << layer;
            }
    }
}

} // namespace
} // namespace korvex::test

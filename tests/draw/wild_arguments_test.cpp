// Every drawing operation with wild arguments: coordinates anywhere in 16 bits, clip boxes off
// the layer, blocks of any size (allocated exactly as large as their headers say, so that the
// address sanitizer sees a byte too far), any angle, scale and size. Nothing may be read or
// written outside a layer or a block: the bytes behind each layer's 64,000 keep a guard
// pattern, and layers that an operation does not draw on keep their pixels.
#include <memory>
#include <string_view>

#include "draw_support.h"
#include "support/fixture.h"

namespace korvex::test {
namespace {

// Owns one heap block of exactly size bytes. A default one holds no memory, so bytes must be set
// before data() is used. It can be moved but not copied.
struct ExactBlock {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    uint8_t* data() { return bytes.get(); }
};

// The width must not exceed 8191: 8191 * 8 + 7 = 65535 just fits the header word. A width or
// height of 0 is allowed and leaves a block of four header bytes with no pixels behind them.
ExactBlock exact_block(Random& rnd, int w, int h) {
    ExactBlock b;
    b.size = static_cast<size_t>(w) * h + 4;
    b.bytes.reset(new uint8_t[b.size]);
    // A width of 3 may be stored as anything from 24 to 31, and readers must get 3 from all of
    // them by dropping the low three bits.
    uint16_t w8 = static_cast<uint16_t>(w * 8 + rnd.between(0, 7)); // low bits carry nothing
    b.bytes[0] = static_cast<uint8_t>(w8), b.bytes[1] = static_cast<uint8_t>(w8 >> 8);
    b.bytes[2] = static_cast<uint8_t>(h), b.bytes[3] = static_cast<uint8_t>(h >> 8);
    for (size_t i = 4; i < b.size; ++i)
        b.bytes[i] = rnd.chance(40) ? 0 : static_cast<uint8_t>(rnd.between(1, 255));
    return b;
}

// Mixes four ranges: all 16-bit values, values within 40 of either end, where adding a size
// overflows 16 bits, values some way off the layer, and values on or near it. The default covers
// two of the five draws, so that many operations really touch pixels.
int16_t wild(Random& rnd) {
    switch (rnd.between(0, 4)) {
    case 0: return static_cast<int16_t>(rnd.between(-32768, 32767));
    case 1:
        return static_cast<int16_t>(rnd.chance(50) ? -32768 + rnd.between(0, 40)
                                                   : 32767 - rnd.between(0, 40));
    case 2: return static_cast<int16_t>(rnd.between(-400, 400));
    default: return static_cast<int16_t>(rnd.between(-20, 340));
    }
}

// Half of the blocks have ordinary sizes. The others are thin or empty, very wide with few rows,
// or narrow with heights of 250 to 3000, beyond what eight bits can count.
ExactBlock wild_block(Random& rnd) {
    switch (rnd.between(0, 5)) {
    case 0: return exact_block(rnd, rnd.between(0, 2), rnd.between(0, 300));
    case 1: return exact_block(rnd, rnd.between(300, 8191), rnd.between(0, 3));
    case 2: return exact_block(rnd, rnd.between(0, 3), rnd.between(250, 3000));
    default: return exact_block(rnd, rnd.between(1, 64), rnd.between(1, 64));
    }
}

// Sets up the four layers once for the whole test, each with its own random picture. The layers
// are not refilled between operations, so each one works on what the earlier ones left.
class WildArguments : public Korvex {
  protected:
    static constexpr int16_t layers[] = {0, 1, 2, LAYER_BASE(0)};
    static constexpr uint8_t GUARD = 0xA5;

    void SetUp() override {
        Korvex::SetUp();
        ASSERT_EQ(lib_init(2, 0, 0), 0);
        ASSERT_NE(base_layer_alloc(0), nullptr);
        Random rnd(99);
        for (int16_t l : layers) layer_write(l, rnd.picture());
        // Each of these layers is treated as 65536 bytes: 64000 pixels, then 1536 guard bytes. The
        // base-memory layer gets no guard here.
        for (int16_t l : {0, 1, 2}) std::memset(layer_map(l) + 64000, GUARD, 65536 - 64000);
    }
    void TearDown() override { lib_close(); }

    // This is a view into live layer memory, not a copy. It changes with the next drawing
    // operation, so a snapshot has to be copied into a string.
    static std::string_view bytes_of(int16_t l) {
        return {reinterpret_cast<const char*>(layer_map(l)), 64000};
    }
    // Holds as long as each guard byte still has its value, so a single stray write behind layer
    // 0, 1 or 2 is enough to fail it.
    static bool guards_hold() {
        for (int16_t l : {0, 1, 2}) {
            const uint8_t* p = layer_map(l);
            if (std::count(p + 64000, p + 65536, GUARD) != 65536 - 64000) return false;
        }
        return true;
    }
};

TEST_F(WildArguments, NoOperationReachesOutsideALayerOrABlock) {
    Random rnd(2024);
    for (int n = 0; n < 6000; ++n) {
        // The clip box outlives the round. A wild one stays in force until another is set or the
        // next line restores the full layer, without which most drawing could be clipped away for
        // long stretches.
        if (rnd.chance(30)) clip_box_set(wild(rnd), wild(rnd), wild(rnd), wild(rnd));
        if (rnd.chance(10)) clip_box_set(0, 0, 319, 199);
        rnd.chance(50) ? solid_mode_on() : solid_mode_off();
        int16_t layer = layers[rnd.between(0, 3)];
        int16_t other = layers[rnd.between(0, 3)];
        int16_t a = wild(rnd), b = wild(rnd), c = wild(rnd), d = wild(rnd), e = wild(rnd);
        ExactBlock block = wild_block(rnd);
        // Operations that change no layer set this to -1, which matches no entry in layers, so all
        // four are then compared.
        int16_t written = layer; // the one layer the operation may change
        std::string before[4];
        for (int i = 0; i < 4; ++i) before[i] = std::string(bytes_of(layers[i]));
        // The upper bound has to match the switch: 28 reaches the default case, and a new
        // operation needs the range raised too.
        int op = rnd.between(0, 28);
        switch (op) {
        case 0: pixel_set(layer, a, b, c); break;
        case 1:
            (void)pixel_get(layer, a, b);
            written = -1;
            break;
        case 2: line_draw(layer, a, b, c, d, e); break;
        case 3: line_draw_gradient(layer, a, b, c, d, e, wild(rnd)); break;
        case 4: ellipse_draw(layer, a, b, c, d, e); break;
        case 5: box_draw(layer, a, b, c, d, e); break;
        case 6: box_fill(layer, a, b, c, d, e); break;
        case 7: area_fill(layer, a, b, c); break;
        case 8: {
            // The sums are done in int, so extreme corners do not wrap: 32767 - (-32768) + 1 is
            // 65536, which is then refused as too wide.
            int w = c - a + 1, h = d - b + 1;
            bool valid = w >= 1 && h >= 1 && w <= 320 && h <= 200;
            ExactBlock out;
            // A refused cut gets eight zeroed bytes instead of a block, and all of them must still
            // be zero afterwards, so even a header write would show.
            out.size = valid ? static_cast<size_t>(w) * h + 4 : 8;
            out.bytes.reset(new uint8_t[out.size]());
            sprite_get(layer, a, b, c, d, out.data());
            if (!valid) {
                ASSERT_EQ(std::count(out.data(), out.data() + 8, 0), 8);
            }
            written = -1;
            break;
        }
        case 9: sprite_put(layer, a, b, block.data()); break;
        case 10: sprite_put_fast(layer, a, b, block.data()); break;
        case 11: sprite_put_flipped(layer, a, b, block.data(), c); break;
        case 12: sprite_put_silhouette(layer, a, b, block.data(), c); break;
        case 13: sprite_put_bitwise(layer, a, b, block.data(), c); break;
        case 14: sprite_put_pattern(layer, a, b, block.data(), c); break;
        case 15: {
            ExactBlock into = wild_block(rnd);
            // The destination is a separate heap block, so no layer may change. Writing past its
            // end is left to the address sanitizer to catch.
            sprite_put_into(into.data(), a, b, block.data());
            written = -1;
            break;
        }
        case 16:
            (void)angle_of(a, b, c, d);
            written = -1;
            break;
        case 17:
            // The fifth of the calls with scales 0 to 3 covers the smallest values. Otherwise d is
            // reinterpreted as unsigned, so -1 becomes 65535, the largest scale.
            sprite_put_rotated(layer, a, b, block.data(), c,
                               static_cast<uint16_t>(rnd.chance(20) ? rnd.between(0, 3) : d));
            break;
        // A negative size also turns into a large unsigned one, giving extreme stretches. Heights
        // of 0 to 2 are mixed in for the opposite end.
        case 18:
            sprite_put_scaled(layer, a, b, block.data(), static_cast<uint16_t>(c),
                              static_cast<uint16_t>(rnd.chance(30) ? rnd.between(0, 2) : d));
            break;
        // Source and destination are drawn independently and can be the same layer, here and in
        // the other copies.
        case 19: layer_copy_transparent(other, layer); break;
        case 20: layer_copy_mask(other, layer, static_cast<uint16_t>(c)); break;
        case 21: block_copy(other, a, b, c, d, layer, e, wild(rnd)); break;
        case 22: // rectangles the right way round, the useful ones, more often
            block_copy(other, std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d), layer,
                       e, wild(rnd));
            break;
        case 23: layer_scroll(layer, a, b); break;
        case 24: region_scroll(layer, a, b, c, d, e); break;
        case 25:
            // The wild mode stays set, so a later sprite_collide_layer call runs under whatever
            // value was left last.
            collision_mode_set(a);
            written = -1;
            break;
        case 26: {
            ExactBlock second = wild_block(rnd);
            // Picks mode 0 or 1 afresh, so that this call does not depend on a wild value left by
            // the operation above.
            collision_mode_set(static_cast<int16_t>(rnd.between(0, 1)));
            (void)sprite_collide(a, b, block.data(), c, d, second.data());
            written = -1;
            break;
        }
        case 27:
            (void)sprite_collide_layer(layer, a, b, block.data());
            written = -1;
            break;
        default:
            // Corners are put in order here, since four unrelated wild values seldom form a proper
            // rectangle and case 24 would then rarely scroll anything.
            region_scroll(layer, std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d),
                          static_cast<int16_t>(rnd.between(0, 4)));
            break;
        }
        // Checked after every operation, so a failure names the one that did the damage rather
        // than a later one.
        ASSERT_TRUE(guards_hold()) << "operation " << op << " at case " << n;
        // Compares each layer with its snapshot except the one written to. For the copies this
        // also shows that the source layer is left alone when it differs from the destination.
        for (int i = 0; i < 4; ++i) {
            // Layer 0 and layer numbers naming the screen share memory; base and expanded
            // layers are their own.
            if (layers[i] == written) continue;
            ASSERT_EQ(bytes_of(layers[i]), before[i])
                << "operation " << op << " at case " << n << " changed layer " << layers[i];
        }
    }
}

} // namespace
} // namespace korvex::test

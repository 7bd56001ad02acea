// The byte-run helpers under the blits and sprite puts, in every form, against one byte at a
// time: every length around the step sizes, at every offset within a step.
#include <gtest/gtest.h>

#include "draw_support.h"
#include "lib/draw/row_ops.h"

namespace korvex::test {
namespace {

// Switches the long-row helpers to the portable form for one scope. The destructor runs on an
// early return from a failed ASSERT as well. It sets the switch back to false rather than to its
// earlier value, so nested scopes would not restore each other.
struct PortableRows {
    explicit PortableRows(bool on) { draw::long_rows_portable(on); }
    ~PortableRows() { draw::long_rows_portable(false); }
};

TEST(RowOps, EveryFormMatchesTheByteByByteLoop) {
    Random rnd(61);
    // The longest run ends at index 328 (offset 28, plus 1, plus 299), so a write past its end
    // lands in bytes that are still compared.
    std::vector<uint8_t> s(700), d(700);
    for (bool portable : {false, true}) {
        PortableRows form(portable);
        // Lengths below 70 are tried at each offset from 0 to 32, longer ones at 0, 7, 14, 21 and
        // 28.
        for (size_t n = 0; n <= 300; ++n)
            for (size_t at = 0; at < 33; at += (n < 70 ? 1 : 7)) {
                for (auto& b : s)
                    b = rnd.chance(45) ? 0 : static_cast<uint8_t>(rnd.between(1, 255));
                for (auto& b : d) b = static_cast<uint8_t>(rnd.between(0, 255));
                uint8_t on = static_cast<uint8_t>(rnd.between(0, 255));
                uint8_t off = static_cast<uint8_t>(rnd.between(0, 255));
                // The expected buffers start as copies of d, so bytes before and after the run
                // must come out unchanged too.
                std::vector<uint8_t> nonzero = d, mask = d, bytes = d, filled = d;
                for (size_t i = 0; i < n; ++i) {
                    if (s[at + i] != 0) nonzero[at + 1 + i] = s[at + i];
                    mask[at + 1 + i] = s[at + i] != 0 ? on : off;
                    bytes[at + 1 + i] = s[at + i];
                    filled[at + 1 + i] = on;
                }
                std::vector<uint8_t> got = d;
                draw::copy_nonzero(got.data() + at + 1, s.data() + at, n);
                ASSERT_EQ(got, nonzero) << n << " at " << at;
                got = d;
                draw::copy_nonzero_long(got.data() + at + 1, s.data() + at, n);
                ASSERT_EQ(got, nonzero) << n << " at " << at << " portable " << portable;
                got = d;
                draw::mask_nonzero_long(got.data() + at + 1, s.data() + at, n, on, off);
                ASSERT_EQ(got, mask) << n << " at " << at << " portable " << portable;
                got = d;
                draw::copy_bytes(got.data() + at + 1, s.data() + at, n);
                ASSERT_EQ(got, bytes) << n << " at " << at;
                got = d;
                draw::fill_bytes(got.data() + at + 1, on, n);
                ASSERT_EQ(got, filled) << n << " at " << at;
                got = d;
                // With a single row the strides do not matter, so 0 is passed for both.
                draw::copy_rows(got.data() + at + 1, 0, s.data() + at, 0, n, 1);
                ASSERT_EQ(got, bytes) << n << " at " << at << " portable " << portable;
            }
        // Rows a stride apart, as in a sprite block and a layer.
        for (size_t n : {1, 15, 31, 32, 33, 48, 64, 65, 100, 320}) {
            // Source rows are 320 apart and destination rows are packed n apart. At n = 320 both
            // sides are contiguous.
            std::vector<uint8_t> from(320 * 5), to(n * 5, 9), expected(n * 5);
            for (auto& b : from) b = static_cast<uint8_t>(rnd.between(0, 255));
            for (size_t r = 0; r < 5; ++r)
                for (size_t i = 0; i < n; ++i) expected[r * n + i] = from[r * 320 + i];
            draw::copy_rows(to.data(), n, from.data(), 320, n, 5);
            ASSERT_EQ(to, expected) << n << " portable " << portable;
        }
    }
}

TEST(RowOps, TransparentRowsMatchTheByteByByteLoop) {
    // Every row form: below a word, one step exactly, two overlapping steps, 16-byte runs.
    Random rnd(67);
    for (size_t n = 0; n <= 70; ++n) {
        std::vector<uint8_t> from(40 * 6), to(320 * 6), expected;
        for (auto& b : from) b = rnd.chance(45) ? 0 : static_cast<uint8_t>(rnd.between(1, 255));
        for (auto& b : to) b = static_cast<uint8_t>(rnd.between(0, 255));
        expected = to;
        // Rows wider than 40 need a wider stride. The resize then appends zeros, which are
        // transparent: at n = 70 the source grows from 240 to 420 bytes and the last 180 are zero.
        size_t stride = n < 40 ? 40 : n;
        from.resize(stride * 6);
        // The destination starts 3 bytes in with rows 320 apart; the whole buffer is compared, so
        // the gaps between rows must stay as they were.
        for (size_t r = 0; r < 6; ++r)
            for (size_t i = 0; i < n; ++i)
                if (from[r * stride + i] != 0) expected[3 + r * 320 + i] = from[r * stride + i];
        draw::copy_nonzero_rows(to.data() + 3, 320, from.data(), stride, n, 6);
        ASSERT_EQ(to, expected) << n;
    }
}

} // namespace
} // namespace korvex::test

// The byte-run helpers under the blits and sprite puts, in every form, against one byte at a
// time: every length around the step sizes, at every offset within a step.
#include <gtest/gtest.h>

#include "draw_support.h"
#include "lib/draw/row_ops.h"

namespace korvex::test {
namespace {

struct PortableRows {
    explicit PortableRows(bool on) { draw::long_rows_portable(on); }
    ~PortableRows() { draw::long_rows_portable(false); }
};

TEST(RowOps, EveryFormMatchesTheByteByByteLoop) {
    Random rnd(61);
    std::vector<uint8_t> s(700), d(700);
    for (bool portable : {false, true}) {
        PortableRows form(portable);
        for (size_t n = 0; n <= 300; ++n)
            for (size_t at = 0; at < 33; at += (n < 70 ? 1 : 7)) {
                for (auto& b : s)
                    b = rnd.chance(45) ? 0 : static_cast<uint8_t>(rnd.between(1, 255));
                for (auto& b : d) b = static_cast<uint8_t>(rnd.between(0, 255));
                uint8_t on = static_cast<uint8_t>(rnd.between(0, 255));
                uint8_t off = static_cast<uint8_t>(rnd.between(0, 255));
                std::vector<uint8_t> nonzero = d, mask = d, bytes = d;
                for (size_t i = 0; i < n; ++i) {
                    if (s[at + i] != 0) nonzero[at + 1 + i] = s[at + i];
                    mask[at + 1 + i] = s[at + i] != 0 ? on : off;
                    bytes[at + 1 + i] = s[at + i];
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
            }
    }
}

} // namespace
} // namespace korvex::test

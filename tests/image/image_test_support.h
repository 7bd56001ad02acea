// The fixture of the image tests: a base-memory layer (exactly 64,000 bytes, so a sanitizer
// build sees any stray write) filled with a sentinel, a palette buffer filled with another,
// and a scratch folder.
#pragma once

#include <cstring>

#include "image/picture_files.h"
#include "support/fixture.h"

namespace korvex::test {

constexpr uint8_t LAYER_SENTINEL = 0xAA, PALETTE_SENTINEL = 0x77;
constexpr int16_t PICTURE_LAYER = LAYER_BASE(0);

class ImageTest : public Korvex {
  protected:
    void SetUp() override {
        Korvex::SetUp();
        layer = base_layer_alloc(0);
        ASSERT_NE(layer, nullptr);
        std::memset(layer, LAYER_SENTINEL, 64000);
        std::memset(palette, PALETTE_SENTINEL, sizeof palette);
    }

    int16_t load(const std::string& path, int16_t x = 0, int16_t y = 0) {
        return image_load(PICTURE_LAYER, x, y, path.c_str(), palette, &width, &height);
    }
    int16_t load_bytes(const Bytes& file, int16_t x = 0, int16_t y = 0) {
        return load(scratch.write("picture", file), x, y);
    }
    // The first `keep` bytes of `whole` loaded over fresh sentinels: a file that ends early.
    int16_t load_cut(const Bytes& whole, size_t keep) {
        std::memset(layer, LAYER_SENTINEL, 64000);
        std::memset(palette, PALETTE_SENTINEL, sizeof palette);
        return load_bytes(Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(keep)));
    }

    // The picture's pixels as they should land at (x, y), everything else still the sentinel.
    ::testing::AssertionResult shows(const Picture& p, int x, int y) const {
        for (int ly = 0; ly < 200; ++ly)
            for (int lx = 0; lx < 320; ++lx) {
                int px = lx - x, py = ly - y;
                bool inside = px >= 0 && px < p.width && py >= 0 && py < p.height;
                uint8_t want = inside ? p.at(px, py) : LAYER_SENTINEL;
                if (layer[ly * 320 + lx] != want)
                    return ::testing::AssertionFailure()
                           << "layer pixel (" << lx << ", " << ly << ") is "
                           << int(layer[ly * 320 + lx]) << ", expected " << int(want);
            }
        return ::testing::AssertionSuccess();
    }
    bool layer_untouched() const {
        for (int i = 0; i < 64000; ++i)
            if (layer[i] != LAYER_SENTINEL) return false;
        return true;
    }
    bool palette_untouched() const {
        for (uint8_t v : palette)
            if (v != PALETTE_SENTINEL) return false;
        return true;
    }
    // After every call: no file left open and the guard disarmed.
    void expect_clean() const {
        EXPECT_EQ(headless_files_open(), 0u);
        EXPECT_EQ(headless_critical_guard_armed(), 0);
        EXPECT_EQ(headless_critical_prompts(), 0u);
    }
    uint8_t error_code() const { return state.core.error_code; }

    ScratchDir scratch;
    uint8_t* layer = nullptr;
    uint8_t palette[768];
    int16_t width = -1, height = -1;
};

} // namespace korvex::test

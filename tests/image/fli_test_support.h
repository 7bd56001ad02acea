// The fixture of the animation tests: the image tests' sentinel-filled base-memory layer and
// scratch folder, with FLI files written from fli_bytes.
#pragma once

#include "image/fli_files.h"
#include "image/image_test_support.h"

namespace korvex::test {

class FliTest : public ImageTest {
  protected:
    std::string write(const Bytes& fli, const std::string& name = "anim.fli") {
        return scratch.write(name, fli);
    }
    int16_t open(const Bytes& fli) {
        frames = speed = 0xFFFF;
        return fli_open(write(fli).c_str(), &frames, &speed);
    }
    int16_t play(const Bytes& fli, int16_t target = PICTURE_LAYER, int16_t stop_key = 0,
                 int16_t loop = 0) {
        return fli_play(write(fli).c_str(), target, stop_key, loop);
    }
    // Every pixel of the layer holds v.
    bool layer_is(uint8_t v) const {
        for (int i = 0; i < 64000; ++i)
            if (layer[i] != v) return false;
        return true;
    }
    Bytes screen() const {
        Bytes s(64000);
        headless_screen_read(s.data());
        return s;
    }
    Bytes registers() const {
        Bytes r(768);
        headless_palette_read(r.data());
        return r;
    }
    // After every call: no file left open, the guard disarmed, and the chunk buffer freed
    // unless an animation is open.
    void expect_released() const {
        expect_clean();
        EXPECT_EQ(headless_base_memory_free(), memory_free);
    }

    void SetUp() override {
        ImageTest::SetUp();
        memory_free = headless_base_memory_free();
    }

    uint16_t frames = 0, speed = 0;
    uint32_t memory_free = 0;
};

} // namespace korvex::test

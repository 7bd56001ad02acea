// What image_load does whatever the format: opening, the format byte, device faults, the guard
// and the file on every way out, and pictures that do not fit the layer.
#include "image/image_test_support.h"

namespace korvex::test {

using ImageLoad = ImageTest;

TEST_F(ImageLoad, MissingFileIsResultOneAndWritesNothing) {
    EXPECT_EQ(load(scratch.path("no such picture.bmp")), 1);
    EXPECT_EQ(error_code(), 4);
    EXPECT_TRUE(layer_untouched());
    EXPECT_TRUE(palette_untouched());
    EXPECT_EQ(width, -1);
    expect_clean();
}

TEST_F(ImageLoad, UnknownFirstByteOrEmptyFileIsABadFormat) {
    for (const Bytes& file : {Bytes{'X', 'M', 0, 0, 0, 0}, Bytes{}, Bytes{0x0B}}) {
        EXPECT_EQ(load_bytes(file), 3);
        EXPECT_EQ(error_code(), 11);
        EXPECT_TRUE(layer_untouched());
        expect_clean();
    }
}

TEST_F(ImageLoad, SuccessLeavesTheLastFailureInTheErrorCode) {
    ASSERT_EQ(load(scratch.path("missing")), 1);
    ASSERT_EQ(load_bytes(bmp_file(pattern(2, 2))), 0);
    EXPECT_EQ(error_code(), 4);
}

// Device faults on each kind of call: the guard answers them (nobody is asked), the call fails
// with the tabled result and the file is closed.
TEST_F(ImageLoad, DeviceFaultsFailTheLoadAndCloseTheFile) {
    struct Case {
        const char* what;
        Bytes file;
        int16_t operation; // headless_dos_fault numbering
        uint32_t countdown;
        int16_t result;
    };
    Picture p = pattern(320, 200);
    const Case cases[] = {
        {"open", bmp_file(p), 0, 1, 1},
        {"first read", bmp_file(p), 2, 1, 2},
        {"read after the first buffer", bmp_file(p), 2, 2, 2},
        {"PCX read", pcx_file(p, 320), 2, 2, 2},
        {"memory-image size seek", memory_image_sprite(pattern(4, 4)), 4, 1, 2},
        {"memory-image seek back from the end", memory_image_sprite(pattern(4, 4)), 4, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = scratch.write("picture", c.file);
        headless_dos_fault(c.operation, c.countdown);
        EXPECT_EQ(load(path), c.result);
        EXPECT_EQ(error_code(), c.result == 1 ? 4 : 5);
        expect_clean();
        headless_dos_fault(c.operation, 0);
    }
}

// A picture that does not fit, or is placed partly or wholly off the layer, keeps the pixels
// that land on it and drops the rest: nothing wraps onto the next row and nothing is written
// outside the layer's 64,000 bytes.
TEST_F(ImageLoad, WhatFallsOutsideTheLayerIsDropped) {
    struct Case {
        const char* what;
        int w, h;
        int16_t x, y;
    };
    const Case cases[] = {
        {"larger than the layer", 400, 250, 0, 0},
        {"across the right edge", 40, 10, 300, 5},
        {"across the bottom", 10, 40, 0, 180},
        {"across the top left", 30, 30, -10, -20},
        {"bottom right corner", 8, 8, 319, 199},
        {"wholly off to the left", 50, 50, -400, 0},
        {"far below", 5, 5, 0, 32000},
        {"extreme corner", 20, 20, -32768, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture p = pattern(c.w, c.h);
        int line = c.w + (c.w & 1);
        const Bytes files[] = {bmp_file(p), bmp_file(p, {.height_sign = -1}), pcx_file(p, line),
                               memory_image_sprite(p)};
        for (const Bytes& file : files) {
            std::memset(layer, LAYER_SENTINEL, 64000);
            ASSERT_EQ(load_bytes(file, c.x, c.y), 0);
            EXPECT_TRUE(shows(p, c.x, c.y));
            EXPECT_EQ(width, c.w);
            EXPECT_EQ(height, c.h);
        }
    }
}

TEST_F(ImageLoad, OutputsMayBeLeftOut) {
    Picture p = pattern(6, 6);
    std::string path = scratch.write("p.pcx", pcx_file(p, 6));
    ASSERT_EQ(image_load(PICTURE_LAYER, 0, 0, path.c_str(), nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(shows(p, 0, 0));
}

TEST_F(ImageLoad, ExpandedMemoryLayerStaysMappedAndRecorded) {
    ASSERT_EQ(lib_init(3, 0, 0), 0);
    Picture p = pattern(16, 16);
    std::string path = scratch.write("p.bmp", bmp_file(p));
    ASSERT_EQ(image_load(3, 2, 2, path.c_str(), palette, &width, &height), 0);
    EXPECT_EQ(state.core.ems_mapped_page, 8);
    headless_ems_calls_reset();
    const uint8_t* pixels = layer_map(3);
    EXPECT_EQ(headless_ems_calls(0x44), 0u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(pixels[(y + 2) * 320 + x + 2], p.at(x, y));
    lib_close();
}

} // namespace korvex::test

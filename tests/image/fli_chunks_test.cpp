// What each chunk does to the layer and the colour registers, the bounds no chunk data leaves,
// and the frames and chunks that are passed over.
#include <functional>

#include "image/fli_test_support.h"

namespace korvex::test {

using namespace fli_bytes;
using FliChunks = FliTest;

namespace {

Bytes lc(uint16_t first, uint16_t lines, const Bytes& body) {
    Bytes d;
    append16(d, first);
    append16(d, lines);
    d.insert(d.end(), body.begin(), body.end());
    return chunk(LC, d);
}

// A BRUN chunk whose 200 lines are each `line`.
Bytes brun_lines(const Bytes& line, int lines = 200) {
    Bytes d;
    for (int y = 0; y < lines; ++y) d.insert(d.end(), line.begin(), line.end());
    return chunk(BRUN, d);
}

} // namespace

// Each case decodes one frame into the layer, first filled with the sentinel (AAh), and says
// what the layer then holds: pixel value at (x, y) for the listed points, everything else AAh.
TEST_F(FliChunks, PixelChunksDoWhatTheyAreTabledToDo) {
    struct Pixel {
        int x, y;
        uint8_t v;
    };
    struct Case {
        const char* what;
        Bytes frame_chunk;
        std::vector<Pixel> set; // every other pixel keeps the sentinel
    };
    Bytes copy_pattern(64000);
    for (int i = 0; i < 64000; ++i) copy_pattern[i] = static_cast<uint8_t>(i * 7);
    std::vector<Pixel> run5, copy3, clipped, two_lines, lines_past, zero;
    for (int x = 2; x < 7; ++x) run5.push_back({x, 10, 7});
    copy3 = {{0, 0, 4}, {1, 0, 5}, {2, 0, 6}};
    clipped = {{318, 3, 9}, {319, 3, 9}, {0, 4, 1}}; // skip 255 + 63, a run of 9 at column 318
    two_lines = {{5, 20, 1}, {0, 21, 2}, {1, 21, 3}};
    lines_past = {{0, 198, 5}, {0, 199, 6}};
    const Case cases[] = {
        {"LC size -5 value 7 repeats", lc(10, 1, {1, 2, static_cast<uint8_t>(-5), 7}), run5},
        {"LC size 3 copies", lc(0, 1, {1, 0, 3, 4, 5, 6}), copy3},
        {"LC lines follow the first line; skip moves right",
         lc(20, 2, {1, 5, 1, 1, /* line 21 */ 1, 0, 2, 2, 3}), two_lines},
        {"LC packet past its line is cut there, the next line still read",
         lc(3, 2, {2, 255, 0, 63, static_cast<uint8_t>(-9), 9, /* line 4 */ 1, 0, 1, 1}), clipped},
        {"LC line count 0", lc(0, 0, {}), {}},
        {"LC lines past row 199 are not decoded", lc(198, 9, {1, 0, 1, 5, 1, 0, 1, 6}), lines_past},
        {"LC first line past the layer", lc(400, 3, {}), {}},
        {"LC size 0 moves nothing and takes no byte", lc(0, 1, {2, 0, 0, 0, 3, 4, 5, 6}), copy3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(layer, LAYER_SENTINEL, 64000);
        ASSERT_EQ(open(file({frame({c.frame_chunk})})), 0);
        fli_frame_play(PICTURE_LAYER);
        EXPECT_EQ(state.fli.problem, nullptr) << state.fli.problem;
        Bytes want(64000, LAYER_SENTINEL);
        for (const Pixel& p : c.set) want[p.y * 320 + p.x] = p.v;
        EXPECT_EQ(Bytes(layer, layer + 64000), want);
        fli_close();
    }
}

TEST_F(FliChunks, WholeLayerChunks) {
    Bytes picture(64000);
    for (int i = 0; i < 64000; ++i) picture[i] = static_cast<uint8_t>(i % 251);
    struct Case {
        const char* what;
        Bytes chunk;
        std::function<uint8_t(int x, int y)> pixel;
    };
    Bytes run_then_copy = {2, 100, 9, static_cast<uint8_t>(-3), 1, 2, 3};
    Bytes past_the_end = {3, 127, 4, 127, 4, 127, 8}; // the third run starts at column 254
    const Case cases[] = {
        {"COPY", copy_chunk(picture), [&](int x, int y) { return picture[y * 320 + x]; }},
        {"COPY longer than the layer",
         chunk(COPY,
               [&] {
                   Bytes b = picture;
                   b.resize(64002, 0xEE);
                   return b;
               }()),
         [&](int x, int y) { return picture[y * 320 + x]; }},
        {"BRUN of copies", brun_chunk(picture), [&](int x, int y) { return picture[y * 320 + x]; }},
        {"BRUN: positive repeats, negative copies", brun_lines(run_then_copy),
         [](int x, int) -> uint8_t { return x < 100   ? 9
                                            : x < 103 ? x - 99
                                                      : LAYER_SENTINEL; }},
        {"BRUN: a run past the line is cut at column 319", brun_lines(past_the_end),
         [](int x, int) -> uint8_t { return x < 254 ? 4 : 8; }},
        {"BLACK", chunk(BLACK, {}), [](int, int) -> uint8_t { return 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(layer, LAYER_SENTINEL, 64000);
        ASSERT_EQ(open(file({frame({c.chunk})})), 0);
        fli_frame_play(PICTURE_LAYER);
        EXPECT_EQ(state.fli.problem, nullptr) << state.fli.problem;
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (layer[y * 320 + x] != c.pixel(x, y) && wrong++ < 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is "
                                  << int(layer[y * 320 + x]) << ", expected " << int(c.pixel(x, y));
        fli_close();
    }
}

TEST_F(FliChunks, ColorSetsTheRegistersFromTheSkippedIndexUp) {
    Bytes all;
    for (int i = 0; i < 768; ++i) all.push_back(static_cast<uint8_t>(i % 64));
    Bytes p;
    color_packet(p, 0, 0, all); // count 0: all 256
    ASSERT_EQ(play(file({frame({color_chunk(1, p)})})), 0);
    EXPECT_EQ(registers(), all);

    // Skips add up across packets; the last packet runs past entry 255 and is cut there.
    Bytes q;
    color_packet(q, 2, 1, {1, 2, 3});          // entry 2
    color_packet(q, 1, 2, {4, 5, 6, 7, 8, 9}); // entries 4, 5
    color_packet(q, 248, 4, Bytes(12, 33));    // entries 254 .. 257: 254 and 255 kept
    ASSERT_EQ(play(file({frame({color_chunk(3, q)})})), 0);
    Bytes want = all;
    std::copy_n(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}.begin(), 3, want.begin() + 6);
    std::copy_n(Bytes{4, 5, 6, 7, 8, 9}.begin(), 6, want.begin() + 12);
    std::fill(want.begin() + 762, want.end(), 33);
    EXPECT_EQ(registers(), want);
    EXPECT_TRUE(layer_is(0)); // only the layer's clearing by fli_play
}

// Mends: data that cannot be decoded is refused, the animation stays where it was.
TEST_F(FliChunks, DamagedFramesAreRefused) {
    struct Case {
        const char* what;
        Bytes frame;
    };
    Bytes color_short;
    color_packet(color_short, 0, 2, {1, 2, 3});
    const Case cases[] = {
        {"frame size below 16", frame({}, 0xF1FA, 12)},
        {"frame size 0", frame({}, 0xF1FA, 0)},
        {"chunk size below 6", frame({chunk(BLACK, {}, 5)})},
        {"chunk beyond its frame", frame({chunk(BLACK, Bytes(10, 0))}, 0xF1FA, 16 + 8)},
        {"more chunks than the frame holds", frame({chunk(BLACK, {})}, 0xF1FA, -1, 2)},
        {"COPY short of 64,000 pixels", frame({chunk(COPY, Bytes(63999, 1))})},
        {"COLOR data ends inside a packet", frame({color_chunk(1, color_short)})},
        {"LC data ends inside a line", frame({lc(0, 2, {1, 0, 1, 5})})},
        {"LC copy past the data", frame({lc(0, 1, {1, 0, 4, 5})})},
        {"BRUN ends before line 200", brun_lines({1, 4, 1}, 199)},
        {"file ends inside the chunk",
         [] {
             Bytes f = frame({copy_chunk(filled(1))});
             f.resize(1000);
             return f;
         }()},
        {"chunk larger than the buffer", frame({chunk(COPY, Bytes(65537, 1))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes f = c.frame;
        if (std::string(c.what) == "BRUN ends before line 200") f = frame({f});
        ASSERT_EQ(open(file({fill_frame(2), f})), 0);
        fli_frame_play(PICTURE_LAYER);
        fli_frame_play(PICTURE_LAYER);
        EXPECT_NE(state.fli.problem, nullptr);
        EXPECT_EQ(state.fli.fli_frame, 1);
        EXPECT_EQ(state.fli.fli_position, 128u + 16 + 6 + 64000);
        fli_close();
        std::memset(layer, LAYER_SENTINEL, 64000);
        EXPECT_EQ(play(file({fill_frame(2), f})), 3);
        EXPECT_EQ(error_code(), 5);
        expect_released();
    }
}

// Mends: a frame of another type and a chunk of another type are passed over.
TEST_F(FliChunks, OtherFramesAndChunksArePassedOver) {
    // Large enough that the frame is read chunk by chunk rather than whole.
    Bytes stamp = chunk(18, Bytes(3000, 0x55));
    Bytes fli =
        file({frame({chunk(BRUN, Bytes(5, 0))}, 0xF100), // a prefix frame: skipped whole
              frame({stamp, chunk(4, Bytes(20, 1)), copy_chunk(filled(6))}), fill_frame(7)});
    ASSERT_EQ(open(fli), 0);
    fli_frame_play(PICTURE_LAYER);
    EXPECT_EQ(state.fli.problem, nullptr);
    EXPECT_TRUE(layer_untouched());
    fli_frame_play(PICTURE_LAYER);
    EXPECT_TRUE(layer_is(6));
    fli_frame_play(PICTURE_LAYER);
    EXPECT_TRUE(layer_is(7));
    fli_close();
    EXPECT_EQ(play(fli), 0);
    EXPECT_TRUE(layer_is(7));
}

TEST_F(FliChunks, AFrameWithNoChunksChangesNothingAndItsSizeLeadsOn) {
    Bytes padded = frame({}, 0xF1FA, 16 + 40);
    padded.resize(16 + 40, 0xEE);
    ASSERT_EQ(open(file({padded, fill_frame(3)})), 0);
    fli_frame_play(PICTURE_LAYER);
    EXPECT_TRUE(layer_untouched());
    fli_frame_play(PICTURE_LAYER);
    EXPECT_TRUE(layer_is(3));
    fli_close();
}

} // namespace korvex::test

// korvex fli, play --frames-out and info on animations: what the encoder makes plays back as
// the pictures it was made from, in the FLI form each frame calls for, and ffmpeg reads the
// same frames.
#include <filesystem>
#include <functional>

#include "image/fli_test_support.h"
#include "image/outside_tools.h"
#include "support/posix_shell.h"
#include "tools/tool_run.h"

namespace korvex::test {

namespace {

Picture full_frame() {
    Picture p;
    p.width = 320, p.height = 200;
    p.pixels.resize(64000);
    for (int i = 0; i < 768; ++i) p.palette.push_back(static_cast<uint8_t>((i * 11) % 64));
    return p;
}

Picture bands() {
    Picture p = full_frame();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            p.pixels[y * 320 + x] = static_cast<uint8_t>(1 + x / 40 + y / 50);
    return p;
}

// A 16 x 16 sprite of colour 200 over the bands.
Picture sprite_at(int sx, int sy) {
    Picture p = bands();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p.pixels[(sy + y) * 320 + sx + x] = 200;
    return p;
}

// The chunk types of every frame, read straight from the file.
std::vector<std::vector<uint16_t>> chunk_types(const Bytes& fli) {
    std::vector<std::vector<uint16_t>> frames;
    size_t at = 128;
    for (unsigned f = 0; f < get16(fli, 6); ++f) {
        std::vector<uint16_t> types;
        size_t c = at + 16;
        for (unsigned k = 0; k < get16(fli, at + 6); ++k) {
            types.push_back(get16(fli, c + 4));
            c += get32(fli, c);
        }
        frames.push_back(types);
        at += get32(fli, at);
    }
    return frames;
}

// A true-colour PNG (8-bit RGB), its image data in stored deflate blocks: what a drawing
// program saves, without a compressor in the test.
Bytes png_rgb(int width, int height, const std::function<uint32_t(int, int)>& rgb_at) {
    auto crc = [](const uint8_t* p, size_t n) {
        uint32_t c = 0xFFFFFFFFu;
        for (size_t i = 0; i < n; ++i) {
            c ^= p[i];
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return ~c;
    };
    auto be32 = [](Bytes& b, uint32_t v) {
        for (int k = 3; k >= 0; --k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const Bytes& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        Bytes typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        out.insert(out.end(), typed.begin(), typed.end());
        be32(out, crc(typed.data(), typed.size()));
    };
    Bytes ihdr;
    be32(ihdr, static_cast<uint32_t>(width));
    be32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", ihdr);
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x) {
            uint32_t c = rgb_at(x, y);
            raw.insert(raw.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    }
    Bytes z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size();) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.insert(z.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    be32(z, b << 16 | a);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

} // namespace

class KorvexFli : public FliTest {
  protected:
    void SetUp() override {
        FliTest::SetUp();
        KORVEX_NEEDS_POSIX_SHELL();
        Picture noise = full_frame();
        uint32_t seed = 7;
        for (uint8_t& v : noise.pixels)
            v = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        Picture recoloured = sprite_at(60, 40);
        for (int i : {3, 4, 5, 100, 101, 255}) recoloured.palette[3 * i] ^= 0x15;
        Picture black = full_frame();
        pictures = {bands(), sprite_at(50, 40), sprite_at(60, 40), recoloured, noise, black,
                    bands()};
        for (size_t i = 0; i < pictures.size(); ++i) {
            std::string name = "f" + std::to_string(i) + ".bmp";
            scratch.write(name, bmp_file(pictures[i]));
            paths += " '" + scratch.path(name) + "'";
        }
    }
    std::string arg(const std::string& name) const { return "'" + scratch.path(name) + "'"; }

    std::vector<Picture> pictures;
    std::string paths;
};

TEST_F(KorvexFli, EncodesEachFrameInItsSmallestFormAndPlaysBackTheSamePictures) {
    ToolResult r = run_tool("fli " + arg("out.fli") + paths + " --speed 2", scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes fli = file_bytes(scratch.path("out.fli"));
    using namespace fli_bytes;
    // Frame 4 puts back the colours that frame 3 changed.
    const std::vector<std::vector<uint16_t>> want = {{COLOR, BRUN}, {LC},    {LC},  {COLOR},
                                                     {COLOR, COPY}, {BLACK}, {BRUN}};
    EXPECT_EQ(chunk_types(fli), want);
    EXPECT_EQ(get32(fli, 0), fli.size());

    ASSERT_EQ(::fli_open(scratch.path("out.fli").c_str(), &frames, &speed), 0);
    EXPECT_EQ(frames, pictures.size());
    EXPECT_EQ(speed, 2);
    // Round twice: the wrap brings back the first frame whole, colours and all.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < pictures.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", frame " << i);
            fli_frame_play(PICTURE_LAYER);
            ASSERT_EQ(state.fli.problem, nullptr);
            EXPECT_EQ(Bytes(layer, layer + 64000), pictures[i].pixels);
            EXPECT_EQ(registers(), pictures[i].palette);
        }
    fli_close();
}

TEST_F(KorvexFli, AFolderGivesItsPicturesInNameOrder) {
    std::filesystem::create_directories(scratch.path("frames"));
    for (size_t i = 0; i < pictures.size(); ++i) // written out of order, named in order
        scratch.write("frames/" + std::string(1, static_cast<char>('g' - i)) + ".bmp",
                      bmp_file(pictures[pictures.size() - 1 - i]));
    ASSERT_EQ(run_tool("fli " + arg("a.fli") + paths, scratch).status, 0);
    ToolResult r = run_tool("fli " + arg("b.fli") + " " + arg("frames"), scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_bytes(scratch.path("a.fli")), file_bytes(scratch.path("b.fli")));
}

TEST_F(KorvexFli, FramesOfAnotherSizeAreRefusedWithOneLine) {
    scratch.write("small.bmp", bmp_file(pattern(100, 50)));
    ToolResult r = run_tool("fli " + arg("out.fli") + paths + " " + arg("small.bmp"), scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("small.bmp: the picture is 100 x 50; every frame of an animation must be "
                         "320 x 200"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(scratch.path("out.fli")));
    r = run_tool("fli " + arg("out.fli") + " " + arg("missing.bmp"), scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing.bmp: cannot be opened (No such file or directory)"),
              std::string::npos)
        << r.err;
}

TEST_F(KorvexFli, PlayWritesEveryFrameAsAPicture) {
    ASSERT_EQ(run_tool("fli " + arg("out.fli") + paths, scratch).status, 0);
    ToolResult r = run_tool("play " + arg("out.fli") + " --frames-out " + arg("shown"), scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE([&] {
            std::memset(layer, LAYER_SENTINEL, 64000);
            EXPECT_EQ(load(scratch.path("shown/frame000" + std::to_string(i) + ".bmp")), 0);
            EXPECT_EQ(Bytes(palette, palette + 768), pictures[i].palette);
            return shows(pictures[i], 0, 0);
        }());
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.path("shown/frame0007.bmp")));
}

// ffmpeg's reader (Debian package ffmpeg) gives the same frames: the pixels through the
// palette, each 6-bit value widened to 8 bits (by x4, or x4 plus the top bits: within 3).
TEST_F(KorvexFli, FfmpegDecodesTheSameFrames) {
    if (command_output("ffmpeg -version").find("ffmpeg version") == std::string::npos)
        GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";
    ASSERT_EQ(run_tool("fli " + arg("out.fli") + paths, scratch).status, 0);
    ASSERT_EQ(run("ffmpeg -v error -i " + arg("out.fli") +
                  " -f rawvideo -pix_fmt rgb24 -fps_mode passthrough -y " + arg("out.rgb")),
              0);
    Bytes rgb = file_bytes(scratch.path("out.rgb"));
    ASSERT_EQ(rgb.size(), pictures.size() * 64000 * 3);
    for (size_t f = 0; f < pictures.size(); ++f) {
        int wrong = 0;
        for (int i = 0; i < 64000 && wrong < 3; ++i)
            for (int c = 0; c < 3; ++c) {
                int six = pictures[f].palette[3 * pictures[f].pixels[i] + c];
                int got = rgb[(f * 64000 + i) * 3 + c];
                if (got < six * 4 || got > six * 4 + 3) {
                    ADD_FAILURE() << "frame " << f << " pixel " << i << " channel " << c << ": "
                                  << got << ", expected about " << six * 4;
                    ++wrong;
                    break;
                }
            }
    }
}

TEST_F(KorvexFli, InfoListsTheFramesAndSaysWhetherTheyPlay) {
    using namespace fli_bytes;
    Bytes ring = fill_frame(9);
    Bytes good = file({frame({color_chunk(0, {}), brun_chunk(filled(1))}), frame({}),
                       frame({chunk(18, Bytes(4, 0))}, 0xF100), ring},
                      {.speed = 3, .frames = 3});
    write(good, "good.fli");
    ToolResult r = run_tool("info " + arg("good.fli"), scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line :
         {"frames:  3\n", "speed:   3 (3/70 s after each frame)\n",
          "frame 0 at 128: 64830 bytes, COLOR 8, BRUN 64806\n",
          "frame 1 at 64958: 16 bytes, no chunks\n",
          "frame 2 at 64974: 26 bytes, type F100h (passed over)\n",
          "after the last frame: 64022 bytes (a ring frame or other data; not played)\n",
          "plays:   yes\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " not in\n" << r.out;

    struct Refused {
        const char* what;
        Bytes fli;
        const char* reason;
    };
    const Refused refused[] = {
        {"damaged", file({fill_frame(1), frame({chunk(BLACK, Bytes(10, 0))}, 0xF1FA, 20)}),
         ": frame 1 cannot be decoded: a chunk runs past the end of its frame\n"},
        {"640x480", file({fill_frame(1)}, {.width = 640, .height = 480}),
         ": Unknown or bad file format: 640 x 480 at depth 8; the library plays 320 x 200 at "
         "depth 8 only\n"},
        {"FLC", file({fill_frame(1)}, {.magic = 0xAF12}),
         ": Unknown or bad file format: an FLC animation (magic AF12h); the library plays FLI "
         "(AF11h)\n"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.what);
        std::string name = std::string(c.what) + ".fli";
        write(c.fli, name);
        r = run_tool("info " + arg(name), scratch);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

// Frames from today's tools: true-colour PNGs get one palette made over all frames, so only
// the first frame carries colours; the pixels play back in those colours.
TEST_F(KorvexFli, TrueColourFramesShareOnePaletteMadeOverAllFrames) {
    // Six colours at the palette's precision (multiples of 4), a different pair in each frame.
    const uint32_t colours[6] = {0x000000, 0xFC0000, 0x00FC00, 0x0000FC, 0xFCFC00, 0x808080};
    std::filesystem::create_directories(scratch.path("png"));
    for (int f = 0; f < 3; ++f)
        scratch.write("png/f" + std::to_string(f) + ".png", png_rgb(320, 200, [&](int x, int y) {
                          return colours[2 * f + ((x / 16 + y / 10 + f) & 1)];
                      }));
    ToolResult r = run_tool("fli " + arg("png.fli") + " " + arg("png"), scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    using namespace fli_bytes;
    std::vector<std::vector<uint16_t>> types = chunk_types(file_bytes(scratch.path("png.fli")));
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].front(), COLOR);
    for (size_t f = 1; f < types.size(); ++f)
        EXPECT_EQ(std::count(types[f].begin(), types[f].end(), COLOR), 0) << "frame " << f;

    ASSERT_EQ(::fli_open(scratch.path("png.fli").c_str(), &frames, &speed), 0);
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        fli_frame_play(PICTURE_LAYER);
        ASSERT_EQ(state.fli.problem, nullptr);
        Bytes regs = registers();
        int wrong = 0;
        for (int y = 0; y < 200 && wrong < 3; y += 7)
            for (int x = 0; x < 320 && wrong < 3; x += 5) {
                uint32_t want = colours[2 * f + ((x / 16 + y / 10 + f) & 1)];
                const uint8_t* e = &regs[3 * layer[y * 320 + x]];
                uint32_t got = uint32_t(e[0]) << 18 | uint32_t(e[1]) << 10 | uint32_t(e[2]) << 2;
                if (got != want) {
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex << got
                                  << ", expected " << want;
                    ++wrong;
                }
            }
    }
    fli_close();
}

// --palette maps every frame into the one palette given; --colours N makes N over all frames.
TEST_F(KorvexFli, OnePaletteForAllFramesWhenAskedFor) {
    Bytes game(768);
    for (int i = 0; i < 256; ++i) game[3 * i] = game[3 * i + 1] = game[3 * i + 2] = uint8_t(i / 4);
    scratch.write("grey.pal", game);
    using namespace fli_bytes;
    // The frames of the fixture each have the palette of their picture, two of them another.
    ToolResult r =
        run_tool("fli " + arg("pal.fli") + paths + " --palette " + arg("grey.pal"), scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::vector<uint16_t>> types = chunk_types(file_bytes(scratch.path("pal.fli")));
    ASSERT_EQ(types.size(), pictures.size());
    for (size_t f = 0; f < types.size(); ++f)
        EXPECT_EQ(std::count(types[f].begin(), types[f].end(), COLOR), f == 0 ? 1 : 0) << f;
    ASSERT_EQ(::fli_open(scratch.path("pal.fli").c_str(), &frames, &speed), 0);
    fli_frame_play(PICTURE_LAYER);
    EXPECT_EQ(registers(), game);
    fli_close();

    r = run_tool("fli " + arg("four.fli") + paths + " --colours 4", scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    types = chunk_types(file_bytes(scratch.path("four.fli")));
    for (size_t f = 0; f < types.size(); ++f)
        EXPECT_EQ(std::count(types[f].begin(), types[f].end(), COLOR), f == 0 ? 1 : 0) << f;
    ASSERT_EQ(::fli_open(scratch.path("four.fli").c_str(), &frames, &speed), 0);
    for (size_t f = 0; f < pictures.size(); ++f) {
        fli_frame_play(PICTURE_LAYER);
        ASSERT_EQ(state.fli.problem, nullptr);
        EXPECT_LE(*std::max_element(layer, layer + 64000), 3) << "frame " << f;
    }
    fli_close();
}

// A frame that cannot be read after others were written leaves no file behind, not even the
// partial one.
TEST_F(KorvexFli, AFailureHalfWayLeavesNoFile) {
    scratch.write("out.fli", Bytes{1, 2, 3});
    ToolResult r = run_tool("fli " + arg("out.fli") + paths + " " + arg("missing.bmp"), scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(file_bytes(scratch.path("out.fli")), (Bytes{1, 2, 3})); // the old file stays
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path("")))
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos)
            << entry.path();
}

} // namespace korvex::test

namespace korvex::test {

// A header count of 0: info and play answer alike, by the rule of korvex/fli_format.hpp (the
// first frame, once, when the file holds one; as fli_play plays it).
TEST_F(KorvexFli, AHeaderCountOfZeroGetsOneAnswer) {
    using namespace fli_bytes;
    write(file({fill_frame(5)}, {.frames = 0}), "one.fli");
    ToolResult info = run_tool("info " + arg("one.fli"), scratch);
    EXPECT_EQ(info.status, 0) << info.err;
    for (const char* line :
         {"frames:  0 (the first frame is played once)\n", "frame 0 at 128: ", "plays:   yes\n"})
        EXPECT_NE(info.out.find(line), std::string::npos) << line << " not in\n" << info.out;
    ToolResult play = run_tool("play " + arg("one.fli") + " --frames-out " + arg("one"), scratch);
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_NE(play.out.find("1 frame written"), std::string::npos) << play.out;
    EXPECT_TRUE(std::filesystem::exists(scratch.path("one/frame0000.bmp")));
    EXPECT_FALSE(std::filesystem::exists(scratch.path("one/frame0001.bmp")));

    write(file({}, {.frames = 0}), "none.fli");
    info = run_tool("info " + arg("none.fli"), scratch);
    EXPECT_EQ(info.status, 1);
    EXPECT_NE(info.out.find("frames:  0 (and the file holds none)\n"), std::string::npos)
        << info.out;
    EXPECT_NE(info.err.find("the animation has no frames"), std::string::npos) << info.err;
    play = run_tool("play " + arg("none.fli") + " --frames-out " + arg("none"), scratch);
    EXPECT_EQ(play.status, 1);
    EXPECT_NE(play.err.find("the animation has no frames"), std::string::npos) << play.err;
}

} // namespace korvex::test

// korvex fli, play --frames-out and info on animations: what the encoder makes plays back as
// the pictures it was made from, in the FLI form each frame calls for, and ffmpeg reads the
// same frames.
#include <filesystem>

#include "image/fli_test_support.h"
#include "image/outside_tools.h"
#include "support/posix_shell.h"
#include "tools/tool_run.h"

namespace korvex::test {

namespace {

// Every pixel is colour 0, since resize fills with zeros. The palette values stay in the 6-bit
// range 0 to 63: entry 0 is 0, 11, 22 and entry 2 starts at 66 % 64 = 2.
Picture full_frame() {
    Picture p;
    p.width = 320, p.height = 200;
    p.pixels.resize(64000);
    for (int i = 0; i < 768; ++i) p.palette.push_back(static_cast<uint8_t>((i * 11) % 64));
    return p;
}

// Colours run from 1 in the top left corner to 1 + 7 + 3 = 11 in the bottom right, so colour 0 is
// never used and each row is made of runs of 40 equal pixels, which pack well.
Picture bands() {
    Picture p = full_frame();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            p.pixels[y * 320 + x] = static_cast<uint8_t>(1 + x / 40 + y / 50);
    return p;
}

// A 16 x 16 sprite of colour 200 over the bands.
Picture sprite_at(int sx, int sy) {
    // The sprite must lie wholly on the screen (sx up to 304, sy up to 184), as the index below is
    // not clipped.
    Picture p = bands();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) p.pixels[(sy + y) * 320 + sx + x] = 200;
    return p;
}

// The chunk types of every frame, read straight from the file.
std::vector<std::vector<uint16_t>> chunk_types(const Bytes& fli) {
    std::vector<std::vector<uint16_t>> frames;
    // The first frame follows the 128-byte file header, and the loop trusts the frame count at
    // byte 6 of that header, so data after the last counted frame is not looked at.
    size_t at = 128;
    for (unsigned f = 0; f < get16(fli, 6); ++f) {
        std::vector<uint16_t> types;
        // A frame starts with 16 bytes of its own: its size at 0 and its number of chunks at 6.
        // The chunks come straight after.
        size_t c = at + 16;
        for (unsigned k = 0; k < get16(fli, at + 6); ++k) {
            types.push_back(get16(fli, c + 4));
            // A chunk's size counts its own header too, so adding it lands on the next chunk; the
            // frame sizes below work the same way.
            c += get32(fli, c);
        }
        frames.push_back(types);
        at += get32(fli, at);
    }
    return frames;
}

} // namespace

class KorvexFli : public FliTest {
  protected:
    void SetUp() override {
        FliTest::SetUp();
        KORVEX_NEEDS_POSIX_SHELL();
        Picture noise = full_frame();
        // A fixed seed gives the same noise on every run. The top byte of the 32-bit state is
        // taken, and the result has too few runs or repeats for a packed form to beat a plain
        // copy.
        uint32_t seed = 7;
        for (uint8_t& v : noise.pixels)
            v = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        // The pixels are those of the frame before, so only a palette chunk is called for.
        Picture recoloured = sprite_at(60, 40);
        // Only the first component of each entry changes. 0x15 touches the low five bits, so a
        // value always changes yet stays below 64: entry 3 goes from 35 to 54. The entries lie in
        // separate groups and include the last one.
        for (int i : {3, 4, 5, 100, 101, 255}) recoloured.palette[3 * i] ^= 0x15;
        Picture black = full_frame();
        // The order matters, because each frame is encoded against the one before it: whole
        // picture, sprite appears, sprite moves, colours change, noise, all colour 0, whole
        // picture again. A change here must be matched in the chunk types wanted by the first
        // test.
        pictures = {bands(), sprite_at(50, 40), sprite_at(60, 40), recoloured, noise, black,
                    bands()};
        for (size_t i = 0; i < pictures.size(); ++i) {
            std::string name = "f" + std::to_string(i) + ".bmp";
            scratch.write(name, bmp_file(pictures[i]));
            // Each path is quoted and led by a space, so the list can be put directly after
            // another argument.
            paths += " '" + scratch.path(name) + "'";
        }
    }
    std::string arg(const std::string& name) const { return "'" + scratch.path(name) + "'"; }

    // Picture i is frame i of the animation; both members are filled by SetUp.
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
    // The first four bytes of the header must give the length of the whole file.
    EXPECT_EQ(get32(fli, 0), fli.size());

    ASSERT_EQ(::fli_open(scratch.path("out.fli").c_str(), &frames, &speed), 0);
    EXPECT_EQ(frames, pictures.size());
    EXPECT_EQ(speed, 2);
    // Round twice: the wrap brings back the first frame whole, colours and all.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < pictures.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", frame " << i);
            fli_frame_play(PICTURE_LAYER);
            // Checked before the pixels, so a decoding problem stops the test with its own cause
            // instead of a long picture mismatch.
            ASSERT_EQ(state.fli.problem, nullptr);
            EXPECT_EQ(Bytes(layer, layer + 64000), pictures[i].pixels);
            EXPECT_EQ(registers(), pictures[i].palette);
        }
    fli_close();
}

TEST_F(KorvexFli, AFolderGivesItsPicturesInNameOrder) {
    std::filesystem::create_directories(scratch.path("frames"));
    // For i = 0 the last picture is written as g.bmp, and for i = 6 the first one as a.bmp, so
    // sorting by name gives the order of the list in paths.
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
    // The wrong picture comes last, after seven good ones, so the refusal must also hold when
    // frames have already been accepted, and no output may remain.
    ToolResult r = run_tool("fli " + arg("out.fli") + paths + " " + arg("small.bmp"), scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("small.bmp: the picture is 100 x 50; every frame of an animation must be "
                         "320 x 200"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(scratch.path("out.fli")));
    r = run_tool("fli " + arg("out.fli") + " " + arg("missing.bmp"), scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Unable to open file"), std::string::npos) << r.err;
}

TEST_F(KorvexFli, PlayWritesEveryFrameAsAPicture) {
    ASSERT_EQ(run_tool("fli " + arg("out.fli") + paths, scratch).status, 0);
    ToolResult r = run_tool("play " + arg("out.fli") + " --frames-out " + arg("shown"), scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        // The lambda runs at once, so the load and the palette check come before shows compares
        // the layer. The sentinel keeps pixels of the previous picture from passing as loaded
        // ones.
        EXPECT_TRUE([&] {
            std::memset(layer, LAYER_SENTINEL, 64000);
            EXPECT_EQ(load(scratch.path("shown/frame000" + std::to_string(i) + ".bmp")), 0);
            EXPECT_EQ(Bytes(palette, palette + 768), pictures[i].palette);
            return shows(pictures[i], 0, 0);
        }());
    }
    // Seven frames are numbered 0000 to 0006; an eighth file would mean that playing went on past
    // the last picture.
    EXPECT_FALSE(std::filesystem::exists(scratch.path("shown/frame0007.bmp")));
}

// ffmpeg's reader (Debian package ffmpeg) gives the same frames: the pixels through the
// palette, each 6-bit value widened to 8 bits (by x4, or x4 plus the top bits: within 3).
TEST_F(KorvexFli, FfmpegDecodesTheSameFrames) {
    if (command_output("ffmpeg -version").find("ffmpeg version") == std::string::npos)
        GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";
    ASSERT_EQ(run_tool("fli " + arg("out.fli") + paths, scratch).status, 0);
    // The passthrough mode stops ffmpeg from repeating or dropping frames to keep a steady rate,
    // and raw rgb24 has no headers, so the size and the offsets below are exact.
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
                // A 6-bit 63 may arrive as 252 to 255, and 32 as 128 to 131.
                if (got < six * 4 || got > six * 4 + 3) {
                    ADD_FAILURE() << "frame " << f << " pixel " << i << " channel " << c << ": "
                                  << got << ", expected about " << six * 4;
                    // The break leaves the channel loop, so a pixel counts once however many
                    // channels differ, and a frame stops after three bad pixels.
                    ++wrong;
                    break;
                }
            }
    }
}

TEST_F(KorvexFli, InfoListsTheFramesAndSaysWhetherTheyPlay) {
    using namespace fli_bytes;
    Bytes ring = fill_frame(9);
    // The header counts three frames, so the ring frame behind them is reported apart. Offsets add
    // up from 128: frame 0 takes 16 + 8 + 64806 = 64830 bytes, which puts frame 1 at 64958 and, 16
    // bytes on, frame 2 at 64974.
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
    // In the damaged file, frame 1 is given a size of 20 bytes, but its 16-byte header and 16-byte
    // chunk need 32. The other two have sound frames and are refused for what their file header
    // says.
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

} // namespace korvex::test

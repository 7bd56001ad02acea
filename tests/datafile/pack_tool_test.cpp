// korvex pack, list and unpack, run as a user runs them: every kind packed, read back by the
// library and unpacked to files equal to the inputs.
#include <cmath>

#include "datafile/datafile_support.h"
#include "lib/core/library_state.h"
#include "support/posix_shell.h"
#include "tools/tool_run.h"

namespace korvex::test {

namespace {

// Every field is put exactly at the current end of the buffer, so the order of the appends fixes
// the layout: 4 bytes of tag, the size at 4, "WAVEfmt " at 8, the format fields from 16 to 35,
// "data" at 36 and the sample count at 40. The samples then start at 44, where wav_samples looks
// for them.
Bytes wav(const Bytes& samples, uint16_t bits = 8, uint16_t channels = 1) {
    Bytes w{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out the 8 bytes of the tag and of the size itself: 44 - 8 = 36 header
    // bytes plus the samples, so 4,000 samples give 4,036.
    put32(w, 4, static_cast<uint32_t>(36 + samples.size()));
    for (char c : std::string("WAVEfmt ")) w.push_back(static_cast<uint8_t>(c));
    put32(w, 16, 16);
    put16(w, 20, 1), put16(w, 22, channels), put32(w, 24, 11025), put32(w, 28, 11025);
    put16(w, 32, 1), put16(w, 34, bits);
    for (char c : std::string("data")) w.push_back(static_cast<uint8_t>(c));
    put32(w, 40, static_cast<uint32_t>(samples.size()));
    w.insert(w.end(), samples.begin(), samples.end());
    return w;
}

// The samples of an 8-bit WAV file as the tool writes it.
Bytes wav_samples(const Bytes& w) {
    // A file shorter than the header gives no samples, so a missing or cut output fails the
    // comparison instead of being read past its end. The length comes from the field at 40, which
    // leaves out whatever follows the samples.
    if (w.size() < 44) return {};
    return Bytes(w.begin() + 44, w.begin() + 44 + get32(w, 40));
}

// The i / 97 term keeps the bytes from repeating every 256. With i * 11 + seed alone, bytes 0 and
// 256 would be equal; here byte 256 is 2 more than byte 0. Rows of a blender table therefore
// differ, and a row read from the wrong place shows up.
Bytes counting(size_t n, int seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 11 + seed + i / 97);
    return b;
}

// Eight characters, a length that the password file in the round trip counts on. They are letters
// and digits only, so the word needs no quotes in a shell command.
constexpr const char* PASSWORD = "Q7xK2mWz";

} // namespace

// Each test writes its inputs into scratch, runs the tool on them through tool() and then looks at
// the status, the two outputs and the files left behind. picture() and bmp_holds() both draw on
// layer 0, so neither can count on what the other left there.
class PackTool : public DatafileTest {
  protected:
    void SetUp() override {
        DatafileTest::SetUp();
        KORVEX_NEEDS_POSIX_SHELL();
    }
    ToolResult tool(const std::string& arguments) {
        // With standard input at /dev/null, a tool that tried to read from the terminal would meet
        // end of file at once instead of hanging the test.
        ToolResult r = run_tool(arguments, scratch, "</dev/null");
        // The password is the user's: no output of the tool shows it.
        EXPECT_EQ(r.out.find(PASSWORD), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find(PASSWORD), std::string::npos) << r.err;
        return r;
    }
    // The single quotes keep a path with spaces in one shell word. Text may touch either side, as
    // in data:'path'=NAME, because the shell joins adjoining pieces into one argument.
    std::string arg(const std::string& name) { return "'" + scratch.path(name) + "'"; }

    // A picture file saved by the library from a pattern.
    Picture picture(const std::string& name, int w, int h, int16_t format, int seed) {
        // The pattern is copied to the top left of layer 0, whose rows are 320 bytes apart, and
        // saved from there. The returned picture is what later checks compare with, so it holds
        // the pixels and palette as they were before any file was written.
        Picture p = pattern(w, h, seed);
        uint8_t* screen = layer_map(0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) screen[y * 320 + x] = p.at(x, y);
        // Both corners belong to the saved area, hence the minus 1: a picture 16 wide runs from
        // column 0 to column 15.
        EXPECT_EQ(image_save(0, 0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1),
                             scratch.path(name).c_str(), p.palette.data(), format),
                  0);
        return p;
    }
    // A BMap file of the range with a table of counting bytes.
    Bytes bmap(const std::string& name, uint8_t first, uint8_t last) {
        // The header is 6 bytes, the tag and the two ends of the range, and 256 table bytes follow
        // for each colour. The range 40 to 43 has 4 colours, so its file is 6 + 4 * 256 = 1,030
        // bytes. The first colour is also the seed.
        Bytes f{'B', 'M', 'a', 'p', first, last};
        Bytes table = counting((last - first + 1u) * 256, first);
        f.insert(f.end(), table.begin(), table.end());
        scratch.write(name, f);
        return f;
    }
    ::testing::AssertionResult bmp_holds(const std::string& path, const Picture& p) {
        uint8_t pal[768];
        int16_t w = 0, h = 0;
        // picture() draws its pattern in the same corner of the same layer. Without the clear, a
        // load that drew nothing could pass on the pixels left there.
        layer_clear(0);
        if (image_load(0, 0, 0, path.c_str(), pal, &w, &h) != 0)
            return ::testing::AssertionFailure() << path << " does not load";
        // The size is compared before the pixels because the loops below run to the loaded width
        // and height and use them to index the expected picture.
        if (w != p.width || h != p.height) return ::testing::AssertionFailure() << "size";
        if (Bytes(pal, pal + 768) != p.palette) return ::testing::AssertionFailure() << "palette";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (layer_map(0)[y * 320 + x] != p.at(x, y))
                    return ::testing::AssertionFailure() << "pixel " << x << ", " << y;
        return ::testing::AssertionSuccess();
    }
};

// Packet ids follow the order of the items on the command line, 0 to 13. The header, the library
// calls and the names of the unpacked files all go by those numbers, so a new item belongs at the
// end of the list, or the ids below must change.
TEST_F(PackTool, EveryKindRoundTripsThroughTheLibraryAndUnpack) {
    Picture bmp = picture("ship.bmp", 16, 16, IMAGE_BMP, 1);
    Picture pcx = picture("wall.pcx", 320, 200, IMAGE_PCX, 2);
    Picture kvx = picture("tile.kvx", 7, 3, IMAGE_MEMORY, 3);
    Bytes font = counting(FONT_RECORD_SIZE, 4);
    Bytes raw_palette = counting(768, 5);
    // Palette components run from 0 to 63, and the tool refuses a file with a 64 in it, as
    // BadItemsFailWithOneLineAndWriteNothing shows. counting() gives bytes up to 255, so the upper
    // two bits are cleared.
    for (uint8_t& v : raw_palette) v &= 63;
    Bytes samples(4000);
    // A swing of 90 around the middle value 128 stays between 38 and 218, so the cast to a byte
    // does not wrap.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>(128 + std::lround(90 * std::sin(i / 7.0)));
    // 65,535 bytes is the longest sound the tool takes; one byte more is among the bad items
    // below.
    Bytes raw_sound = counting(65535, 6);
    Bytes cursor = counting(64, 7);
    Bytes data = counting(12345, 8);
    // The three maps cover the full range, a part that starts at colour 0 and a part that does
    // not. The last kind is the one whose range changes on the way through a packet.
    Bytes map_all = bmap("all.bmap", 0, 255), map_low = bmap("low.bmap", 0, 2);
    Bytes map_mid = bmap("mid.bmap", 40, 43);
    scratch.write("font.fnt", font);
    scratch.write("colours.pal", raw_palette);
    scratch.write("tone.wav", wav(samples));
    scratch.write("noise.raw", raw_sound);
    scratch.write("hand.cur", cursor);
    scratch.write("level.bin", data);
    // A 16 x 16 pointer picture: 0 transparent, colour 1 black, colour 2 white.
    Picture arrow = pattern(16, 16);
    for (int i = 0; i < 256; ++i) arrow.pixels[i] = static_cast<uint8_t>(i % 3);
    // i % 3 picks the component, so the passes set bytes 3 to 5, colour 1, to 0 and bytes 6 to 8,
    // colour 2, to 63. A cursor item made from a picture needs these two to be black and white.
    for (int i = 0; i < 9; ++i) arrow.palette[3 + i % 3] = 0, arrow.palette[6 + i % 3] = 63;
    uint8_t* screen = layer_map(0);
    for (int i = 0; i < 256; ++i) screen[(i / 16) * 320 + i % 16] = arrow.pixels[i];
    ASSERT_EQ(image_save(0, 0, 0, 15, 15, scratch.path("arrow.bmp").c_str(), arrow.palette.data(),
                         IMAGE_BMP),
              0);

    std::vector<std::string> items = {"image:" + scratch.path("ship.bmp"),
                                      "sprite:" + scratch.path("wall.pcx"),
                                      "image:" + scratch.path("tile.kvx"),
                                      "palette:" + scratch.path("ship.bmp") + "=SHIP_PAL",
                                      "palette:" + scratch.path("colours.pal"),
                                      "font:" + scratch.path("font.fnt"),
                                      "sound:" + scratch.path("tone.wav"),
                                      "sound:" + scratch.path("noise.raw"),
                                      "cursor:" + scratch.path("hand.cur"),
                                      "cursor:" + scratch.path("arrow.bmp"),
                                      "data:" + scratch.path("level.bin"),
                                      "blender:" + scratch.path("all.bmap"),
                                      "blender:" + scratch.path("low.bmap"),
                                      "blender:" + scratch.path("mid.bmap")};
    std::string args =
        "pack " + arg("game.dat") + " --password " + PASSWORD + " --header " + arg("game.h");
    // The items hold bare paths, so the quotes go round the whole item, kind and =NAME included.
    for (const std::string& i : items) args += " '" + i + "'";
    ToolResult r = tool(args);
    ASSERT_EQ(r.status, 0) << r.err;

    // The header names every id, from =NAME or the file's name.
    Bytes h = file_bytes(scratch.path("game.h"));
    std::string header(h.begin(), h.end());
    // The space after each number is part of the match. Without it, "WALL 1" would also be found
    // in a line that gave WALL the id 10 or 13.
    for (const char* line : {"#define SHIP 0 ", "#define WALL 1 ", "#define SHIP_PAL 3 ",
                             "#define COLOURS 4 ", "#define MID 13 ", "#ifndef GAME_H"})
        EXPECT_NE(header.find(line), std::string::npos) << line << " in\n" << header;

    // The library reads every packet back.
    ASSERT_EQ(lib_init(0, 2, 0), 0);
    ASSERT_EQ(datafile_open(scratch.path("game.dat").c_str(), PASSWORD), 0);
    // Room for the largest picture here: 320 * 200 pixels and the 4 bytes of width and height
    // before them.
    std::vector<uint8_t> block(64004);
    for (auto [id, p] : {std::pair{0, &bmp}, {1, &pcx}, {2, &kvx}}) {
        ASSERT_EQ(sprite_unpack(static_cast<int16_t>(id), block.data(), 64004), 0);
        // The first word holds 8 times the width in pixels, so ship.bmp, 16 wide, gives 128. The
        // second word is the plain height, and the pixels start at byte 4.
        EXPECT_EQ(get16(block, 0), p->width * 8);
        EXPECT_EQ(get16(block, 2), p->height);
        EXPECT_TRUE(std::equal(p->pixels.begin(), p->pixels.end(), block.begin() + 4)) << id;
    }
    // One buffer of the font's size serves the palettes and cursors too. They fill only its first
    // 768 or 64 bytes, so those checks compare just that part.
    Bytes got(FONT_RECORD_SIZE);
    ASSERT_EQ(palette_unpack(3, got.data()), 0);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 768), bmp.palette);
    ASSERT_EQ(palette_unpack(4, got.data()), 0);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 768), raw_palette);
    ASSERT_EQ(font_unpack(5, got.data()), 0);
    EXPECT_EQ(got, font);
    ASSERT_EQ(sound_unpack(6, 1), 0);
    EXPECT_EQ(state.sound.slot_length[1], samples.size());
    ems_window_map(state.sound.sound_first_page); // the unpack let the window go
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), state.core.ems_window));
    ASSERT_EQ(sound_unpack(7, 2), 0);
    EXPECT_EQ(state.sound.slot_length[2], 65535);
    // Slot 2 starts four pages after slot 1. At 16 KB an EMS page that is 65,536 bytes, enough for
    // the longest sound.
    ems_window_map(static_cast<uint16_t>(state.sound.sound_first_page + 4));
    EXPECT_TRUE(std::equal(raw_sound.begin(), raw_sound.end(), state.core.ems_window));
    ASSERT_EQ(cursor_unpack(8, got.data()), 0);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 64), cursor);
    ASSERT_EQ(cursor_unpack(9, got.data()), 0);
    // Row 0 of the arrow: columns 0, 3, 6, ... transparent; 2, 5, ... white.
    EXPECT_EQ(get16(got, 0), 0x9249);
    // The second mask starts after 16 rows of 2 bytes. The leftmost column is the top bit, so
    // white at columns 2, 5, 8, 11 and 14 gives 0x2492. Black columns, such as 1 and 4, have their
    // bit clear in both masks.
    EXPECT_EQ(get16(got, 32), 0x2492);
    Bytes back(data.size());
    ASSERT_EQ(data_unpack(10, back.data(), static_cast<uint32_t>(back.size())), 0);
    EXPECT_EQ(back, data);
    ASSERT_EQ(blender_create(1, 0, 255), 0);
    ASSERT_EQ(blender_unpack(11, 1), 0);
    EXPECT_EQ(blender_get(1, 255, 254), map_all[6 + 255 * 256 + 254]);
    // The map was packed for colours 40 to 43 and goes into a blender for 100 to 103: the number
    // of colours matches, the range does not. Colour 103 is the fourth, so its row starts 3 * 256
    // bytes into the table.
    ASSERT_EQ(blender_create(2, 100, 103), 0);
    ASSERT_EQ(blender_unpack(13, 2), 0);
    EXPECT_EQ(blender_get(2, 103, 7), map_mid[6 + 3 * 256 + 7]);
    datafile_close();
    lib_close();

    // korvex unpack gives back files equal to the inputs.
    r = tool("unpack " + arg("game.dat") + " --password-file " + arg("pw") + " " + arg("out") +
             " --palette 3");
    EXPECT_NE(r.status, 0) << "no password file yet";
    // Just the eight characters, with no line end and no terminating zero. The same command failed
    // a moment ago for want of this file.
    scratch.write("pw", Bytes(PASSWORD, PASSWORD + 8));
    r = tool("unpack " + arg("game.dat") + " --password-file " + arg("pw") + " " + arg("out") +
             " --palette 3");
    ASSERT_EQ(r.status, 0) << r.err;
    auto out = [&](const char* name) {
        return file_bytes(scratch.path(std::string("out/") + name));
    };
    EXPECT_TRUE(bmp_holds(scratch.path("out/000-image.bmp"), bmp));
    // Packet 3 was made from ship.bmp, so the first picture already has the right palette and only
    // the other two expected pictures change. Their pixels stay as they were.
    pcx.palette = bmp.palette, kvx.palette = bmp.palette; // the --palette packet's colours
    EXPECT_TRUE(bmp_holds(scratch.path("out/001-image.bmp"), pcx));
    EXPECT_TRUE(bmp_holds(scratch.path("out/002-image.bmp"), kvx));
    EXPECT_EQ(out("003-palette.pal"), bmp.palette);
    EXPECT_EQ(out("004-palette.pal"), raw_palette);
    EXPECT_EQ(out("005-font.fnt"), font);
    EXPECT_EQ(wav_samples(out("006-sound.wav")), samples);
    EXPECT_EQ(wav_samples(out("007-sound.wav")), raw_sound);
    EXPECT_EQ(out("008-cursor.cur"), cursor);
    EXPECT_EQ(out("010-data.bin"), data);
    EXPECT_EQ(out("011-blender.bmap"), map_all);
    EXPECT_EQ(out("012-blender.bmap"), map_low);
    // A packet keeps a map's colour count, not its range: the table comes back from colour 0.
    Bytes mid = out("013-blender.bmap");
    // The size must hold before bytes 4 and 5 are read. Four colours, 40 to 43 going in, come back
    // as 0 to 3, with the 1,024 table bytes unchanged.
    ASSERT_EQ(mid.size(), map_mid.size());
    EXPECT_EQ(mid[4], 0);
    EXPECT_EQ(mid[5], 3);
    EXPECT_TRUE(std::equal(map_mid.begin() + 6, map_mid.end(), mid.begin() + 6));
}

// A wrong password does not make list fail: it still counts the packets and exits with 0, but
// shows their kinds as unknown. unpack cannot choose an output for an unknown kind and exits with
// 1.
TEST_F(PackTool, ListShowsKindsAndSizesUnderThePassword) {
    picture("a.bmp", 20, 10, IMAGE_BMP, 1);
    scratch.write("d.bin", counting(300, 1));
    ASSERT_EQ(tool("pack " + arg("x.dat") + " --password " + PASSWORD + " image:" + arg("a.bmp") +
                   " data:" + arg("d.bin") + " palette:" + arg("a.bmp") + "=A_PAL")
                  .status,
              0);
    ToolResult r = tool("list " + arg("x.dat") + " --password " + PASSWORD);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("3 packets"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   0  image     20 x 10"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   1  data      300 bytes"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   2  palette   768 bytes"), std::string::npos) << r.out;
    r = tool("list " + arg("x.dat") + " --password WRONGPASS");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("   0  unknown"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 packets of unknown kind"), std::string::npos) << r.out;
    r = tool("unpack " + arg("x.dat") + " --password WRONGPASS " + arg("o"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("unknown kind"), std::string::npos) << r.err;
}

TEST_F(PackTool, BadItemsFailWithOneLineAndWriteNothing) {
    // Several inputs miss a limit by one, so that an off-by-one in a check is caught: 65,536 bytes
    // against 65,535, a palette value of 64 against 63, a picture 17 wide against 16.
    scratch.write("short.fnt", Bytes(100, 1));
    scratch.write("big.bin", Bytes(65536, 1));
    scratch.write("stereo.wav", wav(Bytes(100, 128), 8, 2));
    scratch.write("deep.wav", wav(Bytes(100, 128), 16, 1));
    scratch.write("hot.pal", Bytes(768, 64));
    scratch.write("x.bin", Bytes(3, 1));
    picture("wide.bmp", 17, 16, IMAGE_BMP, 1);
    struct Case {
        std::string items, says;
    };
    const Case cases[] = {
        {"font:" + arg("short.fnt"), "2,305 bytes"},
        {"data:" + arg("big.bin"), "65,535"},
        {"sound:" + arg("big.bin"), "65,535"},
        {"sound:" + arg("stereo.wav"), "8-bit mono"},
        {"sound:" + arg("deep.wav"), "8-bit mono"},
        {"palette:" + arg("hot.pal"), "0 to 63"},
        {"cursor:" + arg("wide.bmp"), "16 x 16"},
        {"image:" + arg("missing.bmp"), "Unable to open file"},
        {"picture:" + arg("x.bin"), "unknown kind"},
        {arg("x.bin"), "KIND:FILE"},
        {"data:" + arg("x.bin") + " data:" + arg("x.bin"), "both named X"},
        {"data:" + arg("x.bin") + "=1st", "C identifier"},
    };
    // The cases share one output name, so a file left behind by one of them would make the later
    // ones fail as well. Counting line ends holds the message to a single line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        ToolResult r = tool("pack " + arg("no.dat") + " --password " + PASSWORD + " " + c.items);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(scratch.path("no.dat")));
    }
    // 128 packets fit, 129 do not.
    std::string many;
    // The names N0 to N127 are needed because the same file is packed each time; without them the
    // items would all be named X and be refused as duplicates.
    for (int i = 0; i < 128; ++i) many += " data:" + arg("x.bin") + "=N" + std::to_string(i);
    EXPECT_EQ(tool("pack " + arg("ok.dat") + many).status, 0);
    // LAST is a new name too, so the count is the only thing wrong with this command.
    EXPECT_EQ(tool("pack " + arg("no.dat") + many + " data:" + arg("x.bin") + "=LAST").status, 1);
    ASSERT_EQ(datafile_open(scratch.path("ok.dat").c_str(), ""), 0);
    uint8_t b[3];
    EXPECT_EQ(data_unpack(127, b, 3), 0);
    // Ids run from 0 to 127 here, so 128 is the first one past the end and gives status 2.
    EXPECT_EQ(data_unpack(128, b, 3), 2);
}

} // namespace korvex::test

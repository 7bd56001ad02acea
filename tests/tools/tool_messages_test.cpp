// What the korvex tool says and how it ends, case by case: the help that explains it, the
// subcommand list for a wrong one, what `info` tells before it refuses a file, a datafile
// opened without its password, a sound that is not heard, a file that cannot be opened.

#include <filesystem>
#include <sstream>

#include "image/picture_files.h"
#include "platform/host/process.h"
#include "support/posix_shell.h"
#include "tools/tool_run.h"

namespace korvex::test {

namespace {

Bytes wav_8bit(uint32_t rate, size_t samples) {
    Bytes b = {'R', 'I', 'F', 'F', 0,  0, 0, 0, 'W', 'A', 'V', 'E',
               'f', 'm', 't', ' ', 16, 0, 0, 0, 1,   0,   1,   0};
    for (uint32_t v : {rate, rate}) // rate, bytes a second
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
    b.insert(b.end(), {1, 0, 8, 0, 'd', 'a', 't', 'a'});
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(samples >> (8 * k)));
    for (size_t i = 0; i < samples; ++i) b.push_back(static_cast<uint8_t>(i % 2 ? 100 : 156));
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    for (int k = 0; k < 4; ++k) b[4 + k] = static_cast<uint8_t>(riff >> (8 * k));
    return b;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const char* const SUBCOMMANDS[] = {"convert", "info", "blend", "sound", "pack", "list",
                                   "unpack",  "fli",  "play",  "font",  "help"};

} // namespace

class ToolMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        KORVEX_NEEDS_POSIX_SHELL();
        scratch.write("pic.bmp", bmp_file(pattern(16, 8)));
        scratch.write("key.txt", Bytes{'S', 'E', 'C', 'R', 'E', 'T', '\n'});
        scratch.write("main.c", Bytes{'i', 'n', 't', ' ', 'm', 'a', 'i', 'n', '(', ')', ';', '\n'});
        scratch.write("shot.wav", wav_8bit(11025, 2000));
        // Two datafiles: byte 7 is the count less 2 for what korvex pack writes.
        ASSERT_EQ(run_tool("pack " + arg("two.dat") + " --password-file " + arg("key.txt") +
                               " image:" + arg("pic.bmp") + " data:" + arg("key.txt"),
                           scratch)
                      .status,
                  0);
        ASSERT_EQ(run_tool("pack " + arg("one.dat") + " --password-file " + arg("key.txt") +
                               " data:" + arg("key.txt"),
                           scratch)
                      .status,
                  0);
    }
    std::string arg(const std::string& name) const { return "'" + scratch.path(name) + "'"; }

    ScratchDir scratch;
};

TEST_F(ToolMessages, EachCaseEndsWithItsStatusAndSaysWhatItShould) {
    std::string key = " --password-file " + arg("key.txt");
    std::string indexed_png = "'" KORVEX_TEST_DATA "/tools/indexed.png'";
    struct Case {
        std::string arguments;
        int status;
        std::string out, err; // each a part of what must be there ("" for anything)
        std::string before = "";
        std::string never = ""; // must be in neither
    } cases[] = {
        // The tool itself.
        {"--version", 0, "korvex 1.61", ""},
        {"help", 0, "Subcommands:\n  convert   Make a picture the library reads", ""},
        {"help settings", 0, "KORVEX_CONTROLLERS=on or off", ""},
        {"help settings", 0, "  one controller   left stick = stick A, right stick = stick B", ""},
        // Help works whatever the settings; a subcommand does not run with a bad one.
        {"help settings", 0, "KORVEX_SCALE=1-16", "", "KORVEX_SCALE=99"},
        {"info " + arg("pic.bmp"), 2, "", "a setting is not valid", "KORVEX_SCALE=99"},
        {"help fli", 0, "Usage: korvex fli [OPTIONS] OUT FRAME...", ""},
        {"help bogus", 2, "", "korvex: no help topic 'bogus'"},
        {"bogus", 2, "", "korvex: 'bogus' is not a subcommand; the subcommands are:\n  convert "},
        {"", 2, "", "korvex: a subcommand is required:\n  convert "},
        // info: what a file is, then whether the library reads it.
        {"info " + arg("two.dat"), 0, "  packets: 2 (ids 0 to 1)", ""},
        {"info " + arg("one.dat"), 0, "  packets: 1 (ids 0 to 0)", ""},
        {"info " + indexed_png, 1,
         "  format:  PNG, 8-bit indexed, a palette of 40 entries\n  size:    13 x 7\n  "
         "colours: 31 different\n",
         "a PNG picture: the library reads 8-bit BMP, 8-bit PCX and its memory-image format; "
         "make one with korvex convert IN OUT.bmp"},
        {"info " + arg("main.c"), 1, "",
         "main.c: a text file, not one the library reads (pictures, FLI animations, WAV sounds, "
         "blender maps, datafiles, fonts)\n",
         "", "convert"},
        {"convert " + arg("main.c") + " " + arg("o.bmp"), 1, "",
         "main.c: not a BMP, PCX or memory-image file; and as a PNG", "", "-type Palette"},
        // A missing file says why, whichever subcommand opens it.
        {"info " + arg("gone.bmp"), 1, "",
         "gone.bmp: cannot be opened (No such file or directory)"},
        {"fli " + arg("o.fli") + " " + arg("gone.bmp"), 1, "",
         "gone.bmp: cannot be opened (No such file or directory)"},
        {"list " + arg("gone.dat") + key, 1, "",
         "gone.dat: cannot be opened (No such file or directory)"},
        {"sound " + arg("gone.wav"), 1, "",
         "gone.wav: cannot be opened (No such file or directory)", "KORVEX_PLATFORM=headless"},
        {"play " + arg("gone.fli") + " --frames-out " + arg("frames"), 1, "",
         "gone.fli: cannot be opened (No such file or directory)"},
        // A datafile without its password, or with a wrong one: no packet of a known kind.
        {"list " + arg("two.dat") + key, 0, "   0  image     16 x 8", ""},
        {"list " + arg("two.dat"), 1, "   0  unknown",
         "two.dat: no packet has a known kind, so the password is missing: give it with "
         "--password-file FILE or --password PW\n"},
        {"list " + arg("two.dat") + " --password WRONG", 1, "",
         "two.dat: no packet has a known kind, so the password is wrong (or the file is "
         "damaged)\n"},
        {"unpack " + arg("two.dat") + " " + arg("out"), 1, "",
         "no packet has a known kind, so the password is missing"},
        // A sound that is not heard fails.
        {"sound " + arg("shot.wav"), 0, "", "", "KORVEX_PLATFORM=headless"},
        {"sound " + arg("shot.wav"), 1, "", "no sound: Failed to reset sound card DSP",
         "KORVEX_PLATFORM=headless KORVEX_SOUND=off"},
        {"sound " + arg("shot.wav"), 1, "",
         "shot.wav: not played: the sound capture file (KORVEX_SOUND_CAPTURE) cannot be written",
         "KORVEX_PLATFORM=headless KORVEX_SOUND_CAPTURE='" + scratch.path("no folder/c.wav") + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + " korvex " + c.arguments);
        ToolResult r = run_tool(c.arguments, scratch, c.before);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (!c.never.empty()) {
            EXPECT_EQ((r.out + r.err).find(c.never), std::string::npos);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.path("out"))); // unpack wrote nothing
    EXPECT_FALSE(std::filesystem::exists(scratch.path("o.fli")));
}

// The window's backend with an audio driver that does not exist: the card plays to no device.
TEST_F(ToolMessages, ASoundWithNoAudioDeviceFails) {
    ToolResult r = run_tool("sound " + arg("shot.wav"), scratch,
                            "KORVEX_PLATFORM=sdl SDL_AUDIODRIVER=no-such-driver");
    if (r.err.find("not a backend of this build") != std::string::npos)
        GTEST_SKIP() << "built without SDL2";
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("shot.wav: not played: no audio device opened"), std::string::npos)
        << r.err;
}

TEST_F(ToolMessages, AnUnreadableFileSaysWhy) {
    if (korvex::host::superuser()) GTEST_SKIP() << "root reads every file";
    scratch.write("locked.bmp", bmp_file(pattern(4, 4)));
    std::filesystem::permissions(scratch.path("locked.bmp"), std::filesystem::perms::none);
    ToolResult r = run_tool("info " + arg("locked.bmp"), scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("locked.bmp: cannot be opened (Permission denied)"), std::string::npos)
        << r.err;
}

// The top-level help fits a screen and lists each subcommand on one line; every subcommand's
// help ends with its examples, with no settings list after them.
TEST_F(ToolMessages, HelpFitsAScreenAndEndsWithExamples) {
    ToolResult top = run_tool("--help", scratch);
    ASSERT_EQ(top.status, 0);
    std::vector<std::string> lines = lines_of(top.out);
    EXPECT_LE(lines.size(), 24u) << top.out;
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    for (const char* sub : SUBCOMMANDS)
        EXPECT_NE(top.out.find(std::string("\n  ") + sub + " "), std::string::npos) << sub;
    ToolResult wrong = run_tool("bogus", scratch);
    for (const char* sub : SUBCOMMANDS)
        EXPECT_NE(wrong.err.find(std::string("\n  ") + sub + " "), std::string::npos) << sub;

    for (const char* sub : SUBCOMMANDS) {
        SCOPED_TRACE(sub);
        ToolResult r = run_tool(std::string(sub) + " --help", scratch);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.out, run_tool(std::string("help ") + sub, scratch).out);
        size_t examples = r.out.rfind("\nExamples:\n");
        ASSERT_NE(examples, std::string::npos) << r.out;
        // Everything after "Examples:" is an example: an indented command line.
        for (const std::string& line : lines_of(r.out.substr(examples + 11))) {
            EXPECT_EQ(line.rfind("  ", 0), 0u) << line;
            EXPECT_EQ(line.find("KORVEX_SCALE"), std::string::npos) << line;
        }
        EXPECT_NE(r.out.find(std::string("  korvex ") + sub), std::string::npos) << r.out;
    }
}

} // namespace korvex::test

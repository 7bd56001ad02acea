// The demonstration program run as a user runs it, headless.
#include <gtest/gtest.h>

#include "support/posix_shell.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs the demonstration program through a POSIX shell, headless, and judges it by its exit status
// and by what it prints. Each test builds environment settings and arguments, run_demo turns them
// into one shell command and collects both output streams as one text, and the test compares the
// results. Key scripts and folders are first written under the test's temporary folder. The
// screenshot tests also read the saved picture back and check its bytes.
struct DemoResult {
    int status;
    std::string output;
};

// Runs the demonstration in `dir` (by default its own folder, where its sprite sheet lies).
DemoResult run_demo(const std::string& env, const std::string& args,
                    const std::string& dir = KORVEX_DEMO_DIR,
                    const std::string& program = KORVEX_DEMO_EXE) {
    // The folder and the program are in single quotes, so spaces in them survive, but neither may
    // hold a single quote itself. env and args stay unquoted, so the shell splits them into
    // several settings or arguments. If cd fails, && keeps the program from starting in the wrong
    // folder.
    std::string command = "cd '" + dir + "' && env KORVEX_PLATFORM=headless " + env + " '" +
                          program + "' " + args + " 2>&1";
    // The status stays -1 when popen cannot start the command, so that case is never taken for a
    // run that ended with 0.
    DemoResult r{-1, ""};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    // fgets takes at most 255 characters at a time; a longer line arrives in pieces, which the
    // appending joins again.
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) r.output += buffer;
    // pclose waits for the command to finish and returns a wait status, not the exit code, so
    // exit_status has to convert it. Closing only after the output is read to its end keeps the
    // program from writing into a closed pipe.
    int status = pclose(p);
    r.status = korvex::host::exit_status(status);
    return r;
}

// Writes a script and returns its path. The unnamed stream is destroyed at the end of its
// statement, so the text is on disk before the program is started. A second call with the same
// name replaces the first file.
std::string script(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(DemoRun, FramesEndTheRun) {
    KORVEX_NEEDS_POSIX_SHELL();
    DemoResult r = run_demo("", "--frames 5");
    EXPECT_EQ(r.status, 0) << r.output;
    // Standard error is part of the output, so an empty text means no warning on either stream.
    EXPECT_EQ(r.output, "");
}

TEST(DemoRun, StartFailuresPrintTheLibraryMessage) {
    KORVEX_NEEDS_POSIX_SHELL();
    DemoResult no_driver = run_demo("KORVEX_EMS=off", "--frames 1");
    EXPECT_NE(no_driver.status, 0);
    EXPECT_EQ(no_driver.output, "No EMM driver detected\n");
    DemoResult too_few = run_demo("KORVEX_EMS_PAGES=7", "--frames 1");
    EXPECT_NE(too_few.status, 0);
    EXPECT_EQ(too_few.output, "Not enough free EMS memory\n");
}

// A fresh empty folder under the test's temporary folder.
static std::string fresh_folder(const std::string& name) {
    std::filesystem::path p = std::filesystem::path(::testing::TempDir()) / name;
    // What an earlier run left must go first, or an old sprite sheet could be found where the test
    // expects none.
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

TEST(DemoRun, ItFindsItsSpriteSheetFromAnyFolder) {
    KORVEX_NEEDS_POSIX_SHELL();
    namespace fs = std::filesystem;
    // This folder holds no sheet, so a run started here has to find one through the program's own
    // place.
    std::string elsewhere = fresh_folder("demo-elsewhere");
    // The build's program, with the sprite sheet the build puts beside it.
    DemoResult built = run_demo("", "--frames 2", elsewhere);
    EXPECT_EQ(built.status, 0) << built.output;
    EXPECT_EQ(built.output, "");

    // Installed: bin/korvex-demo and share/korvex/sprite.bmp.
    std::string prefix = fresh_folder("demo-prefix");
    fs::create_directories(prefix + "/bin");
    fs::create_directories(prefix + "/share/korvex");
    // copy_file fails if the target exists, which the fresh prefix rules out. It also carries over
    // the permissions, so the copy can be executed.
    fs::copy_file(KORVEX_DEMO_EXE, prefix + "/bin/korvex-demo");
    fs::copy_file(KORVEX_DEMO_DIR "/sprite.bmp", prefix + "/share/korvex/sprite.bmp");
    DemoResult installed = run_demo("", "--frames 2", elsewhere, prefix + "/bin/korvex-demo");
    EXPECT_EQ(installed.status, 0) << installed.output;

    // With none anywhere, the start-up's message, then where it looked.
    fs::remove(prefix + "/share/korvex/sprite.bmp");
    DemoResult none = run_demo("", "--frames 1", elsewhere, prefix + "/bin/korvex-demo");
    EXPECT_EQ(none.status, 1);
    // The folders are listed in order: the current one, the program's own, then share/korvex. The
    // current folder is expected with symbolic links resolved, the other two as the prefix spells
    // them.
    EXPECT_EQ(none.output,
              "Error loading sprite.bmp, program aborted\nkorvex-demo: no sprite.bmp in " +
                  fs::canonical(elsewhere).string() + ", " + prefix + "/bin, " + prefix +
                  "/share/korvex\n");

    // The current folder's comes first, and a sheet the library refuses is named with why.
    std::ofstream(elsewhere + "/sprite.bmp") << "not a picture";
    // The built program has a good sheet beside it, so this failure shows that a bad sheet in the
    // current folder is reported and not passed over for the next one.
    DemoResult broken = run_demo("", "--frames 1", elsewhere);
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.output, "Error loading sprite.bmp, program aborted\nkorvex-demo: sprite.bmp: "
                             "Unknown or bad file format\n");
}

TEST(DemoRun, ScriptedEscEndsTheRun) {
    KORVEX_NEEDS_POSIX_SHELL();
    // Each line is a frame number, an event and a key. Key 77 is held from frame 0 to 2, then scan
    // code 1, which is Esc, ends the run at frame 3.
    std::string path = script("esc.txt", "# move, then quit\n0 down 77\n2 up 77\n3 down 1\n");
    DemoResult r = run_demo("", "--script " + path);
    EXPECT_EQ(r.status, 0) << r.output;
    // Without the Esc the run would go on; headless it then ends with a message.
    std::string no_esc = script("noesc.txt", "0 down 77\n");
    DemoResult endless = run_demo("", "--script " + no_esc);
    EXPECT_EQ(endless.status, 1);
    EXPECT_NE(endless.output.find("ended without Esc"), std::string::npos) << endless.output;
}

TEST(DemoRun, ScriptedKeyNamesReachTheDemo) {
    KORVEX_NEEDS_POSIX_SHELL();
    // Only a tap of Esc by its name ends this run with status 0.
    std::string path = script("names.txt", "0 down right\n5 up KVX_KEY_RIGHT\n6 tap esc\n");
    DemoResult r = run_demo("", "--script " + path);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

TEST(DemoRun, MalformedScriptLinesAreNamed) {
    KORVEX_NEEDS_POSIX_SHELL();
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"0 down 1\nx down 1\n", ":2: a line starts with its frame number"},
        {"5 press 1\n", ":1: unknown event \"press\""},
        {"1 down 128\n", ":1: expected \"down KEY\""},
        {"1 down e0\n", ":1: expected \"down KEY\""},
        {"1 mouse 320 5\n", ":1: expected \"mouse X Y\""},
        {"1 button middle down\n", ":1: expected \"button left|right down|up\""},
        {"7\n", ":1: an event follows the frame number"},
    };
    for (const Case& c : cases) {
        DemoResult r = run_demo("", "--script " + script("bad.txt", c.text));
        // Status 2 stands for a refused script or argument; a run that starts and then fails gives
        // 1, as in the tests above.
        EXPECT_EQ(r.status, 2) << c.text;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.text << " -> " << r.output;
    }
    EXPECT_NE(run_demo("", "--frames x").status, 0);
    EXPECT_NE(run_demo("", "--script /nonexistent/file").status, 0);
}

TEST(DemoRun, FrameCountsAndScriptsOutsideTheLimitsAreRefused) {
    KORVEX_NEEDS_POSIX_SHELL();
    // args may hold several words, since run_demo leaves them to the shell to split. says needs to
    // be only a part of the message.
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--frames 99999999999999999999",
         "--frames takes a whole number of frames from 0 to 99999999"},
        {"--frames -1", "--frames takes a whole number"},
        {"--script /dev/zero", "/dev/zero: larger than a script may be (16 MB)"},
        {"--script /", "/: is a folder, not a script"},
        // Screenshot names are refused before the run, not after it.
        {"--frames 1 --screenshot shot.jpg",
         "--screenshot shot.jpg: the name must end in .bmp, .pcx or .png"},
        {"--frames 1 --screenshot shot", "the name must end in .bmp, .pcx or .png"},
        {"--frames 1 --screenshot /nonexistent/shot.png", "there is no folder /nonexistent"},
        {"--frames 1 --screenshot /tmp/", "the name must end in"},
    };
    for (const Case& c : cases) {
        DemoResult r = run_demo("", c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << " -> " << r.output;
    }
}

TEST(DemoRun, ScreenshotIsAnEightBitBmp) {
    KORVEX_NEEDS_POSIX_SHELL();
    std::string path = ::testing::TempDir() + "shot.bmp";
    // An older picture must not pass for the one this run should save.
    std::remove(path.c_str());
    DemoResult r = run_demo("", "--frames 2 --screenshot " + path);
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // 54 bytes of headers and 256 colours of 4 bytes make 1078; 320 x 200 pixels make 64000. The
    // check also guards the fixed offsets read below.
    ASSERT_EQ(bytes.size(), 1078u + 64000u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 8) << "bits per pixel";
    // The start of the pixels is stored low byte first: 54 + 4 * 256 = 1078. The casts matter
    // because a plain char may be signed, and a byte from 128 up would turn negative.
    EXPECT_EQ(static_cast<uint8_t>(bytes[10]) | static_cast<uint8_t>(bytes[11]) << 8, 1078);
    // Colour table entry 7 of the sprite sheet's palette: white, values times 4.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(static_cast<uint8_t>(bytes[54 + 7 * 4 + c]), 252);
    // An entry is blue, green, red and a reserved byte. Entry 7 starts at 54 + 28 = 82, so its
    // reserved byte is at 85.
    EXPECT_EQ(static_cast<uint8_t>(bytes[54 + 7 * 4 + 3]), 0);
}

// The PNG screenshot holds the screen's indices and colours: converted back by the korvex tool
// (which keeps an indexed PNG's indices), it is the BMP screenshot of the same run.
TEST(DemoRun, ScreenshotAsPngKeepsTheIndicesAndColours) {
    KORVEX_NEEDS_POSIX_SHELL();
    std::string dir = fresh_folder("demo-png");
    ASSERT_EQ(run_demo("", "--frames 2 --screenshot " + dir + "/shot.bmp").status, 0);
    // The upper-case ending also shows that the picture's format is chosen without regard to case.
    DemoResult r = run_demo("", "--frames 2 --screenshot " + dir + "/shot.PNG");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(dir + "/shot.PNG", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), {});
    // The 8-byte signature and the 25 bytes of the header chunk make 33, so the offsets below lie
    // inside the file. The colour type is at 25: 8 for the signature, 8 for the chunk's length and
    // name, 9 into its data.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png[25], 3) << "colour type: indexed";
    std::string command =
        "'" KORVEX_TOOL_EXE "' convert '" + dir + "/shot.PNG' '" + dir + "/back.bmp' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream a(dir + "/shot.bmp", std::ios::binary), b(dir + "/back.bmp", std::ios::binary);
    std::string bmp((std::istreambuf_iterator<char>(a)), {}),
        back((std::istreambuf_iterator<char>(b)), {});
    ASSERT_EQ(bmp.size(), back.size());
    // The first 54 bytes are headers and are left out, so only colours and pixels count. Comparing
    // inside EXPECT_TRUE keeps a failure from printing both pictures as text.
    EXPECT_TRUE(bmp.substr(54) == back.substr(54)) << "colour table or pixels differ";
}

// The demo's script input: what it reads from files, folders, pipes and devices, and what its
// error lines look like for words that are too long or hold control characters.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "demo/script.h"
#include "platform/host/files.h"

namespace {

// Loads scripts from files, a folder, a device and named pipes, and parses others straight from
// text, to check what is accepted and how refusals are worded. Failures come back as false with an
// error text, which fails_saying and the parse table match in part; good input fills a Script with
// events. Paths come from temp_path, which deletes what an earlier run left, because a pipe cannot
// be created under a name in use.
std::string temp_path(const std::string& name) {
    std::string path = ::testing::TempDir() + name;
    std::remove(path.c_str());
    return path;
}

// The result tells only whether the load was refused. A wrong message fails the test but still
// returns true.
bool fails_saying(const std::string& path, const std::string& says,
                  const demo::ScriptReadLimits& limits = {}) {
    demo::Script script;
    std::string error;
    bool ok = demo::script_load(path, script, error, limits);
    EXPECT_FALSE(ok) << path;
    EXPECT_NE(error.find(says), std::string::npos) << path << " -> " << error;
    return !ok;
}

} // namespace

TEST(ScriptInput, InputsThatAreNoScriptAreRefusedWithTheirReason) {
    std::string big = temp_path("big-script.txt");
    { std::ofstream(big) << "0 down 1\n"; }
    // Grows the file to the smallest size that is refused, without writing 16 MB of text.
    std::filesystem::resize_file(big, demo::SCRIPT_MAX_BYTES + 1);
    fails_saying(big, "larger than a script may be (16 MB)");
    fails_saying(::testing::TempDir(), "is a folder, not a script");
    fails_saying(temp_path("missing-script.txt"), "cannot be read");
    std::remove(big.c_str());
}

TEST(ScriptInput, EndlessDevicesAndSilentPipesAreRefused) {
    std::string fifo = temp_path("silent-script.fifo");
    if (!korvex::host::fifo_create(fifo)) GTEST_SKIP() << "no named pipes in this file system";
    // The device never ends, so the limit has to act on the bytes read.
    fails_saying("/dev/zero", "larger than a script may be (16 MB)");
    // A pipe that nothing writes to: the wait ends.
    fails_saying(fifo, "nothing more came in 200 ms", {demo::SCRIPT_MAX_BYTES, 200});
    std::remove(fifo.c_str());
}

TEST(ScriptInput, APipeIsReadToItsEnd) {
    std::string fifo = temp_path("script.fifo");
    if (!korvex::host::fifo_create(fifo)) GTEST_SKIP() << "no named pipes in this file system";
    // Opening a pipe for writing blocks until someone reads, so one thread doing both would hang.
    // The stream closes at the end of the statement, and that gives the reader its end of file.
    std::thread writer([&] { std::ofstream(fifo) << "0 down 30\n5 up 30\n9 down 1\n"; });
    demo::Script script;
    std::string error;
    EXPECT_TRUE(demo::script_load(fifo, script, error)) << error;
    // Destroying a thread that was not joined ends the program. The load above is checked with
    // EXPECT and not ASSERT, so this line is always reached.
    writer.join();
    EXPECT_EQ(script.events.size(), 3u);
    EXPECT_EQ(script.last_frame(), 9u);
    std::remove(fifo.c_str());
}

TEST(ScriptInput, LinesParseOrNameTheirFault) {
    // A null says means that the text must parse; events counts only then. Leading zeros do not
    // make a frame number too large, while 100000000 is one past the limit.
    struct Case {
        std::string text;
        size_t events; // when it parses
        const char* says;
    } cases[] = {
        {"\xEF\xBB\xBF"
         "0 down 1\n",
         1, nullptr},
        {"99999999 down 1\n", 1, nullptr},
        {"0000000000000000000000007 up 1\n", 1, nullptr},
        {"100000000 down 1\n", 0, "frame number (0 to 99999999), not \"100000000\""},
        {"99999999999999999999999 down 1\n", 0, "not \"99999999999999999999999\""},
        {"1 \x1B]0;pwned\x07 1\n", 0, "unknown event \"\\x1B]0;pwned\\x07\""},
        {"1 " + std::string(10'000'000, 'w') + " 1\n", 0,
         "unknown event \"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...\" (expected"},
        // A byte-order mark elsewhere is no mark.
        {"0 down 1\n\xEF\xBB\xBF"
         "1 down 1\n",
         0, ":2: a line starts with its frame number"},
    };
    for (const Case& c : cases) {
        demo::Script script;
        std::string error;
        bool ok = demo::script_parse(c.text, "s.txt", script, error);
        // Keeps the ten-million-character case from flooding a failure message.
        std::string shown = c.text.substr(0, 40);
        if (!c.says) {
            EXPECT_TRUE(ok) << shown << " -> " << error;
            EXPECT_EQ(script.events.size(), c.events) << shown;
            continue;
        }
        EXPECT_FALSE(ok) << shown;
        EXPECT_NE(error.find(c.says), std::string::npos) << shown << " -> " << error;
        EXPECT_LT(error.size(), 160u) << shown;
        // Control characters in a quoted word must appear as printable escapes, so the error
        // cannot send commands to a terminal. Reading as unsigned keeps bytes from 128 up from
        // turning negative.
        for (unsigned char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << shown;
    }
}

TEST(ScriptInput, QuotedWordsAreAtMostFortyCharacters) {
    EXPECT_EQ(demo::script_quote("press"), "\"press\"");
    std::string forty(40, 'a');
    EXPECT_EQ(demo::script_quote(forty), "\"" + forty + "\"");
    // 41 characters are one too many: 37 are kept and three dots bring the text back to 40.
    EXPECT_EQ(demo::script_quote(forty + "a"), "\"" + std::string(37, 'a') + "...\"");
    // An escape is never cut in half.
    EXPECT_EQ(demo::script_quote(std::string(36, 'a') + "\x01\x02"),
              "\"" + std::string(36, 'a') + "...\"");
}

// `korvex info FILE.wav` and `korvex sound FILE.wav`, run as a user runs them.

#include "sound/sound_support.h"
#include "support/posix_shell.h"

namespace korvex::test {

namespace {

// Runs the built korvex program through a shell and checks its exit status and the text it prints.
// korvex_tool gathers both into a ToolRun, with the platform set to headless so that no real sound
// device is needed. Each test writes or makes a WAV file in the fixture's scratch folder, passes
// its path to the tool and searches the output. The tests cover files the library accepts and
// refuses, the repair command the tool suggests, and the samples the card really played.
struct ToolRun {
    // Stays -1 if the shell cannot be started, which matches neither of the statuses expected
    // here, 0 and 1.
    int status = -1;
    std::string out;
};

// The arguments go into the shell command as they are, so callers must quote paths themselves.
ToolRun korvex_tool(const std::string& arguments) {
    ToolRun r;
    // 2>&1 joins the error output to the normal output, so a message is found in out whichever
    // stream it was written to.
    std::string command =
        "KORVEX_PLATFORM=headless '" + std::string(KORVEX_TOOL_EXE) + "' " + arguments + " 2>&1";
    if (FILE* p = popen(command.c_str(), "r")) {
        // Appends by count, because fread puts no NUL after the bytes. A count of 0 ends the loop.
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        int raw = pclose(p);
        r.status = korvex::host::exit_status(raw);
    }
    return r;
}

} // namespace

TEST_F(SoundTest, InfoSaysWhetherTheLibraryPlaysAWavFile) {
    // Stands in the test itself and not in korvex_tool, since GTEST_SKIP only leaves the function
    // it is written in.
    KORVEX_NEEDS_POSIX_SHELL();
    struct Case {
        const char* what;
        // Chunk offsets in the messages count from the start of the file. The first chunk follows
        // the 12-byte RIFF header, and a second one after a 16-byte format chunk is at 12 + 8 + 16
        // = 36.
        std::vector<uint8_t> file;
        int status;
        // Pieces of text that must each appear somewhere in the output; they need not be whole
        // lines.
        std::vector<std::string> lines;
    } cases[] = {
        {"plays",
         wav_file(pattern(100), wav_with([](WavSpec& s) {
                      // Three bytes make an odd chunk, which chunk() pads with one more. The data
                      // chunk is found only if the reader steps over that pad byte.
                      s.before_data = {chunk("LIST", {1, 2, 3})};
                  })),
         0,
         {"chunks:  fmt , LIST, data", "format:  PCM, 1 channel, 8 bits, 11025 samples a second",
          "samples: 100", "the library plays it: 99 samples in a sound slot"}},
        {"16 bits",
         wav_file(pattern(100), wav_with([](WavSpec& s) { s.bits = 16; })),
         1,
         {"the library does not play it (File format not supported: not 8 bits per sample)",
          "to make one it plays:  sox "}},
        {"too long",
         wav_file(pattern(10), wav_with([](WavSpec& s) { s.data_length_field = 70000; })),
         1,
         {"(Sound exceed 64k size limit: more than 65,535 samples)", "trim 0 5.94"}},
        {"not a WAV file",
         {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '},
         1,
         {"(Unknown or bad file format: not a RIFF WAVE file)"}},
        {"a rate of 0",
         wav_file(pattern(100), wav_with([](WavSpec& s) { s.rate = 0; })),
         1,
         {"(File format not supported: a rate of 0 samples a second)", "-r 22050"}},
        {"a chunk of FFFFFFFFh bytes",
         riff_wave({chunk_header("JUNK", 0xFFFFFFFF), format_chunk(), chunk("data", pattern(99))}),
         1,
         {"(Unknown or bad file format: the 'JUNK' chunk at byte 12 says it holds 4294967295 "
          "bytes, past the end of the file)"}},
        {"a second format chunk of 16-bit stereo",
         riff_wave({format_chunk(),
                    format_chunk(wav_with([](WavSpec& s) { s.channels = 2, s.bits = 16; })),
                    chunk("data", pattern(100))}),
         1,
         {"format:  PCM, 1 channel, 8 bits, 11025 samples a second",
          "(File format not supported: the second format chunk (at byte 36: PCM, 2 channels, 16 "
          "bits, 11025 samples a second) is not mono)"}},
        {"a format chunk of 0 bytes",
         riff_wave({chunk_header("fmt ", 0), chunk("data", pattern(100))}),
         1,
         {"(Unknown or bad file format: its format chunk (at byte 12) holds 0 bytes, fewer than "
          "the 16 of its fields)"}},
        {"data before the format chunk",
         riff_wave({chunk("data", pattern(100)), format_chunk()}),
         1,
         {"(Unknown or bad file format: the data chunk (at byte 12) comes before any format "
          "chunk)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string at = scratch.write("in.wav", c.file);
        ToolRun r = korvex_tool("info '" + at + "'");
        EXPECT_EQ(r.status, c.status) << r.out;
        for (const std::string& line : c.lines)
            EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
}

// A rate of 0 once kept the voice busy for ever: the sound is refused and the command ends.
TEST_F(SoundTest, SoundRefusesARateOfZero) {
    KORVEX_NEEDS_POSIX_SHELL();
    std::string at =
        scratch.write("zero.wav", wav_file(pattern(100), wav_with([](WavSpec& s) { s.rate = 0; })));
    ToolRun r = korvex_tool("sound '" + at + "'");
    EXPECT_EQ(r.status, 1) << r.out;
    // The text is checked as well because status 1 alone also comes from other failures, such as a
    // missing file.
    EXPECT_NE(r.out.find("File format not supported"), std::string::npos) << r.out;
}

TEST_F(SoundTest, TheSuggestedSoxCommandMakesAFileThatPlays) {
    KORVEX_NEEDS_POSIX_SHELL();
    if (run("sox --version") != 0) GTEST_SKIP() << "sox is not installed (Debian package sox)";
    std::string source = scratch.path("stereo.wav");
    // Wrong in several ways at once: stereo, 16 bits, and 4 * 44,100 = 176,400 samples a channel
    // where a slot takes at most 65,535.
    ASSERT_EQ(run("sox -n -r 44100 -c 2 -b 16 " + shell_quoted(source) + " synth 4 sine 300"), 0);
    ToolRun r = korvex_tool("info " + shell_quoted(source));
    size_t at = r.out.find("sox ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // Cuts the command out of the report, from "sox " to the end of that line.
    std::string fix = r.out.substr(at, r.out.find('\n', at) - at);
    // Run inside the scratch folder, where stereo-8bit.wav is looked for next.
    ASSERT_EQ(run("cd " + shell_quoted(scratch.path("")) + " && " + fix), 0) << fix;
    ToolRun fixed = korvex_tool("info " + shell_quoted(scratch.path("stereo-8bit.wav")));
    EXPECT_EQ(fixed.status, 0) << fixed.out;
}

TEST_F(SoundTest, SoundPlaysAFileToItsEnd) {
    KORVEX_NEEDS_POSIX_SHELL();
    std::string at = scratch.write("in.wav", wav_file(pattern(4000)));
    std::string capture = scratch.path("played.wav");
    // 4,000 samples at 11,025 a second last about 0.36 s, so one second of looping goes past the
    // end of the sound.
    ToolRun r = korvex_tool("sound '" + at + "' --loop --seconds 1");
    EXPECT_EQ(r.status, 0) << r.out;
    // What the card played at the mixing rate: every sample once from the first step on.
    std::string cmd = "KORVEX_SOUND_CAPTURE='" + capture + "' KORVEX_PLATFORM=headless '" +
                      KORVEX_TOOL_EXE + "' sound '" + at + "' --frequency 22050";
    ASSERT_EQ(run(cmd), 0);
    std::vector<uint8_t> file = ScratchDir::read(capture);
    ASSERT_GT(file.size(), 44u);
    std::vector<uint8_t> samples(file.begin() + 44, file.end());
    // 128 is silence in unsigned 8-bit sound. The first other value marks where the sound begins,
    // after any quiet lead-in.
    auto first = std::find_if(samples.begin(), samples.end(), [](uint8_t b) { return b != 128; });
    ASSERT_NE(first, samples.end());
    std::vector<uint8_t> sound = pattern(4000);
    // The match starts at the pattern's second sample, 8, and leaves out its last, so 3,998
    // samples must follow each other with none lost or repeated.
    EXPECT_TRUE(std::equal(sound.begin() + 1, sound.end() - 1, first));
    EXPECT_EQ(korvex_tool("sound '" + scratch.path("missing.wav") + "'").status, 1);
}

TEST_F(SoundTest, SoundStatsSaysWhenThereIsNoDevice) {
    KORVEX_NEEDS_POSIX_SHELL();
    std::string at = scratch.write("in.wav", wav_file(pattern(400)));
    ToolRun r = korvex_tool("sound '" + at + "' --stats");
    // Having no device is reported but is not an error, so the status stays 0.
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("no audio device"), std::string::npos) << r.out;
}

} // namespace korvex::test

// sound_load_wav and sound_load_raw: what lands in the slot, each result, and WAV files as real
// tools write them.
#include <algorithm>

#include "sound/sound_support.h"
#include "support/posix_shell.h"

namespace korvex::test {

namespace {

// The slot's 64 KB as the handler reads them.
std::vector<uint8_t> slot_bytes(int slot) {
    platform::machine().ems.window_sync();
    std::vector<uint8_t> out;
    for (int p = 0; p < 4; ++p) {
        // Slots count from 1 and take four consecutive EMS pages of 16 KB each, so slot 2 starts
        // at sound_first_page + 4 and p walks its pages in order.
        const uint8_t* page = platform::machine().ems.page_view(
            state.core.ems_handle,
            static_cast<uint16_t>(state.sound.sound_first_page + 4 * (slot - 1) + p));
        out.insert(out.end(), page, page + platform::EMS_PAGE_SIZE);
    }
    return out;
}

// What a slot should hold after a load: the samples, then 128, the zero level of unsigned 8-bit
// sound, up to 65,536 bytes. The argument is a copy, so the caller's vector keeps its length.
std::vector<uint8_t> with_silence(std::vector<uint8_t> samples) {
    samples.resize(65536, 128);
    return samples;
}

} // namespace

TEST_F(SoundTest, StartUpFillsEverySlotWithSilence) {
    for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(slot_bytes(slot), with_silence({})) << slot;
}

TEST_F(SoundTest, AWavFileLoadsAllButItsLastSample) {
    // Of 3,000 samples the slot's length counts 2,999, and the byte at index 2,999 must be
    // silence, not the last sample. The layouts change the headers and not the samples, so one
    // expectation serves every case.
    std::vector<uint8_t> samples = pattern(3000);
    struct Case {
        const char* what;
        WavSpec layout;
    } cases[] = {
        {"plain", {}},
        {"18-byte format chunk", wav_with([](WavSpec& s) { s.format_size = 18; })},
        {"extensible PCM", wav_with([](WavSpec& s) {
             s.tag = 0xFFFE;
             s.format_size = 40;
         })},
        {"LIST and fact chunks, one of odd size", wav_with([](WavSpec& s) {
             // RIFF pads the LIST chunk's five bytes to six, so a loader that steps over only five
             // misses the chunks after it.
             s.before_data = {chunk("LIST", {'I', 'N', 'F', 'O', 'x'}),
                              chunk("fact", {1, 2, 3, 4})};
         })},
        {"23,000 a second", wav_with([](WavSpec& s) { s.rate = 23000; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string at = scratch.write("in.wav", wav_file(samples, c.layout));
        ASSERT_EQ(sound_load_wav(2, at.c_str()), 0);
        EXPECT_EQ(state.sound.slot_length[2], 2999);
        EXPECT_EQ(slot_bytes(2),
                  with_silence(std::vector<uint8_t>(samples.begin(), samples.end() - 1)));
        EXPECT_EQ(headless_files_open(), 0u);
    }
}

TEST_F(SoundTest, WavRefusals) {
    std::vector<uint8_t> samples = pattern(100);
    std::vector<uint8_t> not_riff = wav_file(samples);
    not_riff[0] = 'X';
    std::vector<uint8_t> not_wave = wav_file(samples);
    not_wave[8] = 'X';
    std::vector<uint8_t> no_data = wav_file(samples);
    // 12 bytes of RIFF header, 8 of chunk header and 16 of format make 36: the file ends where the
    // data chunk would begin.
    no_data.resize(36);
    WavSpec extensible_float = wav_with([](WavSpec& s) {
        s.tag = 0xFFFE;
        s.format_size = 40;
    });
    std::vector<uint8_t> float_sub = wav_file(samples, extensible_float);
    // 12 bytes of RIFF header, 8 of chunk header and 24 of format fields come before the
    // subformat, whose first bytes hold the tag.
    float_sub[44] = 3; // the subformat's tag: IEEE float
    // Result 4 is for a readable file of a kind that is not played, 3 for a broken structure, 5
    // for too much data. The 70,000 is only the header's claim over 100 real samples, so the size
    // is judged from the header. 23,001 is one above a rate that loads.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int16_t result;
        const char* message;
    } cases[] = {
        {"2 channels", wav_file(samples, wav_with([](WavSpec& s) { s.channels = 2; })), 4,
         "File format not supported"},
        {"format tag 3", wav_file(samples, wav_with([](WavSpec& s) { s.tag = 3; })), 4,
         "File format not supported"},
        {"44,100 a second", wav_file(samples, wav_with([](WavSpec& s) { s.rate = 44100; })), 4,
         "File format not supported"},
        {"23,001 a second", wav_file(samples, wav_with([](WavSpec& s) { s.rate = 23001; })), 4,
         "File format not supported"},
        {"16 bits", wav_file(samples, wav_with([](WavSpec& s) { s.bits = 16; })), 4,
         "File format not supported"},
        {"extensible float", float_sub, 4, "File format not supported"},
        {"70,000 samples",
         wav_file(samples, wav_with([](WavSpec& s) { s.data_length_field = 70000; })), 5,
         "Sound exceed 64k size limit"},
        {"not RIFF", not_riff, 3, "Unknown or bad file format"},
        {"not WAVE", not_wave, 3, "Unknown or bad file format"},
        {"no data chunk", no_data, 3, "Unknown or bad file format"},
        {"empty file", {}, 3, "Unknown or bad file format"},
        {"a short format chunk",
         wav_file(samples, wav_with([](WavSpec& s) { s.format_size = 14; })), 3,
         "Unknown or bad file format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string at = scratch.write("bad.wav", c.file);
        EXPECT_EQ(sound_load_wav(1, at.c_str()), c.result);
        EXPECT_EQ(korvex::lib_error_text(), c.message);
        EXPECT_EQ(headless_files_open(), 0u);
        EXPECT_EQ(headless_critical_guard_armed(), 0);
    }
}

TEST_F(SoundTest, LoaderResultsBeforeAndAroundTheFile) {
    std::string wav = scratch.write("ok.wav", wav_file(pattern(100)));
    std::string missing = scratch.path("missing.wav");
    // No such slot comes first: the file is not even opened.
    for (int16_t slot : {5, 0, -1, 300}) {
        // The file is missing as well, so a loader that opened it first would answer 1. The two
        // loaders number this error differently: 6 for WAV, 4 for raw.
        SCOPED_TRACE(slot);
        EXPECT_EQ(sound_load_wav(slot, missing.c_str()), 6);
        EXPECT_EQ(korvex::lib_error_text(), "Unknown sound slot");
        EXPECT_EQ(sound_load_raw(slot, missing.c_str(), 0, 10), 4);
        EXPECT_EQ(korvex::lib_error_text(), "Unknown sound slot");
    }
    EXPECT_EQ(sound_load_wav(1, missing.c_str()), 1);
    EXPECT_EQ(korvex::lib_error_text(), "Unable to open file");
    EXPECT_EQ(sound_load_raw(1, missing.c_str(), 0, 10), 1);
    EXPECT_EQ(korvex::lib_error_text(), "Unable to open file");
    // A device fault in the reads: result 2, the guard answered it, the file is closed.
    for (uint32_t countdown : {1u, 3u}) {
        headless_dos_fault(2, countdown);
        // The file itself is a plain WAV that loads, so result 2 can come only from the fault,
        // which is set anew for each load.
        EXPECT_EQ(sound_load_wav(1, wav.c_str()), 2) << countdown;
        EXPECT_EQ(korvex::lib_error_text(), "General file reading error");
    }
    headless_dos_fault(2, 1);
    EXPECT_EQ(sound_load_raw(1, wav.c_str(), 0, 10), 2);
    headless_dos_fault(4, 1);
    EXPECT_EQ(sound_load_raw(1, wav.c_str(), 0, 10), 2);
    EXPECT_EQ(headless_critical_prompts(), 0u);
    EXPECT_EQ(headless_files_open(), 0u);
}

TEST_F(SoundTest, RawBytesFromAnyOffset) {
    std::vector<uint8_t> file = pattern(1000);
    std::string at = scratch.write("data.bin", file);
    // The length is what the caller asks for, loaded what the file can give. For 900 and 300 the
    // 1,000-byte file gives 100 bytes and the call succeeds. Offset 999 still gives one byte;
    // 1,000, just past the last, is refused.
    struct Case {
        uint32_t offset;
        uint16_t length;
        int16_t result;
        size_t loaded; // bytes from the offset that land in the slot
    } cases[] = {
        {0, 1000, 0, 1000},      {100, 50, 0, 50}, {900, 300, 0, 100}, // a short read is accepted
        {999, 1, 0, 1},          {1000, 10, 3, 0}, {5000, 10, 3, 0},
        {0x80000000u, 10, 3, 0}, {10, 0, 0, 0}, // an empty sound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        EXPECT_EQ(sound_load_raw(3, at.c_str(), c.offset, c.length), c.result);
        if (c.result == 3) {
            EXPECT_EQ(korvex::lib_error_text(), "Cannot read past end of file");
        }
        // The slot takes the requested length even after a short read or a refusal: 900 and 300
        // leave a length of 300, of which the last 200 are silence.
        EXPECT_EQ(state.sound.slot_length[3], c.length);
        // Offsets 1,000 and 5,000 are refused and yet leave the slot silent, so a failed load does
        // not keep the earlier sound. The contents are not compared for 0x80000000.
        if (c.result == 0 || c.offset < 0x80000000u) {
            std::vector<uint8_t> want(file.begin() + std::min<size_t>(c.offset, file.size()),
                                      file.begin() +
                                          std::min<size_t>(c.offset + c.loaded, file.size()));
            EXPECT_EQ(slot_bytes(3), with_silence(want));
        }
    }
}

TEST_F(SoundTest, EmptyDataChunkMakesAnEmptySound) {
    std::string at = scratch.write("empty.wav", wav_file({}));
    ASSERT_EQ(sound_load_wav(1, at.c_str()), 0);
    // There is no last sample to drop, so the length stays 0 rather than going below it.
    EXPECT_EQ(state.sound.slot_length[1], 0);
    start();
    sound_play(1, 1, 22050, 0);
    run_blocks(1);
    EXPECT_EQ(voice_busy(1), 0);
    sound_play(1, 1, 22050, 1); // a loop of nothing is nothing to play
    run_blocks(1);
    EXPECT_EQ(voice_busy(1), 0);
}

TEST_F(SoundTest, ACutShortDataChunkLeavesTheRestSilent) {
    std::vector<uint8_t> file = wav_file(pattern(1000));
    file.resize(44 + 600);
    std::string at = scratch.write("cut.wav", file);
    ASSERT_EQ(sound_load_wav(1, at.c_str()), 0);
    // The header still announces 1,000 samples, and the length follows it: 999. All 600 bytes
    // present are kept, since the dropped sample is the 1,000th, not the last one in the file.
    EXPECT_EQ(state.sound.slot_length[1], 999);
    std::vector<uint8_t> p = pattern(600);
    EXPECT_EQ(slot_bytes(1), with_silence(p));
}

TEST_F(SoundTest, TheCallLayerForms) {
    std::string at = scratch.write("a.wav", wav_file(pattern(10)));
    EXPECT_EQ(korvex::sound_load_wav(1, std::string_view(at)), 0);
    // Offset 44 passes the plain WAV header, so the raw loader takes five of the ten samples.
    EXPECT_EQ(korvex::sound_load_raw(2, at, 44, 5), 0);
    EXPECT_EQ(state.sound.slot_length[2], 5);
    // The name ends at its first zero byte, as a C string does, so a.wav is opened and the junk
    // ignored.
    std::string with_zero = at + std::string(1, '\0') + "junk";
    EXPECT_EQ(korvex::sound_load_wav(1, with_zero), 0);
}

// Files as sox writes them: the library takes sox's 8-bit mono PCM as sox reads it back, and
// refuses the other encodings.
TEST_F(SoundTest, FilesFromSox) {
    KORVEX_NEEDS_POSIX_SHELL();
    if (run("sox --version") != 0) GTEST_SKIP() << "sox is not installed (Debian package sox)";
    std::string source = scratch.path("tone.wav");
    ASSERT_EQ(run("sox -n -r 11025 -c 1 -b 8 " + shell_quoted(source) + " synth 0.1 sine 440"), 0);
    struct Case {
        const char* what;
        std::string options; // to make the file from the tone
        int16_t result;
    } cases[] = {
        {"8-bit mono", "-r 11025 -c 1 -b 8", 0},
        {"8-bit mono at 22,050", "-r 22050 -c 1 -b 8", 0},
        {"u-law: an 18-byte format chunk and a fact chunk", "-r 8000 -c 1 -e u-law", 4},
        {"16-bit", "-r 11025 -c 1 -b 16", 4},
        {"stereo", "-r 11025 -c 2 -b 8", 4},
        {"44,100 a second", "-r 44100 -c 1 -b 8", 4},
        {"float", "-r 11025 -c 1 -e float -b 32", 4},
    };
    // What the samples are: sox's raw output of the same conversion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = scratch.path("out.wav");
        ASSERT_EQ(run("sox " + shell_quoted(source) + " " + c.options + " " + shell_quoted(out)),
                  0);
        EXPECT_EQ(sound_load_wav(1, out.c_str()), c.result);
        if (c.result != 0) continue;
        std::string raw = scratch.path("out.raw");
        // The raw bytes come from the converted file, not from the tone, so whatever the
        // conversion did to the samples is on both sides of the comparison.
        ASSERT_EQ(run("sox " + shell_quoted(out) + " -t raw -e unsigned -b 8 " + shell_quoted(raw)),
                  0);
        std::vector<uint8_t> samples = ScratchDir::read(raw);
        ASSERT_GT(samples.size(), 1000u);
        // The loader leaves the last sample out, so the expected bytes do too; the size check
        // before this also keeps pop_back off an empty vector.
        samples.pop_back();
        EXPECT_EQ(state.sound.slot_length[1], samples.size());
        EXPECT_EQ(slot_bytes(1), with_silence(samples));
    }
}

} // namespace korvex::test

// korvex sound FILE.wav [--frequency N] [--loop] [--seconds S] [--stats]: plays a WAV file through
// the sound engine, on the backend KORVEX_PLATFORM names (the window's by default, which plays
// through the host's audio device; headless, it plays on the virtual clock and ends at once).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "commands.h"
#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "tool_support.h"
#include "wav_facts.h"

namespace {

struct Options {
    std::string path;
    int frequency = 0; // 0: the file's own rate
    bool loop = false;
    double seconds = 0; // 0: to the end (a loop: until interrupted)
    bool stats = false;
};

// The audio device's counters, once the sound has gone out (all 0 without a device).
void print_stats() {
    HeadlessSoundDeviceStats d{};
    headless_sound_device_stats(&d);
    if (d.device_rate == 0) {
        std::printf("no audio device (headless, or none could be opened)\n");
        return;
    }
    std::printf("device: %u samples a second, %u a callback\ncallbacks: %u\nlate callbacks: %u\n"
                "underruns: %u samples\nworst lateness: %.2f ms\n",
                d.device_rate, d.device_samples, d.callbacks, d.late_callbacks, d.underruns,
                d.worst_late_us / 1000.0);
}

void wait_ms(double ms) {
    // Retraces are 14.27 ms apart; a wait moves the clock whichever backend runs.
    for (double waited = 0; waited < ms; waited += 14.27) retrace_wait(1);
}

// The card plays whether or not its samples reach a speaker or the capture file: that the
// sound was lost fails the command.
void fail_if_lost(const std::string& path) {
    if (const char* problem = headless_sound_problem()) {
        sound_close();
        lib_close();
        tool::fail(path + ": not played: " + problem);
    }
}

void play(const Options& o) {
    tool::require_readable(o.path);
    tool::WavFacts facts = tool::wav_facts(o.path);
    // The sound goes to the program's own backend, not the tools' headless machine.
    tool::platform_restore();
    headless_reset();
    if (lib_init(0, 1, 0) != 0) tool::fail("the library cannot start: " + tool::library_message());
    int16_t loaded = sound_load_wav(1, o.path.c_str());
    if (loaded != 0) {
        std::string why = o.path + ": " + tool::library_message();
        if ((loaded == 4 || loaded == 5) && facts.riff)
            why += " (make one the library plays with: " + tool::wav_fix(o.path, facts) + ")";
        lib_close();
        tool::fail(why);
    }
    if (sound_init(0, 1, 22050, -1, -1, -1) != 0) {
        std::string why = "no sound: " + tool::library_message();
        lib_close();
        tool::fail(why);
    }
    int frequency = o.frequency ? o.frequency : static_cast<int>(facts.format().rate);
    fail_if_lost(o.path);
    sound_play(1, 1, static_cast<int16_t>(frequency), o.loop ? 1 : 0);
    uint64_t start = headless_time_ns();
    auto elapsed_ms = [start] { return static_cast<double>(headless_time_ns() - start) / 1e6; };
    while (voice_busy(1) && (o.seconds <= 0 || elapsed_ms() < o.seconds * 1000)) retrace_wait(1);
    voice_stop(1);
    // What was mixed is still on its way to the speaker: two blocks and the device's buffer.
    wait_ms(60);
    fail_if_lost(o.path);
    if (o.stats) print_stats();
    sound_close();
    lib_close();
}

} // namespace

void add_sound_command(CLI::App& app) {
    auto o = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand("sound", "");
    tool::describe(sub, "Play a WAV file through the library's sound engine",
                   "On the backend KORVEX_PLATFORM names: the window's by default, through the "
                   "host's audio device. Ends with status 1 when the sound cannot be played: "
                   "no sound card (KORVEX_SOUND=off), no audio device, or a capture file "
                   "(KORVEX_SOUND_CAPTURE) that cannot be written.",
                   "  korvex sound shot.wav\n"
                   "  korvex sound tune.wav --loop --seconds 10\n"
                   "  KORVEX_PLATFORM=headless KORVEX_SOUND_CAPTURE=out.wav korvex sound shot.wav");
    sub->add_option("FILE", o->path, "8-bit mono WAV file (korvex info FILE says if it plays)")
        ->required();
    sub->add_option("--frequency", o->frequency,
                    "samples a second to play it at (default: its own)")
        ->check(CLI::Range(1, 32767));
    sub->add_flag("--loop", o->loop, "play it again and again (Ctrl+C ends)");
    sub->add_option("--seconds", o->seconds, "stop after this long")->check(CLI::NonNegativeNumber);
    sub->add_flag("--stats", o->stats,
                  "then print the audio device's counters: callbacks, late ones, underruns");
    sub->callback([o] { play(*o); });
}

// korvex play FILE.fli: the animation in a window at its own speed (Esc or closing the window
// stops it; --loop plays it again and again), or, with --frames-out DIR, every frame written
// as a BMP picture instead, without a window.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands.h"
#include "korvex/fli_format.hpp"
#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "korvex/window.h"
#include "platform/host/process.h"
#include "tool_support.h"

namespace {

struct PlayOptions {
    std::string file, frames_out;
    bool loop = false;
};

void refuse_folder(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        tool::fail(path + ": is a folder, not an animation");
}

// The frames the file plays, by the rule `korvex info` tells too (korvex/fli_format.hpp): a
// header count of 0 plays the first frame once, when the file holds one.
uint32_t frames_played(const std::string& path, uint16_t count) {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(path, ec);
    uint32_t played = korvex::fli::frames_played(count, ec ? 0 : size);
    if (played == 0) tool::fail(path + ": the animation has no frames");
    return played;
}

// The frames go straight to the screen, each followed by the file's speed in retraces, one at
// a time: Esc is looked for after every retrace, so that a short press is not missed while a
// slow animation waits (fli_play looks once a frame).
void play_in_window(const PlayOptions& o) {
    // The tool runs headless; this command alone needs the window.
    korvex::host::environment_set("KORVEX_PLATFORM", "sdl");
    headless_reset();
    if (headless_backend_active())
        tool::fail("this build has no window (it was made without SDL2); use --frames-out DIR");
    lib_init(0, 0, 0);
    uint16_t frames = 0, speed = 0;
    if (fli_open(o.file.c_str(), &frames, &speed) != 0)
        tool::fail(o.file + ": " + tool::library_message());
    uint32_t played = frames_played(o.file, frames);
    window_title_set(("korvex play " + o.file).c_str());
    char why[128];
    if (!window_present(why, sizeof why))
        tool::fail(std::string("no window (") + why +
                   "): set DISPLAY to show one, or use --frames-out DIR to write the frames "
                   "without one");
    vga_init();
    keyboard_install();
    const char* problem = nullptr;
    unsigned frame = 0;
    if (frames == 0) {
        // fli_frame_play plays no frame of such a file: fli_play shows the first (again and
        // again with --loop, until Esc).
        fli_close();
        if (fli_play(o.file.c_str(), 0, KVX_KEY_ESC, o.loop ? 1 : 0) != 0)
            problem = fli_problem() ? fli_problem() : "the file cannot be read";
    }
    for (bool stopped = frames == 0; !stopped && (o.loop || frame < played); ++frame) {
        fli_frame_play(0);
        if ((problem = fli_problem())) break;
        for (unsigned r = 0; r < speed && !stopped; ++r) {
            retrace_wait(1);
            stopped = key_down(KVX_KEY_ESC);
        }
        stopped = stopped || key_down(KVX_KEY_ESC);
    }
    std::string failure = problem ? o.file + ": frame " + std::to_string(frame % played) +
                                        " cannot be decoded: " + problem
                                  : "";
    keyboard_remove();
    lib_close();
    if (!failure.empty()) tool::fail(failure);
}

void write_frames(const PlayOptions& o) {
    std::error_code ec;
    std::filesystem::create_directories(o.frames_out, ec);
    if (!std::filesystem::is_directory(o.frames_out, ec))
        tool::fail(o.frames_out + ": cannot be made as a folder");
    lib_init(0, 0, 0);
    constexpr int16_t layer = LAYER_BASE(0);
    if (!base_layer_alloc(0)) tool::fail(tool::library_message());
    uint16_t frames = 0, speed = 0;
    if (fli_open(o.file.c_str(), &frames, &speed) != 0)
        tool::fail(o.file + ": " + tool::library_message());
    uint32_t played = frames_played(o.file, frames);
    if (frames == 0) fli_close(); // its one frame comes from fli_play
    size_t digits = std::max<size_t>(4, std::to_string(played).size());
    for (unsigned i = 0; i < played; ++i) {
        if (frames == 0 && fli_play(o.file.c_str(), layer, 0, 0) != 0 && !fli_problem())
            tool::fail(o.file + ": " + tool::library_message());
        if (frames != 0) fli_frame_play(layer);
        if (const char* problem = fli_problem())
            tool::fail(o.file + ": frame " + std::to_string(i) + " cannot be decoded: " + problem);
        uint8_t palette[768];
        headless_palette_read(palette);
        std::string number = std::to_string(i);
        std::string name = "frame" + std::string(digits - number.size(), '0') + number + ".bmp";
        std::string path = (std::filesystem::path(o.frames_out) / name).string();
        if (image_save(layer, 0, 0, 319, 199, path.c_str(), palette, IMAGE_BMP) != 0)
            tool::fail(path + ": " + tool::library_message());
    }
    fli_close();
    lib_close();
    std::printf("%u frame%s written to %s\n", static_cast<unsigned>(played), played == 1 ? "" : "s",
                o.frames_out.c_str());
}

} // namespace

void add_play_command(CLI::App& app) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App* sub = app.add_subcommand("play", "");
    tool::describe(sub, "Play an FLI animation in a window",
                   "At the animation's own speed; Esc or closing the window stops it. With "
                   "--frames-out DIR, no window: every frame is written as a BMP picture.",
                   "  korvex play intro.fli --loop\n"
                   "  korvex play intro.fli --frames-out frames/");
    sub->add_option("FILE", options->file, "animation to play (.fli)")->required();
    sub->add_flag("--loop", options->loop, "play it again and again until stopped");
    sub->add_option("--frames-out", options->frames_out,
                    "write every frame as DIR/frameNNNN.bmp instead of showing a window");
    sub->callback([options] {
        refuse_folder(options->file);
        tool::require_readable(options->file);
        if (options->frames_out.empty())
            play_in_window(*options);
        else
            write_frames(*options);
    });
}

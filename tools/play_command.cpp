// korvex play FILE.fli: the animation in a window at its own speed (Esc or closing the window
// stops it; --loop plays it again and again), or, with --frames-out DIR, every frame written
// as a BMP picture instead, without a window.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands.h"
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
    if (frames == 0) tool::fail(o.file + ": the animation has no frames");
    window_title_set(("korvex play " + o.file).c_str());
    vga_init();
    keyboard_install();
    const char* problem = nullptr;
    unsigned frame = 0;
    for (bool stopped = false; !stopped && (o.loop || frame < frames); ++frame) {
        fli_frame_play(0);
        if ((problem = fli_problem())) break;
        for (unsigned r = 0; r < speed && !stopped; ++r) {
            retrace_wait(1);
            stopped = key_down(KVX_KEY_ESC);
        }
        stopped = stopped || key_down(KVX_KEY_ESC);
    }
    std::string failure = problem ? o.file + ": frame " + std::to_string(frame % frames) +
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
    size_t digits = std::max<size_t>(4, std::to_string(frames).size());
    for (unsigned i = 0; i < frames; ++i) {
        fli_frame_play(layer);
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
    std::printf("%u frame%s written to %s\n", static_cast<unsigned>(frames), frames == 1 ? "" : "s",
                o.frames_out.c_str());
}

} // namespace

void add_play_command(CLI::App& app) {
    auto options = std::make_shared<PlayOptions>();
    CLI::App* sub = app.add_subcommand(
        "play", "Play an FLI animation in a window at its own speed; Esc or closing the window "
                "stops it.");
    sub->add_option("FILE", options->file, "animation to play (.fli)")->required();
    sub->add_flag("--loop", options->loop, "play it again and again until stopped");
    sub->add_option("--frames-out", options->frames_out,
                    "write every frame as DIR/frameNNNN.bmp instead of showing a window");
    sub->callback([options] {
        refuse_folder(options->file);
        if (options->frames_out.empty())
            play_in_window(*options);
        else
            write_frames(*options);
    });
}

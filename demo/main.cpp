// korvex-demo: the bullet-pattern demonstration.
//
//   korvex-demo [--frames N] [--script FILE] [--screenshot FILE]
//
// --frames N ends the run after frames 0 to N - 1 as Esc would; --script feeds input events
// (see script.h); --screenshot saves the screen after the last frame as BMP, PCX or PNG, as the
// name's extension says. In the window, F12 saves the screen as the next free
// korvex-shot-NNNN.bmp in KORVEX_SCREENSHOT_DIR or else the folder the program was started in,
// and prints its name; the program never sees the key.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "demo/demo_state.h"
#include "demo/screenshot.h"
#include "demo/script.h"
#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "korvex/window.h"

namespace {

struct Options {
    long frames = -1;
    std::string script;
    std::string screenshot;
};

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr, "korvex-demo: %s\n", problem);
    std::fprintf(stderr, "usage: korvex-demo [--frames N] [--script FILE] [--screenshot FILE]\n");
    std::exit(2);
}

// Why a --screenshot name cannot be honoured, before the run rather than after it; "" if it can.
std::string screenshot_refusal(const std::string& path) {
    namespace fs = std::filesystem;
    if (!demo::screenshot_format(path))
        return std::string("the name must end in ") + demo::SCREENSHOT_EXTENSIONS +
               ", the format it is written in";
    std::error_code ec;
    fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec))
        return "there is no folder " + folder.string();
    if (fs::is_directory(path, ec)) return "is a folder";
    return "";
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage((a + " needs a value").c_str());
            return argv[++i];
        };
        if (a == "--frames") {
            uint32_t n = 0;
            if (!demo::script_number(value(), 0, demo::SCRIPT_LAST_FRAME, n))
                usage(("--frames takes a whole number of frames from 0 to " +
                       std::to_string(demo::SCRIPT_LAST_FRAME))
                          .c_str());
            o.frames = n;
        } else if (a == "--script") {
            o.script = value();
        } else if (a == "--screenshot") {
            o.screenshot = value();
            std::string why = screenshot_refusal(o.screenshot);
            if (!why.empty()) usage(("--screenshot " + o.screenshot + ": " + why).c_str());
        } else if (a == "--help" || a == "-h") {
            std::printf("usage: korvex-demo [--frames N] [--script FILE] [--screenshot FILE]\n"
                        "\nsettings (environment variables):\n%s",
                        settings_help());
            std::exit(0);
        } else {
            usage(("unknown option " + a).c_str());
        }
    }
    return o;
}

demo::Script script;
uint32_t frame_number = 0;

void deliver_next_frame() {
    demo::script_deliver(script, frame_number + 1);
}

demo::NumberedScreenshots shots("");

void save_numbered_screenshot() {
    std::string error;
    std::string path = shots.save(error);
    if (path.empty())
        std::fprintf(stderr, "korvex-demo: %s\n", error.c_str());
    else
        std::printf("korvex-demo: screenshot %s\n", path.c_str());
    std::fflush(nullptr);
}

} // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    // The library carries on with defaults for bad settings; the demo would rather say so.
    if (const char* problems = settings_problems()) {
        std::fprintf(stderr, "korvex-demo: a setting is not valid (see korvex-demo --help):\n%s",
                     problems);
        return 2;
    }
    bool scripted = !options.script.empty();
    if (scripted) {
        std::string error;
        if (!demo::script_load(options.script, script, error)) {
            std::fprintf(stderr, "korvex-demo: %s\n", error.c_str());
            return 2;
        }
    }

    demo::demo_startup();
    demo::game.ship_x = 160, demo::game.ship_y = 180;
    demo::game.turret_x = 160, demo::game.turret_y = 50;
    demo::game.pattern = 0, demo::game.laser_mode = 0;
    // In KORVEX_SCREENSHOT_DIR, else the folder the program was started in.
    shots = demo::NumberedScreenshots(setting_text("KORVEX_SCREENSHOT_DIR"));
    window_screenshot_key_set(save_numbered_screenshot);
    if (scripted) {
        demo::script_deliver(script, 0);
        demo::before_retrace = deliver_next_frame;
    }

    // Headless, a script without Esc would run for ever: end a second after its last event.
    bool stop_after_script = scripted && options.frames < 0 && headless_backend_active();
    uint32_t script_end = script.last_frame() + 70;
    for (frame_number = 0;; ++frame_number) {
        if (options.frames >= 0 && frame_number >= static_cast<uint32_t>(options.frames)) break;
        if (demo::demo_frame()) {
            ++frame_number;
            break;
        }
        if (stop_after_script && frame_number >= script_end) {
            std::fprintf(stderr, "korvex-demo: the script ended without Esc; add \"N down 1\" "
                                 "or use --frames\n");
            keyboard_remove();
            lib_close();
            return 1;
        }
    }

    int status = 0;
    if (!options.screenshot.empty() &&
        !demo::screenshot_save(options.screenshot, *demo::screenshot_format(options.screenshot))) {
        std::fprintf(stderr, "korvex-demo: cannot write %s\n", options.screenshot.c_str());
        status = 1;
    }
    window_screenshot_key_set(nullptr);
    keyboard_remove();
    lib_close();
    return status;
}

// korvex: command-line tools for the Korvex library's files.
//
//   korvex convert IN OUT   picture files between BMP, PCX and the memory-image format
//   korvex info FILE        what a picture or animation holds and whether the library reads it
//   korvex blend ...        blender map files made from a picture's palette
//   korvex pack/list/unpack datafiles: packing files into one, listing it, unpacking it
//   korvex sound FILE.wav   plays a sound file through the sound engine
//   korvex fli OUT FRAME... an FLI animation made from pictures
//   korvex play FILE.fli    an animation shown in a window (or written out as pictures)
//   korvex font IN OUT.fnt  font files from console fonts or glyph grid pictures
#include <cstdio>
#include <cstdlib>

#include "commands.h"
#include "korvex/machine_controls.h"
#include "platform/host/process.h"
#include "tool_support.h"

int main(int argc, char** argv) {
    // The tool draws nothing on screen: the library runs on the headless machine (except for
    // `korvex sound`, which plays on the backend the user's setting names).
    tool::platform_remember();
    korvex::host::environment_set("KORVEX_PLATFORM", "headless");

    CLI::App app{"Tools for the files of the Korvex game library.", "korvex"};
    app.footer(std::string("\nSettings (environment variables):\n") + settings_help());
    app.require_subcommand(1);
    add_convert_command(app);
    add_info_command(app);
    add_blend_command(app);
    add_sound_command(app);
    add_pack_command(app);
    add_list_command(app);
    add_unpack_command(app);
    add_fli_command(app);
    add_play_command(app);
    add_font_command(app);
    // Before any subcommand runs (--help is answered before this).
    app.parse_complete_callback([] {
        if (const char* problems = settings_problems()) {
            std::fprintf(stderr, "korvex: a setting is not valid (see korvex --help):\n%s",
                         problems);
            std::exit(tool::EXIT_USAGE);
        }
    });
    // One set of exit statuses for every subcommand: 0 done, 1 failed, 2 a usage error (CLI11's
    // own codes, 105 and the like, never reach the shell).
    try {
        app.parse(argc, argv);
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code() == tool::EXIT_USAGE ? tool::EXIT_USAGE
               : e.get_exit_code() == 0              ? tool::EXIT_DONE
                                                     : tool::EXIT_FAILED;
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? tool::EXIT_DONE : tool::EXIT_USAGE; // --help is not an error
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex: %s\n", e.what());
        return tool::EXIT_FAILED;
    }
    return tool::EXIT_DONE;
}

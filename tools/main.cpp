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
//   korvex help [TOPIC]     a subcommand's help, or the settings
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands.h"
#include "korvex/korvex.h"
#include "korvex/machine_controls.h"
#include "platform/host/process.h"
#include "tool_support.h"

namespace {

// The top-level list shows each subcommand's summary only; its own help has the whole text.
class Formatter : public CLI::Formatter {
  public:
    Formatter() { column_width(14); }
    std::string make_subcommand(const CLI::App* sub) const override {
        std::string name = sub->get_name();
        return "  " + name + std::string(name.size() < 10 ? 10 - name.size() : 1, ' ') +
               tool::summary_of(sub) + "\n";
    }
    // Descriptions broken to the screen, under the column the names leave.
    std::string make_option_desc(const CLI::Option* opt) const override {
        std::string text = tool::wrapped(CLI::Formatter::make_option_desc(opt),
                                         tool::HELP_WIDTH - get_column_width());
        if (!text.empty()) text.pop_back();
        return text;
    }
};

bool has_subcommand(CLI::App& app, const char* name) {
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->get_name() == name) return true;
    return false;
}

std::string subcommand_list(CLI::App& app) {
    std::string out;
    for (const CLI::App* sub : app.get_subcommands({})) out += Formatter().make_subcommand(sub);
    return out;
}

void add_help_command(CLI::App& app) {
    auto topic = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand("help", "");
    tool::describe(sub, "Help for a subcommand, or the settings",
                   "Without TOPIC, the list of subcommands. TOPIC is a subcommand (the same as "
                   "korvex SUBCOMMAND --help) or 'settings': the KORVEX_* environment variables "
                   "that the library's programs read, and the game controller mapping.",
                   "  korvex help convert\n  korvex help settings");
    sub->add_option("TOPIC", *topic, "a subcommand, or settings");
    sub->callback([&app, topic] {
        if (topic->empty()) {
            // Not app.help(): that is the help of the subcommand given, this one.
            std::fputs(
                app.get_formatter()->make_help(&app, "korvex", CLI::AppFormatMode::Normal).c_str(),
                stdout);
        } else if (*topic == "settings") {
            std::printf("Settings (environment variables) of every program made with the "
                        "library:\n%s",
                        settings_help());
        } else {
            for (const CLI::App* s : app.get_subcommands({}))
                if (s->get_name() == *topic) {
                    std::fputs(s->help("korvex").c_str(), stdout);
                    return;
                }
            tool::usage_fail("no help topic '" + *topic +
                             "'; the topics are settings and the "
                             "subcommands:\n" +
                             subcommand_list(app));
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    // The tool draws nothing on screen: the library runs on the headless machine (except for
    // `korvex sound`, which plays on the backend the user's setting names).
    tool::platform_remember();
    korvex::host::environment_set("KORVEX_PLATFORM", "headless");

    CLI::App app{"Tools for the files of the Korvex game library.", "korvex"};
    app.formatter(std::make_shared<Formatter>());
    app.set_version_flag("--version",
                         std::string("korvex ") + KORVEX_PACKAGE_VERSION + "\n" + lib_id());
    app.footer("korvex help SUBCOMMAND (or korvex SUBCOMMAND --help) tells more; korvex help\n"
               "settings lists the KORVEX_* settings. Exit status: 0 done, 1 failed, 2 a usage\n"
               "error.");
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
    add_help_command(app);

    // No subcommand, or one the tool does not have: the list, so that the next try is right.
    if (argc < 2 || (argv[1][0] != '-' && !has_subcommand(app, argv[1]))) {
        if (argc < 2)
            std::fprintf(stderr, "korvex: a subcommand is required:\n");
        else
            std::fprintf(stderr, "korvex: '%s' is not a subcommand; the subcommands are:\n",
                         argv[1]);
        std::fputs(subcommand_list(app).c_str(), stderr);
        std::fprintf(stderr, "korvex help SUBCOMMAND tells more.\n");
        return tool::EXIT_USAGE;
    }
    // Before any subcommand runs (--help is answered before this); help works whatever is set.
    app.parse_complete_callback([&app] {
        if (app.got_subcommand("help")) return;
        if (const char* problems = settings_problems()) {
            std::fprintf(stderr, "korvex: a setting is not valid (see korvex help settings):\n%s",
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

// A file picker with the C++ call layer: the current directory's folders and files, cursor
// keys to choose, Enter to open a folder or show a picture (BMP, PCX or the library's own
// format; any key returns), Backspace for the folder above, Esc to quit.
//
//   korvex-picker [FOLDER] [--frames N] [--screenshot FILE]
//
// FOLDER is where the listing starts (a path of the host, or D:\... for a KORVEX_DRIVE_D);
// --frames N ends after N frames (for tests, with KORVEX_PLATFORM=headless); --screenshot saves
// the screen as a BMP when the program ends.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <korvex/korvex.hpp>

namespace {

constexpr int ROWS = 20;
constexpr int16_t WORK = 1, SCREEN = 0;

struct Entry {
    std::string name;
    bool folder;
};

// Folders first, then files, each in the listing's name order.
std::vector<Entry> read_folder() {
    std::vector<Entry> entries;
    for (std::string name = korvex::dir_list("*.*", ATTR_DIRECTORY); !name.empty();
         name = korvex::dir_list("", ATTR_DIRECTORY))
        if (name != ".") entries.push_back({name, true});
    for (std::string name = korvex::dir_list("*.*", ATTR_ARCHIVE); !name.empty();
         name = korvex::dir_list("", ATTR_ARCHIVE))
        entries.push_back({name, false});
    return entries;
}

void draw_list(const std::vector<Entry>& entries, int chosen, int top) {
    layer_clear(WORK);
    std::string title = korvex::drive_get() + ":\\" + korvex::dir_get();
    if (title.size() > 39) title = "..." + title.substr(title.size() - 36);
    box_fill(WORK, 0, 0, 319, 11, 1);
    korvex::text_print(WORK, title, 4, 2, 15);
    for (int row = 0; row < ROWS && top + row < static_cast<int>(entries.size()); ++row) {
        const Entry& e = entries[top + row];
        auto y = static_cast<int16_t>(16 + row * 9);
        if (top + row == chosen) box_fill(WORK, 0, y - 1, 319, y + 8, 9);
        std::string line = e.folder ? "[" + e.name + "]" : e.name;
        if (line.size() > 39) line = line.substr(0, 38) + "~";
        korvex::text_print(WORK, line, 4, y, e.folder ? 14 : 15);
    }
    korvex::text_print(WORK, "Enter open  Backspace up  Esc quit", 4, 191, 7);
}

// Shows a picture until a key is pressed; false when it is not one.
bool show_picture(const std::string& name, std::string& default_palette, long& frames_left) {
    std::string palette;
    int16_t width = 0, height = 0;
    layer_clear(WORK);
    if (korvex::image_load(WORK, 0, 0, name, palette, width, height) != 0) return false;
    korvex::palette_set(palette);
    layer_copy(WORK, SCREEN);
    while (key_down(KVX_KEY_ENTER) && frames_left != 0) retrace_wait(1), --frames_left;
    while (korvex::key_read().empty() && frames_left != 0) retrace_wait(1), --frames_left;
    korvex::palette_set(default_palette);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    long frames = -1;
    std::string screenshot, folder;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc)
            frames = std::atol(argv[++i]);
        else if (a == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else
            folder = a;
    }
    if (lib_init(1, 0, 0) != 0) {
        std::printf("Korvex did not start: %s\n", korvex::lib_error_text().c_str());
        return 1;
    }
    vga_init();
    // Names without a drive letter are on the current drive and directory, which the picker
    // changes: the screenshot's name is made whole first.
    if (!screenshot.empty()) {
        std::string drive = korvex::drive_get() + ":";
        screenshot = screenshot[0] == '/' ? drive + screenshot
                                          : drive + "\\" + korvex::dir_get() + "\\" + screenshot;
    }
    if (!folder.empty()) {
        if (folder.size() >= 2 && folder[1] == ':') korvex::drive_set(folder);
        if (korvex::dir_change(folder) != 0) {
            lib_close();
            std::printf("No such folder: %s\n", folder.c_str());
            return 1;
        }
    }
    std::string default_palette;
    korvex::palette_get(default_palette);
    keyboard_install();

    std::vector<Entry> entries = read_folder();
    int chosen = 0, top = 0, held = 0;
    std::string message;
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        if (key_down(KVX_KEY_ESC)) break;
        // One step per press, repeating while the key is held.
        int step = key_down(KVX_KEY_DOWN) ? 1 : key_down(KVX_KEY_UP) ? -1 : 0;
        held = step ? held + 1 : 0;
        if (step && (held == 1 || (held > 20 && held % 4 == 0))) {
            chosen = std::max(0, std::min(static_cast<int>(entries.size()) - 1, chosen + step));
            if (chosen < top) top = chosen;
            if (chosen >= top + ROWS) top = chosen - ROWS + 1;
        }
        bool enter = key_down(KVX_KEY_ENTER), up = key_down(KVX_KEY_BACKSPACE);
        if ((enter && !entries.empty()) || up) {
            while (key_down(KVX_KEY_ENTER) || key_down(KVX_KEY_BACKSPACE)) retrace_wait(1);
            if (up || entries[chosen].folder) {
                if (korvex::dir_change(up ? ".." : entries[chosen].name) == 0) {
                    entries = read_folder();
                    chosen = top = 0;
                }
            } else {
                long left = frames < 0 ? -1 : frames - frame;
                if (!show_picture(entries[chosen].name, default_palette, left))
                    message = "Not a picture: " + entries[chosen].name;
                else
                    message.clear();
                if (frames >= 0) frame = frames - left;
            }
        }
        draw_list(entries, chosen, top);
        if (!message.empty()) korvex::text_print(WORK, message.substr(0, 39), 4, 182, 12);
        retrace_wait(1);
        layer_copy(WORK, SCREEN);
    }

    int status = 0;
    if (!screenshot.empty()) {
        std::string palette;
        korvex::palette_get(palette);
        status = korvex::image_save(SCREEN, 0, 0, 319, 199, screenshot, palette, IMAGE_BMP) != 0;
    }
    keyboard_remove();
    lib_close();
    return status;
}

#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo/demo_state.h"
#include "korvex/korvex.h"

namespace demo {

DemoState game;

namespace {

void print_library_message() {
    char text[32];
    lib_error_text(text);
    std::string message(text, sizeof text);
    message.erase(message.find_last_not_of(' ') + 1);
    std::printf("%s\n", message.c_str());
}

} // namespace

void demo_startup() {
    if (lib_init(2, 0, 0) != 0) {
        lib_close();
        print_library_message();
        std::exit(1);
    }
    vga_init();
    keyboard_install();
}

} // namespace demo

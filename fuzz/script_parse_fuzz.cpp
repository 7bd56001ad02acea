// libFuzzer target for the demo's script parser: every input is a script. A script that parses
// holds events within their stated ranges; one that does not gets one short line of error with
// no control characters in it, whatever the offending word was.
#include <cstdlib>
#include <string>

#include "demo/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    demo::Script script;
    std::string error;
    if (demo::script_parse(text, "fuzz", script, error)) {
        uint32_t previous = 0;
        for (const demo::ScriptEvent& e : script.events) {
            if (e.frame < previous || e.frame > demo::SCRIPT_LAST_FRAME) std::abort();
            previous = e.frame;
            if (e.kind == demo::ScriptEvent::Kind::mouse_move &&
                (e.x < 0 || e.x > 319 || e.y < 0 || e.y > 199))
                std::abort();
        }
    } else {
        if (error.empty() || error.size() > 300) std::abort();
        for (unsigned char c : error)
            if (c < 0x20 || c == 0x7F) std::abort();
    }
    return 0;
}

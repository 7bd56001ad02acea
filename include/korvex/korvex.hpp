// The C++ call layer: the operations that take or return texts, in std::string forms. Every
// other operation is called directly through korvex.h.
#pragma once

#include <string>
#include <string_view>

#include "korvex/korvex.h"

namespace korvex {

// The message of the current error code without its trailing blanks.
inline std::string lib_error_text() {
    char buffer[32];
    ::lib_error_text(buffer);
    std::string text(buffer, sizeof buffer);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

inline std::string lib_id() {
    return ::lib_id();
}

// The character of the first held key once released, as one character; empty when none.
inline std::string key_read() {
    uint8_t c = ::key_read();
    return c == 0 ? std::string() : std::string(1, static_cast<char>(c));
}

// FLI animations with the file name as a string (see fli_play and fli_open in korvex.h).
inline int16_t fli_play(const std::string& name, int16_t layer, int16_t stop_key, int16_t loop) {
    return ::fli_play(name.c_str(), layer, stop_key, loop);
}
inline int16_t fli_open(const std::string& name, uint16_t& frames, uint16_t& speed) {
    return ::fli_open(name.c_str(), &frames, &speed);
}

} // namespace korvex

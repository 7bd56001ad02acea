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

// Sound files by name (a name with a zero byte in it ends there).
inline int16_t sound_load_wav(int16_t slot, std::string_view file_name) {
    std::string name(file_name);
    return ::sound_load_wav(slot, name.c_str());
}

inline int16_t sound_load_raw(int16_t slot, std::string_view file_name, uint32_t offset,
                              uint16_t length) {
    std::string name(file_name);
    return ::sound_load_raw(slot, name.c_str(), offset, length);
}

} // namespace korvex

// The C++ call layer: the operations that take or return texts, in std::string forms. Every
// other operation is called directly through korvex.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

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

// ---- Datafiles ----

// The password reaches the library in capitals (the letters a to z only); both texts are cut
// at a zero byte.
inline int16_t datafile_open(std::string_view file_name, std::string_view password) {
    std::string name(file_name.substr(0, file_name.find('\0')));
    std::string key(password.substr(0, password.find('\0')));
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    int16_t result = ::datafile_open(name.c_str(), key.c_str());
    std::fill(key.begin(), key.end(), '\0');
    return result;
}

// The texts are brought to their full length (2,305, 768 and 64 characters) and filled in
// place, so a shorter text is never written past.
inline int16_t font_unpack(int16_t packet, std::string& font) {
    font.resize(FONT_RECORD_SIZE);
    return ::font_unpack(packet, reinterpret_cast<uint8_t*>(font.data()));
}

inline int16_t palette_unpack(int16_t packet, std::string& palette) {
    palette.resize(768);
    return ::palette_unpack(packet, reinterpret_cast<uint8_t*>(palette.data()));
}

inline int16_t cursor_unpack(int16_t packet, std::string& cursor) {
    cursor.resize(64);
    return ::cursor_unpack(packet, reinterpret_cast<uint8_t*>(cursor.data()));
}

// The sprite block or the user data at the packet's own size; on a failure the vector is
// left empty.
inline int16_t sprite_unpack(int16_t packet, std::vector<uint8_t>& block) {
    uint32_t size = 0;
    block.clear();
    if (int16_t r = ::packet_size(packet, &size)) return r;
    try {
        block.resize(size);
    } catch (const std::bad_alloc&) {
        // The library's own answer for a buffer too small: result 4, error 7.
        return ::sprite_unpack(packet, nullptr, 0);
    }
    int16_t r = ::sprite_unpack(packet, block.data(), size);
    if (r != 0) block.clear();
    return r;
}

inline int16_t data_unpack(int16_t packet, std::vector<uint8_t>& data) {
    uint32_t size = 0;
    data.clear();
    if (int16_t r = ::packet_size(packet, &size)) return r;
    data.resize(size);
    int16_t r = ::data_unpack(packet, data.data(), size);
    if (r != 0) data.clear();
    return r;
}

} // namespace korvex

// The C++ call layer: the operations that take or return texts, file names or raw bytes, in
// std::string forms under the library's own names. Every other operation (integers only) is
// called directly through korvex.h.
//
//   names       std::string_view: a zero-terminated copy is passed for the call; a name with a
//               zero byte in it is cut there
//   data texts  palettes (768 bytes), fonts (FONT_RECORD_SIZE) and pointer masks (64): read
//               from the caller's bytes, without a copy when the text has its full length; a
//               shorter one is read as if zeros followed. A text to be filled is first sized to
//               its full length, so the library never writes past it.
//   variables   int16_t& the library writes
//   results     the library's, unchanged; texts come back as std::string
//
// The call layer keeps no state and never sets the error code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "korvex/korvex.h"

namespace korvex {

namespace call_layer {

// The bytes of a data text of `size` bytes: the text itself, or a zero-padded copy when it is
// shorter (the library always reads `size` bytes).
template <size_t size> class DataText {
  public:
    explicit DataText(std::string_view text) {
        if (text.size() >= size) {
            bytes_ = reinterpret_cast<const uint8_t*>(text.data());
        } else {
            std::memcpy(padded_, text.data(), text.size());
            bytes_ = padded_;
        }
    }
    const uint8_t* get() const { return bytes_; }

  private:
    uint8_t padded_[size] = {};
    const uint8_t* bytes_ = nullptr;
};

inline uint8_t* filled(std::string& text, size_t size) {
    text.resize(size);
    return reinterpret_cast<uint8_t*>(text.data());
}

// The text of a result buffer before its first zero byte.
inline std::string until_zero(const char* buffer, size_t size) {
    return std::string(buffer, std::find(buffer, buffer + size, '\0'));
}

} // namespace call_layer

// ---- Library state and errors ----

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

// ---- Pictures ----

// The picture's palette fills `palette` (sized to 768), its size `width` and `height`.
inline int16_t image_load(int16_t layer, int16_t x, int16_t y, std::string_view file_name,
                          std::string& palette, int16_t& width, int16_t& height) {
    std::string name(file_name);
    return ::image_load(layer, x, y, name.c_str(), call_layer::filled(palette, 768), &width,
                        &height);
}

inline int16_t image_save(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                          std::string_view file_name, std::string_view palette, int16_t format) {
    std::string name(file_name);
    call_layer::DataText<768> colours(palette);
    return ::image_save(layer, x1, y1, x2, y2, name.c_str(), colours.get(), format);
}

// ---- Palette ----

inline int16_t palette_find_color_in(std::string_view palette, int16_t red, int16_t green,
                                     int16_t blue) {
    return ::palette_find_color_in(call_layer::DataText<768>(palette).get(), red, green, blue);
}

inline void palette_set(std::string_view palette) {
    ::palette_set(call_layer::DataText<768>(palette).get());
}

// The display's palette into `palette` (sized to 768).
inline void palette_get(std::string& palette) {
    ::palette_get(call_layer::filled(palette, 768));
}

inline void palette_fade_to(std::string_view palette) {
    ::palette_fade_to(call_layer::DataText<768>(palette).get());
}

inline void palette_fade_step(std::string_view palette) {
    ::palette_fade_step(call_layer::DataText<768>(palette).get());
}

// ---- Text and fonts ----

inline int16_t text_length(std::string_view text) {
    std::string copy(text);
    return ::text_length(copy.c_str());
}

inline int16_t font_load(std::string_view file_name) {
    std::string name(file_name);
    return ::font_load(name.c_str());
}

inline void font_set(std::string_view font) {
    ::font_set(call_layer::DataText<FONT_RECORD_SIZE>(font).get());
}

// In the current style.
inline void text_print(int16_t layer, std::string_view text, int16_t x, int16_t y, int16_t colour) {
    std::string copy(text);
    ::text_print(layer, copy.c_str(), x, y, colour, STYLE_KEEP);
}

// In `style` for this call only.
inline void text_print_styled(int16_t layer, std::string_view text, int16_t x, int16_t y,
                              int16_t colour, int16_t style) {
    std::string copy(text);
    ::text_print(layer, copy.c_str(), x, y, colour, style);
}

// ---- Blender maps ----

inline int16_t blender_load(int16_t map, std::string_view file_name) {
    std::string name(file_name);
    return ::blender_load(map, name.c_str());
}

inline int16_t blender_save(int16_t map, std::string_view file_name) {
    std::string name(file_name);
    return ::blender_save(map, name.c_str());
}

// ---- Keyboard and mouse ----

// The character of the first held key once released, as one character; empty when none.
inline std::string key_read() {
    uint8_t c = ::key_read();
    return c == 0 ? std::string() : std::string(1, static_cast<char>(c));
}

inline void mouse_shape(int16_t hot_x, int16_t hot_y, std::string_view masks) {
    ::mouse_shape(hot_x, hot_y, call_layer::DataText<64>(masks).get());
}

// ---- Disk and directory ----

// The next name of the listing the pattern starts (an empty pattern continues it); empty at
// the end.
inline std::string dir_list(std::string_view pattern, uint16_t attributes) {
    std::string copy(pattern);
    char buffer[260];
    std::memset(buffer, ' ', sizeof buffer);
    ::dir_list(copy.c_str(), attributes, buffer);
    return call_layer::until_zero(buffer, sizeof buffer);
}

// The current drive's letter, "C" for drive C:.
inline std::string drive_get() {
    return std::string(1, static_cast<char>(::drive_get()));
}

inline std::string dir_get() {
    char buffer[260] = {};
    ::dir_get(buffer);
    return call_layer::until_zero(buffer, sizeof buffer);
}

// The drive of the text's first letter, either case ("c:" selects C:); an empty text selects
// nothing.
inline void drive_set(std::string_view drive) {
    if (drive.empty()) return;
    char c = drive[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    ::drive_set(static_cast<int16_t>(static_cast<unsigned char>(c) - 65));
}

inline int16_t dir_change(std::string_view directory) {
    std::string copy(directory);
    return ::dir_change(copy.c_str());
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
    try {
        data.resize(size);
    } catch (const std::bad_alloc&) {
        return ::data_unpack(packet, nullptr, 0); // as sprite_unpack: result 4, error 7
    }
    int16_t r = ::data_unpack(packet, data.data(), size);
    if (r != 0) data.clear();
    return r;
}

// ---- Sound ----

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

// ---- Animation ----

// FLI animations by name (a name with a zero byte in it ends there; see fli_play and fli_open
// in korvex.h).
inline int16_t fli_play(std::string_view file_name, int16_t layer, int16_t stop_key, int16_t loop) {
    std::string name(file_name);
    return ::fli_play(name.c_str(), layer, stop_key, loop);
}

inline int16_t fli_open(std::string_view file_name, uint16_t& frames, uint16_t& speed) {
    std::string name(file_name);
    return ::fli_open(name.c_str(), &frames, &speed);
}

} // namespace korvex

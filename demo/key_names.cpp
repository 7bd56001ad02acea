/*
 * Turns a key's name from a script into its scan code and a flag for the extended keys, by a
 * linear search of a constant table. The lookup first decides whether the word carries the
 * constants' prefix, then turns away bare numbers, then compares the rest of the word with each
 * row. The flag matters as much as the code, because some codes occur twice: 0x47 is KP_7 without
 * it and HOME with it. Results point into the table, so they stay valid for the whole run and are
 * not to be freed.
 */
#include "demo/key_names.h"

#include <cctype>

namespace demo {

namespace {

// One row per KVX_KEY_* constant of korvex.h, in its order.
constexpr KeyName NAMES[] = {
    {"ESC", 0x01, false},         {"1", 0x02, false},         {"2", 0x03, false},
    {"3", 0x04, false},           {"4", 0x05, false},         {"5", 0x06, false},
    {"6", 0x07, false},           {"7", 0x08, false},         {"8", 0x09, false},
    {"9", 0x0A, false},           {"0", 0x0B, false},         {"MINUS", 0x0C, false},
    {"EQUALS", 0x0D, false},      {"BACKSPACE", 0x0E, false}, {"TAB", 0x0F, false},
    {"Q", 0x10, false},           {"W", 0x11, false},         {"E", 0x12, false},
    {"R", 0x13, false},           {"T", 0x14, false},         {"Y", 0x15, false},
    {"U", 0x16, false},           {"I", 0x17, false},         {"O", 0x18, false},
    {"P", 0x19, false},           {"LBRACKET", 0x1A, false},  {"RBRACKET", 0x1B, false},
    {"ENTER", 0x1C, false},       {"CTRL", 0x1D, false},      {"A", 0x1E, false},
    {"S", 0x1F, false},           {"D", 0x20, false},         {"F", 0x21, false},
    {"G", 0x22, false},           {"H", 0x23, false},         {"J", 0x24, false},
    {"K", 0x25, false},           {"L", 0x26, false},         {"SEMICOLON", 0x27, false},
    {"APOSTROPHE", 0x28, false},  {"GRAVE", 0x29, false},     {"LSHIFT", 0x2A, false},
    {"BACKSLASH", 0x2B, false},   {"Z", 0x2C, false},         {"X", 0x2D, false},
    {"C", 0x2E, false},           {"V", 0x2F, false},         {"B", 0x30, false},
    {"N", 0x31, false},           {"M", 0x32, false},         {"COMMA", 0x33, false},
    {"PERIOD", 0x34, false},      {"SLASH", 0x35, false},     {"RSHIFT", 0x36, false},
    {"KP_MULTIPLY", 0x37, false}, {"ALT", 0x38, false},       {"SPACE", 0x39, false},
    {"CAPSLOCK", 0x3A, false},    {"F1", 0x3B, false},        {"F2", 0x3C, false},
    {"F3", 0x3D, false},          {"F4", 0x3E, false},        {"F5", 0x3F, false},
    {"F6", 0x40, false},          {"F7", 0x41, false},        {"F8", 0x42, false},
    {"F9", 0x43, false},          {"F10", 0x44, false},       {"NUMLOCK", 0x45, false},
    {"SCROLLLOCK", 0x46, false},  {"KP_7", 0x47, false},      {"KP_8", 0x48, false},
    {"KP_9", 0x49, false},        {"KP_MINUS", 0x4A, false},  {"KP_4", 0x4B, false},
    {"KP_5", 0x4C, false},        {"KP_6", 0x4D, false},      {"KP_PLUS", 0x4E, false},
    {"KP_1", 0x4F, false},        {"KP_2", 0x50, false},      {"KP_3", 0x51, false},
    {"KP_0", 0x52, false},        {"KP_PERIOD", 0x53, false}, {"102ND", 0x56, false},
    {"F11", 0x57, false},         {"F12", 0x58, false},       {"HOME", 0x47, true},
    {"UP", 0x48, true},           {"PAGEUP", 0x49, true},     {"LEFT", 0x4B, true},
    {"RIGHT", 0x4D, true},        {"END", 0x4F, true},        {"DOWN", 0x50, true},
    {"PAGEDOWN", 0x51, true},     {"INSERT", 0x52, true},     {"DELETE", 0x53, true},
    {"KP_ENTER", 0x1C, true},     {"KP_DIVIDE", 0x35, true},  {"RCTRL", 0x1D, true},
    {"RALT", 0x38, true},         {"LWIN", 0x5B, true},       {"RWIN", 0x5C, true},
    {"MENU", 0x5D, true},
};

// Compares the word from position from onwards with the whole of name. Only the word is raised to
// upper case, so name must already be in capitals.
bool same_name(const std::string& word, size_t from, const char* name) {
    size_t i = from;
    for (; *name; ++name, ++i)
        if (i >= word.size() ||
            std::toupper(static_cast<unsigned char>(word[i])) != static_cast<unsigned char>(*name))
            return false;
    // Both must end together: without this test the word F10 would match the name F1.
    return i == word.size();
}

} // namespace

const KeyName* key_name_find(const std::string& word) {
    static const std::string PREFIX = "KVX_KEY_";
    // The word must be longer than the prefix, so the bare prefix is looked up as an ordinary name
    // and finds nothing. The test ignores case, so kvx_key_esc works too.
    bool prefixed =
        word.size() > PREFIX.size() && same_name(word.substr(0, PREFIX.size()), 0, PREFIX.c_str());
    // For KVX_KEY_7 the comparison starts at position 8 and sees just the 7, which gives code
    // 0x08.
    size_t from = prefixed ? PREFIX.size() : 0;
    // A bare number is a scan code; only the full names reach the digit keys.
    if (!prefixed && !word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) {
        // A leading digit is not enough to refuse the word: 102ND is a key name and must get
        // through, while 1 or 57 must not.
        bool all_digits = true;
        for (char c : word) all_digits &= std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (all_digits) return nullptr;
    }
    for (const KeyName& k : NAMES)
        if (same_name(word, from, k.name)) return &k;
    // An empty word also ends here, since it fails on the first letter of each name.
    return nullptr;
}

} // namespace demo

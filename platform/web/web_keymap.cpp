/*
 * Turns a key's code string into its usage number. Letters, digits, numpad digits and the function
 * keys F1 to F12 are recognised by length and prefix and computed; other names are looked up in a
 * table by a linear scan. It keeps no state between calls, and a name found neither way gives 0.
 */
#include "platform/web/web_keymap.h"

namespace korvex::platform::web {

namespace {

struct Named {
    const char* code;
    uint16_t usage;
};

// OSLeft and OSRight repeat the usages of MetaLeft and MetaRight (227 and 231), so either name for
// the key gives the same result.
constexpr Named NAMED[] = {
    {"Enter", 40},
    {"Escape", 41},
    {"Backspace", 42},
    {"Tab", 43},
    {"Space", 44},
    {"Minus", 45},
    {"Equal", 46},
    {"BracketLeft", 47},
    {"BracketRight", 48},
    {"Backslash", 49},
    {"Semicolon", 51},
    {"Quote", 52},
    {"Backquote", 53},
    {"Comma", 54},
    {"Period", 55},
    {"Slash", 56},
    {"CapsLock", 57},
    {"PrintScreen", 70},
    {"ScrollLock", 71},
    {"Pause", 72},
    {"Insert", 73},
    {"Home", 74},
    {"PageUp", 75},
    {"Delete", 76},
    {"End", 77},
    {"PageDown", 78},
    {"ArrowRight", 79},
    {"ArrowLeft", 80},
    {"ArrowDown", 81},
    {"ArrowUp", 82},
    {"NumLock", 83},
    {"NumpadDivide", 84},
    {"NumpadMultiply", 85},
    {"NumpadSubtract", 86},
    {"NumpadAdd", 87},
    {"NumpadEnter", 88},
    {"NumpadDecimal", 99},
    {"IntlBackslash", 100},
    {"ContextMenu", 101},
    {"IntlRo", 135},
    {"KanaMode", 136},
    {"IntlYen", 137},
    {"Convert", 138},
    {"NonConvert", 139},
    {"ControlLeft", 224},
    {"ShiftLeft", 225},
    {"AltLeft", 226},
    {"MetaLeft", 227},
    {"ControlRight", 228},
    {"ShiftRight", 229},
    {"AltRight", 230},
    {"MetaRight", 231},
    {"OSLeft", 227},
    {"OSRight", 231},
};

} // namespace

uint16_t usage_of_code(std::string_view code) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<uint16_t>(4 + (code[3] - 'A'));
    // Zero comes after nine in the usages: Digit1 to Digit9 give 30 to 38 and Digit0 gives 39.
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && digit(code[5]))
        return static_cast<uint16_t>(code[5] == '0' ? 39 : 30 + (code[5] - '1'));
    // The length test lets names such as NumpadAdd through to the table. Numpad1 gives 89, Numpad9
    // gives 97 and Numpad0 gives 98.
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && digit(code[6]))
        return static_cast<uint16_t>(code[6] == '0' ? 98 : 89 + (code[6] - '1'));
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && digit(code[1]) &&
        (code.size() == 2 || digit(code[2]))) {
        int n = code[1] - '0';
        if (code.size() == 3) n = 10 * n + (code[2] - '0');
        // F1 gives 58 and F12 gives 69; F0 or F13 falls through to the table, which has neither,
        // and ends as 0.
        if (n >= 1 && n <= 12) return static_cast<uint16_t>(57 + n);
    }
    for (const Named& n : NAMED)
        if (code == n.code) return n.usage;
    return 0;
}

} // namespace korvex::platform::web

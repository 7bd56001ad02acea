// The variable is looked for within the first 1,000 bytes of the block, byte by byte in upper
// case, and its value is scanned over at most 30 characters or up to its zero. A letter's digits
// count only when they are digits and lie within that stretch; otherwise the value stays -1.
#include "lib/sound/blaster.h"

#include <cstring>

namespace korvex::sound {

namespace {

constexpr size_t SEARCH_END = 1000;
constexpr size_t VALUE_SPAN = 30;

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Where the stretch holds `upper` (else `lower`), or npos.
size_t find_letter(std::string_view value, char upper, char lower) {
    size_t at = value.find(upper);
    return at != std::string_view::npos ? at : value.find(lower);
}

// The `count` digits after the letter, read in base `radix`; -1 when they are not all there.
int16_t number_after(std::string_view value, char upper, char lower, int count, int radix) {
    size_t at = find_letter(value, upper, lower);
    if (at == std::string_view::npos || at + count >= value.size()) return -1;
    int n = 0;
    for (int i = 1; i <= count; ++i) {
        char c = value[at + i];
        if (!digit(c)) return -1;
        n = n * radix + (c - '0');
    }
    return static_cast<int16_t>(n);
}

} // namespace

void blaster_read(std::string_view environment, int16_t& port, int16_t& line, int16_t& channel) {
    static constexpr char NAME[] = "BLASTER=";
    constexpr size_t NAME_LENGTH = sizeof NAME - 1;
    size_t found = std::string_view::npos;
    for (size_t at = 0; at < SEARCH_END && at + NAME_LENGTH <= environment.size(); ++at)
        if (std::memcmp(environment.data() + at, NAME, NAME_LENGTH) == 0) {
            found = at;
            break;
        }
    if (found == std::string_view::npos) return;
    std::string_view value = environment.substr(found + NAME_LENGTH, VALUE_SPAN);
    // Up to and including its zero, when that comes first.
    size_t zero = value.find('\0');
    if (zero != std::string_view::npos) value = value.substr(0, zero + 1);

    if (port == -1) port = number_after(value, 'A', 'a', 3, 16);
    if (line == -1) line = number_after(value, 'I', 'i', 1, 10);
    if (channel == -1) channel = number_after(value, 'D', 'd', 1, 10);
}

} // namespace korvex::sound

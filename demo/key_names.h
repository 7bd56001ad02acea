// Key names for scripts: the names of the public key constants (KVX_KEY_ESC), also without
// their prefix and in any case (esc, Left). The grey keys' names send the E0h prefix, as
// the keys themselves do.
#pragma once

#include <cstdint>
#include <string>

namespace demo {

struct KeyName {
    const char* name; // the constant's name after KVX_KEY_
    uint8_t code;
    bool extended;
};

// The key a name gives, or nullptr. A bare number is no name (scripts read it as a scan code),
// so the digit keys go by their full names, KVX_KEY_1 to KVX_KEY_0.
const KeyName* key_name_find(const std::string& word);

} // namespace demo

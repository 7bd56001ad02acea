// Scripted input for recorded and test runs: one event per line, "FRAME EVENT".
//
//   down KEY | up KEY            a key pressed or released; KEY is a set-1 scan code (decimal)
//                                or a key name (esc, left, KVX_KEY_SPACE: see key_names.h)
//   down e0 KEY | up e0 KEY      the same with the grey keys' E0h prefix
//   tap KEY | tap e0 KEY         pressed in this frame, released in the next
//   mouse X Y                    pointer to screen pixel X, Y
//   button left|right down|up    a mouse button
//   # ...                        comment (also after an event)
//
// Frames count from 0 to SCRIPT_LAST_FRAME. A script file is at most SCRIPT_MAX_BYTES and may
// begin with a UTF-8 byte-order mark. The events of frame N reach the program before frame N
// reads its controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

constexpr uint32_t SCRIPT_LAST_FRAME = 99'999'999;
constexpr size_t SCRIPT_MAX_BYTES = 16u << 20;

struct ScriptEvent {
    enum class Kind { key, mouse_move, mouse_button } kind = Kind::key;
    uint32_t frame = 0;
    bool pressed = false;  // key or button down
    bool extended = false; // key with E0h
    bool tap = false;      // a tap's press (its release follows as an event of its own)
    uint8_t code = 0;      // key scan code; button 0 left, 1 right
    int16_t x = 0, y = 0;  // pointer
};

struct Script {
    std::vector<ScriptEvent> events; // in frame order, file order within a frame
    uint32_t last_frame() const { return events.empty() ? 0 : events.back().frame; }
};

// How much script_load reads, and how long it waits for a pipe or device to give more.
struct ScriptReadLimits {
    size_t max_bytes = SCRIPT_MAX_BYTES;
    int wait_ms = 10'000;
};

// Reads a script; on failure returns false with one line, "file: what" or "file:line: what",
// in `error`.
bool script_load(const std::string& path, Script& script, std::string& error,
                 const ScriptReadLimits& limits = {});
bool script_parse(const std::string& text, const std::string& name, Script& script,
                  std::string& error);

// A whole number from min to max written in decimal digits only, of any length.
bool script_number(const std::string& word, uint32_t min, uint32_t max, uint32_t& out);
// The word for an error line: in double quotes, at most 40 characters between them, bytes
// other than printable ASCII written as \xNN, so no word can reach the terminal as a control.
std::string script_quote(const std::string& word);

// Hands the events of `frame` to the machine.
void script_deliver(const Script& script, uint32_t frame);

} // namespace demo

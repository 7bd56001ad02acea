// Scripted input for recorded and test runs: one event per line, "FRAME EVENT".
//
//   down CODE | up CODE          a set-1 scan code (decimal) pressed or released
//   down e0 CODE | up e0 CODE    the same with the grey keys' E0h prefix
//   mouse X Y                    pointer to screen pixel X, Y
//   button left|right down|up    a mouse button
//   # ...                        comment (also after an event)
//
// The events of frame N reach the program before frame N reads its controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct ScriptEvent {
    enum class Kind { key, mouse_move, mouse_button } kind = Kind::key;
    uint32_t frame = 0;
    bool pressed = false;  // key or button down
    bool extended = false; // key with E0h
    uint8_t code = 0;      // key scan code; button 0 left, 1 right
    int16_t x = 0, y = 0;  // pointer
};

struct Script {
    std::vector<ScriptEvent> events; // in frame order, file order within a frame
    uint32_t last_frame() const { return events.empty() ? 0 : events.back().frame; }
};

// Reads a script; on a malformed line returns false with "file:line: what" in `error`.
bool script_load(const std::string& path, Script& script, std::string& error);
bool script_parse(const std::string& text, const std::string& name, Script& script,
                  std::string& error);

// Hands the events of `frame` to the machine.
void script_deliver(const Script& script, uint32_t frame);

} // namespace demo

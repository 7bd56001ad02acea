/*
 * Models port 201h by counting reads: a write latches both sticks' positions as limits, and each
 * read compares its count since that write with them.
 */
#include "platform/devices/game_port.h"

namespace korvex::platform {

void GamePort::port201_write(uint8_t) {
    ++writes_;
    started_ = true;
    reads_since_start_ = 0;
    for (int s = 0; s < 2; ++s) {
        const JoystickInput& in = sticks_[s];
        running_for_[2 * s] = in.connected ? in.x_reads : UINT32_MAX;
        running_for_[2 * s + 1] = in.connected ? in.y_reads : UINT32_MAX;
    }
}

uint8_t GamePort::port201_read() {
    ++reads_;
    uint8_t value = 0xF0;
    if (started_) {
        // Saturates, since a wrap to 0 would raise axis bits that had already fallen.
        if (reads_since_start_ < UINT32_MAX) ++reads_since_start_;
        // The count includes this read: with a limit of 80, read 80 still gives 1 and read 81
        // gives 0.
        for (int axis = 0; axis < 4; ++axis)
            if (reads_since_start_ <= running_for_[axis]) value |= static_cast<uint8_t>(1 << axis);
    }
    for (int s = 0; s < 2; ++s) {
        if (!sticks_[s].connected) continue;
        if (sticks_[s].buttons & 1) value &= static_cast<uint8_t>(~(0x10 << (2 * s)));
        if (sticks_[s].buttons & 2) value &= static_cast<uint8_t>(~(0x20 << (2 * s)));
    }
    return value;
}

void GamePort::set_stick(int stick, const JoystickInput& input) {
    if (stick != 0 && stick != 1) return;
    sticks_[stick] = input;
    sticks_[stick].buttons &= 3;
}

void GamePort::queue_stick(int stick, const JoystickInput& input, uint64_t due_ns) {
    // Captures the input by value but the port by pointer, so the port must outlive the queued
    // event.
    scheduler_.queue(due_ns, EventSource::game_port,
                     [this, stick, input] { set_stick(stick, input); });
}

} // namespace korvex::platform

// Game port: two sticks of two axes and two buttons each.
//
//   port   direction  meaning
//   201h   write      any value starts the four axis one-shots
//   201h   read       bit 0 A x, 1 A y, 2 B x, 3 B y: 1 while that axis's one-shot runs;
//                     bit 4 A button 1, 5 A button 2, 6 B button 1, 7 B button 2: 0 while down
//
// A one-shot's running time grows with its stick's position. Here it is counted in port reads:
// an axis whose stick stands at N reads keeps its bit 1 for the first N reads after a start and
// 0 from then on, so a poll that counts its reads is exact whatever the host's speed. The
// position is taken at the start, as the one-shot's capacitor would. A stick that is not
// connected has no resistance to charge through: once started, its axis bits never fall, and
// its buttons read as up.
//
// The scale is a period machine's: a stick that is all the way left (or up) stands at
// READS_MIN, centred at READS_CENTRE, all the way right (or down) at READS_MAX
// (reads_for_position maps a host controller's -32768..32767 onto that linearly).
#pragma once

#include <cstdint>

#include "platform/scheduler.h"

namespace korvex::platform {

struct JoystickInput {
    bool connected = false;
    uint16_t x_reads = 0;
    uint16_t y_reads = 0;
    uint8_t buttons = 0; // bit 0 button 1, bit 1 button 2
    bool operator==(const JoystickInput&) const = default;
};

class GamePort {
  public:
    static constexpr uint16_t READS_MIN = 80;
    static constexpr uint16_t READS_CENTRE = 440;
    static constexpr uint16_t READS_MAX = 800;
    // -32768 -> READS_MIN, 0 -> READS_CENTRE, 32767 -> READS_MAX.
    static constexpr uint16_t reads_for_position(int16_t position) {
        uint32_t from_left = static_cast<uint32_t>(position + 32768);
        return static_cast<uint16_t>(READS_MIN +
                                     (from_left * (READS_MAX - READS_MIN) + 32767) / 65535);
    }

    explicit GamePort(Scheduler& scheduler) : scheduler_(scheduler) {}

    void port201_write(uint8_t value);
    uint8_t port201_read();

    // Stick 0 = A, 1 = B; others are ignored. set_stick takes effect at once; queue_stick when
    // the event runs (a backend's controllers, at the moment the change arrived).
    void set_stick(int stick, const JoystickInput& input);
    void queue_stick(int stick, const JoystickInput& input, uint64_t due_ns);
    JoystickInput stick(int stick) const {
        return stick == 0 || stick == 1 ? sticks_[stick] : JoystickInput{};
    }

    uint32_t writes() const { return writes_; }
    uint32_t reads() const { return reads_; }

  private:
    Scheduler& scheduler_;
    JoystickInput sticks_[2];
    bool started_ = false;
    uint32_t reads_since_start_ = 0;
    // Per axis (A x, A y, B x, B y): reads its bit stays 1 after the start; UINT32_MAX forever.
    uint32_t running_for_[4] = {};
    uint32_t writes_ = 0;
    uint32_t reads_ = 0;
};

} // namespace korvex::platform

/*
 * Turns key bytes from scripts and from a window into port 60h values, each followed by a keyboard
 * interrupt. Scripted bytes go straight to the scheduler, while window bytes pass through the fed
 * queue, which asks fed_until() how long the front byte must wait and hands it over through
 * fed_give(). Both paths end in receive(). The system handler, unless a program replaces the
 * vector, then updates the BIOS flags and acknowledges the byte.
 */
#include "platform/devices/keyboard_controller.h"

#include <algorithm>

namespace korvex::platform {

KeyboardController::KeyboardController(InterruptController& interrupts, Scheduler& scheduler)
    : interrupts_(interrupts), scheduler_(scheduler),
      fed_(
          scheduler, EventSource::keyboard,
          [this](const auto& waiting, const FedMoment& now) { return fed_until(waiting, now); },
          [this](uint8_t byte, const FedMoment& now) { fed_give(byte, now); }) {
    // The array has no initialiser in the class, and fed_until() reads it before a key's first
    // make code may have come.
    fed_down_.fill(false);
    // The handler captures this and is never unregistered, so the object must keep its address
    // while interrupts can be raised.
    system_handler_ = interrupts_.handler_register([this] {
        system_handle();
        return 0;
    });
    interrupts_.vector_set(vec::keyboard, system_handler_);
}

void KeyboardController::queue_byte(uint8_t byte, uint64_t due_ns) {
    scheduler_.queue(due_ns, EventSource::keyboard, [this, byte] { receive(byte); });
}

// Keys already given out as down stay marked in fed_down_, so a break code fed later is still
// held.
void KeyboardController::clear() {
    scheduler_.clear(EventSource::keyboard);
    fed_.clear();
    fed_after_e0_ = false;
    fed_pause_left_ = 0;
}

// Returns the moment until which the front byte must wait; now.program_ns means no wait. Only the
// break code of a key that the fed bytes have put down is held. With E0h C8h waiting, the key is
// 128 + 48h = 200, so the prefix waits on the grey key's own press.
uint64_t KeyboardController::fed_until(const std::deque<FedQueue<uint8_t>::Timed>& waiting,
                                       const FedMoment& now) const {
    uint8_t byte = waiting.front().item;
    bool grey = fed_after_e0_;
    if (fed_pause_left_ > 0 || byte == 0xE1) return now.program_ns;
    if (byte == 0xE0) {
        // The prefix waits with the break code it leads.
        if (waiting.size() < 2 || waiting[1].item >= 0xE0) return now.program_ns;
        byte = waiting[1].item;
        grey = true;
    } else if (byte > 0xE0) {
        return now.program_ns;
    }
    if (!(byte & 0x80)) return now.program_ns;
    int key = (grey ? 128 : 0) + (byte & 0x7F);
    return fed_down_[key] ? held_until(fed_made_at_[key], now) : now.program_ns;
}

void KeyboardController::fed_give(uint8_t byte, const FedMoment& now) {
    if (fed_pause_left_ > 0) {
        --fed_pause_left_;
    } else if (byte == 0xE1) {
        // Two bytes follow each E1h, and Pause has two such groups. Counting them off keeps its
        // 1Dh and 45h from being recorded as Ctrl and Num Lock.
        fed_pause_left_ = 2;
    } else if (byte == 0xE0) {
        fed_after_e0_ = true;
    } else if (byte < 0xE0) {
        int key = (fed_after_e0_ ? 128 : 0) + (byte & 0x7F);
        fed_down_[key] = !(byte & 0x80);
        // A repeated make code moves this moment on, so the hold runs from the latest one.
        fed_made_at_[key] = now;
        fed_after_e0_ = false;
    }
    receive(byte);
}

void KeyboardController::receive(uint8_t byte) {
    data_ = byte;
    interrupts_.raise(vec::keyboard);
}

void KeyboardController::queue_key(uint8_t code, bool pressed, bool extended, uint64_t due_ns) {
    if (extended) queue_byte(0xE0, due_ns);
    queue_byte(static_cast<uint8_t>((code & 0x7F) | (pressed ? 0 : 0x80)), due_ns);
}

void KeyboardController::queue_pause(uint64_t due_ns) {
    for (uint8_t b : {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}) queue_byte(b, due_ns);
}

void KeyboardController::queue_tap(uint8_t code, bool extended, uint64_t now_ns) {
    uint64_t start = now_ns;
    // Scripted and fed bytes both count here. If the last is due at 100 ms and now is 95 ms, the
    // press goes to 110 ms and the release to 150 ms.
    uint64_t last = std::max(scheduler_.last_due(EventSource::keyboard), fed_.last_due());
    if (pending() && last + TAP_HOLD_NS / 4 > start) start = last + TAP_HOLD_NS / 4;
    queue_key(code, true, extended, start);
    queue_key(code, false, extended, start + TAP_HOLD_NS);
}

void KeyboardController::port61_write(uint8_t value) {
    if (value & 0x80) ++acks_;
    control_ = value;
}

// What the BIOS handler does with a byte, as far as anything here can see: the flags byte.
void KeyboardController::system_handle() {
    uint8_t byte = data_;
    bool extended = after_e0_;
    // Kept for the next byte's interrupt, since a prefix and its code arrive in separate calls.
    after_e0_ = byte == 0xE0;
    if (byte >= 0xE0) {
        interrupts_.port20_write(0x20);
        return;
    }
    bool release = byte & 0x80;
    uint8_t code = byte & 0x7F;
    auto hold = [&](uint8_t bit) {
        if (release)
            flags_ &= static_cast<uint8_t>(~bit);
        else
            flags_ |= bit;
    };
    switch (code) {
    case 0x36: hold(0x01); break;
    case 0x2A:
        if (!extended) hold(0x02); // the fake Shift around grey keys is not a Shift
        break;
    case 0x1D: hold(0x04); break;
    case 0x38: hold(0x08); break;
    case 0x46:
        if (!release) flags_ ^= 0x10;
        break;
    case 0x45:
        if (!release) flags_ ^= 0x20;
        break;
    case 0x3A:
        if (!release) flags_ ^= 0x40;
        break;
    case 0x52:
        if (!release) flags_ ^= 0x80;
        break;
    default: break;
    }
    // Bit 7 is pulsed high and then put back, leaving the other control bits as they were.
    uint8_t c = port61_read();
    port61_write(c | 0x80);
    port61_write(c);
    interrupts_.port20_write(0x20);
}

} // namespace korvex::platform

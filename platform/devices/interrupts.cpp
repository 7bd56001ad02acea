#include "platform/devices/interrupts.h"

namespace korvex::platform {

namespace {
// Registered handlers live at CODE_SEGMENT + n : 0000, one segment apiece.
constexpr uint16_t CODE_SEGMENT = 0xC800;
} // namespace

InterruptController::InterruptController()
    : handlers_(std::make_unique<Handler[]>(HANDLER_CAPACITY)) {}

FarAddress InterruptController::handler_register(Handler handler) {
    uint32_t n = handler_count_.load(std::memory_order_relaxed);
    if (n >= HANDLER_CAPACITY) return 0;
    handlers_[n] = std::move(handler);
    // Published after it is in place: another thread that sees the count sees the handler.
    handler_count_.store(n + 1, std::memory_order_release);
    return far_address(static_cast<uint16_t>(CODE_SEGMENT + n), 0);
}

int InterruptController::raise(uint8_t number) {
    return call(vector_get(number));
}

int InterruptController::call(FarAddress address) {
    uint32_t segment = address >> 16;
    if ((address & 0xFFFF) != 0 || segment < CODE_SEGMENT ||
        segment - CODE_SEGMENT >= handler_count_.load(std::memory_order_acquire))
        return -1;
    // A registered handler never moves or changes, so it may register others while it runs.
    const Handler& handler = handlers_[segment - CODE_SEGMENT];
    return handler();
}

bool InterruptController::line_raise(uint8_t line) {
    line &= 7;
    if (port21_read() & (1u << line)) return false;
    raise(static_cast<uint8_t>(vec::IRQ_BASE + line));
    return true;
}

void InterruptController::port20_write(uint8_t value) {
    if (value == 0x20) eoi_count_.fetch_add(1, std::memory_order_relaxed);
}

} // namespace korvex::platform

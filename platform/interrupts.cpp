#include "platform/interrupts.h"

namespace korvex::platform {

namespace {
// Registered handlers live at CODE_SEGMENT + n : 0000, one segment apiece.
constexpr uint16_t CODE_SEGMENT = 0xC800;
} // namespace

InterruptController::InterruptController() = default;

FarAddress InterruptController::handler_register(Handler handler) {
    handlers_.push_back(std::move(handler));
    return far_address(static_cast<uint16_t>(CODE_SEGMENT + handlers_.size() - 1), 0);
}

int InterruptController::raise(uint8_t number) {
    return call(vectors_[number]);
}

int InterruptController::call(FarAddress address) {
    uint32_t segment = address >> 16;
    if ((address & 0xFFFF) != 0 || segment < CODE_SEGMENT ||
        segment - CODE_SEGMENT >= handlers_.size())
        return -1;
    // Copy: a handler may register or replace handlers while it runs.
    Handler handler = handlers_[segment - CODE_SEGMENT];
    ++depth_;
    int answer = handler();
    --depth_;
    return answer;
}

void InterruptController::port20_write(uint8_t value) {
    if (value == 0x20) ++eoi_count_;
}

} // namespace korvex::platform

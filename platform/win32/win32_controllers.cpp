#include "platform/win32/win32_controllers.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <xinput.h>

#include "platform/host/library.h"
#include "platform/scheduler.h"

namespace korvex::platform::win32 {

namespace {

using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

GetState xinput_get_state = nullptr;

bool read_xinput(int slot, XInputPad& pad, void*) {
    XINPUT_STATE state{};
    if (xinput_get_state(static_cast<DWORD>(slot), &state) != ERROR_SUCCESS) {
        pad = XInputPad{};
        return false;
    }
    const XINPUT_GAMEPAD& g = state.Gamepad;
    pad.connected = true;
    pad.buttons = g.wButtons;
    pad.left_x = g.sThumbLX;
    pad.left_y = g.sThumbLY;
    pad.right_x = g.sThumbRX;
    pad.right_y = g.sThumbRY;
    return true;
}

// Once per process: the library stays loaded, as the function's address is kept.
bool load_xinput(std::string& error) {
    static host::SharedLibrary library;
    static std::string why;
    static const bool loaded = [] {
        if (!library.open({"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"}, why)) return false;
        xinput_get_state = reinterpret_cast<GetState>(library.symbol("XInputGetState"));
        if (!xinput_get_state) why = "XInput has no XInputGetState";
        return xinput_get_state != nullptr;
    }();
    if (!loaded) error = "XInput cannot be loaded: " + why;
    return loaded;
}

} // namespace

std::unique_ptr<Controllers> Controllers::open(TimePoint epoch, std::string& error) {
    if (!load_xinput(error)) return nullptr;
    return open_with(epoch, read_xinput, nullptr);
}

std::unique_ptr<Controllers> Controllers::open_with(TimePoint epoch, ReadSlot read, void* context) {
    std::unique_ptr<Controllers> c(new Controllers(epoch, read, context));
    c->scan(c->now_ns()); // before the thread: the pads already there are the first changes
    c->thread_ = std::thread([self = c.get()] { self->run(); });
    return c;
}

Controllers::~Controllers() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stop_cv_.notify_one();
    thread_.join();
}

uint64_t Controllers::now_ns() const {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now() - epoch_)
                                     .count());
}

void Controllers::take(std::vector<StickChange>& out) {
    if (!waiting()) return;
    std::lock_guard lock(mutex_);
    out.insert(out.end(), changes_.begin(), changes_.end());
    changes_.clear();
    waiting_.store(false, std::memory_order_release);
}

// One look at the slots; a stick that reads differently from what was handed over last is
// handed over again.
void Controllers::scan(uint64_t now) {
    for (int s = 0; s < XINPUT_SLOTS; ++s) {
        if (!slots_[s].connected && now < empty_until_[s]) continue;
        if (!read_(s, slots_[s], context_)) {
            slots_[s] = XInputPad{};
            empty_until_[s] = now + EMPTY_POLL_NS;
        }
    }
    PadReading readings[2];
    places_.update(slots_, readings);
    JoystickInput sticks[2];
    sticks_from_pads(readings[0], readings[1], sticks);
    bool changed = false;
    std::lock_guard lock(mutex_);
    for (int s = 0; s < 2; ++s) {
        if (sticks[s] == published_[s]) continue;
        published_[s] = sticks[s];
        changes_.push_back({now, s, sticks[s]});
        changed = true;
    }
    if (!changed) return;
    waiting_.store(true, std::memory_order_release);
    service_due.store(true, std::memory_order_relaxed);
}

void Controllers::run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        stop_cv_.wait_for(lock, std::chrono::nanoseconds(POLL_NS), [this] { return stop_; });
        if (stop_) break;
        lock.unlock();
        scan(now_ns());
        lock.lock();
    }
}

} // namespace korvex::platform::win32

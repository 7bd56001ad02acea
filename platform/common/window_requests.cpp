/*
 * Holds process-wide state shared between the extern "C" functions a program calls and the
 * functions the platform side calls. Single values are atomics, stored with release and read with
 * acquire. The title, a string, needs its mutex, and its generation lets a reader notice a change
 * without locking. window_present alone keeps nothing here and asks the machine's backend.
 */
#include "platform/common/window_requests.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

#include "korvex/window.h"
#include "platform/machine.h"

namespace korvex::platform {

namespace {
std::atomic<ScreenshotSaver> saver{nullptr};
std::atomic<CloseHandler> closer{nullptr};
std::atomic<bool> close_asked{false};
std::atomic<uint32_t> toggles{0};
std::mutex title_mutex;
std::string title;
std::atomic<uint32_t> title_generation{0};
} // namespace

ScreenshotSaver screenshot_saver() {
    return saver.load(std::memory_order_acquire);
}

CloseHandler close_handler() {
    return closer.load(std::memory_order_acquire);
}

void close_request_note() {
    close_asked.store(true, std::memory_order_release);
}

std::string window_title(uint32_t* generation) {
    std::lock_guard lock(title_mutex);
    // Read under the title's lock, so the count belongs to the text returned with it.
    if (generation) *generation = title_generation.load(std::memory_order_relaxed);
    return title;
}

uint32_t window_title_generation() {
    return title_generation.load(std::memory_order_acquire);
}

uint32_t fullscreen_toggles() {
    return toggles.load(std::memory_order_acquire);
}

} // namespace korvex::platform

using namespace korvex::platform;

extern "C" {

KORVEX_API void window_screenshot_key_set(void (*s)(void)) {
    saver.store(s, std::memory_order_release);
}

KORVEX_API void window_close_handler_set(void (*handler)(void)) {
    closer.store(handler, std::memory_order_release);
}

// Stays -1 once a close was noted: no function sets the flag back.
KORVEX_API int16_t window_close_requested(void) {
    return close_asked.load(std::memory_order_acquire) ? -1 : 0;
}

KORVEX_API void window_title_set(const char* text) {
    // Null gives length 0 and so an empty title; longer text is cut to 255 bytes.
    size_t length = 0;
    while (text && length < 255 && text[length]) ++length;
    std::lock_guard lock(title_mutex);
    try {
        title.assign(text ? text : "", length);
    } catch (const std::exception&) {
        return; // the host's memory ran out: the title stays as it was
    }
    // Counted only after the assignment succeeded, so a failed one does not look like a change.
    title_generation.fetch_add(1, std::memory_order_release);
}

KORVEX_API int16_t window_present(char* reason, uint16_t capacity) {
    // Declared outside the try because `said` may view it until the copy below.
    std::string why;
    bool present = false;
    std::string_view said;
    try {
        present = machine().backend().window_present(why);
        said = why;
    } catch (const std::exception&) {
        // The window could not be opened this time; the next call tries again.
        said = "the host's memory or threads ran out";
    }
    if (reason && capacity > 0) {
        // One byte is kept for the terminator: capacity 10 takes at most 9 characters, capacity 1
        // an empty string.
        size_t n = said.size() < capacity - 1u ? said.size() : capacity - 1u;
        said.copy(reason, n);
        reason[n] = '\0';
    }
    return present ? -1 : 0;
}

KORVEX_API void window_fullscreen_toggle(void) {
    toggles.fetch_add(1, std::memory_order_acq_rel);
}

} // extern "C"

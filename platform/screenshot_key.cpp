/*
 * Holds one saver pointer, null until set; the release store publishes the setter's earlier writes
 * to whoever loads that pointer.
 */
#include "platform/screenshot_key.h"

#include <atomic>

#include "korvex/window.h"

namespace korvex::platform {

namespace {
std::atomic<ScreenshotSaver> saver{nullptr};
} // namespace

ScreenshotSaver screenshot_saver() {
    return saver.load(std::memory_order_acquire);
}

} // namespace korvex::platform

extern "C" KORVEX_API void window_screenshot_key_set(void (*s)(void)) {
    korvex::platform::saver.store(s, std::memory_order_release);
}

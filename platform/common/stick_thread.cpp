/*
 * The reading thread compares each stick with its last published state and queues the differences
 * under one mutex; the program's thread drains the queue, an atomic flag sparing it the lock when
 * nothing is there. The same mutex guards the stop flag, whose condition variable cuts a pause
 * short.
 */
#include "platform/common/stick_thread.h"

#include "platform/common/frame_pacing.h"

#include "platform/scheduler.h"

namespace korvex::platform {

void StickThread::stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so pause() cannot miss the notify between testing stop_ and going
        // to sleep.
        stop_ = true;
    }
    stop_cv_.notify_one();
    // Not joinable when no thread was started or an earlier stop() already joined it.
    if (thread_.joinable()) thread_.join();
}

uint64_t StickThread::now_ns() const {
    return monotonic_ns_since(epoch_);
}

bool StickThread::pause(uint64_t ns) {
    std::unique_lock lock(mutex_);
    stop_cv_.wait_for(lock, std::chrono::nanoseconds(ns), [this] { return stop_; });
    return !stop_;
}

void StickThread::publish(const JoystickInput sticks[2], uint64_t now) {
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

void StickThread::take(std::vector<StickChange>& out) {
    if (!waiting()) return;
    std::lock_guard lock(mutex_);
    // Appends: entries already in out stay in front.
    out.insert(out.end(), changes_.begin(), changes_.end());
    changes_.clear();
    waiting_.store(false, std::memory_order_release);
}

} // namespace korvex::platform

/*
 * Passes frames and the wanted shown state to the window thread, and input and requests back. The
 * program's side stores under the mutex and calls wake once it is released; the window's side
 * queues input, raises service_due and notifies a waiting program. Frames travel through one
 * pending buffer, which a newer frame overwrites and take swaps out, while input collects in
 * vectors until take_input empties them.
 */
#include "platform/common/window_mailbox.h"

#include <cstring>

#include "platform/common/program_end.h"
#include "platform/scheduler.h"

namespace korvex::platform {

namespace {

bool same_picture(const WindowMailbox::Frame& a, const WindowMailbox::Frame& b) {
    const Mouse::PointerImage &p = a.pointer, &q = b.pointer;
    return p.visible == q.visible && p.left == q.left && p.top == q.top &&
           !std::memcmp(p.screen_mask, q.screen_mask, sizeof p.screen_mask) &&
           !std::memcmp(p.pointer_mask, q.pointer_mask, sizeof p.pointer_mask) && a.dac == b.dac &&
           a.screen == b.screen;
}

} // namespace

WindowMailbox::WindowMailbox() {
    input_.reserve(256);
    mouse_input_.reserve(64);
}

void WindowMailbox::show(bool shown) {
    if (lost()) return;
    {
        std::lock_guard lock(mutex_);
        want_shown_ = shown;
    }
    wake();
}

void WindowMailbox::frame(const uint8_t* screen, const uint8_t* dac,
                          const Mouse::PointerImage& pointer) {
    if (lost()) return;
    {
        std::lock_guard lock(mutex_);
        std::memcpy(pending_->screen.data(), screen, pending_->screen.size());
        std::memcpy(pending_->dac.data(), dac, pending_->dac.size());
        pending_->pointer = pointer;
        ++pending_count_;
    }
    wake();
}

void WindowMailbox::take_input(std::vector<TimedByte>& keys, std::vector<MouseInput>& mouse) {
    if (!input_waiting()) return;
    std::lock_guard lock(mutex_);
    keys.insert(keys.end(), input_.begin(), input_.end());
    input_.clear();
    mouse.insert(mouse.end(), mouse_input_.begin(), mouse_input_.end());
    mouse_input_.clear();
    // Cleared while the lock is still held: input queued after the vectors were emptied sets the
    // flag again, so none is left behind unseen.
    input_waiting_.store(false, std::memory_order_release);
}

void WindowMailbox::wait_input(std::chrono::steady_clock::time_point epoch, uint64_t deadline_ns) {
    std::unique_lock lock(mutex_);
    // A condition that is already true ends the wait at once, so input queued before the call is
    // not slept through.
    auto ready = [this] { return input_waiting() || close_requested() || lost(); };
    if (deadline_ns == UINT64_MAX)
        input_cv_.wait(lock, ready);
    else
        input_cv_.wait_until(lock, epoch + std::chrono::nanoseconds(deadline_ns), ready);
}

// The comparison is made under the lock, against the frame the window thread shows: at most
// 65 KB read, only when a frame came, and it saves the conversion, the upload and the drawing of
// a picture that did not change.
WindowMailbox::Taken WindowMailbox::take(std::unique_ptr<Frame>& frame) {
    Taken t;
    std::lock_guard lock(mutex_);
    t.shown = want_shown_;
    if (pending_count_ != taken_count_) {
        t.fresh = true;
        // The first frame counts as changed without a comparison, since the caller's buffer holds
        // no taken frame yet.
        t.changed = taken_count_ == 0 || !same_picture(*pending_, *frame);
        // The caller's old buffer becomes the next pending one; WindowMailbox::frame overwrites
        // all its fields, so the old contents do not matter.
        std::swap(pending_, frame);
        taken_count_ = pending_count_;
    }
    return t;
}

void WindowMailbox::queue_input(const std::vector<TimedByte>& bytes) {
    if (bytes.empty()) return;
    {
        std::lock_guard lock(mutex_);
        input_.insert(input_.end(), bytes.begin(), bytes.end());
        // Set under the lock, so it cannot fall between a waiter's test of the flag and its sleep,
        // where the notify would be missed.
        input_waiting_.store(true, std::memory_order_release);
    }
    service_due.store(true, std::memory_order_relaxed);
    input_cv_.notify_all();
}

void WindowMailbox::queue_mouse(const std::vector<MouseInput>& inputs) {
    if (inputs.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (const MouseInput& m : inputs) {
            // Only neighbours merge, so a button change keeps its place: positions A and B, a
            // button change, then C leave B, the change, C.
            if (m.is_position && !mouse_input_.empty() && mouse_input_.back().is_position)
                mouse_input_.back() = m;
            else
                mouse_input_.push_back(m);
        }
        input_waiting_.store(true, std::memory_order_release);
    }
    service_due.store(true, std::memory_order_relaxed);
    input_cv_.notify_all();
}

void WindowMailbox::screenshot_requested() {
    screenshot_requests_.fetch_add(1, std::memory_order_acq_rel);
    service_due.store(true, std::memory_order_relaxed);
}

void WindowMailbox::request_close() {
    {
        std::lock_guard lock(mutex_);
        close_requested_.store(true, std::memory_order_release);
    }
    service_due.store(true, std::memory_order_relaxed);
    input_cv_.notify_all();
}

void WindowMailbox::lose(int end_status) {
    {
        std::lock_guard lock(mutex_);
        // Only the first loss raises an end request; a later call does not replace its status.
        if (lost_.load(std::memory_order_relaxed)) return;
        end_request_raise(end_status);
        lost_.store(true, std::memory_order_release);
    }
    input_cv_.notify_all();
}

} // namespace korvex::platform

#include "platform/common/window_thread.h"

#include <utility>

namespace korvex::platform {

void WindowThread::Opening::done(std::string error) {
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
    done_ = true;
    // Under the lock: the opener may destroy this as soon as it sees done_.
    cv_.notify_one();
}

std::string WindowThread::Opening::wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return done_; });
    return std::move(error_);
}

std::string WindowThread::start(std::function<void(Opening&)> body) {
    Opening opening;
    thread_ = std::thread([&opening, body = std::move(body)] { body(opening); });
    std::string error = opening.wait();
    if (!error.empty()) thread_.join();
    return error;
}

} // namespace korvex::platform

#include "platform/common/window_thread.h"

#include <exception>
#include <utility>

namespace korvex::platform {

void WindowThread::Opening::done(std::string error) {
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
    done_ = true;
    // Under the lock: the opener may destroy this as soon as it sees done_.
    cv_.notify_one();
}

std::string WindowThread::start(std::function<void(Opening&)> body) {
    Opening opening;
    // Under the report's lock from before the thread exists: the report, and everything the
    // thread does after it, come after thread_ is set.
    std::unique_lock lock(opening.mutex_);
    try {
        thread_ = std::thread([&opening, body = std::move(body)] { body(opening); });
    } catch (const std::exception& e) { // no thread to be had (std::system_error), or memory
        return std::string("no thread for the window: ") + e.what();
    }
    opening.cv_.wait(lock, [&] { return opening.done_; });
    std::string error = std::move(opening.error_);
    lock.unlock();
    if (!error.empty()) thread_.join();
    return error;
}

} // namespace korvex::platform

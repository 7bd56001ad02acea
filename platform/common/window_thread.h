// The thread a backend's window lives on (sdl/sdl_window.h, win32/win32_window.h): its start and
// the request that ends it, the same for every such window.
//
// Start: the program's thread starts it and waits until the thread reports its window open or
// why it could not be (Opening::done). After a failure the thread's body returns at once, and
// start joins it before it returns. The report is the last the window thread touches of the
// opener's side (the Opening is gone once it returns), and the first moment it may look at its
// WindowThread's thread (on_this_thread): stop_asked it may read from the start.
//
// Stop: asked with one atomic flag and no lock, so that it can be asked at the end of a process
// whose other threads Windows has stopped already (a lock one of them held never comes free).
// What wakes the window thread to see it is the window's own (an event in its queue); whether
// the program's thread then joins the thread, waits for it a while or leaves it is the
// window's.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace korvex::platform {

class WindowThread {
  public:
    // The window thread's one report of its start.
    class Opening {
      public:
        // The window is open (`error` empty), or why it is not.
        void done(std::string error);

      private:
        friend class WindowThread;

        std::mutex mutex_;
        std::condition_variable cv_;
        bool done_ = false; // under mutex_, and error_ with it
        std::string error_;
    };

    WindowThread() = default;
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

    // Runs `body` on a new thread and returns what it reported: empty (the window is open and
    // the thread runs it), or what failed (the thread has ended).
    std::string start(std::function<void(Opening&)> body);

    // Started, and neither joined nor left.
    bool running() const { return thread_.joinable(); }
    bool on_this_thread() const { return std::this_thread::get_id() == thread_.get_id(); }

    void stop_ask() { stop_.store(true, std::memory_order_release); }
    bool stop_asked() const { return stop_.load(std::memory_order_acquire); }
    void join() { thread_.join(); }
    // Left where it is, to the process's end.
    void detach() { thread_.detach(); }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace korvex::platform

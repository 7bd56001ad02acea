/*
 * Text is formatted before the lock is taken and delivered under it, so once the setter returns,
 * the old sink and its context are no longer in use. The fatal exit reports through the same path
 * before it ends the process.
 */
#include "platform/common/report.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "korvex/machine_controls.h"

namespace korvex::platform {

namespace {
using Sink = void (*)(const char* line, void* context);
std::mutex sink_mutex; // a line goes to the sink that was set when it was said, whole
Sink sink = nullptr;
void* sink_context = nullptr;
} // namespace

const char* program_name() {
#ifdef __GLIBC__
    if (program_invocation_short_name && *program_invocation_short_name)
        return program_invocation_short_name;
#endif
    return "the program";
}

void report(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 511 characters plus the terminating zero.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard lock(sink_mutex);
    if (sink) {
        // Runs with sink_mutex held: a sink must not call report() or report_sink_set(), which
        // would lock it again on the same thread.
        sink(line, sink_context);
        return;
    }
    std::fprintf(stderr, "korvex: %s\n", line);
}

void cannot_go_on(const char* without) {
    if (without)
        report("%s cannot go on without %s", program_name(), without);
    else
        report("the host's memory ran out: %s cannot go on", program_name());
    // _Exit need not flush stdio and runs no atexit handlers, so buffered output is written first.
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace korvex::platform

extern "C" KORVEX_API void report_sink_set(void (*s)(const char* line, void* context),
                                           void* context) {
    std::lock_guard lock(korvex::platform::sink_mutex);
    korvex::platform::sink = s;
    korvex::platform::sink_context = context;
}

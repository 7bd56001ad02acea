#include "platform/common/close_grace.h"

#include <cstdlib>

#include "platform/common/report.h"

namespace korvex::platform {

void CloseGrace::check(bool close_requested, uint64_t now_ns) {
    if (!close_requested) {
        requested_at_ = 0;
        return;
    }
    if (!requested_at_) requested_at_ = now_ns;
    if (now_ns - requested_at_ > CLOSE_GRACE_NS) {
        report("the program did not stop when its window was closed; ending it");
        std::_Exit(1);
    }
}

} // namespace korvex::platform

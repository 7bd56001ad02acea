/*
 * Reports once, then leaves through _Exit, so no atexit handler or static destructor runs.
 */
#include "platform/common/close_grace.h"

#include <cstdlib>

#include "platform/common/report.h"

namespace korvex::platform {

void CloseGrace::end() {
    report("the program did not stop when its window was closed; ending it");
    std::_Exit(1);
}

} // namespace korvex::platform

// The alias form's calls where the host has no memory files to show at a second address (every
// host but Linux): each fails, and the expanded-memory window uses its copy form.
#include "platform/host/memory.h"

#if !defined(__linux__)

namespace korvex::host {

bool page_alias_available() {
    return false;
}
AliasPages::~AliasPages() = default;
bool AliasPages::create(size_t) {
    return false;
}
AliasWindow::~AliasWindow() = default;
bool AliasWindow::create(size_t) {
    return false;
}
bool AliasWindow::show(size_t, size_t, const AliasPages*, size_t) {
    return false;
}

} // namespace korvex::host

#endif

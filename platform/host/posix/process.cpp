#include "platform/host/process.h"

#include <cstdlib>
#include <unistd.h>

extern char** environ;

namespace korvex::host {

unsigned long process_id() {
    return static_cast<unsigned long>(::getpid());
}

std::vector<std::string> environment_entries() {
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
    return out;
}

void environment_set(const char* name, const char* value) {
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

} // namespace korvex::host

#include "platform/host/process.h"

#include <cstdlib>
#include <sys/wait.h>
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

bool posix_shell_available() {
    return true;
}

int exit_status(int system_result) {
    return system_result != -1 && WIFEXITED(system_result) ? WEXITSTATUS(system_result) : -1;
}

void environment_set(const char* name, const char* value) {
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

} // namespace korvex::host

#!/bin/bash
# What the project asks of the host system goes through the host layer (platform/host/): no
# other source includes a system's own headers. The Win32 backend (platform/win32/) is the one
# other place, since a window of that system is made with its calls, and so is the helper that
# plays Windows itself towards a program under test (tests/win32/programs/).
#   host_calls_check.sh SOURCE_DIR
root=${1:?usage: host_calls_check.sh SOURCE_DIR}
cd "$root" || exit 1
headers='unistd\.h|dirent\.h|dlfcn\.h|fcntl\.h|poll\.h|termios\.h|pthread\.h|sys/[a-z_/]+\.h|windows\.h|winbase\.h|io\.h|direct\.h|process\.h'
folders=(lib platform demo tools examples tests bench fuzz)
if found=$(grep -rnE "^\s*#\s*include\s*<($headers)>" --include='*.c' --include='*.cpp' \
    --include='*.h' --include='*.hpp' --include='*.inc' "${folders[@]}" 2>/dev/null |
    grep -vE '^(platform/(host|win32)|tests/win32/programs)/'); then
    echo "system headers outside platform/host/:"
    echo "$found"
    exit 1
fi
# The check sees what it looks for: a file in a scratch copy that includes one is found.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/lib"
echo '#include <unistd.h>' >"$scratch/lib/probe.cpp"
if ! (cd "$scratch" && grep -rqE "^\s*#\s*include\s*<($headers)>" lib); then
    echo "the pattern no longer finds <unistd.h>"
    exit 1
fi
echo "host calls check passed"

# Installs the Debian/Ubuntu packages given as arguments when any of them is missing.
# Sourced by the set-up scripts; uses sudo when not run as root.
install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq || true
    $sudo apt-get install -y -qq "${missing[@]}"
}

# What every build needs.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libcli11-dev libstb-dev libpng-dev
    zlib1g-dev)
# What the tests and tools need besides (sox and ffmpeg: outside tools that make and read sound
# and animation files; xvfb, xdotool and x11-apps, with imagemagick: the window checks under Xvfb;
# console-setup-linux: Debian's console fonts for korvex font).
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev python3 imagemagick sox
    ffmpeg python3-pil xvfb xdotool x11-apps console-setup-linux)
# What the web page needs (scripts/web), and its browser check (tests/web/browser_check.py).
WEB_PACKAGES=(cmake ninja-build emscripten node-acorn python3)
WEB_CHECK_PACKAGES=(chromium chromium-driver python3-selenium)
# The Windows build (scripts/windows): Debian's mingw-w64 cross compilers (the POSIX-threads
# ones), GoogleTest's sources to build the suite with them, the header-only libraries the tool
# takes, wine to run the programs and the suite, and unzip for the zip's check.
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 googletest libcli11-dev libstb-dev pkg-config
    wine wine64 python3 unzip)

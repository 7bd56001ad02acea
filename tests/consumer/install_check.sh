#!/bin/bash
# The installed package, as a user meets it: tests/consumer/install_check.sh BUILD_DIR
#   - cmake --install puts the library, the headers, the korvex tool, the demo with its sprite
#     sheet, the README and the examples (with a CMakeLists.txt of their own) in the prefix;
#   - the installed demo runs from any folder, finding its sprite sheet in the data folder;
#   - pkg-config and the CMake package give the same include folder and the same library.
set -u
build=$(cd "${1:?usage: install_check.sh BUILD_DIR}" && pwd) || exit 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok:   $*"; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
}
libdir=$(cd "$prefix" && ls -d lib*/ | head -1)
libdir=$prefix/${libdir%/}
for f in bin/korvex bin/korvex-demo share/korvex/sprite.bmp share/doc/Korvex/README.md \
    share/doc/Korvex/examples/first.c share/doc/Korvex/examples/picker.cpp \
    share/doc/Korvex/examples/CMakeLists.txt include/korvex/korvex.h; do
    [ -e "$prefix/$f" ] && pass "installed $f" || fail "not installed: $f"
done

mkdir "$work/elsewhere"
(cd "$work/elsewhere" && KORVEX_PLATFORM=headless "$prefix/bin/korvex-demo" --frames 2 \
    --screenshot shot.bmp) >"$work/demo.out" 2>&1 &&
    [ -s "$work/elsewhere/shot.bmp" ] &&
    pass "the installed demo runs from another folder" ||
    fail "the installed demo from another folder: $(cat "$work/demo.out")"
"$prefix/bin/korvex" info "$prefix/share/korvex/sprite.bmp" >/dev/null &&
    pass "the installed korvex tool runs" || fail "the installed korvex tool"

# What the CMake package says, next to what pkg-config says.
mkdir "$work/flags"
cat >"$work/flags/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(KorvexFlags LANGUAGES C)
find_package(Korvex REQUIRED)
get_target_property(includes Korvex::korvex INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(definitions Korvex::korvex INTERFACE_COMPILE_DEFINITIONS)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/flags.txt CONTENT
  "include=${includes}\ndefinitions=${definitions}\nlibrary=$<TARGET_LINKER_FILE:Korvex::korvex>\n")
CMAKE
cmake -S "$work/flags" -B "$work/flags/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/cmake.log" 2>&1 ||
    { cat "$work/cmake.log"; fail "the CMake package does not configure"; }
export PKG_CONFIG_PATH=$libdir/pkgconfig
cmake_include=$(sed -n 's/^include=//p' "$work/flags/build/flags.txt")
cmake_definitions=$(sed -n 's/^definitions=//p' "$work/flags/build/flags.txt")
cmake_library=$(sed -n 's/^library=//p' "$work/flags/build/flags.txt")
pc_cflags=$(pkg-config --cflags korvex)
pc_libs=$(pkg-config --libs korvex)
pc_include=$(sed -n 's/.*-I\([^ ]*\).*/\1/p' <<<"$pc_cflags")
pc_libdir=$(sed -n 's/.*-L\([^ ]*\).*/\1/p' <<<"$pc_libs")
pc_defines=$(grep -o -- '-D[^ ]*' <<<"$pc_cflags" | tr '\n' ' ')
[ "$(realpath "$cmake_include")" = "$(realpath "$pc_include")" ] &&
    pass "one include folder: $(realpath "$pc_include")" ||
    fail "include: CMake $cmake_include, pkg-config $pc_include"
[ "$cmake_definitions" = "definitions-NOTFOUND" ] && [ -z "$pc_defines" ] &&
    pass "no definitions either way" || fail "definitions: CMake $cmake_definitions, pkg-config $pc_defines"
grep -qw -- '-lkorvex' <<<"$pc_libs" &&
    [ "$(realpath "$cmake_library")" = "$(realpath "$pc_libdir/libkorvex.so")" ] &&
    pass "one library: $(realpath "$cmake_library")" ||
    fail "library: CMake $cmake_library, pkg-config $pc_libs"

[ $failures -eq 0 ] && echo "install check passed" || echo "$failures failed"
[ $failures -eq 0 ]

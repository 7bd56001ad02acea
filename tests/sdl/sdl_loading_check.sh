#!/bin/bash
# SDL2 is opened at run time, by the SDL backend only:   sdl_loading_check.sh BUILD_DIR
#   - the shared library and the test program do not link SDL2, and the library calls no SDL
#     function directly (each goes through platform/sdl/sdl_api.h's table);
#   - a headless run of the demo loads no SDL2;
#   - when what is found under SDL2's name lacks its functions, the SDL backend says so in one
#     line and the program runs on to its normal end.
build=${1:?usage: sdl_loading_check.sh BUILD_DIR}
check=sdl_loading_check
. "$(dirname "$0")/xvfb_common.sh"

for f in "$build/libkorvex.so" "$build/tests/korvex-tests" "$build/korvex-demo"; do
    if readelf -d "$f" | grep -q 'NEEDED.*libSDL2'; then
        fail "$(basename "$f") links SDL2"
    else
        pass "$(basename "$f") does not link SDL2"
    fi
done
direct=$(nm -D --undefined-only "$build/libkorvex.so" | grep -o '\bSDL_[A-Za-z0-9_]*' | sort -u)
[ -z "$direct" ] && pass "the library calls SDL through its table only" ||
    fail "the library calls SDL directly: $(echo $direct)"

loaded=$(KORVEX_PLATFORM=headless LD_DEBUG=files "$build/korvex-demo" --frames 1 2>&1 >/dev/null |
    grep -c 'file=.*libSDL2')
[ "$loaded" = 0 ] && pass "a headless run loads no SDL2" || fail "a headless run loads SDL2"

# A library without SDL's functions where SDL2 is looked for first.
libm=$(ldd "$build/korvex-demo" | awk '/libm\.so/ {print $3}')
ln -s "$libm" "$work/libSDL2-2.0.so.0"
without_sdl() { # WHO STATUS STDERR PROGRAM ARGS...: runs it there; checks its status and stderr
    LD_LIBRARY_PATH="$work${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" KORVEX_PLATFORM=sdl \
        timeout 60 "${@:4}" >/dev/null 2>"$work/err"
    local status=$?
    [ "$status" = "$2" ] && pass "without SDL2 $1 ends with status $2" ||
        fail "without SDL2 $1 ended with status $status"
    [ "$(cat "$work/err")" = "$3" ] && pass "without SDL2 $1 says so in one line" ||
        fail "without SDL2 $1's stderr was: $(cat "$work/err")"
}
# The demo needs its window: it ends at once, with one line of its own.
without_sdl "the demo" 1 "korvex-demo: no window (SDL2 has no SDL_CloseAudioDevice): set DISPLAY to show one, or KORVEX_PLATFORM=headless to run without" \
    "$build/korvex-demo" --frames 3
# A program that does not ask runs on without it (to its own status 4), and the library says so
# once.
if [ -x "$build/tests/korvex-exit-check" ]; then
    without_sdl "a program" 4 "korvex: no window, sound or game controllers (SDL2 has no SDL_CloseAudioDevice); the program runs on without them (KORVEX_PLATFORM=headless does so on purpose)" \
        "$build/tests/korvex-exit-check" return 3
fi

finish

#!/bin/bash
# Game controllers on the SDL backend under a real X server: tests/sdl/controller_xvfb_check.sh
# BUILD_DIR
#
# Runs korvex-controller-check (tests/sdl/programs/controller_check.cpp) without a controller,
# with SDL's virtual joystick as a game controller, and as a plain joystick: each must find what
# the mapping says, plug a second one in and out, and start and stop the backend cleanly
# (status 0, nothing on stderr).
#
# Needs: Xvfb (xvfb), xdotool.
set -u

build=${1:?usage: controller_xvfb_check.sh BUILD_DIR}
program=$build/tests/korvex-controller-check
check=controller_xvfb_check
. "$(dirname "$0")/xvfb_common.sh"
need_tools Xvfb xdotool
need_programs "$program"
start_xvfb

for kind in none pad joystick; do
    KORVEX_PLATFORM=sdl timeout 60 "$program" "$kind" >"$work/out" 2>"$work/err"
    status=$?
    while read -r line; do
        case $line in
        ok:*) pass "$kind: ${line#ok: }" ;;
        FAIL:*) fail "$kind: ${line#FAIL: }" ;;
        esac
    done <"$work/out"
    [ "$status" = 0 ] && grep -q '^closed$' "$work/out" &&
        pass "$kind: the backend starts and stops cleanly (status 0)" ||
        fail "$kind: status $status"
    if [ -s "$work/err" ]; then
        fail "$kind: the program wrote to stderr:"
        cat "$work/err"
    fi
done

finish

#!/bin/bash
# korvex-demo in a real window: tests/sdl/demo_xvfb_check.sh BUILD_DIR
#
# Starts its own Xvfb and runs the demo twice on the SDL backend, from an empty scratch folder
# (the demo finds its sprite sheet beside itself; F12 writes to the current folder), with
# --screenshot so that the screen after the last frame is saved:
#   1. steered with real key events: cursor right and up (grey keys), 2 for the 3-way pattern,
#      F12 twice, Ctrl to fire, Esc. korvex-demo-shot-check then finds the ship away from its
#      start, bullets, and the read-outs of the angles to where the ship is; F12 must have
#      written the next free numbered screenshots, leaving an older file alone.
#   2. one click of the host's left button over the window, then Esc: the click alone fired;
#      with KORVEX_SCREENSHOT_DIR set, F12 writes there.
# Both runs must end with status 0 and nothing on stderr.
#
# Needs: Xvfb (xvfb), xdotool, import and convert (imagemagick).
set -u

build=${1:?usage: demo_xvfb_check.sh BUILD_DIR}
build=$(cd "$build" && pwd) || exit 2
root=$(cd "$(dirname "$0")/../.." && pwd)
unset KORVEX_ASPECT KORVEX_SCALE KORVEX_FULLSCREEN KORVEX_MOUSE
demo=$build/korvex-demo
checker=$build/tests/korvex-demo-shot-check
check=demo_xvfb_check
. "$(dirname "$0")/xvfb_common.sh"
need_tools Xvfb xdotool import convert
need_programs "$demo" "$checker"
start_xvfb

mkdir "$work/run" "$work/shots"
echo "someone else's" >"$work/run/korvex-shot-0001.bmp"

# Starts the demo as run NAME and waits for its loop to show a frame (the help text).
start_demo() { # NAME [VARIABLE=VALUE...]
    name=$1
    (cd "$work/run" && exec env KORVEX_PLATFORM=sdl "${@:2}" "$demo" --screenshot "$work/$name.bmp" \
        >"$work/$name.out" 2>"$work/$name.err") &
    demo_pid=$!
    pids+=($demo_pid)
    # The window opens hidden at the mode switch and is shown then: wait until it is viewable.
    find_window "$name" '^korvex-demo$' && wait_frame "$name"
}
# Waits up to 10 s for the demo to end; checks status 0 and an empty stderr.
end_demo() { ends_cleanly "$demo_pid" "$work/$name.err" "$name: Esc ends the demo"; }
# Holds a key for a while, as a hand would, then lets the demo see it up.
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
    sleep 0.2
}
wait_line() { # RUN PATTERN: up to 10 s
    for _ in $(seq 100); do
        grep -qE "$2" "$work/$1.out" && return 0
        sleep 0.1
    done
    return 1
}
is_screenshot() { # a 320x200 8-bit BMP
    [ "$(head -c 2 "$1" 2>/dev/null)" = BM ] &&
        [ "$(convert "$1" -format '%wx%h' info: 2>/dev/null)" = 320x200 ]
}
check_shot() { # RUN ARGS...: the checker on the run's screenshot
    local run=$1
    shift
    if "$checker" "$work/$run.bmp" "$root/demo/sprite.bmp" "$@" >"$work/$run.check" 2>&1; then
        pass "$run: the screen after the last frame:"
    else
        fail "$run: the screen after the last frame:"
    fi
    sed 's/^/      /' "$work/$run.check"
}

# Run 1: keys.
if start_demo keys; then
    hold Right 0.3
    hold Up 0.25
    hold 2 0.2
    xdotool key F12
    wait_line keys '^korvex-demo: screenshot korvex-shot-0002\.bmp$' &&
        is_screenshot "$work/run/korvex-shot-0002.bmp" &&
        pass "keys: F12 saved korvex-shot-0002.bmp, the first free number" ||
        fail "keys: F12: $(cat "$work/keys.out")"
    xdotool key F12
    wait_line keys '^korvex-demo: screenshot korvex-shot-0003\.bmp$' &&
        is_screenshot "$work/run/korvex-shot-0003.bmp" &&
        pass "keys: F12 again saved korvex-shot-0003.bmp" || fail "keys: F12 again: $(cat "$work/keys.out")"
    [ "$(cat "$work/run/korvex-shot-0001.bmp")" = "someone else's" ] &&
        pass "keys: the older korvex-shot-0001.bmp is left alone" || fail "keys: korvex-shot-0001.bmp changed"
    # Esc while the bullets are still on the screen: 3-way shots take over a second to leave.
    hold Control_L 0.2
    xdotool key Escape
    end_demo
    check_shot keys --moved --pattern-line " 2 : 3-way      "
fi

# Run 2: one click fires.
if start_demo click KORVEX_SCREENSHOT_DIR="$work/shots"; then
    xdotool key F12
    wait_line click "^korvex-demo: screenshot $work/shots/korvex-shot-0001\.bmp$" &&
        is_screenshot "$work/shots/korvex-shot-0001.bmp" &&
        pass "click: F12 saved korvex-shot-0001.bmp in KORVEX_SCREENSHOT_DIR" ||
        fail "click: F12 with KORVEX_SCREENSHOT_DIR: $(cat "$work/click.out")"
    xdotool mousemove --window "$window" 480 360
    sleep 0.2
    # The shot clears the turret after 0.16 s and reaches the ship after about a second.
    xdotool click 1
    sleep 0.35
    xdotool key Escape
    end_demo
    check_shot click --pattern-line " 1 : normal     "
fi

finish

#!/bin/bash
# korvex-starfall in a real window: tests/sdl/starfall_xvfb_check.sh BUILD_DIR
#
# Starts its own Xvfb and plays the game twice on the SDL backend, from an empty scratch folder,
# with --screenshot so that the screen after the last frame is saved:
#   1. keys: Space skips the intro, Space starts, the ship steered left and right and firing,
#      then Esc in the middle of the round: the screenshot shows the round's score line.
#   2. mouse: a click skips the intro, a click starts, the pointer moved to the right of the
#      window, Esc: the ship has followed the pointer to the right.
# Both runs must end with status 0 and nothing on stderr. Sound goes to SDL's dummy device:
# the mixer runs, and a machine without a sound card says nothing about it.
#
# Needs: Xvfb (xvfb), xdotool, import and convert (imagemagick).
set -u

build=${1:?usage: starfall_xvfb_check.sh BUILD_DIR}
build=$(cd "$build" && pwd) || exit 2
unset KORVEX_ASPECT KORVEX_SCALE KORVEX_FULLSCREEN KORVEX_MOUSE
game=$build/examples/game/korvex-starfall
check=starfall_xvfb_check
. "$(dirname "$0")/xvfb_common.sh"
need_tools Xvfb xdotool import convert
need_programs "$game"
start_xvfb
mkdir "$work/run"

# Starts the game as run NAME and waits until its window shows a frame of the intro.
start_game() { # NAME
    name=$1
    (cd "$work/run" && exec env KORVEX_PLATFORM=sdl SDL_AUDIODRIVER=dummy "$game" --screenshot "$work/$name.bmp" \
        >"$work/$name.out" 2>"$work/$name.err") &
    game_pid=$!
    pids+=($game_pid)
    find_window "$name" '^korvex-starfall$' && wait_frame "$name"
}
end_game() {
    press Escape
    ends_cleanly "$game_pid" "$work/$name.err" "$name: Esc ends the game"
}
hold() { # KEY SECONDS
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}
# A press as a player makes one, a tenth of a second: the game reads its keys once a frame, and
# a slow frame (a sanitizer's build on a busy machine) may outlast a tap of no length.
press() { hold "$1" 0.1; }
click() {
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
}
# The screenshot's pixels in rows Y1..Y2 as "x r g b" lines, 8 bits per channel.
pixels() { # BMP Y1 Y2
    convert "$1" -crop "320x$(($3 - $2 + 1))+0+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^\([0-9]*\),[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p'
}

# Run 1: keys. The intro, then the title after its fade, then a round.
if start_game keys; then
    press space
    sleep 0.5
    press space
    sleep 0.9
    hold Left 0.4
    hold Right 0.8
    hold space 0.5
    sleep 0.3
    end_game
    # "SCORE 000000" in white at the top left: the round was on the screen.
    white=$(pixels "$work/keys.bmp" 3 9 | awk '$1 < 80 && $2 > 240 && $3 > 240 && $4 > 240' | wc -l)
    [ "$white" -gt 30 ] && pass "keys: the round's score line is on the screen ($white white pixels)" ||
        fail "keys: no score line in the screenshot ($white white pixels): $(cat "$work/keys.out")"
fi

# Run 2: the mouse. The window is 960 x 720 for the 320 x 200 picture.
if start_game mouse; then
    xdotool mousemove --window "$window" 480 360
    click
    sleep 0.5
    click
    sleep 0.9
    xdotool mousemove --window "$window" 300 400 mousemove --window "$window" 880 400
    sleep 1.5
    end_game
    # The ship's light steel blue in its rows: the middle of those pixels, in screen columns.
    middle=$(pixels "$work/mouse.bmp" 176 187 | awk '$3 > 100 && $4 > 100 { s += $1; n++ } END { print n ? int(s / n) : -1 }')
    [ "$middle" -gt 250 ] && pass "mouse: the ship followed the pointer to column $middle" ||
        fail "mouse: the ship is at column $middle, not under the pointer (about 293)"
fi

finish

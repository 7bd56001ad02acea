#!/bin/bash
# The SDL backend on a real X server: tests/sdl/xvfb_check.sh BUILD_DIR
#
# Starts Xvfb, runs korvex-window-check (tests/sdl/programs/window_check.cpp) on the SDL
# backend, checks its window's screenshot at the default 4:3 scale and after a resize, sends it
# key presses with xdotool and checks the bytes its keyboard handler took, moves and clicks the
# host pointer and checks what the mouse queries say and the pointer drawn over the picture,
# then closes the window as a window manager would and expects exit status 0.
#
# Needs: Xvfb (xvfb), xdotool, import and convert (imagemagick), xlogo (x11-apps); the helpers
# korvex-window-close and korvex-cursor-check need libx11-dev and libxfixes-dev (both come with
# libsdl2-dev).
set -u

build=${1:?usage: xvfb_check.sh BUILD_DIR}
unset KORVEX_ASPECT KORVEX_SCALE KORVEX_FULLSCREEN # the checks expect the defaults
program=$build/tests/korvex-window-check
closer=$build/tests/korvex-window-close
cursor=$build/tests/korvex-cursor-check
check=xvfb_check
. "$(dirname "$0")/xvfb_common.sh"
need_tools Xvfb xdotool import convert xlogo
need_programs "$program" "$closer" "$cursor"
start_xvfb

# Waits up to 10 s for a line matching the pattern in the program's output.
wait_for() {
    for _ in $(seq 100); do
        grep -qE "$1" "$work/out" && return 0
        sleep 0.1
    done
    return 1
}
# The keyboard bytes taken so far, as one line "e0 48 e0 c8 ...".
bytes() { grep '^byte ' "$work/out" | cut -d' ' -f2 | tr '\n' ' '; }
# Waits up to 10 s for the bytes taken since mark_bytes to contain each of the sequences given.
mark_bytes() { mark=$(bytes); }
new_bytes() {
    local all
    all=$(bytes)
    echo "${all#"$mark"}"
}
wait_bytes() {
    for _ in $(seq 100); do
        local seen=1 s
        for s in "$@"; do [[ " $(new_bytes)" == *" $s "* ]] || seen=0; done
        [ "$seen" = 1 ] && return 0
        sleep 0.1
    done
    return 1
}

KORVEX_PLATFORM=sdl "$program" >"$work/out" 2>"$work/err" &
program_pid=$!
pids+=($program_pid)
wait_for '^shown$' || { fail "the program did not show its picture"; cat "$work/err"; exit 1; }
window=$(xdotool search --sync --name '^korvex-window-check$' | head -1)
[ -n "$window" ] || { fail "no window named korvex-window-check"; exit 1; }
xdotool windowmove --sync "$window" 0 0
xdotool windowfocus --sync "$window"

# Screenshot checks: "x,y=RRGGBB ..." against the window's picture, retried while the window
# thread catches up.
pixels_are() {
    local size=$1 points=$2 format="%wx%h" expected=$1 got
    for p in $points; do
        format="$format %[hex:p{${p%%=*}}]"
        expected="$expected ${p#*=}"
    done
    for _ in $(seq 30); do
        import -window "$window" "$work/shot.png" 2>/dev/null &&
            got=$(convert "$work/shot.png" -format "$format" info: 2>/dev/null)
        [ "${got:-}" = "$expected" ] && return 0
        sleep 0.2
    done
    echo "      expected: $expected"
    echo "      got:      ${got:-no screenshot}"
    return 1
}

# 4:3 at scale 3: 960x720, each row 3.6 pixels tall, so the white band of rows 100-109 covers
# pixel rows 360-395 exactly; colour 4 (32,16,8) is 824120 by the nearest-level rule.
if pixels_are 960x720 "10,10=FF0000 950,10=00FF00 10,710=0000FF 950,710=824120
    479,359=FF0000 480,359=00FF00 479,360=FFFFFF 480,395=FFFFFF 479,396=0000FF 480,396=824120"; then
    pass "window 960x720 shows the picture at 4:3 through the colour registers"
else
    fail "the 4:3 picture"
fi

# Keys. A grey cursor key is E0-prefixed; left Ctrl is 1D, right Ctrl E0 1D.
mark_bytes
xdotool key Up
wait_bytes "e0 48 e0 c8" && pass "grey Up arrives as e0 48 e0 c8" || fail "grey Up: $(new_bytes)"
# xdotool's taps last no time at all; the program, reading key_down once a frame, still sees one.
wait_for '^down 48$' && wait_for '^up 48$' && pass "a zero-length tap is seen by a frame's key_down" ||
    fail "the tap of Up was not seen by key_down"
mark_bytes
xdotool key Control_L
wait_bytes "1d 9d" && pass "left Ctrl arrives as 1d 9d" || fail "left Ctrl: $(new_bytes)"
mark_bytes
xdotool key Control_R
wait_bytes "e0 1d" "e0 9d" && pass "right Ctrl arrives as e0 1d ... e0 9d" ||
    fail "right Ctrl: $(new_bytes)"
xdotool keydown Left
wait_for '^down 4b$' && pass "a held key reads as held (key_down 4Bh)" || fail "held Left not seen"

# Focus moves to another window while Left is held: the break code comes without the key-up.
xlogo -geometry 200x200+1300+0 &
pids+=($!)
logo=$(xdotool search --sync --class xlogo | head -1)
mark_bytes
xdotool windowfocus --sync "$logo"
wait_bytes "e0 cb" && wait_for '^up 4b$' && pass "losing the focus releases the held key" ||
    fail "focus loss: $(new_bytes)"
xdotool keyup Left
xdotool windowfocus --sync "$window"

# The window's own keys never reach the program.
mark_bytes
xdotool key F11
sleep 0.3
xdotool key F11
xdotool key alt+Return
xdotool key alt+Return
xdotool key Escape # a key the program does get, to know the others have been through
wait_bytes "01 81"
new=$(new_bytes)
[[ " $new" != *" 57 "* && " $new" != *" d7 "* && " $new" != *" 1c "* && " $new" != *" 9c "* ]] &&
    pass "F11 and Alt+Enter are kept from the program (saw: $new)" ||
    fail "window keys passed on: $new"

# A wider window letterboxes the picture at the best fit: 1280x720 puts it at x 160-1119.
xdotool windowsize --sync "$window" 1280 720
if pixels_are 1280x720 "80,360=000000 1200,360=000000 170,10=FF0000 1110,10=00FF00
    170,710=0000FF 1110,710=824120"; then
    pass "a resized window letterboxes the picture"
else
    fail "the letterboxed picture"
fi

# The host pointer, in the letterboxed 1280x720 window (picture at x 160-1119, rows 3.6 pixels
# tall): window point (281, 181) shows screen pixel (40, 50).
since() { tail -n +$((${1} + 1)) "$work/out"; }
wait_after() { # LINE PATTERN: waits up to 10 s for PATTERN after line LINE of the output
    for _ in $(seq 100); do
        since "$1" | grep -qE "$2" && return 0
        sleep 0.1
    done
    return 1
}
lines() { wc -l <"$work/out"; }
# Marks the output, gives one input (xdotool ARGS...) and waits for PATTERN after the mark.
answers() { # PATTERN ARGS...
    mark=$(lines)
    xdotool "${@:2}"
    wait_after "$mark" "$1"
}
cursor_is() { # visible|blank, retried while the window thread catches up
    for _ in $(seq 30); do
        [ "$("$cursor")" = "cursor $1" ] && return 0
        sleep 0.1
    done
    return 1
}
answers '^mouse 40 50$' mousemove --window "$window" 281 181 &&
    pass "the host pointer moves the mouse service's pointer" ||
    fail "pointer at window (281, 181): $(since "$mark" | grep mouse | tr '\n' ' ')"
cursor_is visible && pass "the host cursor shows over the window while the pointer is hidden" ||
    fail "the host cursor over the window: $("$cursor")"
answers '^pointer shown$' key m || fail "the M key did not show the pointer"
# The standard arrow from (40, 50): its tip is colour 0 (black), the body colour 15 (white in
# the mode's palette); beside it the picture's red.
if pixels_are 1280x720 "281,181=000000 284,185=FFFFFF 311,185=FF0000"; then
    pass "the pointer is drawn over the shown picture"
else
    fail "the pointer over the picture"
fi
cursor_is blank && pass "the host cursor is hidden over the window while the pointer is shown" ||
    fail "the host cursor with the pointer shown: $("$cursor")"
answers '^mouse 0 100$' mousemove --window "$window" 50 360 &&
    pass "in the left bar the pointer is at the screen's left edge" ||
    fail "left bar: $(since "$mark" | grep mouse | tr '\n' ' ')"
answers '^mouse 319 194$' mousemove --window "$window" 1250 700 &&
    pass "in the right bar it is at the right edge" ||
    fail "right bar: $(since "$mark" | grep mouse | tr '\n' ' ')"
# xdotool's clicks last no time; a frame's mouse_left still sees them.
answers '^left down$' click 1 && wait_after "$mark" '^left up$' &&
    pass "a zero-length left click is seen by a frame's mouse_left" || fail "the left click was not seen"
answers '^right down$' click 3 && wait_after "$mark" '^right up$' &&
    pass "a right click is seen by mouse_right" || fail "the right click was not seen"
xdotool mousemove --window "$window" 281 181
answers '^pointer hidden$' key m || fail "the M key did not hide the pointer"
if pixels_are 1280x720 "281,181=FF0000 284,185=FF0000"; then
    pass "a hidden pointer is not drawn"
else
    fail "the hidden pointer"
fi
cursor_is visible && pass "the host cursor is back once the pointer is hidden" ||
    fail "the host cursor after hiding the pointer: $("$cursor")"
if grep -q '^screen altered$' "$work/out"; then
    fail "the screen's bytes changed: the pointer was drawn into them"
else
    pass "the screen's bytes never held the pointer"
fi

# Closing the window ends the program as its own shutdown would, with status 0.
"$closer" "$window"
ends_cleanly "$program_pid" "$work/err" "closing the window ends the program"

# A program with a close handler: its title, a fullscreen toggle, and a close it takes itself.
handler_check=$build/tests/korvex-close-handler-check
need_programs "$handler_check"
KORVEX_PLATFORM=sdl "$handler_check" >"$work/out" 2>"$work/err" &
program_pid=$!
pids+=($program_pid)
wait_for '^shown$' || fail "the close-handler program did not show its window"
window=$(xdotool search --sync --name '^Korvex close check$' | head -1)
[ -n "$window" ] && pass "the program's title names the window" || fail "no window titled 'Korvex close check'"
wait_for '^fullscreen asked$' || fail "the program did not ask for fullscreen"
# Xvfb has no window manager to carry out fullscreen: the backend places the window itself, over
# the whole screen, so that the picture SDL draws for the screen's size is seen whole and centred.
placed=""
for _ in $(seq 50); do
    placed=$(xdotool getwindowgeometry "$window" | tr -s ' ' | tr '\n' ' ')
    [[ "$placed" == *"Position: 0,0 "*"Geometry: 1600x1200"* ]] && break
    sleep 0.1
done
[[ "$placed" == *"Position: 0,0 "*"Geometry: 1600x1200"* ]] &&
    pass "fullscreen without a window manager covers the screen" ||
    fail "fullscreen without a window manager: the window is at $placed"
"$closer" "$window"
wait_for '^closed by the program after 1 handler call\(s\)$' &&
    pass "a close handler takes the close, once, and the program ends itself" ||
    { fail "the close handler"; cat "$work/out"; }
wait_status "$program_pid"
[ "$status" = 0 ] && pass "the program with a close handler ends with its own status 0" ||
    fail "the close-handler program: status $status"

finish

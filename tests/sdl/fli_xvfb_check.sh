#!/bin/bash
# korvex play in a real window: tests/sdl/fli_xvfb_check.sh BUILD_DIR
#
# Starts its own Xvfb, makes a three-frame animation with korvex fli (red, green and blue
# screens, 20 retraces each), and then:
#   1. plays it with --loop: the window must show each of the three colours in turn (more than
#      once round), and Esc ends the player with status 0;
#   2. plays it once without --loop: it ends by itself with status 0 after its last frame;
#   3. plays it with --loop and closes the window as a window manager would: status 0.
# Nothing may appear on stderr.
#
# Needs: Xvfb (xvfb), xdotool, import and convert (imagemagick), python3; the helper
# korvex-window-close needs libx11-dev (it comes with libsdl2-dev).
set -u

build=${1:?usage: fli_xvfb_check.sh BUILD_DIR}
build=$(cd "$build" && pwd) || exit 2
unset KORVEX_ASPECT KORVEX_SCALE KORVEX_FULLSCREEN KORVEX_PLATFORM
korvex=$build/tools/korvex
closer=$build/tests/korvex-window-close
check=fli_xvfb_check
. "$(dirname "$0")/xvfb_common.sh"
need_tools Xvfb xdotool import convert python3
need_programs "$korvex" "$closer"
start_xvfb

python3 - "$work" <<'PY'
import struct, sys
def bmp(name, colour):
    head = b'BM' + struct.pack('<IHHI', 14 + 40 + 1024 + 64000, 0, 0, 14 + 40 + 1024)
    info = struct.pack('<IiiHHIIiiII', 40, 320, 200, 1, 8, 0, 64000, 0, 0, 256, 0)
    table = bytes([colour[2], colour[1], colour[0], 0]) + bytes(4 * 255)
    open(f'{sys.argv[1]}/{name}.bmp', 'wb').write(head + info + table + bytes(64000))
bmp('a', (252, 0, 0))
bmp('b', (0, 252, 0))
bmp('c', (0, 0, 252))
PY
"$korvex" fli "$work/anim.fli" "$work/a.bmp" "$work/b.bmp" "$work/c.bmp" --speed 20 ||
    { echo "$check: korvex fli failed"; exit 1; }

# Starts the player as run NAME with the arguments given and waits for its window.
start_play() {
    name=$1
    shift
    "$korvex" play "$work/anim.fli" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    play_pid=$!
    pids+=($play_pid)
    find_window "$name" '^korvex play '
}
# Waits up to 10 s for the player to end; checks status 0 and an empty stderr.
end_play() { ends_cleanly "$play_pid" "$work/$name.err" "$name: $1"; }
# The colour at the window's centre, as RRGGBB.
centre() {
    import -window "$window" "$work/shot.png" 2>/dev/null &&
        convert "$work/shot.png" -gravity center -crop 1x1+0+0 +repage -format '%[hex:p{0,0}]' info: 2>/dev/null
}

# 1. Looping: the colours in turn, seen for up to 10 s, then Esc.
start_play loop --loop && {
    seen="" changes=0 last=""
    for _ in $(seq 100); do
        c=$(centre)
        if [ -n "$c" ] && [ "$c" != "$last" ]; then
            seen="$seen $c"
            last=$c
            changes=$((changes + 1))
        fi
        [ $changes -ge 5 ] && break
        sleep 0.1
    done
    for want in FF0000 00FF00 0000FF; do
        [[ "$seen" == *"$want"* ]] || fail "loop: the window never showed $want (saw:$seen)"
    done
    [ $changes -ge 5 ] && pass "loop: the window shows the frames in turn, round again (saw:$seen)" ||
        fail "loop: the picture changed only $changes time(s) (saw:$seen)"
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    end_play "Esc stops the looping animation"
}

# 2. Once: the animation ends by itself (three frames of 20 retraces: under a second).
start_play once && end_play "played once, the player ends by itself"

# 3. Closing the window stops it.
start_play close --loop && {
    "$closer" "$window"
    end_play "closing the window stops the player"
}

finish

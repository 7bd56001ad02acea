#!/bin/bash
# The Win32 backend's window under wine and Xvfb:
#   tests/win32/window_wine_check.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
#
# Starts its own Xvfb and a throwaway wine prefix, and runs the Windows build's korvex-demo.exe
# on the win32 backend from an empty scratch folder:
# (with the sprite sheet copied there):
#   1. the window opens at 960x720 with the program's name as its title and shows the demo's
#      frame: the window's picture, sampled back to 320x200, is the screen F12 saved then
#      (korvex-shot-0001.bmp), pixel for pixel but for a few on edges where rows are doubled,
#      each colour within 2% (the BMP keeps a register's 6 bits shifted up, v << 2, the window
#      shows the nearest 8-bit level, (v * 255 + 31) / 63: up to 3 apart);
#   2. F11 makes it cover the screen (1600x1200, the picture filling it) and F11 again gives
#      the window back;
#   3. real key events from xdotool: cursor right and up (grey keys), 2 for the 3-way pattern,
#      Ctrl to fire, then a click of the left button over the picture fires too, and Esc ends it
#      with status 0. The Linux build's korvex-demo-shot-check then finds the ship moved,
#      bullets, the angles' read-outs and the pattern line in the screen it left (--screenshot).
# Then the Windows suite's audio and controller tests run on their own under wine, with ALSA's
# null device as wine's sound output, so that the waveOut path runs rather than being skipped.
# Nothing but wine's own lines may be on the demo's stderr; no wineserver is left running.
#
# Needs: Xvfb, xdotool, import/convert/compare (imagemagick), wine.
set -u

windows=${1:?usage: window_wine_check.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR}
linux=${2:?usage: window_wine_check.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR}
windows=$(cd "$windows" && pwd) || exit 2
linux=$(cd "$linux" && pwd) || exit 2
root=$(cd "$(dirname "$0")/../.." && pwd)
unset KORVEX_ASPECT KORVEX_SCALE KORVEX_FULLSCREEN KORVEX_MOUSE KORVEX_PLATFORM
demo=$windows/korvex-demo.exe
tests=$windows/tests/korvex-tests.exe
checker=$linux/tests/korvex-demo-shot-check
check=window_wine_check
. "$root/tests/sdl/xvfb_common.sh"
need_tools Xvfb xdotool import convert compare wine wineserver
for exe in "$demo" "$checker"; do
    [ -f "$exe" ] || skip "$exe is missing"
done

# HOME only for ALSA's configuration (wine's prefix is WINEPREFIX, wine_xvfb.sh's own).
export HOME="$work/home"
mkdir -p "$HOME" "$work/run"
# The sprite sheet from the current folder, as the demo takes it first.
cp "$root/demo/sprite.bmp" "$work/run/"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
. "$root/tests/win32/wine_xvfb.sh"
wine_on_xvfb

# Wine's own lines (its start, its sound driver) are not the program's.
program_lines() { grep -vE '^(wine|ALSA lib|[0-9a-f]{4}:(err|fixme|warn):)' "$1"; }

(cd "$work/run" && exec wine "$demo" --screenshot last.bmp >"$work/demo.out" 2>"$work/demo.err") &
demo_pid=$!
pids+=($demo_pid)
# Up to 60 s (wine starts slowly on a loaded machine), unless the demo ends first.
window=
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^korvex-demo$' 2>/dev/null | head -1)
    [ -n "$window" ] || ! kill -0 "$demo_pid" 2>/dev/null && break
    sleep 0.2
done
if [ -z "$window" ]; then
    fail "no window named korvex-demo"
    cat "$work/demo.err"
    finish
fi
pass "a window named korvex-demo"
geometry() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }
[ "$(geometry)" = 960x720 ] && pass "960x720 (320x240 at scale 3)" || fail "the window is $(geometry)"
xdotool mousemove 1590 1190 # the host's pointer off the window, out of the picture
xdotool windowfocus --sync "$window" 2>/dev/null

# 1. The picture: wait for the help text, then F12 and a capture of the same still screen.
shown=0
for _ in $(seq 50); do
    timeout 10 import -window "$window" "$work/frame.png" 2>/dev/null &&
        [ "$(convert "$work/frame.png" -format '%[fx:maxima>0]' info: 2>/dev/null)" = 1 ] &&
        { shown=1; break; }
    sleep 0.2
done
[ $shown = 1 ] && pass "the window shows a frame" || fail "the window stayed black"
xdotool key F12
for _ in $(seq 50); do
    [ -s "$work/run/korvex-shot-0001.bmp" ] && break
    sleep 0.1
done
sleep 0.3
timeout 10 import -window "$window" "$work/frame.png" 2>/dev/null
if [ -s "$work/run/korvex-shot-0001.bmp" ]; then
    convert "$work/frame.png" -sample '320x200!' "$work/sampled.png"
    differing=$(compare -metric AE -fuzz 2% "$work/sampled.png" "$work/run/korvex-shot-0001.bmp" null: 2>&1)
    colours=$(convert "$work/sampled.png" -unique-colors -format '%w' info:)
    if [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le 320 ] && [ "$colours" -ge 4 ]; then
        pass "the window shows the demo's screen ($differing of 64000 pixels differ, $colours colours)"
    else
        fail "the window's picture is not the demo's screen: $differing of 64000 pixels differ, $colours colours"
    fi
else
    fail "F12 saved no screenshot: $(cat "$work/demo.out")"
fi

# 2. Fullscreen and back.
xdotool key F11
for _ in $(seq 30); do [ "$(geometry)" = 1600x1200 ] && break; sleep 0.1; done
[ "$(geometry)" = 1600x1200 ] && pass "F11: the whole screen" || fail "F11: the window is $(geometry)"
sleep 0.3
timeout 10 import -window "$window" "$work/full.png" 2>/dev/null
convert "$work/full.png" -sample '320x200!' "$work/full-sampled.png"
differing=$(compare -metric AE -fuzz 2% "$work/full-sampled.png" "$work/run/korvex-shot-0001.bmp" null: 2>&1)
[[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le 320 ] &&
    pass "fullscreen shows the same screen ($differing pixels differ)" ||
    fail "fullscreen picture: $differing of 64000 pixels differ"
xdotool key F11
for _ in $(seq 30); do [ "$(geometry)" = 960x720 ] && break; sleep 0.1; done
[ "$(geometry)" = 960x720 ] && pass "F11 again: the window as it was" || fail "F11 again: $(geometry)"

# 3. Keys and the mouse, then Esc.
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
    sleep 0.2
}
xdotool windowfocus --sync "$window" 2>/dev/null
hold Right 0.3
hold Up 0.25
hold 2 0.2
hold Control_L 0.2
xdotool mousemove --window "$window" 480 360
sleep 0.2
xdotool click 1
sleep 0.2
xdotool key Escape
wait_status "$demo_pid"
[ "$status" = 0 ] && pass "Esc ends the demo with status 0" || fail "the demo's status: $status"
if program_lines "$work/demo.err" >/dev/null; then
    fail "the demo wrote to stderr:"
    program_lines "$work/demo.err"
fi
if "$checker" "$work/run/last.bmp" "$root/demo/sprite.bmp" --moved \
    --pattern-line " 2 : 3-way      " >"$work/shot.check" 2>&1; then
    pass "the screen after the last frame:"
else
    fail "the screen after the last frame:"
fi
sed 's/^/      /' "$work/shot.check"

# The devices' threads under wine, with a sound device to pull.
if [ -f "$tests" ]; then
    if (cd "$windows/tests" && wine "$tests" --gtest_filter='Win32Audio.*:Win32Controllers.*' \
        >"$work/devices.out" 2>&1) && grep -q '^\[  PASSED  \] 2 tests' "$work/devices.out" &&
        ! grep -q SKIPPED "$work/devices.out"; then
        pass "waveOut (ALSA's null device) and the controllers' thread: $(grep -c '^\[       OK \]' "$work/devices.out") tests"
    else
        fail "the devices' tests under wine:"
        sed 's/^/      /' "$work/devices.out"
    fi
fi

finish

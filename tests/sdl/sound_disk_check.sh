#!/usr/bin/env bash
# The sound card through a real SDL audio driver: SDL's disk driver writes what the device got
# to a file. The same program runs on the SDL backend and headless; what reached the device must
# be what the card played, and the sound in it what the headless card played.
#   tests/sdl/sound_disk_check.sh BUILD_DIR [SECONDS]
set -uo pipefail
check=sound_disk_check
build=${1:-build}
seconds=${2:-1}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_common.sh"
exe=$build/tests/korvex-sound-check
need_programs "$exe"
need_tools python3

run() { # platform, output, extra arguments
    local platform=$1 out=$2
    shift 2
    KORVEX_PLATFORM=$platform SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw" \
        KORVEX_SOUND_CAPTURE="$out.wav" "$exe" "$out" "$seconds" "$@" >"$out.txt" 2>"$out.err"
}

compare() { # what, take file (SDL), take file (headless), device file or "", card and device rates
    PYTHONPATH="$here" python3 - "$@" <<'PY'
import sys
import sound_analysis as sa
what, sdl, headless, device, rate, device_rate = sys.argv[1:7]
def sound(b):
    i = 0
    while i < len(b) and b[i] == 128: i += 1
    return b[i:i + 2999]
s, h = open(sdl, 'rb').read(), open(headless, 'rb').read()
problems = []
if device:
    # The device also plays silence before the card starts and while it is stopped; from the
    # card's start on it holds the card's samples at its own rate.
    d = sa.device_samples(device)
    if sa.find_start(d, list(s), int(rate), int(device_rate)) is None:
        problems.append("the device did not get what the card played")
if len(sound(s)) != 2999 or sound(s) != sound(h): problems.append("the sound differs from headless")
# The capture file, written by its own thread under a device, holds what the take holds.
wav = open(sdl + ".wav", 'rb').read()
if wav[44:] != s or int.from_bytes(wav[40:44], 'little') != len(s):
    problems.append(f"the capture file holds {len(wav) - 44} samples, not the {len(s)} played")
print("; ".join(problems))
sys.exit(1 if problems else 0)
PY
}

run headless "$work/headless.raw" || fail "the headless run: $(cat "$work/headless.raw.err")"
for mode in quiet busy; do
    rm -f "$work/device.raw"
    args=()
    [ "$mode" = busy ] && args=(--busy)
    if ! run sdl "$work/sdl-$mode.raw" "${args[@]}"; then
        fail "$mode: the SDL run: $(cat "$work/sdl-$mode.raw.err")"
        continue
    fi
    if grep -q "no sound" "$work/sdl-$mode.raw.err"; then
        fail "$mode: no audio device: $(cat "$work/sdl-$mode.raw.err")"
        continue
    fi
    rates=$(sed -n 's/^\(device_\)\{0,1\}rate //p' "$work/sdl-$mode.raw.txt" | tr '\n' ' ')
    # shellcheck disable=SC2086 # the two rates
    if why=$(compare "$mode" "$work/sdl-$mode.raw" "$work/headless.raw" "$work/device.raw" $rates); then
        pass "$mode: the device got the card's output, the capture file holds it, and the sound is the headless one ($(tr '\n' ' ' <"$work/sdl-$mode.raw.txt"))"
    else
        fail "$mode: $why"
    fi
done
finish

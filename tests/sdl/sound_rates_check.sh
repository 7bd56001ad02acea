#!/usr/bin/env bash
# The mixing rate changed between lib_init / lib_close cycles while SDL's audio plays (the disk
# driver writes what the device got): every cycle sounds, 20 changes of rate and more, and the
# tone in it has the card's pitch, whatever the device's rate. Under ThreadSanitizer this is also
# the check that loads racing the mixer are ordered.
#   tests/sdl/sound_rates_check.sh BUILD_DIR [CYCLES] [SECONDS]
set -uo pipefail
check=sound_rates_check
build=${1:-build}
cycles=${2:-21}
seconds=${3:-0.3}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_common.sh"
exe=$build/tests/korvex-sound-rates
need_programs "$exe"
need_tools python3

# Game controllers off: SDL's joystick thread leaves allocations behind at exit, which the
# leak checker of the ASan run would report against this check.
if ! KORVEX_PLATFORM=sdl KORVEX_CONTROLLERS=off SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/device.raw" \
    "$exe" "$work" "$cycles" "$seconds" >"$work/out.txt" 2>"$work/err.txt"; then
    fail "the program: $(cat "$work/err.txt")"
    finish
fi
grep -q "no sound" "$work/err.txt" && fail "no audio device: $(cat "$work/err.txt")"

PYTHONPATH="$here" python3 - "$work/out.txt" "$work/device.raw" "$seconds" <<'PY'
import sys
import sound_analysis as sa
out, device, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
lines = [l.split() for l in open(out)]
cycles = [(int(l[3]), int(l[5])) for l in lines if l[0] == 'cycle']
rate = next(int(l[1]) for l in lines if l[0] == 'device_rate')
d = sa.device_samples(device)
runs = sa.sounding_runs(d, rate)
failed = 0
def say(ok, text):
    global failed
    print(("ok:   " if ok else "FAIL: ") + text)
    failed += not ok
say(len(runs) == len(cycles),
    f"{len(runs)} runs of sound in the device's output for {len(cycles)} cycles "
    f"({len(cycles) - 1} changes of rate), device at {rate} a second")
for (mixing, card), (begin, end) in zip(cycles, runs):
    length = (end - begin) / rate
    edge = rate // 100 # the loads' ticks and the start aside: the tone's middle
    f = sa.tone_frequency(d[begin + edge:end - edge], rate)
    # The voice steps by 440 periods a second at the mixing rate asked for, and the card plays
    # at its time constant's rate: the tone is 440 * card / mixing, headless as here.
    want = 440.0 * card / mixing
    say(abs(f - want) <= want * 0.001 and length >= seconds * 0.5,
        f"mixing {mixing} (card {card}): {length:.2f} s of sound, tone {f:.2f} Hz "
        f"(the card's {want:.2f}; {f - 440:+.2f} Hz from 440)")
sys.exit(1 if failed else 0)
PY
status=$?
[ $status -eq 0 ] || failures=$((failures + 1))
echo "device: $(tail -n 5 "$work/out.txt" | tr '\n' ' ')"

# korvex sound --stats reads the same counters: a second of a tone through the disk driver.
tool=$build/tools/korvex
if [ -x "$tool" ] && command -v sox >/dev/null; then
    sox -n -r 11025 -b 8 -e unsigned -c 1 "$work/tone.wav" synth 1 sine 440
    KORVEX_PLATFORM=sdl SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
        "$tool" sound "$work/tone.wav" --stats >"$work/stats.txt" 2>"$work/stats.err"
    callbacks=$(sed -n 's/^callbacks: //p' "$work/stats.txt")
    # A second at 48,000 a second comes in more than 10 callbacks of up to 4,096 samples.
    if [ "${callbacks:-0}" -gt 10 ] && grep -q "^underruns: " "$work/stats.txt"; then
        pass "korvex sound --stats: $(tr '\n' ' ' <"$work/stats.txt")"
    else
        fail "korvex sound --stats: $(cat "$work/stats.txt" "$work/stats.err")"
    fi
fi
finish

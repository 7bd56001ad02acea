#!/usr/bin/env bash
# The windowed demo's cost against a plain SDL2 program showing the same 320x200 frames at
# 70.086 Hz (plain_sdl_present.c), side by side on one core under Xvfb, and the frame-interval
# jitter of a frame-paced Korvex program (korvex-pacing-probe: the demo's retrace_wait loop) next
# to the plain program's, with the CPU of both again: the probe's picture changes every frame, as
# the plain program's does, while the demo's, left alone, stands still (and the window draws a
# picture that did not change only once). A measurement, not a test: it passes whatever the
# figures.
#
#   bench/window/window_cpu_bench.sh [BUILD] [SECONDS]     (default build, 10 s)
#
# KORVEX_BENCH_CORES=A[,B] pins both programs to core A (and Xvfb to core B); by default both
# programs share the last core and Xvfb runs anywhere.
#
# CPU is user + system time of every thread of each process over the same SECONDS, after a
# second and a half for start-up (the GL driver's loading is not the frame loop's cost).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
seconds="${2:-10}"
demo="$build/korvex-demo"
probe="$build/tests/korvex-pacing-probe"
for exe in "$demo" "$probe"; do
    [ -x "$exe" ] || { echo "window_cpu_bench: $exe is missing (build with SDL2)"; exit 1; }
done
for tool in Xvfb taskset cc pkg-config; do
    command -v $tool >/dev/null || { echo "window_cpu_bench: $tool is not installed"; exit 1; }
done

work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

cc -O2 -std=c11 "$here/plain_sdl_present.c" -o "$work/plain" $(pkg-config --cflags --libs sdl2)

cores="${KORVEX_BENCH_CORES:-$(($(nproc) - 1))}"
core="${cores%%,*}"
xvfb=()
[ "$cores" != "$core" ] && xvfb=(taskset -c "${cores#*,}")
"${xvfb[@]}" Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export KORVEX_PLATFORM=sdl KORVEX_SOUND=off SDL_AUDIODRIVER=dummy

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Each thread's name and user + system ticks (fields after the parenthesised name).
thread_ticks() {
    for t in /proc/$1/task/*; do
        [ -r "$t/stat" ] || continue
        printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" \
            "$(sed 's/.*) //' "$t/stat" | awk '{print $12 + $13}')"
    done 2>/dev/null
}

echo "== CPU over ${seconds} s, both on core $core (Xvfb: ${cores#*,})"
frames=$(((seconds + 4) * 71))
taskset -c $core "$demo" --frames $frames >/dev/null 2>"$work/demo.err" &
demo_pid=$!
pids+=($demo_pid)
taskset -c $core "$work/plain" $((seconds + 4)) >/dev/null &
plain_pid=$!
pids+=($plain_pid)
sleep 1.5
d0=$(cpu_ticks $demo_pid) p0=$(cpu_ticks $plain_pid)
thread_ticks $demo_pid >"$work/threads0"
sleep "$seconds"
d1=$(cpu_ticks $demo_pid) p1=$(cpu_ticks $plain_pid)
thread_ticks $demo_pid >"$work/threads1"
wait $demo_pid $plain_pid || true
hz=$(getconf CLK_TCK)
awk -v d=$((d1 - d0)) -v p=$((p1 - p0)) -v hz="$hz" -v s="$seconds" 'BEGIN {
    printf "korvex-demo         %.1f %% of a core\n", 100 * d / hz / s
    printf "plain SDL2 program  %.1f %% of a core\n", 100 * p / hz / s
    printf "ratio               %.2fx (goal <= 1.15x)\n", (p > 0 ? d / p : 0) }'
echo "   korvex-demo by thread:"
awk -v hz="$hz" -v s="$seconds" 'NR == FNR { t0[$1] = $3; next }
    { printf "   %-16s %5.1f %%\n", $2, 100 * ($3 - t0[$1]) / hz / s }' \
    "$work/threads0" "$work/threads1"

echo "== frame intervals over ${seconds} s, side by side on core $core"
taskset -c $core "$probe" "$seconds" >"$work/probe.out" 2>&1 &
probe_pid=$!
pids+=($probe_pid)
taskset -c $core "$work/plain" "$seconds" >"$work/plain.out" &
plain_pid=$!
pids+=($plain_pid)
sleep 1.5
r0=$(cpu_ticks $probe_pid) p0=$(cpu_ticks $plain_pid)
thread_ticks $probe_pid >"$work/threads0"
span=$((seconds > 3 ? seconds - 2 : 1))
sleep $span
r1=$(cpu_ticks $probe_pid) p1=$(cpu_ticks $plain_pid)
thread_ticks $probe_pid >"$work/threads1"
wait $probe_pid $plain_pid || true
awk -v d=$((r1 - r0)) -v p=$((p1 - p0)) -v hz="$hz" -v s="$span" 'BEGIN {
    printf "CPU over %d s: probe %.1f %%, plain %.1f %% of a core, ratio %.2fx\n", s,
        100 * d / hz / s, 100 * p / hz / s, (p > 0 ? d / p : 0) }'
echo "   korvex-pacing-probe by thread:"
awk -v hz="$hz" -v s="$span" 'NR == FNR { t0[$1] = $3; next }
    { printf "   %-16s %5.1f %%\n", $2, 100 * ($3 - t0[$1]) / hz / s }' \
    "$work/threads0" "$work/threads1"
grep -E "^(frames|interval|retraces missed)" "$work/probe.out" | sed 's/^/korvex  /'
sort -n "$work/plain.out" | awk '{ v[NR] = $1 } END {
    printf "plain   interval ms         median %.3f  99%% %.3f  worst %.3f  (%d frames)\n",
        v[int((NR - 1) * 0.5) + 1], v[int((NR - 1) * 0.99) + 1], v[NR], NR }'

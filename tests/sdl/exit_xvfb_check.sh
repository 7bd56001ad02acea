#!/bin/bash
# Ending a program, every way, under the SDL backend on a real X server (and without one):
#   tests/sdl/exit_xvfb_check.sh BUILD_DIR [RUNS]
#
# 1. Ends at frames 0, 1, 2 and 5 by returning from main and by exit(), each with and without
#    lib_close, and by exit() from another thread, RUNS times each (default 4): every run must
#    end by itself with the program's own status (no signal, no hang, nothing on stderr but the
#    library's lines).
# 2. SIGINT and SIGTERM in a frame loop, in key_wait and in a sound wait: status 128 + the
#    signal; with a close handler, the handler is called and the program ends as it chooses.
# 3. The display going away (xdotool windowkill): one line, status 1; with a close handler, the
#    handler first.
# 4. No display: korvex-demo and the examples end with status 1 and one line naming DISPLAY and
#    KORVEX_PLATFORM=headless; the library alone runs on, says so once, and ends on SIGTERM.
#    Headless, a signal ends a frame loop too.
set -u

build=${1:?usage: exit_xvfb_check.sh BUILD_DIR [RUNS]}
runs=${2:-4}
program=$build/tests/korvex-exit-check
check=exit_xvfb_check
. "$(dirname "$0")/xvfb_common.sh"
need_tools Xvfb xdotool
need_programs "$program" "$build/korvex-demo" "$build/examples/korvex-first"
start_xvfb
export KORVEX_PLATFORM=sdl SDL_AUDIODRIVER=dummy

# stderr may hold the library's own lines ("korvex: ...") and nothing else.
stray_stderr() { grep -v '^korvex: ' "$1" | head -3; }

# ---- 1. endings at early frames ----
declare -A expected=([return]=4 [return-open]=5 [exit]=6 [exit-open]=7 [thread-exit]=8)
total=0
bad=0
for frames in 0 1 2 5; do
    for how in return return-open exit exit-open thread-exit; do
        for _ in $(seq "$runs"); do
            total=$((total + 1))
            "$program" "$how" "$frames" >/dev/null 2>"$work/err" &
            pid=$!
            wait_status "$pid"
            stray=$(stray_stderr "$work/err")
            if [ "$status" != "${expected[$how]}" ] || [ -n "$stray" ]; then
                bad=$((bad + 1))
                [ "$status" = timeout ] && kill -9 "$pid" 2>/dev/null
                fail "$how at frame $frames: status $status, expected ${expected[$how]} ${stray:+(stderr: $stray)}"
            fi
        done
    done
done
[ "$bad" = 0 ] && pass "$total endings at frames 0, 1, 2 and 5 (return, exit, each with and without lib_close, exit from a thread), each with its own status"

# Starts the check program with the given arguments and waits for its "waiting" line.
# (A shell without job control starts background programs with SIGINT ignored: put it back.)
start_waiting() {
    env --default-signal=INT "$program" "$@" >"$work/out" 2>"$work/err" &
    pid=$!
    pids+=($pid)
    for _ in $(seq 100); do
        grep -q '^waiting$' "$work/out" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# ---- 2. signals in every wait ----
head -c 4000 /dev/urandom >"$work/noise.raw"
for how in retrace key sound; do
    for sig in INT TERM; do
        want=$((128 + $(kill -l "$sig")))
        args=("$how" 2)
        [ "$how" = sound ] && args+=(--sound "$work/noise.raw")
        if ! start_waiting "${args[@]}"; then
            fail "$how: the program did not start waiting ($(head -c 200 "$work/err"))"
            continue
        fi
        sleep 0.3
        kill -"$sig" "$pid"
        wait_status "$pid"
        [ "$status" = timeout ] && kill -9 "$pid"
        [ "$status" = "$want" ] && pass "SIG$sig in $how: status $want" ||
            fail "SIG$sig in $how: status $status, expected $want"
        # With a close handler the signal is a close request.
        start_waiting "${args[@]}" --close-handler || { fail "$how: did not start"; continue; }
        sleep 0.3
        kill -"$sig" "$pid"
        wait_status "$pid"
        [ "$status" = timeout ] && kill -9 "$pid"
        if [ "$status" = 9 ] && grep -q '^close request$' "$work/out"; then
            pass "SIG$sig in $how with a close handler: the handler took it"
        else
            fail "SIG$sig in $how with a close handler: status $status, output $(tr '\n' ' ' <"$work/out")"
        fi
    done
done

# ---- 3. the display going away ----
for handler in "" --close-handler; do
    start_waiting retrace 2 $handler || { fail "display loss: did not start"; continue; }
    window=$(xdotool search --sync --name '^korvex-exit-check$' | head -1)
    xdotool windowkill "$window"
    wait_status "$pid"
    [ "$status" = timeout ] && kill -9 "$pid"
    lines=$(grep -c 'display went away' "$work/err")
    if [ -z "$handler" ]; then
        [ "$status" = 1 ] && [ "$lines" = 1 ] && pass "display lost: one line, status 1" ||
            fail "display lost: status $status, $lines line(s): $(head -c 300 "$work/err")"
    else
        [ "$status" = 9 ] && [ "$lines" = 1 ] && grep -q '^close request$' "$work/out" &&
            pass "display lost with a close handler: the handler took it" ||
            fail "display lost with a close handler: status $status: $(head -c 300 "$work/err")"
    fi
done

# ---- 4. no display ----
(
    unset DISPLAY WAYLAND_DISPLAY
    for exe in "$build/korvex-demo" "$build/examples/korvex-first"; do
        "$exe" --frames 5 >/dev/null 2>"$work/nodisplay.err" &
        p=$!
        wait_status "$p"
        n=$(wc -l <"$work/nodisplay.err")
        if [ "$status" = 1 ] && [ "$n" = 1 ] && grep -q 'DISPLAY' "$work/nodisplay.err" &&
            grep -q 'KORVEX_PLATFORM=headless' "$work/nodisplay.err"; then
            pass "no display: $(basename "$exe") ends with status 1 and one line naming both ways out"
        else
            fail "no display: $(basename "$exe"): status $status, $n line(s): $(head -c 300 "$work/nodisplay.err")"
        fi
    done
    start_waiting retrace 2 || fail "no display: the library did not run on"
    sleep 0.3
    kill -TERM "$pid"
    wait_status "$pid"
    n=$(grep -c 'no window' "$work/err")
    [ "$status" = 143 ] && [ "$n" = 1 ] &&
        pass "no display: the library runs on, says so once, and ends on SIGTERM" ||
        fail "no display: status $status, $n line(s) saying so"
    KORVEX_PLATFORM=headless start_waiting retrace 2 || fail "headless: did not start"
    sleep 0.2
    kill -INT "$pid"
    wait_status "$pid"
    [ "$status" = 130 ] && pass "headless: SIGINT ends a frame loop with status 130" ||
        fail "headless: SIGINT: status $status"
    exit "$failures"
)
failures=$((failures + $?))

echo "$check: $total + 19 runs"
finish

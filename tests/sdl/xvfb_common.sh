# What the Xvfb checks share; sourced after setting `check` to the script's name.
#
#   need_tools TOOL...       each must be on PATH (skipped otherwise)
#   need_programs EXE...     each must be built (skipped otherwise)
#   start_xvfb               an X server on a free display, DISPLAY exported
#   fail TEXT / pass TEXT    one line per check; failures are counted
#   wait_status PID          waits up to 10 s for the program to end; sets $status to its exit
#                            status, or to "timeout"
#   finish                   the summary line and the exit status
# $work is a scratch folder removed at exit, with every pid in $pids ended.

# Exit 2 means skipped (ctest's SKIP_RETURN_CODE); where the checks must run, set
# XVFB_CHECKS_REQUIRED=1 and a missing piece fails instead.
skip() {
    echo "$check: skipped: $*"
    [ "${XVFB_CHECKS_REQUIRED:-0}" = 1 ] && exit 1
    exit 2
}

need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
}

need_programs() {
    for exe in "$@"; do
        [ -x "$exe" ] || skip "$exe is missing (build with -DKORVEX_SDL=ON)"
    done
}

work=$(mktemp -d)
failures=0
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok:   $*"; }

# Sets the caller's `status` (a `local status` in the calling function is the one set).
wait_status() {
    status=timeout
    for _ in $(seq 100); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            status=$?
            return 0
        fi
        sleep 0.1
    done
}

# Xvfb picks a free display itself and writes its number to fd 3.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "$check: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=":$(cat "$work/display")"
    for _ in $(seq 100); do
        xdotool getmouselocation >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "$check: Xvfb does not answer"
    exit 1
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$check: $failures check(s) failed"
        exit 1
    fi
    echo "$check: all checks passed"
}

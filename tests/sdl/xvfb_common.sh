# What the Xvfb checks share; sourced after setting `check` to the script's name.
#
#   need_tools TOOL...       each must be on PATH (skipped otherwise)
#   need_programs EXE...     each must be built (skipped otherwise)
#   start_xvfb               an X server on a free display, DISPLAY exported
#   fail TEXT / pass TEXT    one line per check; failures are counted
#   wait_status PID          waits up to 10 s for the program to end; sets $status to its exit
#                            status, or to "timeout"
#   find_window RUN PATTERN  waits up to 20 s for a viewable window whose name matches PATTERN
#                            and sets $window; fails RUN (showing $work/RUN.err) otherwise
#   wait_frame RUN           focuses $window and waits up to 10 s for it to show anything but
#                            black; fails RUN otherwise
#   ends_cleanly PID ERR TEXT  waits for PID as wait_status does: passes TEXT on status 0, fails
#                            on any other (a program still running is killed), and fails when
#                            the file ERR is not empty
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

find_window() {
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "$2" | head -1)
    [ -n "$window" ] && return 0
    fail "$1: no window named $2"
    cat "$work/$1.err"
    return 1
}

# A window opened hidden (at a mode switch) is black until the program's first frame.
wait_frame() {
    xdotool windowfocus --sync "$window"
    for _ in $(seq 50); do
        import -window "$window" "$work/frame.png" 2>/dev/null &&
            [ "$(convert "$work/frame.png" -format '%[fx:maxima>0]' info: 2>/dev/null)" = 1 ] &&
            return 0
        sleep 0.2
    done
    fail "$1: the window showed no frame (window $window)"
    cat "$work/$1.err"
    return 1
}

ends_cleanly() {
    local status
    wait_status "$1"
    # A program left running would answer the next check's search for its window.
    [ "$status" = timeout ] && kill -9 "$1" 2>/dev/null && wait "$1" 2>/dev/null
    [ "$status" = 0 ] && pass "$3 with status 0" || fail "$3: status $status"
    if [ -s "$2" ]; then
        fail "$3: the program wrote to stderr:"
        cat "$2"
    fi
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$check: $failures check(s) failed"
        exit 1
    fi
    echo "$check: all checks passed"
}

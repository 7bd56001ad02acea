#!/bin/bash
# How a Windows program ends when the outside asks it to, under wine (and Xvfb for the window):
#   tests/win32/ending_wine_check.sh WINDOWS_BUILD_DIR
#
# korvex-end-poke starts the Windows build's korvex-exit-check in a console of their own and
# sends it a console control event or a window message once it waits, and reports the whole exit
# status (a shell under wine sees only its low byte):
#   Ctrl+C headless and windowed, in a frame loop and in key_wait: 0xC000013A
#   (STATUS_CONTROL_C_EXIT), or the close handler's request (it ends with 9); a program that
#   takes no request (busy): the line, 0xC000013A after the 3 s grace; a second Ctrl+C: at once;
#   the window destroyed from outside, WM_QUIT to its thread, WM_ENDSESSION: one line "the
#   window went away", status 1, or the close handler's request first.
# Wine sends no Ctrl+Break to a console (GenerateConsoleCtrlEvent fails), nor a console close,
# logoff or shutdown event: those take the same path as Ctrl+C in the handler
# (platform/host/win32/process.cpp), and the grace they wait with is end_request_watch's, tested
# in the suite (platform.ProgramEnd).
# Needs: wine, Xvfb, xdotool.
set -u
windows=${1:?usage: ending_wine_check.sh WINDOWS_BUILD_DIR}
windows=$(cd "$windows" && pwd) || exit 2
root=$(cd "$(dirname "$0")/../.." && pwd)
unset KORVEX_ASPECT KORVEX_SCALE KORVEX_FULLSCREEN KORVEX_MOUSE KORVEX_PLATFORM
poke=$windows/tests/korvex-end-poke.exe
program=$windows/tests/korvex-exit-check.exe
check=ending_wine_check
. "$root/tests/sdl/xvfb_common.sh"
need_tools Xvfb xdotool wine wineserver
for exe in "$poke" "$program"; do
    [ -f "$exe" ] || skip "$exe is missing"
done
# The server and wine's desktop are started with the display, so that windows open.
. "$root/tests/win32/wine_xvfb.sh"
wine_on_xvfb

# case PLATFORM EVENT HOW WANT_STATUS MAX_MS [--close-handler]; WANT_LINE (a grep pattern) in $line
case_() {
    local platform=$1 event=$2 how=$3 want=$4 max_ms=$5
    shift 5
    local what="$event, $how $* ($platform)"
    KORVEX_PLATFORM=$platform timeout 60 wine "$poke" "$event" "$program" "$how" 1 "$@" \
        2>&1 | tr -d '\r' >"$work/out.txt" # wine's console ends lines with CR LF
    local got ms
    got=$(sed -n 's/^status \(0x[0-9A-F]*\) after .*/\1/p' "$work/out.txt")
    ms=$(sed -n 's/^status 0x[0-9A-F]* after \([0-9]*\) ms/\1/p' "$work/out.txt")
    if [ "$got" != "$want" ]; then
        fail "$what: status ${got:-none}, not $want"
        sed 's/^/    /' "$work/out.txt" | head -10
    elif [ -n "$line" ] && ! grep -q "$line" "$work/out.txt"; then
        fail "$what: no line \"$line\""
        sed 's/^/    /' "$work/out.txt" | head -10
    elif [ "$ms" -gt "$max_ms" ]; then
        fail "$what: ended $ms ms after the event (at most $max_ms)"
    else
        pass "$what: $got after $ms ms"
    fi
}

C=0xC000013A
# Windowed, every end takes about 2 s under wine (an Esc's as much): lib_close hides the window,
# and wine's X driver waits 2 s for the hidden window's withdrawal, which no window manager
# confirms under Xvfb ("wait_for_withdrawn_state ... timed out").
line="" case_ headless ctrl-c retrace $C 1000
line="close request" case_ headless ctrl-c retrace 0x00000009 1000 --close-handler
line="did not stop when asked" case_ headless ctrl-c busy $C 4500
line="" case_ headless ctrl-c-twice busy $C 1500
line="" case_ win32 ctrl-c retrace $C 4000
line="close request" case_ win32 ctrl-c key 0x00000009 4000 --close-handler
line="window went away (destroyed" case_ win32 destroy retrace 0x00000001 4000
line="close request" case_ win32 destroy retrace 0x00000009 4000 --close-handler
line="window went away (told to quit" case_ win32 quit key 0x00000001 4000
line="window went away (the session" case_ win32 endsession retrace 0x00000001 4000
line="close request" case_ win32 endsession key 0x00000009 4000 --close-handler
finish

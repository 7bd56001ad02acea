# Sourced by the checks that run Windows programs under wine with windows on Xvfb, after
# tests/sdl/xvfb_common.sh. wine_on_xvfb makes a prefix of its own under $work (made before the
# runs so that its making says nothing on a program's stderr), starts Xvfb, then one wine server
# for the runs, which is ended (and waited for) at exit.
wine_on_xvfb() {
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    trap stop_wine EXIT
    start_xvfb
    wineboot --init >"$work/wineboot.log" 2>&1
    wineserver -p >/dev/null 2>&1
}
stop_wine() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    cleanup
}

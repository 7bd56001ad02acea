# Wine for the Windows build's programs: a prefix of its own under the build folder (made once),
# no debug chatter, and its server ended when the caller is done. Sourced by scripts/windows and
# .ci/run.   wine_start BUILD_DIR ... wine_stop
wine_start() {
    export WINEPREFIX="$1/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # A prefix is made on first use; here once, before parallel runs that would race to make it.
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot --init >/dev/null 2>&1 || true
    fi
    # One server for all the runs that follow, so each run does not start its own.
    wineserver -p >/dev/null 2>&1 || true
}

wine_stop() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

# Wine for the Windows build's programs: a prefix of its own under the build folder (made once),
# no debug chatter, and its server ended when the caller is done. Sourced by scripts/windows and
# .ci/run.   wine_start BUILD_DIR ... wine_stop
wine_start() {
    export WINEPREFIX="$1/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # One server for all the runs that follow, so each run does not start its own.
    wineserver -p >/dev/null 2>&1 || true
    # The prefix is made (first use) and wine's own services started here, once: started by a
    # later run they would hold that run's output pipe open after it ends (ctest would wait).
    wineboot --init </dev/null >/dev/null 2>&1 || true
}

wine_stop() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

#!/bin/bash
# Runs a Windows build's program under wine during the build (Starfall's assets are made by
# programs the build makes):  wine_run.sh BUILD_DIR PROGRAM ARGS...
# The build's own prefix (scripts/wine_env.sh's), its DLLs found beside the build's root. The
# server and wine's services are started here with no output of ours, so that none of them
# holds the build tool's pipe open after the program ends; the server stays 10 s after its last
# program, for the next command.
build=${1:?usage: wine_run.sh BUILD_DIR PROGRAM ARGS...}
shift
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPATH="Z:$build"
wineserver -p10 </dev/null >/dev/null 2>&1
wineboot --init </dev/null >/dev/null 2>&1
exec wine "$@"

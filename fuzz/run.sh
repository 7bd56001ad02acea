#!/usr/bin/env bash
# Builds the image_load fuzz target with clang and runs it for SECONDS (default 60).
#   fuzz/run.sh [SECONDS] [BUILD_DIR]
# The corpus grows in BUILD_DIR/corpus; the test pictures in tests/data are its seeds. A crash
# leaves its input in BUILD_DIR/artifacts, the report in BUILD_DIR/fuzz.log, and the script
# fails. Needs clang with its libFuzzer runtime (Debian clang, libclang-rt-dev).
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../build-fuzz}
mkdir -p "$build/corpus" "$build/artifacts"
# Every input is written to a scratch file and loaded: keep those in memory when possible.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ]; then export TMPDIR=/dev/shm; fi
log=$build/build.log
if ! { CXX=${CXX:-clang++} cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  ninja -C "$build" image_load_fuzz; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
cd "$build"
status=0
./image_load_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
  "$build/corpus" "$here/../tests/data" >"$build/fuzz.log" 2>&1 || status=$?
# The closing statistics, or the whole report of what went wrong.
if [ "$status" -eq 0 ]; then tail -n 8 "$build/fuzz.log"; else cat "$build/fuzz.log"; fi
exit "$status"

#!/usr/bin/env bash
# Builds the image_load fuzz target with clang and runs it for SECONDS (default 60).
#   fuzz/run.sh [SECONDS] [BUILD_DIR]
# The corpus grows in BUILD_DIR/corpus; the test pictures in tests/data are its seeds. A crash
# leaves its input in BUILD_DIR/artifacts and the script fails.
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../build-fuzz}
mkdir -p "$build/corpus" "$build/artifacts"
log=$build/build.log
if ! { CXX=${CXX:-clang++} cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  ninja -C "$build" image_load_fuzz; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
cd "$build"
./image_load_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
  "$build/corpus" "$here/../tests/data" 2>&1 | tail -n 25

#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60).
#   fuzz/run.sh [SECONDS] [BUILD_DIR] [TARGET...]
# Targets (all by default): image_load_fuzz, seeded with the test pictures in tests/data;
# fli_fuzz, seeded with the animations in fuzz/seeds/fli. Each target's corpus grows in
# BUILD_DIR/corpus/TARGET. A crash leaves its input in BUILD_DIR/artifacts, the report in
# BUILD_DIR/TARGET.log, and the script fails. Needs clang with its libFuzzer runtime (Debian
# clang, libclang-rt-dev).
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../build-fuzz}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(image_load_fuzz fli_fuzz)
mkdir -p "$build/artifacts"
build=$(cd "$build" && pwd)
# Every input is written to a scratch file and loaded: keep those in memory when possible.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ]; then export TMPDIR=/dev/shm; fi
log=$build/build.log
if ! { CXX=${CXX:-clang++} cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  ninja -C "$build" "${targets[@]}"; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
seeds() {
  case $1 in
  image_load_fuzz) echo "$here/../tests/data" ;;
  fli_fuzz) echo "$here/seeds/fli" ;;
  esac
}
# Options for one target: the animations' COPY frames need inputs above 64 KB.
options() {
  case $1 in
  fli_fuzz) echo "-max_len=140000" ;;
  esac
}
cd "$build"
status=0
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target"
  echo "== $target for ${seconds}s"
  # shellcheck disable=SC2046
  ./"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 $(options "$target") \
    -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
    "$build/corpus/$target" "$(seeds "$target")" >"$build/$target.log" 2>&1 || status=$?
  # The closing statistics, or the whole report of what went wrong.
  if [ "$status" -eq 0 ]; then tail -n 8 "$build/$target.log"; else
    cat "$build/$target.log"
    exit "$status"
  fi
done

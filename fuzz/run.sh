#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60), at most JOBS
# (default 3) at once:
#   fuzz/run.sh [SECONDS] [BUILD_DIR] [TARGET...]
# The targets are the lines of fuzz/targets.txt (all of them unless some are named). Each
# grows its corpus in BUILD_DIR/corpus/TARGET, seeded from its folders; a crash leaves its
# input in BUILD_DIR/artifacts/TARGET and the report in BUILD_DIR/TARGET.log, and the script
# fails. Needs clang with its libFuzzer runtime (Debian clang, libclang-rt-dev).
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${2:-$root/build-fuzz}
shift $(($# < 2 ? $# : 2))
jobs=${JOBS:-3}
mkdir -p "$build"
build=$(cd "$build" && pwd)
# Inputs are written to scratch files and loaded: keep those in memory when possible.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ]; then export TMPDIR=/dev/shm; fi

declare -A seeds
names=()
while read -r name rest; do
  case "$name" in '' | '#'*) continue ;; esac
  names+=("$name")
  seeds[$name]=$rest
done <"$here/targets.txt"
if [ $# -gt 0 ]; then
  for name in "$@"; do
    [ -n "${seeds[$name]+x}" ] || { echo "fuzz/run.sh: no target $name in fuzz/targets.txt" >&2; exit 2; }
  done
  names=("$@")
fi

log=$build/build.log
if ! { CXX=${CXX:-clang++} cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  ninja -C "$build" "${names[@]/%/_fuzz}"; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi

run_one() {
  local name=$1 dirs=()
  mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
  for d in ${seeds[$name]}; do [ "$d" = - ] || dirs+=("$root/$d"); done
  (cd "$build" && "./${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/$name/" -print_final_stats=1 \
    "$build/corpus/$name" "${dirs[@]}" >"$build/$name.log" 2>&1)
}

declare -A pids
status=0
finish() { # waits for the run of $1 and reports it
  local name=$1 rc=0
  wait "${pids[$name]}" || rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "== $name: clean ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$name.log" | grep -o '[0-9]*$') runs)"
  else
    echo "== $name: FAILED (status $rc)"
    cat "$build/$name.log"
    status=1
  fi
}
running=()
for name in "${names[@]}"; do
  if [ ${#running[@]} -ge "$jobs" ]; then
    finish "${running[0]}"
    running=("${running[@]:1}")
  fi
  run_one "$name" &
  pids[$name]=$!
  running+=("$name")
done
for name in "${running[@]}"; do finish "$name"; done
exit "$status"

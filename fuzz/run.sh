#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60).
#   fuzz/run.sh [SECONDS] [BUILD_DIR] [TARGET...]
# Targets (all by default): image_load_fuzz (seeds: the test pictures in tests/data) and
# sound_load_fuzz (seeds: a few WAV files written here). Each corpus grows in
# BUILD_DIR/corpus-TARGET. A crash leaves its input in BUILD_DIR/artifacts, the report in
# BUILD_DIR/TARGET.log, and the script fails. Needs clang with its libFuzzer runtime (Debian
# clang, libclang-rt-dev).
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../build-fuzz}
shift $(($# > 2 ? 2 : $#))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(image_load_fuzz sound_load_fuzz)
mkdir -p "$build/artifacts"
# Every input is written to a scratch file and loaded: keep those in memory when possible.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ]; then export TMPDIR=/dev/shm; fi
log=$build/build.log
if ! { CXX=${CXX:-clang++} cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  ninja -C "$build" "${targets[@]}"; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi

# WAV seeds: plain 8-bit mono, one with a LIST chunk and an 18-byte format chunk, a 16-bit one.
seeds_sound=$build/seeds-sound
mkdir -p "$seeds_sound"
python3 - "$seeds_sound" <<'PY'
import struct, sys
def wav(fmt_extra=b"", bits=8, chunks=b"", n=300, tag=1):
    data = bytes((1 + 7 * i) % 254 + 1 for i in range(n))
    fmt = struct.pack("<HHIIHH", tag, 1, 11025, 11025 * bits // 8, bits // 8, bits) + fmt_extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + chunks
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body
d = sys.argv[1]
open(d + "/plain.wav", "wb").write(wav())
open(d + "/chunks.wav", "wb").write(wav(b"\0\0", chunks=b"LIST" + struct.pack("<I", 5) + b"INFOx\0"))
open(d + "/16bit.wav", "wb").write(wav(bits=16))
PY

cd "$build"
status=0
for target in "${targets[@]}"; do
  seeds=$here/../tests/data
  [ "$target" = sound_load_fuzz ] && seeds=$seeds_sound
  mkdir -p "$build/corpus-$target"
  echo "== $target"
  ./"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
    "$build/corpus-$target" "$seeds" >"$build/$target.log" 2>&1 || status=$?
  # The closing statistics, or the whole report of what went wrong.
  if [ "$status" -eq 0 ]; then tail -n 8 "$build/$target.log"; else cat "$build/$target.log"; break; fi
done
exit "$status"

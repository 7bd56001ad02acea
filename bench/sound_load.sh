#!/usr/bin/env bash
# The audio device under load: korvex-sound-load plays short sounds for SECONDS (60 by default)
# through SDL's audio with every core kept busy (stress-ng when installed, else a busy loop per
# core), once per device buffer size, and reports underruns and the latency from sound_play to
# the first sample handed to the device. KORVEX_SOUND_BUFFER's default comes from this.
#   bench/sound_load.sh BUILD_DIR [SECONDS] [BUFFER...]
# SDL_AUDIODRIVER picks the driver (disk, writing to /dev/null, when unset: no hardware needed).
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
shift $(($# > 2 ? 2 : $#))
buffers=("$@")
[ ${#buffers[@]} -gt 0 ] || buffers=(256 512 1024 2048)
exe=$build/bench/korvex-sound-load
[ -x "$exe" ] || { echo "sound_load: $exe is missing (build with -DKORVEX_BENCH=ON)"; exit 2; }
cores=$(nproc)

load_pids=()
load_start() {
    if command -v stress-ng >/dev/null; then
        stress-ng --cpu "$cores" --timeout 0 --quiet &
        load_pids+=($!)
        load_kind="stress-ng --cpu $cores"
    else
        for _ in $(seq "$cores"); do
            bash -c 'while :; do :; done' &
            load_pids+=($!)
        done
        load_kind="$cores busy loops"
    fi
}
load_stop() {
    for p in "${load_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    load_pids=()
}
trap load_stop EXIT

export KORVEX_PLATFORM=sdl
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-disk}
export SDL_DISKAUDIOFILE=${SDL_DISKAUDIOFILE:-/dev/null}
for buffer in "${buffers[@]}"; do
    load_start
    echo "== buffer $buffer samples, $seconds s, driver $SDL_AUDIODRIVER, load: $load_kind"
    KORVEX_SOUND_BUFFER=$buffer "$exe" "$seconds" 2> >(grep -v "disk i/o audio\|Writing to file" >&2)
    load_stop
done

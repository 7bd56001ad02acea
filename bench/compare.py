#!/usr/bin/env python3
"""Korvex beside its peers: runs the benchmark suite once and prints one Markdown table.

Usage: compare.py BUILD [--repetitions N] [--min-time S] [--cpu N] [--filter REGEX]

Every benchmark is named operation/size/implementation (bench/bench_names.h). The suite runs with
repetitions in random interleaving, so Korvex and its peers share the same moments of a busy
machine; each figure is the median of the repetitions. --cpu pins the run to one processor with
taskset. The table gives, per operation and size: Korvex, the fastest peer (Allegro 4, SDL2) and
the ratio (below 1: Korvex is faster); and the ratio to what bounds the work, where one is timed:
the plain memory move an expanded-memory form stands for (memcpy of 64,000 bytes for the
whole-layer copies, the base-memory block_copy), memcpy of the decoded bytes for the datafile
unpacks, and a row's own `limit` (the mixer's: a plain loop that only steps and sums).
Peers that do other work than Korvex's row are marked, and said how below the table.
Allegro's FLI player needs an X display for its timer: without DISPLAY the suite runs under
xvfb-run when it is installed.
Below the table: how noisy the run was (the median and largest coefficient of variation).
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys

PEERS = ["allegro4", "sdl2"]

# Peers whose figure is not like for like, and how.
UNLIKE = {
    ("sprite_put_scaled", "16", "sdl2"): "SDL scales only where the size changes: at 16 its "
    "row is a plain keyed blit (SDL refuses the scaled blit at the other sizes)",
    ("demo_frame", "full_pool", "allegro4"): "draws the same frame but runs none of the game's "
    "logic (moving, spawning, aiming)",
    ("image_load_bmp", "320x200", "sdl2"): "allocates a new surface per load; Korvex loads into "
    "an existing layer",
    ("image_load_bmp", "320x200", "allegro4"): "allocates a new bitmap per load",
    ("image_load_pcx", "320x200", "allegro4"): "allocates a new bitmap per load",
}


def run(args):
    binary = os.path.join(args.build, "bench", "korvex-bench")
    command = [binary, "--benchmark_format=json",
               f"--benchmark_repetitions={args.repetitions}",
               "--benchmark_enable_random_interleaving=true",
               f"--benchmark_min_time={args.min_time}"]
    if args.filter:
        command.append(f"--benchmark_filter={args.filter}")
    if args.cpu is not None and shutil.which("taskset"):
        command = ["taskset", "-c", str(args.cpu)] + command
    if not os.environ.get("DISPLAY") and shutil.which("xvfb-run"):
        command = ["xvfb-run", "-a"] + command
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return command, json.loads(out)["benchmarks"]


def nanoseconds(b):
    return b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]


def fmt(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    return f"{ns / 1000:.2f} µs" if ns >= 1000 else f"{ns:.0f} ns"


def table(results):
    runs, errors = {}, {}
    for b in results:
        name = b.get("run_name", b["name"])
        parts = name.split("/")
        if len(parts) != 3:
            continue
        key = tuple(parts)
        if b.get("error_occurred"):
            errors[key] = b.get("error_message", "error")
        elif b.get("run_type", "iteration") == "iteration":
            runs.setdefault(key, []).append(nanoseconds(b))
    median = {k: statistics.median(v) for k, v in runs.items()}
    cv = [statistics.pstdev(v) / statistics.mean(v) for v in runs.values() if len(v) > 1]

    memcpy = median.get(("memcpy", "64000", "reference"))
    lines = ["| operation | size | Korvex | fastest peer | Korvex / peer | against its bound |",
             "|---|---|---|---|---|---|"]
    behind, notes, ratios = [], [], {}
    def order(key):
        op, size, _ = key
        return (op, (0, int(size), "") if size.isdigit() else (1, 0, size))

    for (op, size, who) in sorted((k for k in median if k[2] == "korvex"), key=order):
        k = median[(op, size, who)]
        peers = [(median[(op, size, p)], p) for p in PEERS if (op, size, p) in median]
        failed = [p for p in PEERS if (op, size, p) in errors]
        if peers:
            best, name = min(peers)
            mark = ""
            if (op, size, name) in UNLIKE:
                notes.append(f"{op}/{size}/{name}: {UNLIKE[(op, size, name)]}.")
                mark = f" [{len(notes)}]"
            peer, ratio = f"{fmt(best)} ({name}){mark}", f"{k / best:.2f}"
            if k > best:
                behind.append(f"{op}/{size}")
            ratios[(op, size)] = k / best
        else:
            peer = ", ".join(f"{p}: {errors[(op, size, p)]}" for p in failed) or "—"
            ratio = "—"
        plain = ""
        if "_ems" in op and op.startswith("layer_copy") and "blended" not in op and memcpy:
            plain = f"{k / memcpy:.2f}× memcpy"
        elif op.startswith("block_copy_ems") and ("block_copy", size, "korvex") in median:
            plain = f"{k / median[('block_copy', size, 'korvex')]:.2f}× base-layer block_copy"
        elif (op, size, "limit") in median:
            plain = f"{k / median[(op, size, 'limit')]:.2f}× its limit ({fmt(median[(op, size, 'limit')])})"
        elif op == "image_unpack" and memcpy:
            plain = f"{k / memcpy:.2f}× memcpy"
        elif op == "sound_unpack" and ("memcpy", size, "reference") in median:
            plain = f"{k / median[('memcpy', size, 'reference')]:.2f}× memcpy"
        lines.append(f"| {op} | {size} | {fmt(k)} | {peer} | {ratio} | {plain} |")
    if memcpy:
        lines.append(f"\nmemcpy of 64,000 bytes: {fmt(memcpy)}.")
    if cv:
        lines.append(f"Noise: coefficient of variation over the repetitions, median "
                     f"{100 * statistics.median(cv):.1f} %, largest {100 * max(cv):.1f} %.")
    lines.append("Behind the fastest peer: " + (", ".join(behind) if behind else "none") + ".")
    with_peer = list(ratios.values())
    if with_peer:
        half = sum(1 for r in with_peer if r <= 0.5)
        over = [f"{o}/{z} ({r:.2f})" for (o, z), r in ratios.items() if r > 0.8]
        lines.append(f"Rows with a peer: {len(with_peer)}; at or below 0.5 of the fastest peer: "
                     f"{half} ({100 * half / len(with_peer):.0f} %); above 0.8: "
                     + (", ".join(over) if over else "none") + ".")
    for i, n in enumerate(notes, 1):
        lines.append(f"[{i}] {n}")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--repetitions", type=int, default=10)
    parser.add_argument("--min-time", type=float, default=0.05)
    parser.add_argument("--cpu", type=int)
    parser.add_argument("--filter")
    args = parser.parse_args()
    command, results = run(args)
    print(table(results))
    print("\nRun: " + " ".join(command), file=sys.stderr)


if __name__ == "__main__":
    main()

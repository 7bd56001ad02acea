#!/usr/bin/env python3
"""The drawing benchmarks as one table: each Korvex figure beside its peers from the same run.

Usage: draw_table.py BENCH_BINARY [benchmark options...]
Runs the binary's draw/ benchmarks and prints a Markdown table with the ratio of Korvex to its
fastest peer (below 1: Korvex is faster) and, for whole-layer copies, to memcpy of 64,000 bytes.
Each figure is the fastest of the repetitions, the one least disturbed by other work on the
machine.
"""
import json
import subprocess
import sys

binary = sys.argv[1]
extra = sys.argv[2:] or ["--benchmark_repetitions=15", "--benchmark_min_time=0.1"]
out = subprocess.run(
    [binary, "--benchmark_filter=^draw/", "--benchmark_format=json", *extra],
    check=True, capture_output=True, text=True).stdout
results = json.loads(out)["benchmarks"]

times, errors = {}, {}
for b in results:
    name = b.get("run_name", b["name"])
    _, op, who = name.split("/")[:3]
    if b.get("error_occurred"):
        errors[(op, who)] = b.get("error_message", "error")
    elif b.get("run_type", "iteration") == "iteration":
        ns = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
        times[(op, who)] = min(times.get((op, who), ns), ns)

ops = []
for (op, _) in list(times) + list(errors):
    if op not in ops:
        ops.append(op)
peers = ["allegro4", "sdl2"]


def fmt(ns):
    return f"{ns / 1000:.2f} µs" if ns >= 1000 else f"{ns:.0f} ns"


print("| operation | Korvex | " + " | ".join(peers) + " | Korvex / fastest peer | Korvex / memcpy |")
print("|---|---|" + "---|" * len(peers) + "---|---|")
for op in ops:
    k = times.get((op, "korvex"))
    if k is None:
        continue
    cells, best = [], None
    for p in peers:
        if (op, p) in times:
            t = times[(op, p)]
            cells.append(fmt(t))
            best = t if best is None else min(best, t)
        elif (op, p) in errors:
            cells.append("n/a (" + errors[(op, p)] + ")")
        else:
            cells.append("—")
    ratio = f"{k / best:.2f}" if best else "—"
    memcpy = times.get(("layer_copy", "memcpy"))
    whole = op.startswith("layer_copy")
    to_memcpy = f"{k / memcpy:.2f}" if whole and memcpy else ""
    print(f"| {op} | {fmt(k)} | " + " | ".join(cells) + f" | {ratio} | {to_memcpy} |")
if ("layer_copy", "memcpy") in times:
    print(f"\nmemcpy of 64,000 bytes: {fmt(times[('layer_copy', 'memcpy')])}")

#!/usr/bin/env python3
"""korvex convert's colour mapping beside Pillow's, in one run: true-colour pictures mapped to a
fixed 256-colour palette without dithering, per-pixel time of each.

Usage: convert_colour_map.py BUILD [--cpu N] [--rounds R] [PICTURE...]

BUILD holds bench/korvex-colour-map-bench (configure with -DKORVEX_BENCH=ON; a Release build for
figures). The pictures: the repository's photo fixture and demo picture, photo-like generated
ones (gradients with noise) at 320x200, 640x480 and 1920x1080, and any PICTURE given (a file
Pillow reads). Each is mapped to two palettes: a 6x6x6 cube with 40 greys, and the picture's own
256 colours made by the tool's median cut (what `korvex convert` does to a true-colour picture by
default). --cpu pins this script and the program it runs to one processor. Each of R rounds
(default 7) times both, one after the other, many mappings each; a round's figure is the median
of its mappings, and the table gives the median of the rounds and their range.

The operations, and what could not be made the same:
- korvex: the tool's tool::colours_map, as `korvex convert --palette` calls it: RGBA pixels, a
  clear flag per pixel (none set), entries 0 to 255, no dithering; nearest entry by the sum of
  squared differences at 8 bits, the lowest index of equals. "before" is the search of every
  entry for every pixel that the tool did until it looked only at a cell's candidates.
- Pillow: its C conversion to a given palette, Image.im.convert("P", Dither.NONE, palette.im),
  the core of Image.quantize(palette=...) and convert("P", palette=..., dither=NONE) without
  their Python wrapping; RGB pixels (Pillow's conversion takes no alpha); the same 256 colours,
  the 6-bit values widened to 8 bits as the tool widens them; a new palette image for each
  mapping, as each `korvex convert` starts afresh (Pillow keeps its look-up table on the palette
  image, so one reused would time only look-ups).
- Pillow does not promise the nearest entry: the last columns say for how many pixels it picks
  another index than the tool, and for how many its pick is farther than the nearest (the rest
  are ties broken another way).
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = ["tests/data/tools/photo.jpg", "tests/data/demo/all_patterns.bmp"]
GENERATED = [(320, 200), (640, 480), (1920, 1080)]


def expand6(v):
    return v << 2 | v >> 4


def cube_and_greys():
    pal = []
    for i in range(216):
        pal += [i // 36 * 63 // 5, i // 6 % 6 * 63 // 5, i % 6 * 63 // 5]
    for i in range(216, 256):
        pal += [(i - 216) * 63 // 39] * 3
    return bytes(pal)


def photo_like(w, h, seed):
    """Smooth gradients across the picture, each channel with its own noise of +-16."""
    rnd = random.Random(seed)

    def noisy(gradient):
        noise = Image.frombytes("L", (w, h), rnd.randbytes(w * h)).point(lambda v: v >> 3)
        return ImageChops.add(gradient.resize((w, h)), noise, offset=-16)

    ramp = Image.linear_gradient("L")
    red = noisy(ramp.rotate(90))
    green = noisy(ramp)
    blue = noisy(Image.radial_gradient("L"))
    return Image.merge("RGB", (red, green, blue))


def runs_for(pixels, work):
    return max(3, min(2000, work // pixels))


def korvex_round(exe, rgb_path, w, h, pal_path, runs, full_runs, out_path):
    text = subprocess.run(
        [exe, "time", rgb_path, str(w), str(h), pal_path, str(runs), str(full_runs), out_path],
        check=True, capture_output=True, text=True).stdout
    figures = {}
    for line in text.splitlines():
        name, *values = line.split()
        if values:
            figures[name] = statistics.median(float(v) for v in values)
    return figures


def palette_image(colours):
    pal_img = Image.new("P", (1, 1))
    pal_img.putpalette([v for c in colours for v in c])
    return pal_img


def pillow_round(im, colours, runs):
    pixels = im.width * im.height
    times = []
    for _ in range(runs):
        # A new palette each time: Pillow keeps what it works out on the palette it is given, so
        # a second conversion with the same one would time only look-ups.
        pal_img = palette_image(colours)
        start = time.perf_counter_ns()
        im.im.convert("P", Image.Dither.NONE, pal_img.im)
        times.append((time.perf_counter_ns() - start) / pixels)
    return statistics.median(times)


def differences(rgb, ours, theirs, colours):
    """Pixels whose index differs, and those where Pillow's entry is farther than ours."""
    other = farther = 0
    for i, (a, b) in enumerate(zip(ours, theirs)):
        if a == b:
            continue
        other += 1
        p = rgb[i * 3:i * 3 + 3]
        d = [sum((p[c] - colours[e][c]) ** 2 for c in range(3)) for e in (a, b)]
        farther += d[1] > d[0]
    return other, farther


def spread(values):
    return f"{statistics.median(values):.2f} ({min(values):.2f}–{max(values):.2f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("pictures", nargs="*")
    parser.add_argument("--cpu", type=int)
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()
    exe = os.path.join(args.build, "bench", "korvex-colour-map-bench")
    if not os.access(exe, os.X_OK):
        sys.exit(f"{exe} is missing: configure with -DKORVEX_BENCH=ON and build it")
    if args.cpu is not None:
        os.sched_setaffinity(0, {args.cpu})

    pictures = [(os.path.relpath(p, ROOT), Image.open(os.path.join(ROOT, p)).convert("RGB"))
                for p in FIXTURES]
    pictures += [(f"photo-like {w}x{h}", photo_like(w, h, w)) for w, h in GENERATED]
    pictures += [(p, Image.open(p).convert("RGB")) for p in args.pictures]

    print("| picture | size | palette | korvex ns/pixel | before ns/pixel | Pillow ns/pixel | "
          "korvex / Pillow | Pillow: other index | of them farther |")
    print("|---|---|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as work:
        for name, im in pictures:
            w, h = im.size
            rgb = im.tobytes()
            rgb_path = os.path.join(work, "picture.rgb")
            with open(rgb_path, "wb") as f:
                f.write(rgb)
            cut_path = os.path.join(work, "cut.pal")
            subprocess.run([exe, "palette", rgb_path, str(w), str(h), cut_path], check=True)
            with open(cut_path, "rb") as f:
                cut = f.read()
            for pal_name, pal in (("cube and greys", cube_and_greys()), ("median cut", cut)):
                pal_path = os.path.join(work, "map.pal")
                with open(pal_path, "wb") as f:
                    f.write(pal)
                colours = [[expand6(pal[e * 3 + c] & 63) for c in range(3)] for e in range(256)]
                out_path = os.path.join(work, "indices")
                runs = runs_for(w * h, 4_000_000)
                full_runs = runs_for(w * h, 300_000) if w * h < 1_000_000 else 1
                ours, before, theirs = [], [], []
                for _ in range(args.rounds):
                    figures = korvex_round(exe, rgb_path, w, h, pal_path, runs, full_runs,
                                           out_path)
                    ours.append(figures["korvex"])
                    before.append(figures["full_search"])
                    t = pillow_round(im, colours, runs)
                    theirs.append(t)
                with open(out_path, "rb") as f:
                    indices = f.read()
                pillow_indices = im.quantize(palette=palette_image(colours), dither=Image.Dither.NONE).tobytes()
                other, farther = differences(rgb, indices, pillow_indices, colours)
                ratio = statistics.median(ours) / statistics.median(theirs)
                print(f"| {name} | {w}x{h} | {pal_name} | {spread(ours)} | {spread(before)} | "
                      f"{spread(theirs)} | {ratio:.2f} | {100 * other / (w * h):.1f} % | "
                      f"{100 * farther / (w * h):.1f} % |", flush=True)
    cpu = f"processor {args.cpu}" if args.cpu is not None else "no pinning"
    print(f"\n{args.rounds} rounds, {cpu}; each figure the median of the rounds (their range).")


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Makes the FLI fuzz target's seeds in fuzz/seeds/fli with the korvex tool:
#   fuzz/seeds/make_fli_seeds.sh BUILD_DIR
# sprite.fli: COLOR, BRUN, then LC frames of a moving sprite; whole.fli: COPY, BLACK, BRUN and a
# frame with a partial COLOR chunk.
set -euo pipefail
tool=${1:?usage: make_fli_seeds.sh BUILD_DIR}/tools/korvex
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import struct, sys
out = sys.argv[1]
def bmp(name, pix, pal):
    head = b'BM' + struct.pack('<IHHI', 14 + 40 + 1024 + 64000, 0, 0, 14 + 40 + 1024)
    info = struct.pack('<IiiHHIIiiII', 40, 320, 200, 1, 8, 0, 64000, 0, 0, 256, 0)
    table = b''.join(bytes([b, g, r, 0]) for (r, g, b) in pal)
    rows = b''.join(bytes(pix[y * 320:(y + 1) * 320]) for y in range(199, -1, -1))
    open(f'{out}/{name}', 'wb').write(head + info + table + rows)
pal = [((i * 4) % 256, (i * 8) % 256, 252 - (i % 64) * 4) for i in range(256)]
bands = [(x // 20 + y // 25) % 8 + 1 for y in range(200) for x in range(320)]
for f in range(4):
    pix = list(bands)
    for y in range(16):
        for x in range(16):
            pix[(50 + y + 3 * f) * 320 + 40 + x + 7 * f] = 200
    bmp(f'sprite{f}.bmp', pix, pal)
seed = 1
noise = []
for i in range(64000):
    seed = (seed * 1103515245 + 12345) % 2**32
    noise.append(seed >> 24)
bmp('whole0.bmp', noise, pal)
bmp('whole1.bmp', [0] * 64000, pal)
bmp('whole2.bmp', bands, [(r, g, 0) if i < 8 else (r, g, b) for i, (r, g, b) in enumerate(pal)])
PY
"$tool" fli "$here/fli/sprite.fli" "$work"/sprite*.bmp --speed 2
"$tool" fli "$here/fli/whole.fli" "$work"/whole*.bmp --speed 0

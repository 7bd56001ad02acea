#!/usr/bin/env bash
# Remakes the picture fixtures in this folder from the real-world test picture
# (tests/image/real_world_picture.h: 13 x 7 pixels, 40 colours, index (x + 3y) mod 40,
# colour i = (4i, 24i mod 256, 252 - 4i)), with ImageMagick 6 (Debian imagemagick) and Pillow
# (Debian python3-pil):
#
#   im-palette.bmp     convert source.ppm -type Palette -compress none BMP3:im-palette.bmp
#   im-palette-v5.bmp  convert source.ppm -type Palette -compress none BMP:im-palette-v5.bmp
#   im-os2.bmp         convert source.ppm -type Palette -compress none BMP2:im-os2.bmp (OS/2 1.x)
#   im-rle8.bmp        convert source.ppm -type Palette BMP3:im-rle8.bmp      (RLE8, refused)
#   im-palette.pcx     convert source.ppm -type Palette PCX:im-palette.pcx    (13 bytes a line)
#   im-truecolor.pcx   convert source.ppm -type TrueColor PCX:im-truecolor.pcx (3 planes, refused)
#   pillow.bmp         Pillow: the P-mode picture with its 40-entry palette, .save("pillow.bmp")
#   pillow.pcx         Pillow: the same, .save("pillow.pcx")
set -euo pipefail
cd "$(dirname "$0")"
python=${PYTHON:-/usr/bin/python3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$python" - "$work" <<'PY'
import sys
from PIL import Image
w, h = 13, 7
colour = lambda i: (i * 4, i * 24 % 256, 252 - i * 4)
index = [(x + 3 * y) % 40 for y in range(h) for x in range(w)]
with open(sys.argv[1] + "/source.ppm", "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(c for i in index for c in colour(i)))
picture = Image.frombytes("P", (w, h), bytes(index))
picture.putpalette([c for i in range(40) for c in colour(i)])
picture.save("pillow.bmp")
picture.save("pillow.pcx")
PY
src=$work/source.ppm
convert "$src" -type Palette -compress none BMP3:im-palette.bmp
convert "$src" -type Palette -compress none BMP:im-palette-v5.bmp
convert "$src" -type Palette -compress none BMP2:im-os2.bmp
convert "$src" -type Palette BMP3:im-rle8.bmp
convert "$src" -type Palette PCX:im-palette.pcx
convert "$src" -type TrueColor PCX:im-truecolor.pcx

#!/usr/bin/env bash
# Remakes the pictures from today's tools that tests/tools/convert_foreign_test.cpp converts,
# with Pillow (Debian python3-pil). The indexed ones are the real-world test picture of
# tests/data/make_fixtures.sh (13 x 7, index (x + 3y) mod 40, colour i = (4i, 24i mod 256,
# 252 - 4i)).
#
#   indexed.png  the picture as an 8-bit palette PNG
#   indexed.gif  the same as a GIF
#   alpha.png    12 x 8 RGBA: a 1-pixel transparent border (alpha 0) round colour (17x, 30y, 200)
#   photo.jpg    64 x 40 true colour, quality 95: red across, green down, blue (x + y) * 2
#   photo.tga    the same, uncompressed TGA
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/python3 - <<'PY'
from PIL import Image
w, h = 13, 7
colour = lambda i: (i * 4, i * 24 % 256, 252 - i * 4)
p = Image.frombytes("P", (w, h), bytes((x + 3 * y) % 40 for y in range(h) for x in range(w)))
p.putpalette([c for i in range(40) for c in colour(i)])
p.save("indexed.png")
p.save("indexed.gif")
a = Image.new("RGBA", (12, 8), (0, 0, 0, 0))
for y in range(1, 7):
    for x in range(1, 11):
        a.putpixel((x, y), (17 * x, 30 * y, 200, 255))
a.save("alpha.png")
photo = Image.new("RGB", (64, 40))
for y in range(40):
    for x in range(64):
        photo.putpixel((x, y), (x * 4, y * 6, (x + y) * 2))
photo.save("photo.jpg", quality=95)
photo.save("photo.tga")
PY

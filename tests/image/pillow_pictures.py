#!/usr/bin/env python3
"""Pillow's side of the image tests.

  pillow_pictures.py write SPEC OUT   save the picture described in SPEC as OUT (BMP or PCX,
                                      by OUT's extension, with Pillow's defaults)
  pillow_pictures.py read IN DUMP     open IN with Pillow and describe it in DUMP

SPEC and DUMP: width, height and palette entry count as 16-bit little-endian words, then the
palette (red, green, blue, 0 to 255, per entry) and the width * height indices row by row from
the top. A picture Pillow does not open as a palette picture makes `read` exit with status 3.
"""
import struct
import sys

from PIL import Image


def write(spec_path, out_path):
    data = open(spec_path, "rb").read()
    width, height, entries = struct.unpack_from("<3H", data)
    palette = data[6 : 6 + 3 * entries]
    pixels = data[6 + 3 * entries :]
    picture = Image.frombytes("P", (width, height), pixels)
    picture.putpalette(palette)
    picture.save(out_path)


def read(in_path, dump_path):
    picture = Image.open(in_path)
    picture.load()
    if picture.mode != "P":
        sys.exit(3)
    palette = picture.getpalette() or []
    width, height = picture.size
    with open(dump_path, "wb") as out:
        out.write(struct.pack("<3H", width, height, len(palette) // 3))
        out.write(bytes(palette))
        out.write(picture.tobytes())


if __name__ == "__main__":
    {"write": write, "read": read}[sys.argv[1]](sys.argv[2], sys.argv[3])

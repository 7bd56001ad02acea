#!/usr/bin/env python3
"""The shared library exports exactly what the public headers declare with KORVEX_API.

    exports_check.py LIBRARY HEADER_DIR

Reads `nm -D --defined-only` of LIBRARY (the export table, by the cross objdump, of a Windows
DLL): a declared name that is missing, or any other name
(template code of the C++ standard library, say), fails the check.
"""
import pathlib
import re
import subprocess
import sys


def declared(header_dir):
    names = set()
    for header in sorted(pathlib.Path(header_dir).glob("*.h")):
        text = header.read_text()
        for declaration in re.findall(r"^KORVEX_API[^;{(\[]*[(\[]", text, re.M):
            names.add(re.search(r"([A-Za-z_]\w*)\s*[(\[]$", declaration).group(1))
    return names


def exported_by_dll(library):
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", library], check=True,
                         capture_output=True, text=True).stdout
    names, in_table = set(), False
    for line in out.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            in_table = True
        elif in_table:
            m = re.match(r"\s*\[\s*\d+\]\s+(\S+)$", line)
            if not m:
                break
            names.add(m.group(1))
    return names


def exported(library):
    if library.lower().endswith(".dll"):
        return exported_by_dll(library)
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True,
                         capture_output=True, text=True).stdout
    return {line.split()[-1].split("@")[0] for line in out.splitlines() if line.strip()}


def main():
    library, header_dir = sys.argv[1], sys.argv[2]
    want, have = declared(header_dir), exported(library)
    missing, extra = sorted(want - have), sorted(have - want)
    for name in missing:
        print(f"declared but not exported: {name}")
    for name in extra:
        print(f"exported but not declared: {name}")
    if missing or extra or not want:
        return 1
    print(f"exports check passed: {len(want)} names")
    return 0


if __name__ == "__main__":
    sys.exit(main())

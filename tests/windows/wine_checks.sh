#!/bin/bash
# The Windows build's programs under wine give what the Linux build's give, byte for byte: the
# demo's scripted screenshot (and the golden one the suite keeps), the examples' and Starfall's
# screenshots (and Starfall's datafile, which the Windows build made under wine), and
# the tool's files from a JPEG, a true-colour PNG (stb_image there, libpng here) and a gzipped
# console font (stb_image's inflate there, zlib here).
#   wine_checks.sh WINDOWS_BUILD LINUX_BUILD
set -uo pipefail
win=${1:?usage: wine_checks.sh WINDOWS_BUILD LINUX_BUILD}
linux=${2:?usage: wine_checks.sh WINDOWS_BUILD LINUX_BUILD}
root="$(cd "$(dirname "$0")/../.." && pwd)"
win=$(cd "$win" && pwd) linux=$(cd "$linux" && pwd)
command -v wine >/dev/null || { echo "wine is not installed (Debian package wine)"; exit 2; }
. "$root/scripts/wine_env.sh"
wine_start "$win"
work=$(mktemp -d)
trap 'wine_stop; rm -rf "$work"' EXIT
export KORVEX_PLATFORM=headless
# korvex.dll beside the build's root, for the examples that link it.
export WINEPATH="Z:$win"
failures=0

same() { # what, Windows file, Linux file
    if [ ! -s "$2" ] || ! cmp -s "$2" "$3"; then
        echo "FAIL: $1: $2 differs from $3 (or is missing)"
        failures=$((failures + 1))
    else
        echo "ok: $1 ($(stat -c %s "$2") bytes, identical)"
    fi
}

runs() { # what, status, command...
    local what=$1 want=$2
    shift 2
    "$@" >"$work/out.txt" 2>&1
    local status=$?
    if [ "$status" != "$want" ]; then
        echo "FAIL: $what ended with status $status, not $want:"
        sed 's/^/    /' "$work/out.txt" | head -20
        failures=$((failures + 1))
    fi
}

# The demo, from its own folder where its sprite sheet lies.
cd "$root/demo"
runs "the demo under wine" 0 wine "$win/korvex-demo.exe" --script scripts/all_patterns.txt \
    --screenshot "Z:$work/demo-win.bmp"
runs "the demo here" 0 "$linux/korvex-demo" --script scripts/all_patterns.txt \
    --screenshot "$work/demo-linux.bmp"
same "the demo's scripted screen against the golden one" "$work/demo-win.bmp" \
    "$root/tests/data/demo/all_patterns.bmp"
same "the demo's scripted screen against the Linux build's" "$work/demo-win.bmp" \
    "$work/demo-linux.bmp"

cd "$work"
for example in first paint picker; do
    arguments="--frames 3 --screenshot"
    [ $example = picker ] && arguments="Z:$root/examples $arguments" && linux_arguments="$root/examples --frames 3 --screenshot"
    [ $example = picker ] || linux_arguments=$arguments
    runs "korvex-$example under wine" 0 wine "$win/examples/korvex-$example.exe" $arguments "$example-win.bmp"
    runs "korvex-$example here" 0 "$linux/examples/korvex-$example" $linux_arguments "$example-linux.bmp"
done
# The picker lists a folder, whose names the two systems may order alike but show otherwise
# (drive letters): its screen is compared for the first two only.
for example in first paint; do
    same "korvex-$example's screen" "$work/$example-win.bmp" "$work/$example-linux.bmp"
done
[ -s "$work/picker-win.bmp" ] || { echo "FAIL: korvex-picker made no screenshot"; failures=$((failures + 1)); }

# Starfall, its datafile and intro made by the build's own programs under wine: a scripted
# round, the same screen here and there.
if [ -f "$win/examples/game/korvex-starfall.exe" ]; then
    runs "Starfall under wine" 0 wine "$win/examples/game/korvex-starfall.exe" \
        --script "Z:$root/examples/game/screenshot.txt" --frames 900 --screenshot starfall-win.bmp
    runs "Starfall here" 0 "$linux/examples/game/korvex-starfall" \
        --script "$root/examples/game/screenshot.txt" --frames 900 --screenshot starfall-linux.bmp
    same "Starfall's scripted screen" "$work/starfall-win.bmp" "$work/starfall-linux.bmp"
    same "Starfall's datafile, made under wine" "$win/examples/game/starfall.dat" \
        "$linux/examples/game/starfall.dat"
else
    echo "FAIL: the Windows build has no korvex-starfall.exe"
    failures=$((failures + 1))
fi

# This build has no libjpeg (Debian has none for mingw-w64): it refuses JPEGs, saying why,
# rather than decode them with stb_image's decoder, which is not safe on crafted files.
runs "korvex convert photo.jpg under wine is refused" 1 wine "$win/tools/korvex.exe" convert \
    "Z:$root/tests/data/tools/photo.jpg" "photo-win.bmp"
grep -q "reads no JPEG" "$work/out.txt" ||
    { echo "FAIL: the refused JPEG's line does not say why"; failures=$((failures + 1)); }
for input in alpha.png; do
    runs "korvex convert $input under wine" 0 wine "$win/tools/korvex.exe" convert \
        "Z:$root/tests/data/tools/$input" "$input-win.bmp"
    runs "korvex convert $input here" 0 "$linux/tools/korvex" convert \
        "$root/tests/data/tools/$input" "$input-linux.bmp"
    same "korvex convert $input" "$work/$input-win.bmp" "$work/$input-linux.bmp"
done
font=/usr/share/consolefonts/Lat15-VGA8.psf.gz
if [ -f "$font" ]; then
    runs "korvex font (gzipped) under wine" 0 wine "$win/tools/korvex.exe" font "Z:$font" font-win.fnt
    runs "korvex font (gzipped) here" 0 "$linux/tools/korvex" font "$font" font-linux.fnt
    same "korvex font from a gzipped console font" "$work/font-win.fnt" "$work/font-linux.fnt"
else
    echo "skipped: korvex font (no $font: Debian package console-setup-linux)"
fi

# The zip cpack made, unpacked elsewhere: the demo finds its sprite sheet from its own folder.
for zip in "$win"/Korvex-*-windows-x64.zip; do
    [ -f "$zip" ] || continue
    mkdir -p "$work/zip" && (cd "$work/zip" && unzip -q "$zip")
    demo=$(ls "$work"/zip/*/bin/korvex-demo.exe)
    runs "the demo from the zip under wine" 0 env WINEPATH= wine "$demo" \
        --script "Z:$root/demo/scripts/all_patterns.txt" --screenshot "Z:$work/zip-shot.bmp"
    same "the zip's demo's scripted screen" "$work/zip-shot.bmp" "$root/tests/data/demo/all_patterns.bmp"
done

[ "$failures" = 0 ] && echo "wine checks passed" || echo "$failures wine checks failed"
[ "$failures" = 0 ]

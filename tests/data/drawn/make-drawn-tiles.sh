#!/bin/sh
# Draws the pictures behind the drawn-tile samples with ImageMagick and turns each into Mega Drive
# 4bpp tile bytes: 8x8 tiles in rows, 4 bits a pixel, the left pixel in the high nibble, 4 bytes
# a tile row, 32 bytes a tile. Run from anywhere; it writes beside itself.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Palette indices of a PPM on standard input, in order of first appearance, as tiles.
cat >"$work/tiles.py" <<'PY'
import sys
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
width, height = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
palette, index = {}, []
for p in range(width * height):
    colour = pixels[3 * p:3 * p + 3]
    index.append(palette.setdefault(colour, len(palette)))
if len(palette) > 16:
    sys.exit("more than 16 colours")
out = bytearray()
for ty in range(0, height, 8):
    for tx in range(0, width, 8):
        for y in range(ty, ty + 8):
            for x in range(tx, tx + 8, 2):
                out.append(index[y * width + x] << 4 | index[y * width + x + 1])
sys.stdout.buffer.write(out)
PY

glyphs=' !"#$%&()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_abcdefghijklmnopqrstuvwxyz{|}~'

# A font sheet: each glyph in a cell of its own, white with a dark shadow on black, unsmoothed.
draw_font() { # cell, point size, output
    cell=$1 size=$2 out=$3
    count=$(printf '%s' "$glyphs" | wc -c)
    rows=$(((count + 15) / 16))
    n=0
    printf '%s' "$glyphs" | fold -w1 >"$work/glyphs"
    : >"$work/draw"
    while IFS= read -r glyph; do
        x=$((n % 16 * cell))
        y=$((n / 16 * cell + cell - cell / 8))
        printf "fill '#303060' text %d,%d '%s' fill white text %d,%d '%s' " \
            $((x + 1)) $((y + 1)) "$glyph" "$x" "$y" "$glyph" >>"$work/draw"
        n=$((n + 1))
    done <"$work/glyphs"
    convert -size "$((16 * cell))x$((rows * cell))" xc:black +antialias \
        -font DejaVu-Sans-Mono-Bold -pointsize "$size" -draw "$(cat "$work/draw")" \
        -depth 8 ppm:- | python3 "$work/tiles.py" >"$out"
}

draw_font 8 8 "$here/font8-tiles.bin"
draw_font 16 17 "$here/font16-tiles.bin"

# A title screen of 320x224: banded sky, hills, a few stars and a logo with an outline, in few
# colours and without dithering.
convert -size 320x224 gradient:'#102060-#e08040' +antialias \
    -fill '#fff8c0' -draw 'point 20,12 point 57,30 point 111,8 point 190,22 point 260,15 point 300,40' \
    -fill '#204010' -draw 'polygon 0,224 0,170 60,140 120,165 180,130 250,160 320,135 320,224' \
    -fill '#103008' -draw 'polygon 0,224 0,195 90,175 160,190 230,172 320,190 320,224' \
    -font DejaVu-Sans-Bold -pointsize 48 -stroke '#200000' -strokewidth 3 -fill '#f0d020' \
    -draw "text 58,100 'HALVEX'" -stroke none -fill white -pointsize 14 \
    -draw "text 104,124 'PRESS START BUTTON'" \
    -posterize 6 -colors 14 +dither -depth 8 ppm:- | python3 "$work/tiles.py" >"$here/title-tiles.bin"

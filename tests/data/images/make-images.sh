#!/bin/sh
# Makes the PNG files in this folder: exports of halvex-cli edited and saved again by other
# programs (ImageMagick's convert, netpbm's pnmtopng), as a user's paint program would.
#   tests/data/images/make-images.sh build/native/halvex-cli build/native/halvex-demo.bin
# The tests know the data behind each export and the pixels each edit changed:
#   sunset    the demo ROM's RLE block, in the demo ROM's palette (its 32 bytes at F000)
#   counting  4608 bytes 00 01 02 ... FF 00 01 ..., in the demo ROM's palette
#   grey      4608 bytes of the values 0, C, D, E, F only, in the preview palette
#   two       4608 bytes 19, in the preview palette
# It needs ImageMagick, netpbm and perl; the tests only read what it made.
set -eu
cli=$(realpath "$1")
rom=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# ImageMagick: im IN OUT [OPTIONS]; OUT may start with a format (PNG24:), the file is written
# here, without the chunks that hold the time of writing.
im() {
    in=$1
    out=$2
    shift 2
    case $out in
    *:*) format=${out%%:*}: file=${out#*:} ;;
    *) format="" file=$out ;;
    esac
    convert "$in" "$@" -define png:exclude-chunks=date,time "$format$here/$file"
}

"$cli" rle extract "$rom" --offset 60000 sunset.bin >/dev/null
dd if="$rom" of=demo-palette.bin bs=32 skip=$((0xF000 / 32)) count=1 2>/dev/null
perl -e 'print map { chr($_ % 256) } 0..4607' >counting.bin
perl -e 'my @v = (0, 12, 13, 14, 15); print map { chr($v[$_ % 5] << 4 | $v[int($_ / 3) % 5]) } 0..4607' >grey.bin
perl -e 'print chr(0x19) x 4608' >two.bin
for name in sunset counting; do
    "$cli" png encode $name.bin $name.png --palette demo-palette.bin >/dev/null
done
for name in grey two; do
    "$cli" png encode $name.bin $name.png >/dev/null
done

# Pixel (10, 5) painted in the palette's white, (224, 224, 224); saved as ImageMagick chooses
# (4-bit indexed with a palette of its own order), and in other forms.
edit() {
    out=$1
    shift
    im sunset.png "$out" -fill 'rgb(224,224,224)' -draw 'point 10,5' "$@"
}
edit sunset-edited-indexed.png
edit PNG24:sunset-edited-rgb.png
edit PNG32:sunset-edited-rgba.png
edit PNG48:sunset-edited-rgb16.png
edit sunset-edited-interlaced.png -interlace PNG
edit PNG8:sunset-edited-8bit.png
# Pixel (7, 9) in a colour of no palette.
im sunset.png sunset-foreign-colour.png -fill 'rgb(1,2,3)' -draw 'point 7,9'
im sunset.png sunset-280-wide.png -crop 280x32+0+0 +repage
im sunset.png sunset-30-high.png -crop 288x30+0+0 +repage

# An indexed PNG whose palette is the demo palette in its order, as an editor that keeps the
# palette saves it; and one whose palette goes on with a 17th colour, index 16, at pixel (7, 9).
colours="#200040 #000000 #E08000 #806020 #000040 #0020C0 #2080E0 #40E0E0 #400000 #C02000
#E04000 #E0E040 #404040 #808080 #C0C0C0 #E0E0E0"
swatches=""
for colour in $colours; do
    swatches="$swatches xc:$colour"
done
# shellcheck disable=SC2086
convert $swatches +append -depth 8 ppm:palette16.ppm
# shellcheck disable=SC2086
convert $swatches xc:'#010203' +append -depth 8 ppm:palette17.ppm
convert counting.png -fill 'rgb(224,224,224)' -draw 'point 10,5' -depth 8 ppm:edited.ppm
convert counting.png -fill 'rgb(1,2,3)' -draw 'point 7,9' -depth 8 ppm:index16.ppm
pnmtopng -palette=palette16.ppm edited.ppm >"$here/counting-kept-palette.png"
pnmtopng -palette=palette17.ppm index16.ppm >"$here/counting-index-16.png"

# Grey images of the preview palette's greys, and the fewest colours ImageMagick can write.
im grey.png grey-8bit.png -colorspace Gray
im grey.png grey-16bit.png -colorspace Gray -depth 16 -define png:bit-depth=16
im grey.png grey-alpha.png -colorspace Gray -define png:color-type=4
im two.png two-2bit.png
# Without the background colour, which ImageMagick adds to the palette.
convert two.png -define png:exclude-chunks=date,time,bKGD "$here/two-1bit.png"

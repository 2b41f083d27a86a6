#!/bin/bash
# The real program as a user runs it: halvex.exe starts under Wine, on a virtual display of its
# own, beside the demo ROM as "tf3.bin", and synthesized mouse clicks and key strokes decompress
# entry 1 of the demo table into a file chosen in the save dialog. The file must hold the entry's
# bytes, and the screen must show its tiles in the preview, also after a file dialog has covered
# the preview and gone again. Then the edit loop: the entry out as a picture, a few pixels
# painted by ImageMagick, the picture compressed back from the Compression page, and the entry
# out again, differing in just those pixels, in a ROM whose checksum is still right. (Entry 1
# uses no colour index 1, which the preview palette draws black like index 0.)
#
# usage: DecompressDemoEntry.sh WINE_RUN WINE_PREFIX HALVEX_EXE HALVEX_CLI_EXE PROBE_EXE DEMO_ROM WORK
set -euo pipefail
wine_run=$1 prefix=$2 halvex=$3 cli=$4 probe=$5 demo_rom=$6 work=$7
caption='Halvex v1.0 [by Quillfen]'
dialog='Please, select where you want to save...'

rm -rf "$work"
mkdir -p "$work"
cp "$halvex" "$work/halvex.exe"
cp "$demo_rom" "$work/tf3.bin"

program="" xvfb=""
stop() {
    [ -z "$program" ] || kill "$program" 2>/dev/null || true
    # The prefix is this test's own: what Wine still runs there goes before the display does.
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap stop EXIT

# A screenshot of the moment goes beside the files, to see what the program showed.
fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/failure.png" 2>/dev/null || true
    "$wine_run" "$prefix" "$probe" "$caption" >"$work/failure-controls.txt" 2>&1 || true
    exit 1
}

# Runs the condition until it holds, for at most the given seconds.
wait_for() {
    local condition=$1 what=$2 seconds=${3:-30}
    local deadline=$((SECONDS + seconds))
    until eval "$condition"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for: $what"
        sleep 0.1
    done
}

# A display of our own: the screen holds only this program, and other tests' windows with the
# same caption cannot be mistaken for it.
ready=$(mktemp -u)
mkfifo "$ready"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
xvfb=$!
read -r display <"$ready" || true
rm -f "$ready"
[ -n "$display" ] || fail "Xvfb did not start"
export DISPLAY=":$display"

"$wine_run" "$prefix" "$work/halvex.exe" &
program=$!

# The controls of a window, one line each: class, text, window and client rectangle on the
# screen, visible, enabled, focused.
controls() { "$wine_run" "$prefix" "$probe" "$1" | tr -d '\r'; }

# Controls are found by where the layout puts them. Each prints "x y" of a control's centre,
# or a client rectangle "left top right bottom".
#   edit_of_strip left|right: a field of the parameter strip, the topmost visible fields
#   browse_of_row N: the "..." button of the N-th row from the top
#   button_named TEXT
#   preview_client: the client area of the preview, the lowest panel in the window
edit_of_strip() {
    controls "$caption" | awk -F'\t' -v side="$1" '
        $1 == "Edit" && $5 == 1 { split($3, r, " "); n++; top[n] = r[2]; x[n] = (r[1] + r[3]) / 2; y[n] = (r[2] + r[4]) / 2 }
        END {
            for (i = 1; i <= n; i++) if (best == "" || top[i] < top[best] ||
                (top[i] == top[best] && ((side == "left") ? x[i] < x[best] : x[i] > x[best]))) best = i
            if (best != "") print int(x[best]), int(y[best])
        }'
}
browse_of_row() {
    controls "$caption" | awk -F'\t' '$1 == "Button" && $2 == "..." && $5 == 1 {
        split($3, r, " "); print r[2], int((r[1] + r[3]) / 2), int((r[2] + r[4]) / 2) }' |
        sort -n | sed -n "${1}p" | cut -d' ' -f2-
}
button_named() {
    controls "$caption" | awk -F'\t' -v text="$1" '$1 == "Button" && $2 == text && $5 == 1 {
        split($3, r, " "); print int((r[1] + r[3]) / 2), int((r[2] + r[4]) / 2) }'
}
preview_client() {
    controls "$caption" | awk -F'\t' 'NR > 1 && $1 == "HalvexContainer" && $5 == 1 {
        split($4, c, " "); if (best == "" || c[4] > bottom) { best = $4; bottom = c[4] } }
        END { print best }'
}
focused_text() {
    controls "$1" | awk -F'\t' '$7 == 1 { print $2; found = 1 } END { exit !found }'
}

click_at() {
    [ -n "$1" ] || fail "no control to click for: $2"
    # shellcheck disable=SC2086
    xdotool mousemove $1 click 1
}

# Types into the control that a click focuses, and waits until it shows the text.
type_into() {
    local at=$1 text=$2 what=$3
    click_at "$at" "$what"
    wait_for '[ "$(focused_text "$caption" 2>/dev/null)" = "" ]' "$what to take the focus" 10
    xdotool type --delay 30 "$text"
    wait_for '[ "$(focused_text "$caption" 2>/dev/null)" = "$text" ]' "$what to show $text" 10
}

# The colour on the screen at each "x y", as "r,g,b" separated by spaces.
screen_colours() {
    local format="" point
    for point in "$@"; do
        # shellcheck disable=SC2086
        set -- $point
        format+="%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)] "
    done
    import -window root "$work/screen.png"
    convert "$work/screen.png" -format "${format% }" info:
}

# Start-up is over once the ROM fields name the tf3.bin beside the program.
wait_for 'controls "$caption" 2>/dev/null | grep "tf3.bin" >/dev/null' "the main window with its ROM path"

type_into "$(edit_of_strip left)" 10000 "the table offset field"
type_into "$(edit_of_strip right)" 1 "the table index field"

# The save dialog of the output row takes a new file name.
click_at "$(browse_of_row 2)" "the output row's browse button"
wait_for 'focused_text "$dialog" >/dev/null 2>&1' "the save dialog"
xdotool type --delay 30 'Z:'"$(echo "$work/entry.bin" | tr '/' '\\')"
xdotool key Return
wait_for '! controls "$dialog" >/dev/null 2>&1' "the save dialog to close"

click_at "$(button_named Decompress)" "the Decompress button"
wait_for '[ -s "$work/entry.bin" ]' "the decompressed file"
"$wine_run" "$prefix" "$cli" lzh extract "$work/tf3.bin" --table 10000 --index 1 \
    "$work/expected.bin" >/dev/null
cmp "$work/entry.bin" "$work/expected.bin" || fail "the saved file differs from entry 1"

# Entry 1's first image rows are a ramp of palette colours 2 to 15 from left to right, each
# 288 / 14 pixels of the 288-pixel-wide image: the middle of the steps of colours 2, 5, 9, 12
# and 15 at a twelfth of the preview's height, in the palette's 8-bit components.
read -r left top right bottom <<<"$(preview_client)"
points=()
for step in 0 3 7 10 13; do
    points+=("$((left + (2 * step + 1) * (right - left) / 28)) $((top + (bottom - top) / 12))")
done
tiles="224,160,0 0,0,224 224,0,0 32,32,32 224,224,224"
wait_for '[ "$(screen_colours "${points[@]}")" = "$tiles" ]' "the tiles in the preview" 10

# The save dialog once more, moved over the preview, and cancelled.
click_at "$(browse_of_row 2)" "the output row's browse button"
wait_for 'focused_text "$dialog" >/dev/null 2>&1' "the save dialog"
xdotool search --name "$dialog" windowmove "$left" "$top"
wait_for '[ "$(screen_colours "${points[@]}")" != "$tiles" ]' "the dialog over the preview" 10
xdotool key Escape
wait_for '! controls "$dialog" >/dev/null 2>&1' "the save dialog to close"
wait_for '[ "$(screen_colours "${points[@]}")" = "$tiles" ]' \
    "the tiles in the preview after the dialog" 10
cp "$work/screen.png" "$work/preview.png"

# Chooses path in the save dialog of the output row.
save_as() {
    click_at "$(browse_of_row 2)" "the output row's browse button"
    wait_for 'focused_text "$dialog" >/dev/null 2>&1' "the save dialog"
    xdotool type --delay 30 'Z:'"$(echo "$1" | tr '/' '\\')"
    xdotool key Return
    wait_for '! controls "$dialog" >/dev/null 2>&1' "the save dialog to close"
}

# Selects the inner page that shows button: the tabs are no windows of their own, so the strip
# above the page is tried along its length.
select_page_of() {
    local button=$1 tabs x y
    read -r x y <<<"$(controls "$caption" | awk -F'\t' '$1 == "SysTabControl32" && $5 == 1 {
        split($3, r, " "); if (best == "" || r[2] > top) { best = r[1] " " r[2]; top = r[2] } }
        END { print best }')"
    for step in $(seq 10 12 240); do
        [ -z "$(button_named "$button")" ] || return 0
        xdotool mousemove $((x + step)) $((y + 10)) click 1
        sleep 0.1
    done
    [ -n "$(button_named "$button")" ] || fail "no tab shows the $button button"
}

save_as "$work/entry.png"
click_at "$(button_named Decompress)" "the Decompress button"
wait_for '[ -s "$work/entry.png" ]' "the picture of entry 1"

# Two pixels in palette colour 5 (0,0,224), as a paint program would save them.
pixels=("3 40" "200 50")
draw=()
for pixel in "${pixels[@]}"; do
    draw+=(-draw "point ${pixel/ /,}")
done
convert "$work/entry.png" -fill 'srgb(0,0,224)' "${draw[@]}" "$work/entry.png"

select_page_of Compress
click_at "$(button_named Compress)" "the Compress button"
wait_for '"$wine_run" "$prefix" "$cli" lzh extract "$work/tf3.bin" --table 10000 --index 1 \
    "$work/after.bin" >/dev/null 2>&1 && ! cmp -s "$work/after.bin" "$work/expected.bin"' \
    "the edited block in the ROM"
! controls Confirm >/dev/null 2>&1 || fail "the edited block did not fit its room"
! controls Error >/dev/null 2>&1 || fail "the compression showed an error"

# Only the painted pixels differ: the byte of pixel (x, y) is 4608 (y / 32) + 128 (x / 8) +
# 4 (y % 32) + (x % 8) / 2, and an even x is its high half.
expected_changes=""
for pixel in "${pixels[@]}"; do
    read -r x y <<<"$pixel"
    at=$((4608 * (y / 32) + 128 * (x / 8) + 4 * (y % 32) + (x % 8) / 2))
    old=$(od -An -tu1 -j "$at" -N1 "$work/expected.bin" | tr -d ' ')
    if [ $((x % 2)) -eq 0 ]; then new=$(((old & 15) | 0x50)); else new=$(((old & 0xF0) | 5)); fi
    expected_changes+="$((at + 1)) $(printf '%o' "$old") $(printf '%o' "$new")"$'\n'
done
changes=$({ cmp -l "$work/expected.bin" "$work/after.bin" || true; } | awk '{ print $1, $2, $3 }')
[ "$changes"$'\n' = "$expected_changes" ] || fail "the block differs in more than its pixels: $changes"
"$wine_run" "$prefix" "$cli" rom info "$work/tf3.bin" | grep -q "they agree" ||
    fail "the ROM's checksum is no longer right"
"$wine_run" "$prefix" "$cli" lzh list "$work/tf3.bin" --table 10000 --count 2 | tr -d '\r' |
    grep -q '^0x1 .* 0x2400 ' || fail "entry 1 no longer decodes to its 0x2400 bytes"

echo "The saved file holds entry 1, the preview shows its tiles ($work/preview.png), and an"
echo "edited picture of it went back with only its pixels changed."

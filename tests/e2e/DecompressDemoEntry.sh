#!/bin/bash
# The real program as a user runs it: halvex.exe starts under Wine on the virtual display beside
# the demo ROM as "tf3.bin", and synthesized mouse clicks and key strokes decompress entry 1 of
# the demo table into a file chosen in the save dialog. The file must hold the entry's bytes.
#
# usage: DecompressDemoEntry.sh WINE_RUN WINE_PREFIX HALVEX_EXE HALVEX_CLI_EXE PROBE_EXE DEMO_ROM WORK
set -euo pipefail
wine_run=$1 prefix=$2 halvex=$3 cli=$4 probe=$5 demo_rom=$6 work=$7
caption='Halvex v1.0 [by Quillfen]'

rm -rf "$work"
mkdir -p "$work"
cp "$halvex" "$work/halvex.exe"
cp "$demo_rom" "$work/tf3.bin"

"$wine_run" "$prefix" "$work/halvex.exe" &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT

# A screenshot of the moment goes beside the files, to see what the program showed.
fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/failure.png" 2>/dev/null || true
    exit 1
}

wait_for() {
    for _ in $(seq 150); do
        if eval "$1"; then
            return 0
        fi
        sleep 0.2
    done
    fail "timed out waiting for: $2"
}

# The controls of a window, one line each: class, text, screen rectangle, visible, enabled.
controls() { "$wine_run" "$prefix" "$probe" "$1" | tr -d '\r'; }

# The centre of the n-th visible control of a class (and text, when given), as "x y".
centre_of() {
    local window=$1 class=$2 text=$3 nth=$4
    controls "$window" | awk -F'\t' -v class="$class" -v text="$text" -v nth="$nth" '
        $1 == class && (text == "" || $2 == text) && $4 == 1 {
            if (++seen == nth) { split($3, r, " "); print int((r[1] + r[3]) / 2), int((r[2] + r[4]) / 2); exit }
        }'
}

click() {
    local at
    at=$(centre_of "$@")
    [ -n "$at" ] || fail "no control $2 '$3' #$4 in '$1'"
    # shellcheck disable=SC2086
    xdotool mousemove $at click 1
    sleep 0.3
}

wait_for '[ -n "$(centre_of "$caption" Edit "" 2 2>/dev/null)" ]' "the main window and its fields"
sleep 0.5

# The strip at the top of the LZH page: the index field, then the offset field.
click "$caption" Edit "" 2
xdotool type --delay 50 "10000"
click "$caption" Edit "" 1
xdotool type --delay 50 "1"

# The output row's browse button is the second "..." of the page; the save dialog takes a name.
click "$caption" Button "..." 2
dialog='Please, select where you want to save...'
wait_for 'controls "$dialog" >/dev/null 2>&1' "the save dialog"
sleep 0.5
xdotool type --delay 30 'Z:'"$(echo "$work/entry.bin" | tr '/' '\\')"
xdotool key Return
wait_for '! controls "$dialog" >/dev/null 2>&1' "the save dialog to close"

click "$caption" Button "Decompress" 1
wait_for '[ -s "$work/entry.bin" ]' "the decompressed file"
sleep 1

"$wine_run" "$prefix" "$cli" lzh extract "$work/tf3.bin" --table 10000 --index 1 "$work/expected.bin" >/dev/null
cmp "$work/entry.bin" "$work/expected.bin" || fail "the saved file differs from entry 1"

echo "The saved file holds entry 1."

#!/bin/bash
# Kills halvex-cli inserts at random moments and checks that the ROM is always byte for byte the
# old or the new image, and that killed writers leave no temporary files behind for long.
#
#   KillDuringInsert.sh CLI DEMO_ROM [KILLS]    (KILLS: 100; --long: 2000; or HALVEX_KILLS)
#
# An insert that is killed may leave its own temporary file; the next write into the folder
# removes it, so there is never more than one, and none once an insert has run to its end.
set -eu
cli=$1
demo_rom=$2
kills=${HALVEX_KILLS:-${3:-100}}
[ "$kills" = "--long" ] && kills=2000
seed=${HALVEX_KILL_SEED:-$$}
RANDOM=$seed

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/rom" "$work/reference"
rom=$work/rom/rom.bin
cp "$demo_rom" "$rom"

fail() {
    echo "kill $kill (seed $seed): $*" >&2
    exit 1
}

# Two inputs per codec: the one that changes the ROM is taken.
"$cli" lzh extract "$rom" --table 10000 --index 1 "$work/lzh-0.bin"
"$cli" rle extract "$rom" --offset 60000 "$work/rle-0.bin"
head -c 3000 /dev/urandom >"$work/lzh-1.bin"
head -c 1500 /dev/urandom >"$work/rle-1.bin"

insert_command() { # codec input rom
    if [ "$1" = lzh ]; then
        echo "$cli lzh insert $3 --table 10000 --index 1 $work/lzh-$2.bin --force"
    else
        echo "$cli rle insert $3 --offset 60000 $work/rle-$2.bin --force"
    fi
}

now_us() {
    echo $(($(date +%s%N) / 1000))
}

others() {
    find "$work/rom" -mindepth 1 ! -name rom.bin
}

survived_old=0
survived_new=0
for kill in $(seq 1 "$kills"); do
    codec=$([ $((RANDOM % 2)) -eq 0 ] && echo lzh || echo rle)
    old=$(sha256sum <"$rom")

    # The same insert run to its end on a copy gives the new image and how long an insert takes.
    for input in 0 1; do
        cp "$rom" "$work/reference/rom.bin"
        started=$(now_us)
        $(insert_command $codec $input "$work/reference/rom.bin") ||
            fail "the reference insert failed"
        took=$(($(now_us) - started))
        new=$(sha256sum <"$work/reference/rom.bin")
        [ "$old" != "$new" ] && break
    done
    [ "$old" != "$new" ] || fail "no insert changes the ROM"

    # Killed somewhere between its start and its usual end.
    delay=$((RANDOM * took / 32768))
    $(insert_command $codec $input "$rom") 2>/dev/null &
    pid=$!
    sleep "$(awk "BEGIN { print $delay / 1000000 }")"
    kill -KILL $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true

    now=$(sha256sum <"$rom")
    if [ "$now" = "$old" ]; then
        survived_old=$((survived_old + 1))
    elif [ "$now" = "$new" ]; then
        survived_new=$((survived_new + 1))
    else
        fail "the ROM is neither the old nor the new image"
    fi
    [ "$(others | wc -l)" -le 1 ] || fail "temporary files pile up: $(others)"
done

# One insert to its end cleans up after the last kill.
$(insert_command lzh 0 "$rom") || fail "the last insert failed"
[ -z "$(others)" ] || fail "a temporary file stays: $(others)"
echo "$kills kills: the ROM was the old image $survived_old times, the new one $survived_new" \
    "times, never anything else (seed $seed)"

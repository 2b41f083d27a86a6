#!/bin/bash
# halvex-cli against what users do to their files: links, read-only and odd files, full disks,
# long and foreign names. The same checks for the Linux program and for the Windows one under
# Wine; what only one system can show is said where it is skipped.
#
#   CliKeepsFilesSafe.sh linux|windows DEMO_ROM CLI_COMMAND...
set -eu
system=$1
demo_rom=$2
shift 2
cli=("$@")

work=$(mktemp -d)
disk=""
cleanup() {
    [ -n "$disk" ] && umount "$disk" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

failures=0
check() { # description, then a command that must succeed
    local what=$1
    shift
    if ! "$@"; then
        echo "FAILED: $what" >&2
        failures=$((failures + 1))
    fi
}
skip() {
    echo "skipped: $*"
}

# Runs the CLI; its standard error goes to $work/err.
run() {
    "${cli[@]}" "$@" 2>"$work/err"
}
error_is() {
    [ "$(tr -d '\r' <"$work/err")" = "halvex-cli: $1" ] || {
        echo "standard error: $(cat "$work/err")" >&2
        return 1
    }
}
error_has() {
    grep -qF -- "$1" "$work/err" || {
        echo "standard error: $(cat "$work/err")" >&2
        return 1
    }
}
# Fails as a command that could not do its job (status 1), and at once, not after a long wait.
refused() {
    local status=0
    timeout 30 "${cli[@]}" "$@" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || {
        echo "exit status $status: $(cat "$work/err")" >&2
        return 1
    }
}
same() {
    cmp -s "$1" "$2"
}
only_files() { # folder, then the names it must hold
    local folder=$1
    shift
    [ "$(cd "$folder" && ls -A | sort)" = "$(printf '%s\n' "$@" | sort)" ] || {
        echo "in $folder: $(ls -A "$folder")" >&2
        return 1
    }
}

head -c 2000 /dev/urandom >art.bin
insert() { # rom, then more arguments
    run rle insert "$1" --offset 60000 art.bin --force
}
# What an insert makes of the demo ROM, from a plain copy.
cp "$demo_rom" plain.bin
check "an insert into a plain copy" insert plain.bin

# A link: the file it names changes, the link stays.
mkdir real links
cp "$demo_rom" real/rom.bin
ln -s ../real/rom.bin links/rom.bin
check "an insert through a link" insert links/rom.bin
check "the link stays a link" test -L links/rom.bin
check "the file the link names holds the new image" same real/rom.bin plain.bin
check "no temporary file beside the link or the file" only_files real rom.bin
check "nothing beside the link" only_files links rom.bin

# A read-only ROM: refused, unchanged.
mkdir locked
cp "$demo_rom" locked/rom.bin
chmod 444 locked/rom.bin
check "a read-only ROM is refused" refused rle insert locked/rom.bin --offset 60000 art.bin --force
check "saying that it is read-only" error_is "'locked/rom.bin' is read-only"
check "and leaving it as it was" same locked/rom.bin "$demo_rom"
check "and read-only" test "$(stat -c %a locked/rom.bin)" = 444

# Mode and owner of the ROM are kept.
mkdir modes
cp "$demo_rom" modes/rom.bin
chmod 640 modes/rom.bin
if [ "$(id -u)" -eq 0 ]; then
    chown 4321:8765 modes/rom.bin
fi
check "an insert into a 640 ROM" insert modes/rom.bin
if [ "$system" = linux ]; then
    check "keeps its mode" test "$(stat -c %a modes/rom.bin)" = 640
    if [ "$(id -u)" -eq 0 ]; then
        check "and its owner" test "$(stat -c %u:%g modes/rom.bin)" = 4321:8765
    else
        skip "keeping the owner: giving a file away needs root"
    fi
else
    skip "keeping a Unix mode: no Windows call under Wine 8 can set 640"
fi

# A FIFO is refused at once, for reading as for writing.
mkfifo fifo.bin
check "extracting from a FIFO stops at once" refused rle extract fifo.bin --offset 60000 out.bin
check "saying why" error_has "'fifo.bin': it is a"
check "inserting into a FIFO stops at once" refused rle insert fifo.bin --offset 60000 art.bin \
    --force
check "saying why" error_has "not a regular file"
check "the FIFO stays" test -p fifo.bin

# Names near the length limit.
long=$(printf 'r%.0s' $(seq 246)).bin
cp "$demo_rom" "$long"
check "an insert into a ROM with a 250-byte name" insert "$long"
check "gives the new image" same "$long" plain.bin
check "an extract to a 250-byte name" run rle extract "$long" --offset 60000 "o$long"
check "gives the block" test "$(stat -c %s "o$long")" -eq 2000

# Names outside any one code page.
cp "$demo_rom" 日本語のロム.bin
check "an insert into a ROM with a CJK name" insert 日本語のロム.bin
check "gives the new image" same 日本語のロム.bin plain.bin
check "an extract to a CJK name" run rle extract 日本語のロム.bin --offset 60000 出力.bin
check "writes that name" same 出力.bin art.bin
run rle extract 無い.bin --offset 60000 out.bin || true
check "a message shows a CJK name as it is" error_has "'無い.bin'"

# A full disk: said as such, naming the file, nothing left behind.
if [ "$(id -u)" -eq 0 ] && mkdir small && mount -t tmpfs -o size=700k tmpfs small; then
    disk=$work/small
    cp "$demo_rom" small/rom.bin
    check "an insert that does not fit fails" refused rle insert small/rom.bin --offset 60000 \
        art.bin --force
    if [ "$system" = linux ]; then
        check "saying so" error_is "cannot write 'small/rom.bin': No space left on device"
    else
        check "saying so" error_is "cannot write 'small/rom.bin': Disk full"
    fi
    check "leaving the ROM as it was" same small/rom.bin "$demo_rom"
    check "and nothing beside it" only_files small rom.bin
else
    skip "the full disk: mounting a small tmpfs needs root"
fi

# Durability: the replacement starts with the ROM's mode, and the folder is flushed after the
# rename, as the system calls show.
if [ "$system" = linux ] && command -v strace >/dev/null; then
    mkdir traced
    cp "$demo_rom" traced/rom.bin
    chmod 600 traced/rom.bin
    strace -f -y -o trace -e trace=openat,rename,renameat,renameat2,fsync \
        "${cli[@]}" rle insert traced/rom.bin --offset 60000 art.bin --force
    check "the temporary file is made with the ROM's mode" \
        grep -qE 'openat\(.*\.halvex-[0-9]+-[0-9]+\.tmp", [^)]*O_CREAT[^)]*, 0600\)' trace
    check "the folder is flushed after the rename" awk '
        /rename.*traced\/rom\.bin/ { renamed = 1 }
        renamed && /fsync\([0-9]+<[^>]*\/traced>\)/ { flushed = 1 }
        END { exit !flushed }' trace
else
    skip "the system calls: strace shows them on Linux only"
fi

# Two programs at once, an LZH and an RLE insert into the same ROM: the second waits for the
# first, and neither change is lost.
head -c 4608 /dev/zero | tr '\0' '\063' >flat.bin
both_changes_land() {
    local round status=0
    for round in $(seq "$1"); do
        cp "$demo_rom" race.bin
        "${cli[@]}" lzh insert race.bin --table 10000 --index 3 flat.bin 2>"$work/err" &
        local first=$!
        "${cli[@]}" rle insert race.bin --offset 60000 art.bin --force 2>"$work/err2" &
        local second=$!
        wait "$first" || status=1
        wait "$second" || status=1
        [ "$status" -eq 0 ] || { echo "round $round: $(cat "$work/err" "$work/err2")" >&2; return 1; }
        "${cli[@]}" lzh extract race.bin --table 10000 --index 3 lzh-back.bin 2>"$work/err" &&
            "${cli[@]}" rle extract race.bin --offset 60000 rle-back.bin 2>>"$work/err" &&
            same lzh-back.bin flat.bin && same rle-back.bin art.bin ||
            { echo "round $round lost a change: $(cat "$work/err")" >&2; return 1; }
    done
}
if [ "$system" = linux ]; then
    check "two inserts at once both land, 20 times over" both_changes_land 20
else
    check "two inserts at once both land, 5 times over" both_changes_land 5
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed" >&2
    exit 1
fi
echo "all checks passed ($system)"

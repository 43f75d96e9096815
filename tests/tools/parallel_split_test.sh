#!/usr/bin/env bash
# Renders the demo project once whole and once in 3 slices through
# scripts/render-parallel, into directories whose names need quoting, and
# checks that both give the same files byte for byte, for JPEG and for BMP
# with the way back.
# Usage: parallel_split_test.sh SOURCE_DIR TRELVAN_RENDER MAKE_DEMO
set -euo pipefail
source_dir="$1" renderer="$2" make_demo="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

project="$work/demo project.tvl3"
"$make_demo" "$project"

check() {
    local extension="$1"; shift
    local whole="$work/whole $extension" split="$work/it's; split $extension"
    mkdir -p "$whole" "$split"
    "$renderer" "$project" -o "$whole/f.$extension" --quiet --threads 1 "$@"
    "$source_dir/scripts/render-parallel" -n 3 -j 3 --renderer "$renderer" \
        "$project" "$split/f.$extension" --threads 1 "$@" > /dev/null
    local count
    count="$(find "$whole" -type f | wc -l)"
    if [ "$count" -lt 3 ]; then
        echo "FAIL: the whole run wrote only $count files"; exit 1
    fi
    if ! diff -r "$whole" "$split"; then
        echo "FAIL: the split run differs from the whole run ($extension $*)"; exit 1
    fi
    echo "ok: $count $extension files identical ($*)"
}

check jpg --quality 1
check bmp --quality 1 --round-trip

# A GIF cannot be split, and the script says so instead of writing one.
if "$source_dir/scripts/render-parallel" "$project" "$work/x.gif" 2> "$work/err"; then
    echo "FAIL: a GIF split was accepted"; exit 1
fi
grep -q "cannot be rendered in slices" "$work/err"
[ ! -e "$work/x.gif" ]
echo "ok: GIF refused"

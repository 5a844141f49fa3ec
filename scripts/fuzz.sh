#!/usr/bin/env bash
# fuzz.sh BUILD_DIR SECONDS: runs every fuzz target built in BUILD_DIR for
# SECONDS each, starting from its corpus in fuzz/corpus/NAME when there is one.
# A crash, a leak, a sanitizer report or a timeout fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
shopt -s nullglob
found=0
for target in "$build"/bin/*_fuzz; do
    name=$(basename "$target")
    found=1
    work=$(mktemp -d)
    corpus=()
    [ -d "fuzz/corpus/$name" ] && corpus=("fuzz/corpus/$name")
    echo "fuzzing $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$work/" "$work" "${corpus[@]}" >"$work/log" 2>&1; then
        tail -40 "$work/log"
        echo "fuzz target $name failed; artifacts in $work" >&2
        exit 1
    fi
    rm -rf "$work"
done
[ "$found" = 1 ] || echo "no fuzz targets built"

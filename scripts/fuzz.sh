#!/usr/bin/env bash
# fuzz.sh BUILD_DIR SECONDS: runs every fuzz target built in BUILD_DIR for
# SECONDS each, from an empty corpus, as many at once as the machine has
# processors.
# A crash, a leak, a sanitizer report or a timeout fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
shopt -s nullglob

# fuzz_one TARGET: prints the end of its log and fails when the target finds something.
fuzz_one() {
    local target=$1 name work
    name=$(basename "$target")
    work=$(mktemp -d)
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$work/" "$work" >"$work/log" 2>&1; then
        tail -40 "$work/log"
        echo "fuzz target $name failed; artifacts in $work" >&2
        return 1
    fi
    rm -rf "$work"
}

targets=("$build"/bin/*_fuzz)
((${#targets[@]})) || { echo "no fuzz targets built"; exit 0; }
failed=0
jobs=$(nproc)
pids=()
for target in "${targets[@]}"; do
    if ((${#pids[@]} >= jobs)); then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
    echo "fuzzing $(basename "$target") for ${seconds}s"
    fuzz_one "$target" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
exit "$failed"

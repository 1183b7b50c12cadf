#!/usr/bin/env bash
# Runs every fuzz target in DIR for SECONDS each, starting from fuzz/corpus/NAME where there
# is one; fails on the first finding.
# Usage: fuzz/run.sh DIR SECONDS
set -euo pipefail
dir=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
for target in "$dir"/fuzz-*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="$dir/corpus/$name"
    mkdir -p "$corpus"
    options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$dir/$name-")
    dict="$here/${name#fuzz-}.dict"
    [ -f "$dict" ] && options+=(-dict="$dict")
    # Inputs kept in the repository (ones that once found a fault) are read first; what the
    # run finds goes to the build's corpus.
    corpora=("$corpus")
    seeds="$here/corpus/${name#fuzz-}"
    [ -d "$seeds" ] && corpora+=("$seeds")
    echo "== $name for ${seconds}s"
    if ! "$target" "${options[@]}" "${corpora[@]}" >"$dir/$name.log" 2>&1; then
        tail -n 60 "$dir/$name.log"
        echo "fuzz target $name found a problem; the input is next to $dir/$name-*"
        exit 1
    fi
    grep -E 'stat::number_of_executed_units|Done' "$dir/$name.log" | tail -n 2
done

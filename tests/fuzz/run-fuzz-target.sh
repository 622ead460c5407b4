#!/usr/bin/env bash
# Runs one fuzz target from its committed corpus and dictionary.
#   run-fuzz-target.sh EXECUTABLE FUZZ_DIR WORK_DIR [libFuzzer options...]
# New inputs go to WORK_DIR/corpus (emptied first unless TAVREL_FUZZ_KEEP_CORPUS=1),
# findings to WORK_DIR/findings; the committed corpus is only read.
set -euo pipefail

exe=$1 fuzz_dir=$2 work=$3
shift 3

name=$(basename "$exe")
stem=${name#fuzz_}
seeds="$fuzz_dir/corpus/$stem"

[ "${TAVREL_FUZZ_KEEP_CORPUS:-0}" = 1 ] || rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/findings"

args=(-artifact_prefix="$work/findings/" -print_final_stats=1)
[ -f "$fuzz_dir/$stem.dict" ] && args+=(-dict="$fuzz_dir/$stem.dict")

dirs=("$work/corpus")
[ -d "$seeds" ] && dirs+=("$seeds")

exec "$exe" "${args[@]}" "$@" "${dirs[@]}"

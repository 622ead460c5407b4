#!/usr/bin/env bash
# Runs the fuzz targets for a while, one process a core, at the lowest priority (a
# generous time-out, since a busy machine can starve a run for seconds). A target stops
# after the given seconds or 10 million runs, whichever comes first.
#   scripts/fuzz.sh [seconds] [target...]   (default 600 seconds, every target)
#   FUZZ_JOBS=n limits the processes run at once (default: one a core).
# Builds the targets with the address and undefined-behaviour sanitizers as test.sh does,
# but at -O1 in a build of their own (build/asan-fuzz), for many more inputs a second.
# Each target keeps what it learns in build/asan-fuzz/fuzz-long/<target>/corpus; findings
# land in .../findings and are listed at the end. A finding's input belongs in
# tests/fuzz/corpus/<target> once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
[ $# -gt 0 ] && shift
build=build/asan-fuzz
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTAVREL_BUILD_PLUGINS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTAVREL_SANITIZE=address,undefined -DTAVREL_FUZZ=ON -DTAVREL_FUZZ_OPTIMISED=ON >/dev/null
cmake --build "$build" --target tavrel_fuzz_targets -j "$jobs"

if [ $# -gt 0 ]; then
    targets=()
    for t in "$@"; do targets+=("$build/fuzz_${t#fuzz_}"); done
else
    targets=("$build"/fuzz_*)
fi
logs="$build/fuzz-long/logs"
mkdir -p "$logs"

run_one()
{
    local exe=$1 name
    name=$(basename "$exe")
    TAVREL_FUZZ_KEEP_CORPUS=1 nice -n 19 tests/fuzz/run-fuzz-target.sh "$exe" tests/fuzz \
        "$build/fuzz-long/${name#fuzz_}" -max_total_time="$seconds" -runs=10000000 -timeout=120 -report_slow_units=120 \
        >"$logs/$name.log" 2>&1 || true
}

running=0
for exe in "${targets[@]}"; do
    [ -x "$exe" ] || continue
    run_one "$exe" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
for exe in "${targets[@]}"; do
    name=$(basename "$exe")
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$logs/$name.log" | tail -1 | grep -o '[0-9]*$' || echo "?")
    findings=$(find "$build/fuzz-long/${name#fuzz_}/findings" -type f \
        \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) 2>/dev/null | wc -l)
    printf '%-22s %12s runs  %s findings\n' "$name" "$runs" "$findings"
    [ "$findings" -eq 0 ] || status=1
done
exit $status

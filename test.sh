#!/usr/bin/env bash
# Builds and runs the whole test suite: plug-ins, unit, editor and host tests,
# then the model and engine under AddressSanitizer/UBSan with the fuzz targets, and the
# engine and processor under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

tavrel_ensure_packages juce-modules-source cmake g++ clang make pkg-config fonts-liberation \
    libgtest-dev libbenchmark-dev xvfb xauth

jobs=$(tavrel_jobs)

# Debug information as line tables: a failure's stack still names each file and line,
# and the build takes a fifth less time.
echo "== Main build"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_BUILD_PLUGINS=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build/test -j "$jobs"
ctest --test-dir build/test -j "$jobs" --output-on-failure
for renders in editor-renders widget-snapshots; do
    if [ -d "build/test/$renders" ]; then
        echo "Pictures to look at ($renders): $PWD/build/test/$renders"
    fi
done

# The sanitizer builds keep line tables too: their reports still name each file and line.
sanitizer_debug=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)

# Builds those of the given test targets that exist in the build folder.
build_existing()
{
    local dir=$1; shift
    local targets=() target
    local available
    available=$(cmake --build "$dir" --target help)
    for target in "$@"; do
        if grep -q -w "$target" <<<"$available"; then
            targets+=("$target")
        fi
    done
    [ ${#targets[@]} -eq 0 ] && return 1
    cmake --build "$dir" --target "${targets[@]}" -j "$jobs"
}

# Clang, so that the same build holds the libFuzzer targets: each runs a short fixed
# number of times from its committed corpus (scripts/fuzz.sh runs them long).
echo "== Model and engine under AddressSanitizer and UndefinedBehaviorSanitizer, fuzz targets"
cmake -S . -B build/asan-clang -DCMAKE_BUILD_TYPE=Debug -DTAVREL_BUILD_PLUGINS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTAVREL_SANITIZE=address,undefined -DTAVREL_FUZZ=ON "${sanitizer_debug[@]}"
if build_existing build/asan-clang tavrel_model_tests tavrel_engine_tests tavrel_fuzz_targets; then
    ctest --test-dir build/asan-clang -L "model|engine|fuzz" -j "$jobs" --output-on-failure
fi

echo "== Engine and processor under ThreadSanitizer"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DTAVREL_BUILD_PLUGINS=OFF \
    -DTAVREL_SANITIZE=thread "${sanitizer_debug[@]}"
if build_existing build/tsan tavrel_engine_tests tavrel_processor_tests; then
    TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
        ctest --test-dir build/tsan -L "engine|processor" -j "$jobs" --output-on-failure
fi

#!/usr/bin/env bash
# Builds and runs the whole test suite: plug-ins, unit, editor and host tests,
# then the model and engine under AddressSanitizer/UBSan and the engine and processor
# under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

tavrel_ensure_packages juce-modules-source cmake g++ make pkg-config fonts-liberation \
    libgtest-dev libbenchmark-dev xvfb xauth

jobs=$(tavrel_jobs)

echo "== Main build"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_BUILD_PLUGINS=ON
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure
for renders in editor-renders widget-snapshots; do
    if [ -d "build/test/$renders" ]; then
        echo "Pictures to look at ($renders): $PWD/build/test/$renders"
    fi
done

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

echo "== Model and engine under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTAVREL_BUILD_PLUGINS=OFF \
    -DTAVREL_SANITIZE=address,undefined
if build_existing build/asan tavrel_model_tests tavrel_engine_tests; then
    ctest --test-dir build/asan -L "model|engine" --output-on-failure
fi

echo "== Engine and processor under ThreadSanitizer"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DTAVREL_BUILD_PLUGINS=OFF \
    -DTAVREL_SANITIZE=thread
if build_existing build/tsan tavrel_engine_tests tavrel_processor_tests; then
    TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
        ctest --test-dir build/tsan -L "engine|processor" --output-on-failure
fi

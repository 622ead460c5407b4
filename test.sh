#!/usr/bin/env bash
# Builds and runs the whole test suite: plug-ins, unit, editor and host tests,
# then the model under AddressSanitizer/UBSan and the engine and processor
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

echo "== Model under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTAVREL_BUILD_PLUGINS=OFF \
    -DTAVREL_SANITIZE=address,undefined
cmake --build build/asan --target tavrel_model_tests -j "$jobs"
ctest --test-dir build/asan -L model --output-on-failure

echo "== Engine and processor under ThreadSanitizer"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DTAVREL_BUILD_PLUGINS=OFF \
    -DTAVREL_SANITIZE=thread
tsan_targets=()
for target in tavrel_engine_tests tavrel_processor_tests; do
    if cmake --build build/tsan --target help | grep -q "$target"; then
        tsan_targets+=("$target")
    fi
done
if [ ${#tsan_targets[@]} -gt 0 ]; then
    cmake --build build/tsan --target "${tsan_targets[@]}" -j "$jobs"
    TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
        ctest --test-dir build/tsan -L "engine|processor" --output-on-failure
fi

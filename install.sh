#!/usr/bin/env bash
# Builds both plug-ins (Release) and installs the bundles into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

tavrel_ensure_packages juce-modules-source cmake g++ make pkg-config fonts-liberation

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVREL_BUILD_TESTS=OFF -DTAVREL_BUILD_PLUGINS=ON
cmake --build "$build" --target TavrelInstrument_VST3 TavrelControl_VST3 -j "$(tavrel_jobs)"

destination="$HOME/.vst3"
mkdir -p "$destination"

for target in TavrelInstrument TavrelControl; do
    for bundle in "$build/${target}_artefacts/Release/VST3/"*.vst3; do
        name=$(basename "$bundle")
        rm -rf "${destination:?}/$name"
        cp -R "$bundle" "$destination/"
        echo "Installed $destination/$name"
    done
done

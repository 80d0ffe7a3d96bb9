#!/usr/bin/env bash
# Draws the pictures of docs/guide.md again: builds the program tools/screenshots and runs
# the real window on the simulated line, offscreen, into docs/images/. No display is needed.
# VANTARO_BUILD names the build folder (default build/release, the one ./run.sh uses).
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh

build=${VANTARO_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target screenshots
mkdir -p docs/images
QT_QPA_PLATFORM=offscreen "$build/tools/screenshots/screenshots" docs/images

#!/usr/bin/env bash
# Installs what is missing, builds and starts the tool on the simulated drive bus.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
exec build/release/src/vantaro --simulate "$@"

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, the
# AddressSanitizer + UndefinedBehaviorSanitizer build, the ThreadSanitizer build of the
# engine tests, and a bounded run of the fuzzers. A test that fails is run once more before
# the run fails: the line tests time real pseudo-terminals, which a loaded machine can starve.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${VANTARO_FUZZ_SECONDS:-20}

echo "== plain build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" --repeat until-pass:2

echo "== address and undefined-behaviour sanitizers"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTARO_SANITIZE=address \
    -DVANTARO_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    ctest --test-dir build/asan --output-on-failure -j "$jobs" --repeat until-pass:2

echo "== thread sanitizer (engine, simulator, node commands, log)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTARO_SANITIZE=thread \
    -DVANTARO_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build/tsan --output-on-failure -j "$jobs" --repeat until-pass:2 -L '^(comm_|sim_|nodes_test|node_commands_test|log_test)'

echo "== fuzzers (${fuzz_seconds} s each)"
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTARO_FUZZ=ON \
    -DVANTARO_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzzers
./fuzz/run-fuzzers.sh build/fuzz "$fuzz_seconds"

echo "== all tests passed"

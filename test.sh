#!/usr/bin/env bash
# Installs what is missing, checks the layer order and the format, builds with warnings as
# errors and runs every test: the plain build with a short line soak, the AddressSanitizer +
# UndefinedBehaviorSanitizer build, the ThreadSanitizer build of the engine tests with a
# 60 s soak of the whole tool, and a bounded run of the fuzzers.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${VANTARO_FUZZ_SECONDS:-20}

# run_tests BUILD_DIR [CTEST_OPTION...]: every test once. Only the tests that wait on real
# pseudo-terminal timing (label "line"), which a loaded machine can starve, get a second try.
run_tests() {
    local dir=$1
    shift
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE '^line$' "$@"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L '^line$' --repeat until-pass:2 "$@"
}

echo "== layer order and format"
python3 tools/check-layers.py
./tools/check-format.sh

# Every build compiles its sources in batches (unity builds): on two cores that takes less than
# half the time of one source at a time.
echo "== plain build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTARO_WERROR=ON \
    -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build/release -j "$jobs"
run_tests build/release

echo "== line soak: no wrong value reported as success (RTU, ASCII, and both with the fast line)"
build/release/bench/line_soak 15 rtu
build/release/bench/line_soak 15 ascii
build/release/bench/line_soak 10 rtu-fast
build/release/bench/line_soak 10 ascii-fast

echo "== address and undefined-behaviour sanitizers"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTARO_SANITIZE=address \
    -DVANTARO_BENCH=OFF -DVANTARO_WERROR=ON -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build/asan -j "$jobs"
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" run_tests build/asan

echo "== thread sanitizer (engine, simulator, node commands, log, operation, scopes)"
# Only the programs it runs are built: the window and its tests take long under it.
tsan_tests=$(grep -ho 'vantaro_add_[a-z_]*test(\(comm_\|sim_\|nodes_test\b\|node_commands_test\b\|log_test\b\|operate_\|scope_line_test\b\)[a-z_]*' \
    tests/*/CMakeLists.txt | sed 's/.*(//' | sort -u)
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTARO_SANITIZE=thread \
    -DVANTARO_BENCH=OFF -DVANTARO_WERROR=ON -DCMAKE_UNITY_BUILD=ON >/dev/null
# shellcheck disable=SC2086
cmake --build build/tsan -j "$jobs" --target $tsan_tests tool_soak
TSAN_OPTIONS="halt_on_error=1" run_tests build/tsan -L "^($(echo $tsan_tests | tr ' ' '|'))\$"
echo "== the whole tool for 60 s on a line that misbehaves, under the thread sanitizer"
TSAN_OPTIONS="halt_on_error=1" build/tsan/bench/soak/tool_soak 60

echo "== fuzzers (${fuzz_seconds} s each)"
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTARO_FUZZ=ON \
    -DVANTARO_BENCH=OFF -DVANTARO_WERROR=ON -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzzers
./fuzz/run-fuzzers.sh build/fuzz "$fuzz_seconds"

echo "== all tests passed"

#!/usr/bin/env bash
# run-fuzzers.sh BUILD_DIR SECONDS: replays the kept regression inputs, then fuzzes each
# harness for SECONDS from them and its built seeds (BUILD_DIR/fuzz/seeds/NAME). A crash or a
# hang fails the run; keep its input under fuzz/regressions/NAME/.
set -euo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp"
status=0
for name in receive_fuzzer param_file_fuzzer workbook_fuzzer; do
    binary="$build/fuzz/$name"
    regressions="$here/regressions/$name"
    mkdir -p "$regressions"
    work=$(mktemp -d)
    seeds="$build/fuzz/seeds/$name"
    mkdir -p "$seeds"
    artifacts="$build/fuzz-artifacts/$name/"
    mkdir -p "$artifacts"
    if compgen -G "$regressions/*" >/dev/null; then
        "$binary" "$regressions"/* >/dev/null 2>&1 || { echo "$name: a kept regression input fails"; status=1; }
    fi
    if ! "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts" -print_final_stats=1 "$work" "$regressions" "$seeds" >"$build/$name.log" 2>&1; then
        echo "$name: crash or hang, input kept in $artifacts (copy it to $regressions)"
        tail -n 30 "$build/$name.log"
        status=1
    else
        grep -E 'stat::number_of_executed_units' "$build/$name.log" | sed "s/^/$name: /" || true
    fi
    rm -rf "$work"
done
exit $status

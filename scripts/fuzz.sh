#!/usr/bin/env bash
# Builds the scenario reader's fuzz target with clang (-DTORV_FUZZ=ON) and runs
# it from the seed corpus in tests/fuzz/corpus for SECONDS (default 60). The
# inputs it finds go to BUILD/corpus, never into the seeds; a crash leaves its
# input in BUILD as crash-* and makes the script fail.
#   scripts/fuzz.sh [SECONDS] [BUILD]      (BUILD defaults to build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}

CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORV_FUZZ=ON \
  -DTORV_BUILD_UI=OFF -DTORV_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" --target torv_scenario_fuzz -j "$(nproc)"

mkdir -p "$build/corpus"
log=$build/fuzz.log
echo "Fuzzing the scenario reader for $seconds s (log: $log)"
if ! "$build/tests/fuzz/torv_scenario_fuzz" "$build/corpus" tests/fuzz/corpus \
    -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/" > "$log" 2>&1; then
  tail -n 80 "$log"
  echo "fuzz: the scenario reader failed; the input is $(ls -t "$build"/crash-* "$build"/timeout-* "$build"/oom-* "$build"/leak-* 2>/dev/null | head -1)" >&2
  echo "fuzz: replay it with $build/tests/fuzz/torv_scenario_fuzz FILE" >&2
  exit 1
fi
grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log"

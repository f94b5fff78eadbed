#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (-DTORV_FUZZ=ON) and runs each from
# its seed corpus under tests/fuzz, sharing SECONDS (default 60) between them:
# the scenario reader, the part reader of gather, and the runner's command
# line. The inputs they find go to BUILD/corpus/TARGET, never into the seeds;
# a crash leaves its input in BUILD as TARGET-crash-* and makes the script fail.
#   scripts/fuzz.sh [SECONDS] [BUILD]      (BUILD defaults to build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}

# target, seed corpus, longest input (a scenario or a small part is a few
# kB), and 3 where the program's own standard output and error are closed:
# the command line target prints a refusal or the help for nearly every
# input. libFuzzer keeps its own and the sanitizers' reports on a copy.
targets=(
  "scenario tests/fuzz/corpus 8192 0"
  "part tests/fuzz/part_corpus 16384 0"
  "command_line tests/fuzz/command_line_corpus 1024 3"
)
share=$((seconds / ${#targets[@]}))
((share > 0)) || share=1

CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORV_FUZZ=ON \
  -DTORV_BUILD_UI=OFF -DTORV_BUILD_BENCH=OFF > /dev/null
names=()
for t in "${targets[@]}"; do names+=("torv_${t%% *}_fuzz"); done
cmake --build "$build" --target "${names[@]}" -j "$(nproc)"

failed=0
for t in "${targets[@]}"; do
  read -r name seeds longest closed <<< "$t"
  mkdir -p "$build/corpus/$name"
  log=$build/fuzz-$name.log
  echo "Fuzzing the $name target for $share s (log: $log)"
  if ! "$build/tests/fuzz/torv_${name}_fuzz" "$build/corpus/$name" "$seeds" \
      -max_total_time="$share" -max_len="$longest" -timeout=10 -rss_limit_mb=2048 -close_fd_mask="$closed" \
      -print_final_stats=1 -artifact_prefix="$build/$name-" > "$log" 2>&1; then
    tail -n 80 "$log"
    echo "fuzz: the $name target failed; the input is $(ls -t "$build/$name"-* 2>/dev/null | head -1)" >&2
    echo "fuzz: replay it with $build/tests/fuzz/torv_${name}_fuzz FILE" >&2
    failed=1
    continue
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log"
done
exit "$failed"

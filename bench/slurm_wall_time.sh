#!/usr/bin/env bash
# Wall time of one replicate run through a one-node Slurm cluster (job array
# plus gather, from submission to the gathered file) against the same
# command run directly, on the example scenario with its lot count changed.
# Also times the cluster's bring-up. Each is timed REPEATS times, in turn,
# and the minimum and median are given. Needs root, slurm-wlm and munge.
#
#   bench/slurm_wall_time.sh TORV_RUN [REPLICATIONS=64] [LOTS=100000] [TASKS=nproc] [REPEATS=5]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 TORV_RUN [REPLICATIONS] [LOTS] [TASKS] [REPEATS]" >&2; exit 2; }
torv_run=$(realpath "$1")
replications=${2:-64} lots=${3:-100000} tasks=${4:-$(nproc)} repeats=${5:-5}
example=$(cd "$(dirname "$0")/.." && pwd)/data/Base_listeria.dat
# shellcheck source=tests/slurm/cluster_test_support.sh
source "$(dirname "$0")/../tests/slurm/cluster_test_support.sh"
require_cluster_tools

now() { echo "$EPOCHREALTIME"; }
since() { awk -v from="$1" -v to="$(now)" 'BEGIN { printf "%.1f", to - from }'; }

started=$(now)
start_cluster > /dev/null
echo "cluster bring-up: $(since "$started") s"

cd "$work"
awk -v lots="$lots" 'previous ~ /^"Number of lots to simulate"/ { $0 = lots } { print; previous = $0 }' \
  "$example" > scenario.dat
command=(replicate scenario.dat --replications "$replications" --seed 1)

# "min X s, median Y s" of the times given
summary() { printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 } END {
  m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
  printf "min %.1f s, median %.1f s (%d runs)", t[1], m, NR }'; }

direct_times=() cluster_times=()
for ((run = 1; run <= repeats; run++)); do
  started=$(now)
  "$torv_run" "${command[@]}" --threads "$(nproc)" --json direct.json > /dev/null
  direct_times+=("$(since "$started")")

  rm -rf parts cluster.json
  started=$(now)
  submitted=$("$submit" "${command[@]}" --tasks "$tasks" --cpus-per-task 1 --parts parts \
              --json cluster.json --torv-run "$torv_run")
  wait_for_job "$(job_id "gather job" "$submitted")" 3600
  cluster_times+=("$(since "$started")")
  cmp direct.json cluster.json || fail "run $run: the gathered JSON differs from the direct run's"
  echo "run $run: direct ${direct_times[-1]} s, through Slurm ${cluster_times[-1]} s; the same JSON, byte for byte"
done

echo "direct, --threads $(nproc): $(summary "${direct_times[@]}")"
echo "through Slurm, $tasks tasks of 1 CPU, submission to gathered file: $(summary "${cluster_times[@]}")"
echo "($replications replications, the lot count set to $lots)"

#!/usr/bin/env bash
# Wall time of one replicate run through a one-node Slurm cluster (job array
# plus gather, from submission to the gathered file) against the same
# command run directly, on the example scenario with its lot count changed.
# Also times the cluster's bring-up. Needs root, slurm-wlm and munge.
#
#   bench/slurm_wall_time.sh TORV_RUN [REPLICATIONS=64] [LOTS=100000] [TASKS=nproc]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 TORV_RUN [REPLICATIONS] [LOTS] [TASKS]" >&2; exit 2; }
torv_run=$(realpath "$1")
replications=${2:-64} lots=${3:-100000} tasks=${4:-$(nproc)}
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

started=$(now)
"$torv_run" "${command[@]}" --threads "$(nproc)" --json direct.json > /dev/null
echo "direct, --threads $(nproc): $(since "$started") s"

started=$(now)
submitted=$("$submit" "${command[@]}" --tasks "$tasks" --cpus-per-task 1 --parts parts \
            --json cluster.json --torv-run "$torv_run")
wait_for_job "$(job_id "gather job" "$submitted")" 3600
echo "through Slurm, $tasks tasks of 1 CPU: $(since "$started") s"

cmp direct.json cluster.json && echo "the gathered JSON is the direct run's, byte for byte"
echo "($replications replications, the lot count set to $lots)"

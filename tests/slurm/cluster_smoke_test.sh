#!/usr/bin/env bash
# The Slurm plumbing without the model: torv-submit.sh on a one-node cluster
# with a stand-in torv-run that records the arguments each task gets (its
# part) and joins the parts in the order gather gets them. Shows the array
# runs every shard once with its own K, the gather job starts only after all
# of them, a scenario name with spaces, quotes and $(...) reaches the
# program verbatim and runs nothing, and a parts folder may hold a %.
set -euo pipefail
# shellcheck source=tests/slurm/cluster_test_support.sh
source "$(dirname "$0")/cluster_test_support.sh"
require_cluster_tools
start_cluster

mkdir -p "$work/bin" "$work/data"
cat > "$work/bin/torv-run" << 'EOF'
#!/bin/bash
# Stand-in: a shard writes its arguments, one a line, to its --json file;
# gather writes its parts, in order, to its --json file.
set -euo pipefail
out=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [ "${args[i]}" = --json ] && out=${args[i + 1]}
done
if [ "$1" = gather ]; then
  shift
  parts=()
  while [ "$1" != --json ]; do parts+=("$1"); shift; done
  cat "${parts[@]}" > "$out"
else
  printf '%s\n' "$@" > "$out"
fi
EOF
chmod +x "$work/bin/torv-run"

# The jobs run in the folder torv-submit.sh ran in: here, a name that ran
# its $(...) would leave a file "injected".
cd "$work"
scenario="$work/data/my \$(touch injected) 'odd' \"name\"; echo \`touch injected\`.dat"
touch "$scenario"
tasks=3
# sbatch reads % in log names as a pattern (%j: the job id); unescaped, the
# logs would go to a folder that is not there and every task would fail.
parts="$work/parts %j"
submitted=$("$submit" replicate "$scenario" --replications 7 --tasks "$tasks" --parts "$parts" \
            --seed 5 --json "$work/result.json" --torv-run "$work/bin/torv-run")
echo "$submitted"
gather=$(job_id "gather job" "$submitted")
[ -n "$gather" ] || fail "no gather job id in torv-submit.sh's output"
wait_for_job "$gather" 120

for ((k = 0; k < tasks; k++)); do
  printf '%s\n' replicate "$scenario" --replications 7 --seed 5 --shard "$k/$tasks" \
    --json "$parts/part_$k.json" --threads 1
done > "$work/expected.json"
diff "$work/expected.json" "$work/result.json" || fail "the gathered parts differ from the arguments expected"
for log in shard_0.out shard_1.out shard_2.out gather.out; do
  [ -e "$parts/$log" ] || fail "the jobs' log $log is not in the parts folder: $(ls "$work")"
done
[ ! -e "$work/injected" ] || fail "a command in the scenario's name ran"
echo "PASSED: $tasks shards and their gather ran with every argument intact"

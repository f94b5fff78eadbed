#!/usr/bin/env bash
# torv-submit.sh end to end on a one-node cluster: each analysis below runs
# as a job array with the real torv-run, is gathered, and must give the same
# JSON and CSV, byte for byte, as the same command run whole on this machine.
#
#   analysis_on_cluster_test.sh TORV_RUN SCENARIO.dat OTHER.dat
set -euo pipefail
# shellcheck source=tests/slurm/cluster_test_support.sh
source "$(dirname "$0")/cluster_test_support.sh"
[ $# -eq 3 ] || fail "usage: $0 TORV_RUN SCENARIO.dat OTHER.dat"
torv_run=$(realpath "$1") first=$(realpath "$2") second=$(realpath "$3")
require_cluster_tools
help=$("$torv_run" --help 2>&1 || true)
[[ $help == *gather* && $help == *--shard* ]] || skip "this torv-run has no --shard and gather yet"
start_cluster

# Scenario names with a space and a $(...) in them, which must reach
# torv-run as they are.
cd "$work"
mkdir data
scenario="$work/data/base \$(touch injected).dat"
other="$work/data/other \$(touch injected).dat"
cp "$first" "$scenario"
cp "$second" "$other"

inputs="$work/data/uncertain \$(touch injected).json"
cat > "$inputs" <<'EOF'
{"inputs": [{"control": "txtCEAddMean", "distribution": "uniform", "low": -6, "high": -1}]}
EOF

# name | tasks | the command's arguments. The sensitivity study gives no
# --seed: the script draws one for all its tasks, and the direct run takes
# the one it printed.
cases=(
  "replicate|4|replicate|$scenario|--replications|8|--seed|3"
  "compare|3|compare|$scenario|$other|--replications|5|--seed|11"
  "sensitivity|3|sensitivity|$scenario|--param|txtGrowth=0:0.5|--param|txtWipeEff=-0.5:0.9|--output|Q99 (cfu/gm)|--replications|4"
  "uncertainty|3|uncertainty|$scenario|--inputs|$inputs|--samples|7|--replications|2|--seed|5"
  "abc|2|uncertainty|$scenario|--inputs|$inputs|--samples|6|--abc|--generations|1|--keep|0.5|--seed|9"
)

gather_ids=() drawn_seeds=()
for case in "${cases[@]}"; do
  IFS='|' read -r -a fields <<< "$case"
  name=${fields[0]} tasks=${fields[1]} args=("${fields[@]:2}")
  submitted=$(timeout 60 "$submit" "${args[@]}" --tasks "$tasks" --parts "$work/$name-parts" \
              --json "$work/$name-cluster.json" --csv "$work/$name-cluster.csv" --torv-run "$torv_run")
  echo "$submitted"
  id=$(job_id "gather job" "$submitted")
  [ -n "$id" ] || fail "no gather job id in torv-submit.sh's output"
  gather_ids+=("$id")
  drawn_seeds+=("$(sed -n 's/^base seed: \([0-9]*\) .*/\1/p' <<< "$submitted")")
done

for i in "${!cases[@]}"; do
  IFS='|' read -r -a fields <<< "${cases[i]}"
  name=${fields[0]} args=("${fields[@]:2}")
  [ -z "${drawn_seeds[i]}" ] || args+=(--seed "${drawn_seeds[i]}")
  wait_for_job "${gather_ids[i]}" 150
  "$torv_run" "${args[@]}" --threads 2 --json "$work/$name-direct.json" --csv "$work/$name-direct.csv" > /dev/null
  cmp "$work/$name-direct.json" "$work/$name-cluster.json" || fail "$name: the gathered JSON differs from the direct run's"
  cmp "$work/$name-direct.csv" "$work/$name-cluster.csv" || fail "$name: the gathered CSV differs from the direct run's"
  echo "$name: the gathered JSON and CSV match the direct run's"
done
[ ! -e "$work/injected" ] || fail "a command in a scenario's name ran"
echo "PASSED"

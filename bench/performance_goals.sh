#!/usr/bin/env bash
# The run's timing goals, each against its yardstick in the same call:
#  1. the example at 1,000,000 lots per plant size with its lot file, against
#     writing as many bytes with head -c N /dev/zero into the same folder
#     (goal: at most 1.5 times);
#  2. the example at 1,000,000 lots per plant size (3,000,000 lots) without a
#     lot file (goal: at most 0.5 s, whole process);
#  3. the same with random FCS and product testing at 60 tests a month in
#     every plant, against 4 a month (goal: at most 1.2 times).
#
#   bench/performance_goals.sh [TORV_RUN] [FOLDER] [RUNS]
# FOLDER is where the lot file and the zeros go (default: a new folder in the
# temporary folder); RUNS the timed pairs per goal (default 5). Exit 1 when a
# goal is missed. Run it on an otherwise idle machine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/timing.sh
source "$here/timing.sh"
# shellcheck source=bench/scenario_edit.sh
source "$here/scenario_edit.sh"
runner=$(realpath "${1:-build/torv-run}")
work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/torv-goals.XXXXXX")
runs=${3:-5}
trap 'rm -rf "$work"' EXIT
example="$here/../data/Base_listeria.dat"

set_after "$example" "$lots" 1000000 > "$work/million.dat"
set_after "$work/million.dat" "$out" '""' > "$work/million_nofile.dat"
random_at() {  # random_at TESTS_A_MONTH > scenario
  set_after "$work/million_nofile.dat" "$fcs" "$1,$1,$1" > "$work/step1.dat"
  set_after "$work/step1.dat" "$product" "$1,$1,$1" > "$work/step2.dat"
  set_after "$work/step2.dat" "$schemes" '#TRUE#,#FALSE#,#TRUE#,#FALSE#'
}
random_at 4 > "$work/random4.dat"
random_at 60 > "$work/random60.dat"
for f in million million_nofile random4 random60; do
  "$runner" "$work/$f.dat" --seed 1 --lot-file "$work/probe.csv" > /dev/null 2>&1 ||
    { echo "torv-run refused $f.dat" >&2; exit 1; }
done
bytes=$(stat -c %s "$work/probe.csv")
rm -f "$work/probe.csv"

missed=0
judge() {  # judge WHAT FIGURE LIMIT
  if awk -v f="$2" -v l="$3" 'BEGIN {exit !(f <= l)}'; then echo "  goal $1: met ($2 <= $3)"
  else echo "  goal $1: MISSED ($2 > $3)"; missed=1; fi
}

echo "== 1. 3,000,000 lots with the lot file ($bytes bytes) against head -c $bytes /dev/zero"
paired_times "$runs" "torv-run with lot file" "head -c $bytes /dev/zero" \
  -- "$runner" "$work/million.dat" --seed 1 --lot-file "$work/lots.csv" \
  -- sh -c "head -c $bytes /dev/zero > '$work/zeros'"
judge "lot file within 1.5x of the floor" "$PAIRED_RATIO" 1.5
rm -f "$work/lots.csv" "$work/zeros"

echo "== 2. 3,000,000 lots, no lot file"
single_times "$runs" "torv-run without lot file" -- "$runner" "$work/million_nofile.dat" --seed 1
judge "3,000,000 lots in 0.5 s" "$SINGLE_MEDIAN" 0.5

echo "== 3. random testing at 60 tests a month against 4"
paired_times "$runs" "random, 60 a month" "random, 4 a month" \
  -- "$runner" "$work/random60.dat" --seed 1 \
  -- "$runner" "$work/random4.dat" --seed 1
judge "60 a month within 1.2x of 4" "$PAIRED_RATIO" 1.2
exit "$missed"

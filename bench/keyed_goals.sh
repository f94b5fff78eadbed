#!/usr/bin/env bash
# shellcheck disable=SC2317,SC2016  # the goals are called by name; awk programs in single quotes
# The keyed draws' goals, each measured for both schemes side by side (the
# goal is judged on the keyed figure; the sequential one is the yardstick):
#  butterfly  txtCEAddMean -3.7250 against -3.7249 on the example at 10,000
#             lots a size, seeds 3000-3063: seeds whose log SSR moves by more
#             than 0.05 (goal: keyed at most 1 of 64);
#  compare    the example against it with 20 product tests a month for Large
#             plants, R = 64 from seed 3000: share of pairs in which B's
#             Retail 99th is lower (goal: keyed at least 95%) and the half-width
#             of the Retail 99th difference's 95% interval (goal: keyed at most
#             a third of the sequential one);
#  calibrate  txtCEAddMean shifted to -2.17 and to -5.17, calibrate R = 8 with
#             --param txtCEAddMean=-8:2 over SETS seed sets: sd of the fitted
#             value (goal: at most 0.05), its distance from the minimiser of
#             the R = 64 objective (found by calibrate at R = 64; goal: at most
#             0.1) and the mean held-out log SSR less the mean in-sample one
#             (goal: at most 0.3);
#  speed      the example at 1,000,000 lots a size without a lot file, keyed
#             against sequential (goals: keyed at most 0.40 s and at most 0.5
#             times sequential), and keyed with its lot file against writing as
#             many bytes with head -c (goal: at most 1.3 times).
#
#   bench/keyed_goals.sh [TORV_RUN]
# Environment: GOALS (default "butterfly compare calibrate speed"), REPEATS
# (timed pairs in speed, default 5), SETS (calibration seed sets, default
# 10), CAL_OPTS (more calibrate options, e.g. "--tolerance 1e-4"), THREADS
# (worker threads of the analyses, default every core). Needs python3 to read
# the JSON. Exit 1 when a goal is missed. Time the speed goal on an otherwise
# idle machine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/timing.sh
source "$here/timing.sh"
# shellcheck source=bench/scenario_edit.sh
source "$here/scenario_edit.sh"
runner=$(realpath "${1:-build/torv-run}")
goals=${GOALS:-butterfly compare calibrate speed}
repeats=${REPEATS:-5}
sets=${SETS:-10}
read -r -a cal_opts <<< "${CAL_OPTS:-}"
threads=()
[ -n "${THREADS:-}" ] && threads=(--threads "$THREADS")
work=$(mktemp -d "${TMPDIR:-/tmp}/torv-keyed.XXXXXX")
trap 'rm -rf "$work"' EXIT
example="$here/../data/Base_listeria.dat"

# The second number after HEADER in FILE (the added contamination's sd).
second_after() { awk -F, -v h="$2" '{sub(/\r$/, "")} skip {print $2; exit} $0 == h {skip = 1}' "$1"; }

set_after "$example" "$out" '""' > "$work/example.dat"
added_sd=$(second_after "$example" "$added")
with_mean() {  # with_mean VALUE > scenario: the example with txtCEAddMean at VALUE
  set_after "$work/example.dat" "$added" "$1,$added_sd"
}

missed=0
judge() {  # judge WHAT FIGURE OP LIMIT
  if awk -v f="$2" -v l="$4" -v op="$3" 'BEGIN {exit !(op == "<=" ? f <= l : f >= l)}'; then
    echo "  goal $1: met ($2 $3 $4)"
  else
    echo "  goal $1: MISSED ($2 not $3 $4)"
    missed=1
  fi
}
row() { printf '  %-52s %12s %12s\n' "$@"; }

butterfly() {
  echo "== butterfly: txtCEAddMean -3.7250 against -3.7249, 64 seeds from 3000, 10,000 lots a size"
  with_mean -3.7250 > "$work/low.dat"
  with_mean -3.7249 > "$work/high.dat"
  local counts=() d
  for d in sequential keyed; do
    for v in low high; do
      "$runner" replicate "$work/$v.dat" --replications 64 --seed 3000 --draws "$d" "${threads[@]}" \
        --json "$work/b_${d}_$v.json" > /dev/null
    done
    counts+=("$(python3 - "$work/b_${d}_low.json" "$work/b_${d}_high.json" <<'PY'
import json, sys
a, b = (json.load(open(p))["per_replication"]["Log SSR"] for p in sys.argv[1:3])
# A log SSR that is defined in one run only counts as moved.
moved = [x is None or y is None or abs(x - y) > 0.05 for x, y in zip(a, b) if not (x is None and y is None)]
print(sum(moved), max((abs(x - y) for x, y in zip(a, b) if x is not None and y is not None), default=0))
PY
)")
  done
  read -r seq_moved seq_max <<< "${counts[0]}"
  read -r key_moved key_max <<< "${counts[1]}"
  row "" sequential keyed
  row "seeds whose log SSR moves by > 0.05 (of 64)" "$seq_moved" "$key_moved"
  row "largest move of a seed's log SSR" "$(printf %.4f "$seq_max")" "$(printf %.4f "$key_max")"
  judge "keyed: at most 1 of 64 seeds moves" "$key_moved" "<=" 1
}

compare() {
  echo "== compare: the example against 20 product tests a month for Large plants, R = 64 from seed 3000"
  local large_rest
  large_rest=$(awk -v h="$product" '{sub(/\r$/, "")} skip {sub(/^[^,]*/, ""); print; exit} $0 == h {skip = 1}' \
    "$example")
  set_after "$work/example.dat" "$product" "20$large_rest" > "$work/tested.dat"
  local figures=() d
  for d in sequential keyed; do
    "$runner" compare "$work/example.dat" "$work/tested.dat" --replications 64 --seed 3000 --draws "$d" \
      "${threads[@]}" --json "$work/c_$d.json" > /dev/null
    figures+=("$(python3 - "$work/c_$d.json" <<'PY'
import json, sys
d = next(x for x in json.load(open(sys.argv[1]))["differences"] if x["name"] == "Retail 99th")
print(d["mean_diff"], (d["q975"] - d["q025"]) / 2, d["share_b_lower"])
PY
)")
  done
  read -r seq_diff seq_half seq_share <<< "${figures[0]}"
  read -r key_diff key_half key_share <<< "${figures[1]}"
  local ratio
  ratio=$(awk -v k="$key_half" -v s="$seq_half" 'BEGIN {printf "%.4f", k / s}')
  row "" sequential keyed
  row "Retail 99th difference B - A" "$(printf %.4f "$seq_diff")" "$(printf %.4f "$key_diff")"
  row "95% interval half-width" "$(printf %.4f "$seq_half")" "$(printf %.4f "$key_half")"
  row "share of pairs with B lower" "$(printf %.4f "$seq_share")" "$(printf %.4f "$key_share")"
  row "half-width keyed / sequential" "" "$ratio"
  judge "keyed: B lower in at least 95% of pairs" "$key_share" ">=" 0.95
  judge "keyed: half-width at most 1/3 of sequential" "$ratio" "<=" 0.3333
}

# calibrate_fit SCENARIO R SEED DRAWS NAME: prints "best log_ssr_best held_out evaluations".
calibrate_fit() {
  "$runner" calibrate "$1" --param txtCEAddMean=-8:2 --replications "$2" --seed "$3" --draws "$4" \
    "${threads[@]}" "${cal_opts[@]}" --out "$work/$5.dat" --json "$work/$5.json" > /dev/null
  python3 - "$work/$5.json" <<'PY'
import json, sys
f = json.load(open(sys.argv[1]))
print(f["parameters"]["txtCEAddMean"]["best"], f["log_ssr_best"], f["held_out"]["log_ssr_mean"], f["evaluations"])
PY
}

calibrate() {
  echo "== calibrate: txtCEAddMean from -2.17 and from -5.17, R = 8 over $sets seed sets (${CAL_OPTS:-defaults})"
  with_mean -2.17 > "$work/from_high.dat"
  with_mean -5.17 > "$work/from_low.dat"
  local d start s
  row "" sequential keyed
  local -A target
  for d in sequential keyed; do
    read -r "target[$d]" _ _ _ <<< "$(calibrate_fit "$work/example.dat" 64 900000 "$d" "target_$d")"
    for start in from_high from_low; do
      : > "$work/fits_${d}_$start"
      for s in $(seq 0 $((sets - 1))); do
        calibrate_fit "$work/$start.dat" 8 $((100000 + 1000 * s)) "$d" "fit_${d}_${start}_$s" \
          >> "$work/fits_${d}_$start"
      done
    done
  done
  row "minimiser of the R = 64 objective (seeds 900000-)" "${target[sequential]}" "${target[keyed]}"
  local figures_of='{n++; x+=$1; xx+=$1*$1; d=$1-t; if (d<0) d=-d; if (d>far) far=d; in_s+=$2; out_s+=$3; ev+=$4}
    END {m=x/n; sd=(n>1)?sqrt((xx-n*m*m)/(n-1)):0; if (sd!=sd) sd=0;
         printf "%.4f %.4f %.4f %.4f %.1f\n", m, sd, far, out_s/n-in_s/n, ev/n}'
  for start in from_high from_low; do
    local -a f_seq f_key
    read -r -a f_seq <<< "$(awk -v t="${target[sequential]}" "$figures_of" "$work/fits_sequential_$start")"
    read -r -a f_key <<< "$(awk -v t="${target[keyed]}" "$figures_of" "$work/fits_keyed_$start")"
    local label=${start/from_high/from -2.17}
    label=${label/from_low/from -5.17}
    echo "  -- $label"
    row "mean fitted value" "${f_seq[0]}" "${f_key[0]}"
    row "sd of the fitted value" "${f_seq[1]}" "${f_key[1]}"
    row "largest distance from the R = 64 minimiser" "${f_seq[2]}" "${f_key[2]}"
    row "mean held-out less mean in-sample log SSR" "${f_seq[3]}" "${f_key[3]}"
    row "mean evaluations" "${f_seq[4]}" "${f_key[4]}"
    judge "keyed $label: sd of the fitted value at most 0.05" "${f_key[1]}" "<=" 0.05
    judge "keyed $label: every fit within 0.1 of the minimiser" "${f_key[2]}" "<=" 0.1
    judge "keyed $label: held-out gap at most 0.3" "${f_key[3]}" "<=" 0.3
  done
}

speed() {
  echo "== speed: the example at 1,000,000 lots a size"
  set_after "$example" "$lots" 1000000 > "$work/million.dat"
  set_after "$work/million.dat" "$out" '""' > "$work/million_nofile.dat"
  echo "  -- without a lot file: keyed (A) against sequential (B)"
  paired_times "$repeats" "keyed" "sequential" \
    -- "$runner" "$work/million_nofile.dat" --seed 1 --draws keyed \
    -- "$runner" "$work/million_nofile.dat" --seed 1 --draws sequential
  judge "keyed 3,000,000 lots in 0.40 s" "$PAIRED_MEDIAN_A" "<=" 0.40
  judge "keyed at most 0.5x sequential" "$PAIRED_RATIO" "<=" 0.5
  "$runner" "$work/million.dat" --seed 1 --draws keyed --lot-file "$work/probe.csv" > /dev/null
  local bytes
  bytes=$(stat -c %s "$work/probe.csv")
  rm -f "$work/probe.csv"
  echo "  -- keyed with its lot file ($bytes bytes) against head -c $bytes /dev/zero"
  paired_times "$repeats" "keyed with lot file" "head -c $bytes /dev/zero" \
    -- "$runner" "$work/million.dat" --seed 1 --draws keyed --lot-file "$work/lots.csv" \
    -- sh -c "head -c $bytes /dev/zero > '$work/zeros'"
  judge "keyed lot file within 1.3x of the floor" "$PAIRED_RATIO" "<=" 1.3
  rm -f "$work/lots.csv" "$work/zeros"
}

for goal in $goals; do
  case $goal in
    butterfly | compare | calibrate | speed) "$goal" ;;
    *) echo "unknown goal $goal (choose from butterfly compare calibrate speed)" >&2; exit 2 ;;
  esac
done
exit "$missed"

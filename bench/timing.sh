# Whole-process wall times for the bench scripts, from a monotonic clock read
# just before each start and just after each exit. Sourced, not run.
#
#   paired_times RUNS NAME_A NAME_B -- COMMAND_A... -- COMMAND_B...
# runs A and B in turn (one warm-up pair first, not counted) and prints each
# one's minimum and median seconds and the median of the pair-by-pair ratio
# A/B; pairing keeps the ratio meaningful while the machine's speed drifts.
# Sets PAIRED_MEDIAN_A, PAIRED_MEDIAN_B and PAIRED_RATIO for the caller.
#   single_times RUNS NAME -- COMMAND...
# the same for one command; sets SINGLE_MEDIAN.
# Commands' output is thrown away; a failing command stops the script.

_now() { date +%s.%N; }

_elapsed() {  # seconds the command took
  local start end
  start=$(_now)
  "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(_now)
  awk -v s="$start" -v e="$end" 'BEGIN {printf "%.6f\n", e - s}' 
}

_median() { sort -g | awk '{v[NR]=$1} END {if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
_min() { sort -g | head -1; }

paired_times() {
  local runs=$1 name_a=$2 name_b=$3
  shift 3
  [ "$1" = "--" ] || { echo "paired_times: -- expected" >&2; exit 2; }
  shift
  local a=() b=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  _elapsed "${a[@]}" > /dev/null
  _elapsed "${b[@]}" > /dev/null
  local ta=() tb=() ratios=() x y
  for _ in $(seq "$runs"); do
    x=$(_elapsed "${a[@]}")
    y=$(_elapsed "${b[@]}")
    ta+=("$x") tb+=("$y") ratios+=("$(awk -v x="$x" -v y="$y" 'BEGIN {printf "%.6f\n", x / y}')")
  done
  PAIRED_MEDIAN_A=$(printf '%s\n' "${ta[@]}" | _median)
  PAIRED_MEDIAN_B=$(printf '%s\n' "${tb[@]}" | _median)
  PAIRED_RATIO=$(printf '%s\n' "${ratios[@]}" | _median)
  printf '  %-34s min %6.3f s  median %6.3f s\n' "$name_a" "$(printf '%s\n' "${ta[@]}" | _min)" "$PAIRED_MEDIAN_A"
  printf '  %-34s min %6.3f s  median %6.3f s\n' "$name_b" "$(printf '%s\n' "${tb[@]}" | _min)" "$PAIRED_MEDIAN_B"
  printf '  %-34s median %6.3f (%s runs each)\n' "ratio A/B, pair by pair" "$PAIRED_RATIO" "$runs"
}

single_times() {
  local runs=$1 name=$2
  shift 2
  [ "$1" = "--" ] || { echo "single_times: -- expected" >&2; exit 2; }
  shift
  _elapsed "$@" > /dev/null
  local t=()
  for _ in $(seq "$runs"); do t+=("$(_elapsed "$@")"); done
  SINGLE_MEDIAN=$(printf '%s\n' "${t[@]}" | _median)
  printf '  %-34s min %6.3f s  median %6.3f s (%s runs)\n' "$name" "$(printf '%s\n' "${t[@]}" | _min)" "$SINGLE_MEDIAN" "$runs"
}

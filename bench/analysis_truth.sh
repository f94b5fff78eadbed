#!/usr/bin/env bash
# The analyses' honesty cases, each run on one torv-run so two builds can be
# set side by side (run it once with each and diff the outputs). Every case is
# the example data/Base_listeria.dat at 10,000 lots a size, keyed draws, with
# one or two fields edited, and prints the figures that decide it:
#  undefined   txtCEMean 0.84; calibrate --param txtCEMean=0.5:1.2, R = 8 from
#              seed 3000: the best point, its log SSR and undefined count, the
#              stop reason, the held-out line, and how many replications of the
#              fitted scenario have a log SSR; then with bounds 0.95:1.2, where
#              every point is undefined: the exit status and the fitted file;
#  start       calibrate --param txtGrowth=0.05:0.56 --param txtCEAddMean=-8:2
#              (Growth 0.08 lies within a quarter of its range of the lower
#              bound), R = 8 from 3000, at most 10 evaluations: the start and
#              "before" reported against the scenario's own value and log SSR;
#  sensitivity the log SSR, txtCEAddStdDev=2.5:4.5 and txtCEAddMean=-4.87:-2.87,
#              R = 64 from 3000: the order, the base, |high - low| and the
#              largest change from the base, and the intervals if given;
#  compare     txtCEMean 0.875 against the same with 20 product tests a month
#              for Large plants, R = 40 from 3000: the log SSR's pairs and
#              undefined counts, its "mean A" against replicate's, and the
#              share undefined;
#  json        replicate R = 32 from 3000: which keys the log SSR's statistic
#              has, its t and bootstrap intervals and the skewness of its
#              replications, the intervals that reach beyond the range of the
#              replications (the coverage of the intervals on a skewed
#              statistic is a unit test, tests/analysis/bootstrap_test.cpp);
#  stopping    replicate --until-halfwidth 0.25 from 3000;
#  valley      txtCEAddMean moved to -2.17 and to -5.17; calibrate
#              --param txtCEAddMean=-8:2 --param txtCEMean=-0.5:1, R = 8 from
#              3000: both fits, their sd, correlation and warnings; then from
#              -2.17 on SETS disjoint seed sets: the spread of the fits against
#              the sd and correlation each fit reports;
#  report      a single run and replicate R = 8 with --report PATH.pdf.
# The window's cases (Help, column names, exports, the report menu, folders)
# are seen in the window, not here.
#
#   bench/analysis_truth.sh [TORV_RUN]
# Environment: CASES (default every case above, in that order), THREADS
# (default 2), SETS (seed sets of the valley, default 8). Needs python3 to
# read the JSON. A command that a build refuses is shown with its exit status
# and first line of error, and the case goes on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/scenario_edit.sh
source "$here/scenario_edit.sh"
runner=$(realpath "${1:-build/torv-run}")
cases=${CASES:-undefined start sensitivity compare json stopping valley report}
threads=(--threads "${THREADS:-2}")
sets=${SETS:-8}
work=$(mktemp -d "${TMPDIR:-/tmp}/torv-truth.XXXXXX")
trap 'rm -rf "$work"' EXIT
example="$here/../data/Base_listeria.dat"
interval='"Days between contamination events: mean and std dev"'

# The record after HEADER in FILE with its first number replaced by VALUE.
with_first() {  # with_first FILE HEADER VALUE > scenario
  local rest
  rest=$(awk -v h="$2" '{sub(/\r$/, "")} skip {sub(/^[^,]*/, ""); print; exit} $0 == h {skip = 1}' "$1")
  set_after "$1" "$2" "$3$rest"
}

set_after "$example" "$out" '""' > "$work/example.dat"

# run NAME ARGS...: torv-run ARGS with stdout in NAME.txt and stderr in
# NAME.err, the command shown (file names without their folder); a refusal is
# reported and returns 1.
run() {
  local name=$1 shown=() a
  shift
  for a in "$@"; do
    a=${a##*/}
    [[ $a == *" "* ]] && a="\"$a\""
    shown+=("$a")
  done
  echo "  \$ torv-run ${shown[*]}"
  local status=0
  "$runner" "$@" > "$work/$name.txt" 2> "$work/$name.err" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "  refused (exit $status): $(head -1 "$work/$name.err")"
    return 1
  fi
}

# py SCRIPT ARGS...: python3 on SCRIPT (helpers at hand: get, fmt, skew).
py() {
  local script=$1
  shift
  python3 - "$@" <<PY
import json, math, sys
def load(p):
    with open(p) as f:
        return json.load(f)
def get(d, *keys):
    for k in keys:
        if isinstance(d, dict) and k in d:
            d = d[k]
        else:
            return "absent"
    return d
def fmt(x):
    if isinstance(x, float):
        return "%.4g" % x
    return "null" if x is None else str(x)
def skew(xs):
    n = len(xs)
    m = sum(xs) / n
    s2 = sum((x - m) ** 2 for x in xs) / n
    return sum((x - m) ** 3 for x in xs) / n / s2 ** 1.5 if s2 > 0 else float("nan")
def line(label, *values):
    print("  %-44s %s" % (label + ":", " ".join(fmt(v) for v in values)))
$script
PY
}

# The lines of NAME.txt that match PATTERN, indented, or "(none)".
lines_of() {
  grep -E "$2" "$work/$1.txt" | sed 's/^/    /' || echo "    (none)"
}

undefined() {
  echo "== undefined: calibrate with txtCEMean 0.84 in the scenario"
  with_first "$work/example.dat" "$interval" 0.84 > "$work/ce084.dat"
  if run cal_undef calibrate "$work/ce084.dat" --param txtCEMean=0.5:1.2 --replications 8 --seed 3000 \
    "${threads[@]}" --out "$work/fit084.dat" --json "$work/cal_undef.json"; then
    py '
c = load(sys.argv[1])
line("best txtCEMean", get(c, "parameters", "txtCEMean", "best"))
line("sd of the best", get(c, "parameters", "txtCEMean", "sd"))
line("log SSR at the best", get(c, "log_ssr_best"))
line("undefined replications at the best", get(c, "undefined_best"))
line("log SSR at the start (undefined)", get(c, "log_ssr_start"), "(%s)" % fmt(get(c, "undefined_start")))
line("stop reason", get(c, "stop_reason"))
line("evaluations (with undefined)", get(c, "evaluations"), "(%s)" % fmt(get(c, "evaluations_with_undefined")))
h = c.get("held_out", {})
line("held-out mean log SSR", get(h, "log_ssr_mean"))
line("held-out keys", " ".join(k for k in h if k != "seeds"))
line("held-out undefined", get(h, "undefined"))
line("warnings", len(c.get("warnings", [])) if "warnings" in c else "absent")
for w in c.get("warnings", []):
    print("    " + w)
' "$work/cal_undef.json"
    echo "  held-out line printed:"
    lines_of cal_undef 'held-out'
    if run rep_fit replicate "$work/fit084.dat" --replications 8 --seed 3000 "${threads[@]}" \
      --json "$work/rep_fit.json"; then
      py '
v = load(sys.argv[1])["per_replication"]["Log SSR"]
d = [x for x in v if x is not None]
line("fitted scenario, seeds 3000-3007: defined", len(d), "of", len(v))
line("fitted scenario: mean of the defined", sum(d) / len(d) if d else None)
' "$work/rep_fit.json"
    fi
  fi
  echo "  -- the same with bounds 0.95:1.2, where every point is undefined (the scenario's 0.84 lies outside)"
  if run cal_none calibrate "$work/ce084.dat" --param txtCEMean=0.95:1.2 --replications 8 --seed 3000 \
    "${threads[@]}" --out "$work/fit_none.dat" --json "$work/cal_none.json"; then
    py '
c = load(sys.argv[1])
line("best txtCEMean, undefined there", get(c, "parameters", "txtCEMean", "best"), get(c, "undefined_best"))
line("stop reason", get(c, "stop_reason"))
' "$work/cal_none.json"
  fi
  echo "  fitted scenario written: $([ -e "$work/fit_none.dat" ] && echo yes || echo no)"
}

start() {
  echo "== start: two parameters, txtGrowth 0.08 within a quarter of its range of the lower bound"
  if run rep_example replicate "$work/example.dat" --replications 8 --seed 3000 "${threads[@]}" \
    --json "$work/rep_example.json"; then
    py '
v = load(sys.argv[1])["per_replication"]["Log SSR"]
line("scenario: txtGrowth, mean log SSR (3000-3007)", 0.08, sum(v) / len(v))
' "$work/rep_example.json"
  fi
  if run cal_start calibrate "$work/example.dat" --param txtGrowth=0.05:0.56 --param txtCEAddMean=-8:2 \
    --replications 8 --seed 3000 --max-evals 10 "${threads[@]}" --out "$work/fit_start.dat" \
    --json "$work/cal_start.json"; then
    py '
c = load(sys.argv[1])
line("reported start txtGrowth, txtCEAddMean", get(c, "parameters", "txtGrowth", "start"),
     get(c, "parameters", "txtCEAddMean", "start"))
line("reported log SSR before", get(c, "log_ssr_start"))
line("evaluations (--max-evals 10)", get(c, "evaluations"))
' "$work/cal_start.json"
    echo "  the fitted scenario's description says:"
    sed -n 4p "$work/fit_start.dat" | grep -oE 'txtGrowth in [^;]*|Log SSR [0-9.e-]+ before' | sed 's/^/    /' || true
    echo "  the table says:"
    lines_of cal_start 'at the start|own values|^txtGrowth'
  fi
}

sensitivity() {
  echo "== sensitivity: the log SSR, txtCEAddStdDev 2.5/4.5 and txtCEAddMean -4.87/-2.87"
  if run sens sensitivity "$work/example.dat" --param txtCEAddStdDev=2.5:4.5 --param txtCEAddMean=-4.87:-2.87 \
    --output "Log SSR" --replications 64 --seed 3000 "${threads[@]}" --json "$work/sens.json"; then
    py '
s = load(sys.argv[1])
base = s["base"]
line("base", base)
for rank, e in enumerate(s["effects"], 1):
    lo, hi = e["at_low"], e["at_high"]
    print("  rank %d %s: at low %s, at high %s, |high - low| %s, largest change from the base %s" % (
        rank, e["param"], fmt(lo), fmt(hi), fmt(abs(hi - lo)), fmt(max(abs(lo - base), abs(hi - base)))))
    for end in ("low", "high"):
        print("    change at %s %s, 95%% interval %s to %s, pairs %s, undefined %s" % (
            end, fmt(get(e, "effect_" + end)), fmt(get(e, "effect_%s_ci_low" % end)),
            fmt(get(e, "effect_%s_ci_high" % end)), fmt(get(e, "pairs_" + end)), fmt(get(e, "undefined_" + end))))
' "$work/sens.json"
    echo "  the table says:"
    lines_of sens 'base'
  fi
}

compare() {
  echo "== compare: txtCEMean 0.875 against it with 20 product tests a month for Large plants, R = 40"
  with_first "$work/example.dat" "$interval" 0.875 > "$work/ce0875.dat"
  with_first "$work/ce0875.dat" "$product" 20 > "$work/ce0875_tested.dat"
  local side
  for side in ce0875 ce0875_tested; do
    run "rep_$side" replicate "$work/$side.dat" --replications 40 --seed 3000 "${threads[@]}" \
      --json "$work/rep_$side.json" || return 0
  done
  run cmp compare "$work/ce0875.dat" "$work/ce0875_tested.dat" --replications 40 --seed 3000 "${threads[@]}" \
    --json "$work/cmp.json" || return 0
  py '
for side, p in (("A", sys.argv[1]), ("B", sys.argv[2])):
    v = load(p)["per_replication"]["Log SSR"]
    d = [x for x in v if x is not None]
    line("replicate %s: defined, undefined, mean" % side, len(d), len(v) - len(d), sum(d) / len(d))
rows = {r["name"]: r for r in load(sys.argv[3])["differences"]}
r = rows["Log SSR"]
line("compare Log SSR: pairs used of 40", get(r, "pairs"))
line("compare Log SSR: undefined_a, undefined_b", get(r, "undefined_a"), get(r, "undefined_b"))
line("compare Log SSR: mean_a, mean_b, mean_diff", get(r, "mean_a"), get(r, "mean_b"), get(r, "mean_diff"))
line("compare Log SSR: keys", " ".join(r))
u = rows.get("Log SSR undefined")
if u is None:
    line("share undefined as a paired statistic", "absent")
else:
    line("share undefined: mean_a, mean_b, mean_diff", u["mean_a"], u["mean_b"], u["mean_diff"])
    line("share undefined: 95% interval, verdict", get(u, "ci_low"), get(u, "ci_high"), get(u, "verdict"))
' "$work/rep_ce0875.json" "$work/rep_ce0875_tested.json" "$work/cmp.json"
  echo "  the text on left-out pairs:"
  lines_of cmp 'left out|pairs used'
}

json() {
  echo "== json: replicate's JSON and intervals, R = 32"
  run rep32 replicate "$work/example.dat" --replications 32 --seed 3000 "${threads[@]}" \
    --json "$work/rep32.json" || return 0
  py '
r = load(sys.argv[1])
s = next(x for x in r["statistics"] if x["name"] == "Log SSR")
for k in ("undefined", "p025", "q025", "ci_low", "ci_high", "bootstrap_low", "bootstrap_high"):
    line("Log SSR statistic has \"%s\"" % k, "yes" if k in s else "no")
line("replicate has \"running_mean\"", "yes" if "running_mean" in r else "no")
line("Log SSR: mean, se", s["mean"], get(s, "se"))
line("t interval of the mean (JSON)", get(s, "ci_low"), get(s, "ci_high"))
line("bootstrap interval of the mean (JSON)", get(s, "bootstrap_low"), get(s, "bootstrap_high"))
v = [x for x in r["per_replication"]["Log SSR"] if x is not None]
line("skewness of the 32 replications", skew(v))
for lo, hi, what in (("ci_low", "ci_high", "t"), ("bootstrap_low", "bootstrap_high", "bootstrap")):
    out = []
    for x in r["statistics"]:
        d = [y for y in r["per_replication"][x["name"]] if y is not None]
        if d and x.get(lo) is not None and (x[lo] < min(d) or x[hi] > max(d)):
            out.append((max(min(d) - x[lo], x[hi] - max(d)) / (max(d) - min(d)), x["name"], x[lo], x[hi], min(d), max(d)))
    if lo not in s:
        line("%s intervals beyond the replications range" % what, "absent")
        continue
    line("%s intervals beyond the replications range" % what, len(out), "of", len(r["statistics"]))
    if out:
        w = max(out)
        line("  furthest (interval; replications)", w[1] + ":", w[2], w[3], ";", w[4], w[5])
' "$work/rep32.json"
  echo "  the table says:"
  lines_of rep32 '^Statistic|^Log SSR'
}

stopping() {
  echo "== stopping: replicate --until-halfwidth 0.25"
  run stop replicate "$work/example.dat" --until-halfwidth 0.25 --seed 3000 "${threads[@]}" \
    --json "$work/stop.json" || return 0
  py '
r = load(sys.argv[1])
line("stopping_rule", json.dumps(get(r, "stopping_rule")))
' "$work/stop.json"
  lines_of stop 'Stopping rule'
}

valley() {
  echo "== valley: txtCEAddMean and txtCEMean from txtCEAddMean -2.17 and from -5.17, R = 8"
  local from
  for from in -2.17 -5.17; do
    with_first "$work/example.dat" "$added" "$from" > "$work/from$from.dat"
    run "val$from" calibrate "$work/from$from.dat" --param txtCEAddMean=-8:2 --param txtCEMean=-0.5:1 \
      --replications 8 --seed 3000 "${threads[@]}" --out "$work/fit$from.dat" --json "$work/val$from.json" ||
      continue
    py '
c = load(sys.argv[1])
p = c["parameters"]
line("from %s: best txtCEAddMean, txtCEMean" % sys.argv[2], p["txtCEAddMean"]["best"], p["txtCEMean"]["best"])
line("from %s: sd" % sys.argv[2], get(p, "txtCEAddMean", "sd"), get(p, "txtCEMean", "sd"))
line("from %s: log SSR, held-out mean" % sys.argv[2], c["log_ssr_best"], get(c, "held_out", "log_ssr_mean"))
line("from %s: correlations" % sys.argv[2], json.dumps(get(c, "correlations")))
line("from %s: warnings" % sys.argv[2], len(c["warnings"]) if "warnings" in c else "absent")
for w in c.get("warnings", []):
    print("    " + w)
' "$work/val$from.json" "$from"
  done
  echo "  -- from -2.17 on $sets disjoint seed sets (base 100000 + 1000 k): the fits' spread against their sd"
  local k
  for k in $(seq 0 $((sets - 1))); do
    "$runner" calibrate "$work/from-2.17.dat" --param txtCEAddMean=-8:2 --param txtCEMean=-0.5:1 --replications 8 \
      --seed $((100000 + 1000 * k)) "${threads[@]}" --out "$work/set$k.dat" --json "$work/set$k.json" > /dev/null ||
      return 0
  done
  py '
import statistics as st
fits = [load("%s/set%d.json" % (sys.argv[1], k)) for k in range(int(sys.argv[2]))]
for name in ("txtCEAddMean", "txtCEMean"):
    best = [f["parameters"][name]["best"] for f in fits]
    sd = [get(f, "parameters", name, "sd") for f in fits]
    line(name + ": bests", *best)
    line(name + ": sd of the bests", st.stdev(best))
    line(name + ": sd reported by each fit", *sd)
a = [f["parameters"]["txtCEAddMean"]["best"] for f in fits]
c = [f["parameters"]["txtCEMean"]["best"] for f in fits]
line("correlation of the bests", st.correlation(a, c))
line("correlation reported by each fit",
     *[f["correlations"][0]["correlation"] if f.get("correlations") else get(f, "correlations") for f in fits])
' "$work" "$sets"
}

report() {
  echo "== report: --report PATH.pdf"
  local what
  for what in single replicate; do
    local args=("$work/example.dat" --seed 3000)
    [ "$what" = replicate ] && args=(replicate "$work/example.dat" --replications 8 --seed 3000 "${threads[@]}")
    if run "report_$what" "${args[@]}" --report "$work/$what.pdf"; then
      if [ -s "$work/$what.pdf" ]; then
        echo "  $what: $(stat -c %s "$work/$what.pdf") bytes, begins $(head -c 8 "$work/$what.pdf" | tr -cd '[:print:]')"
      else
        echo "  $what: no PDF written"
      fi
    fi
  done
}

echo "torv-run: $runner"
for c in $cases; do
  case $c in
    undefined | start | sensitivity | compare | json | stopping | valley | report)
      began=$(date +%s.%N)
      "$c"
      echo "  wall time: $(awk -v s="$began" -v e="$(date +%s.%N)" 'BEGIN {printf "%.1f s", e - s}')"
      ;;
    *)
      echo "unknown case $c (choose from undefined start sensitivity compare json stopping valley report)" >&2
      exit 2
      ;;
  esac
done

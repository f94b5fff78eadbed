#!/usr/bin/env bash
# torv-submit.sh refuses, with exit status 2, a message that says why, and
# before anything reaches sbatch, the command lines that cannot give the
# command's result. Needs no Slurm: a stand-in sbatch notes any call.
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/torv-submit.XXXXXX")
trap 'rm -rf "$work"' EXIT
submit=$(cd "$(dirname "$0")/../.." && pwd)/scripts/slurm/torv-submit.sh

mkdir -p "$work/bin" "$work/stale"
printf '#!/bin/bash\ntouch %q\necho 1\n' "$work/sbatch-called" > "$work/bin/sbatch"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/torv-run"
chmod +x "$work/bin/sbatch" "$work/bin/torv-run"
touch "$work/stale/part_0.json"
export PATH="$work/bin:$PATH"
# Relative paths below, so the cases split into words whatever TMPDIR is.
cd "$work"

ok=(--tasks 4 --parts "parts" --json "out.json")
run=(replicate scenario.dat --replications 8)
# what the command line lacks or has wrong | the words the refusal must hold
cases=(
  "no --tasks|--tasks N is required|${run[*]} --parts parts --json out.json"
  "zero tasks|at least 1|${run[*]} --tasks 0 --parts parts --json out.json"
  "threads set by hand|--threads is set for each task|${run[*]} ${ok[*]} --threads 2"
  "shard set by hand|--shard is set for each task|${run[*]} ${ok[*]} --shard=1/4"
  "previous state set by hand|--previous is set for each task|uncertainty s.dat --abc --previous s.json ${ok[*]}"
  "generations not a number|--generations needs a whole number|uncertainty s.dat --abc --generations=x ${ok[*]}"
  "json to the terminal|--json needs a file|${run[*]} --tasks 4 --parts parts --json -"
  "no --json|--json PATH is required|${run[*]} --tasks 4 --parts parts"
  "not an analysis command|not an analysis command|run scenario.dat ${ok[*]}"
  "parts of an earlier run|already holds part files|${run[*]} --tasks 4 --parts stale --json out.json"
  "no torv-run there|is not an executable file|${run[*]} ${ok[*]} --torv-run none"
)

failures=0
for case in "${cases[@]}"; do
  IFS='|' read -r what expected line <<< "$case"
  read -r -a args <<< "$line"
  status=0
  message=$("$submit" "${args[@]}" 2>&1 > /dev/null) || status=$?
  if [ "$status" -ne 2 ] || [[ $message != *"$expected"* ]] || [ -e "$work/sbatch-called" ]; then
    echo "FAILED: $what: exit $status, said: $message"
    failures=$((failures + 1))
  fi
  rm -f "$work/sbatch-called"
done

# The same stand-ins accept a whole command line, so each refusal above is
# the fault it names and not the set-up.
submitted=$("$submit" "${run[@]}" "${ok[@]}") || { echo "FAILED: a valid command line was refused"; exit 1; }
[ -e "$work/sbatch-called" ] || { echo "FAILED: a valid command line never reached sbatch"; exit 1; }
# No --seed given: every task must still run from one base seed, the one
# the script drew and printed.
seed=$(sed -n 's/^base seed: \([0-9]*\) .*/\1/p' <<< "$submitted")
[ -n "$seed" ] || { echo "FAILED: no base seed printed: $submitted"; exit 1; }
grep -q -- " --seed $seed " parts/shard.sbatch || { echo "FAILED: the tasks do not run with --seed $seed"; exit 1; }

# uncertainty --abc: one array and gather a generation, each generation's
# tasks continuing from the state the gather before wrote, the last gather
# writing the result.
"$submit" uncertainty s.dat --inputs u.json --samples 4 --abc --generations 2 --seed 1 \
  --tasks 2 --parts abc --json out.json --csv out.csv > /dev/null || { echo "FAILED: an --abc chain was refused"; exit 1; }
for g in 0 1 2; do
  [ -f "abc/shard_$g.sbatch" ] && [ -f "abc/gather_$g.sbatch" ] || { echo "FAILED: no scripts for generation $g"; exit 1; }
  grep -q "part_${g}_" "abc/shard_$g.sbatch" || { echo "FAILED: generation $g's parts are not its own"; exit 1; }
done
! grep -q -- --previous abc/shard_0.sbatch || { echo "FAILED: generation 0 continues from a state"; exit 1; }
grep -q -- "--previous $work/abc/state_1.json" abc/shard_2.sbatch ||
  { echo "FAILED: generation 2 does not continue from state_1.json"; exit 1; }
grep -q -- "--json $work/abc/state_0.json" abc/gather_0.sbatch || { echo "FAILED: gather 0 writes no state"; exit 1; }
grep -q -- "--json $work/out.json --csv $work/out.csv" abc/gather_2.sbatch ||
  { echo "FAILED: the last gather does not write the result"; exit 1; }
((failures == 0)) || exit 1
echo "PASSED: ${#cases[@]} command lines refused before sbatch"

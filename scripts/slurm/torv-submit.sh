#!/usr/bin/env bash
# Runs one torv-run analysis (replicate, compare, sensitivity, uncertainty) as
# a Slurm job array: task K of N runs the replications (for uncertainty, the
# samples) i with i mod N = K and writes its
# part to the shared parts folder; a gather job, started only once every task
# has succeeded, joins the parts into the same JSON (and CSV) the command
# writes when run whole on one machine.
#
#   torv-submit.sh --tasks N --parts DIR --json PATH [--csv PATH]
#                  [--partition P] [--time T] [--cpus-per-task C]
#                  [--sbatch-option OPT]... [--torv-run PATH]
#                  COMMAND ARGS...
#
# COMMAND ARGS are the analysis command's own, as torv-run takes them, e.g.
#   replicate data/Base_listeria.dat --replications 64 --seed 1
# but without --json, --csv, --threads or --shard, which this script sets:
# each task runs with --threads $SLURM_CPUS_PER_TASK. Without --seed the
# script draws one base seed for every task and prints it. DIR and PATH must be on
# a file system every node shares. torv-run is the one --torv-run names, else
# the one on PATH here; the jobs run it by that absolute path, in this folder.
# --sbatch-option passes one more option (e.g. --account=NAME) to both jobs.
#
# Arguments reach the jobs verbatim: the batch scripts quote each one with
# printf %q, so no scenario name can run shell commands. The scripts are kept
# in DIR beside the parts and the jobs' logs.
set -euo pipefail

program=$(basename "$0")
usage() {
  sed -n '/^#   torv-submit.sh/,/^#                  COMMAND ARGS.../p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
refuse() { echo "$program: $*" >&2; exit 2; }

tasks="" parts="" json="" csv="" partition="" time_limit="" cpus="" torv_run=""
sbatch_options=()
command_args=()

# Our options may stand anywhere among the command's arguments, as --opt VALUE
# or --opt=VALUE; after "--" everything belongs to the command.
while (($#)); do
  arg=$1
  case $arg in
    --tasks|--parts|--json|--csv|--partition|--time|--cpus-per-task|--sbatch-option|--torv-run)
      (($# >= 2)) || refuse "$arg needs a value"
      value=$2; shift 2 ;;
    --tasks=*|--parts=*|--json=*|--csv=*|--partition=*|--time=*|--cpus-per-task=*|--sbatch-option=*|--torv-run=*)
      value=${arg#*=}; arg=${arg%%=*}; shift ;;
    --threads|--threads=*|--shard|--shard=*)
      refuse "${arg%%=*} is set for each task by this script; leave it out" ;;
    -h|--help) usage ;;
    --) shift; command_args+=("$@"); break ;;
    *) command_args+=("$arg"); shift; continue ;;
  esac
  case $arg in
    --tasks) tasks=$value ;;
    --parts) parts=$value ;;
    --json) json=$value ;;
    --csv) csv=$value ;;
    --partition) partition=$value ;;
    --time) time_limit=$value ;;
    --cpus-per-task) cpus=$value ;;
    --sbatch-option) sbatch_options+=("$value") ;;
    --torv-run) torv_run=$value ;;
  esac
done

positive() { [[ $1 =~ ^[1-9][0-9]*$ ]]; }
((${#command_args[@]})) || refuse "no analysis command given (replicate, compare, sensitivity or uncertainty)"
case ${command_args[0]} in
  replicate|compare|sensitivity|uncertainty) ;;
  *) refuse "'${command_args[0]}' is not an analysis command that shards (replicate, compare, sensitivity or uncertainty)" ;;
esac
# Every task must run from one base seed: a task left to take its own from
# the clock would write a part that gather refuses.
seeded=""
for arg in "${command_args[@]:1}"; do
  [[ $arg != --seed && $arg != --seed=* ]] || seeded=yes
done
if [ -z "$seeded" ]; then
  seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
  command_args+=(--seed "$seed")
fi
[ -n "$tasks" ] || refuse "--tasks N is required"
positive "$tasks" || refuse "--tasks needs a whole number of at least 1, not '$tasks'"
[ -z "$cpus" ] || positive "$cpus" || refuse "--cpus-per-task needs a whole number of at least 1, not '$cpus'"
[ -n "$parts" ] || refuse "--parts DIR is required (a folder every node shares)"
[ -n "$json" ] || refuse "--json PATH is required (where the gathered result goes)"
[ "$json" != - ] || refuse "--json needs a file: the gather job has no terminal to print to"
[ "$csv" != - ] || refuse "--csv needs a file: the gather job has no terminal to print to"

if [ -z "$torv_run" ]; then
  torv_run=$(command -v torv-run) || refuse "torv-run is not on PATH; name it with --torv-run PATH"
fi
if [ ! -f "$torv_run" ] || [ ! -x "$torv_run" ]; then
  refuse "$torv_run is not an executable file"
fi
torv_run=$(realpath "$torv_run")

mkdir -p "$parts"
parts=$(realpath "$parts")
json=$(realpath -m "$json")
[ -z "$csv" ] || csv=$(realpath -m "$csv")
# sbatch expands % in log names and turns off that expansion at a backslash.
[[ $parts != *\\* ]] || refuse "the parts folder's path may not hold a backslash: $parts"
shopt -s nullglob
stale=("$parts"/part_*.json)
((${#stale[@]} == 0)) || refuse "$parts already holds part files from another run; give an empty folder or remove them"
for output in "$json" "$csv"; do
  [ -z "$output" ] || [ -d "$(dirname "$output")" ] || refuse "no folder for $output"
done
log_folder=${parts//%/%%}
command -v sbatch > /dev/null || refuse "sbatch is not on PATH: run this on a Slurm login node"

# Batch scripts: every value the user gave goes in quoted by printf %q.
quoted() { printf ' %q' "$@"; }
cat > "$parts/shard.sbatch" << EOF
#!/bin/bash
# Written by $program: one shard of a torv-run analysis split into $tasks.
set -euo pipefail
shard=\$SLURM_ARRAY_TASK_ID
exec$(quoted "$torv_run" "${command_args[@]}") --shard "\$shard/$tasks" \\
  --json $(printf %q "$parts")/part_"\$shard".json --threads "\${SLURM_CPUS_PER_TASK:-1}"
EOF
gather_outputs=(--json "$json")
[ -z "$csv" ] || gather_outputs+=(--csv "$csv")
cat > "$parts/gather.sbatch" << EOF
#!/bin/bash
# Written by $program: joins the $tasks parts of a torv-run analysis.
set -euo pipefail
parts=()
for ((shard = 0; shard < $tasks; shard++)); do
  parts+=($(printf %q "$parts")/part_"\$shard".json)
done
exec$(quoted "$torv_run") gather "\${parts[@]}"$(quoted "${gather_outputs[@]}")
EOF

common=(--parsable --chdir="$PWD")
[ -z "$partition" ] || common+=(--partition="$partition")
[ -z "$time_limit" ] || common+=(--time="$time_limit")
common+=("${sbatch_options[@]}")
array_options=(--job-name=torv-shards --array=0-$((tasks - 1)) --output="$log_folder/shard_%a.out")
[ -z "$cpus" ] || array_options+=(--cpus-per-task="$cpus")

array_id=$(sbatch "${common[@]}" "${array_options[@]}" "$parts/shard.sbatch")
array_id=${array_id%%;*}
# If any task fails the gather can never run; Slurm then cancels it instead
# of leaving it pending for good.
if ! gather_id=$(sbatch "${common[@]}" --job-name=torv-gather --dependency=afterok:"$array_id" \
                   --kill-on-invalid-dep=yes --output="$log_folder/gather.out" "$parts/gather.sbatch"); then
  scancel "$array_id" || true
  echo "$program: the gather job was refused, so array job $array_id is cancelled" >&2
  exit 1
fi
gather_id=${gather_id%%;*}

echo "array job: $array_id ($tasks tasks; parts and logs in $parts)"
echo "gather job: $gather_id (starts when every task has succeeded)"
[ -n "$seeded" ] || echo "base seed: $seed (drawn here; give --seed to choose it)"
echo "result: $json"
[ -z "$csv" ] || echo "csv: $csv"

#!/usr/bin/env bash
# Runs one torv-run analysis (replicate, compare, sensitivity, uncertainty) as
# a Slurm job array: task K of N runs the replications (for uncertainty, the
# samples) i with i mod N = K and writes its
# part to the shared parts folder; a gather job, started only once every task
# has succeeded, joins the parts into the same JSON (and CSV) the command
# writes when run whole on one machine.
#
# uncertainty --abc runs as a chain, one job array and gather per generation
# (G + 1 of them, --generations G, default 3): each generation's tasks start
# once the gather before has written the state they continue from
# (state_G.json in DIR, given to them as --previous); the last gather writes
# the result.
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
    --threads|--threads=*|--shard|--shard=*|--previous|--previous=*)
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
# uncertainty --abc: one stage a generation; any other analysis: one stage.
abc="" generations=3
if [ "${command_args[0]}" = uncertainty ]; then
  for ((i = 1; i < ${#command_args[@]}; i++)); do
    case ${command_args[i]} in
      --abc) abc=yes ;;
      --generations) generations=${command_args[i + 1]:-} ;;
      --generations=*) generations=${command_args[i]#*=} ;;
    esac
  done
fi
stages=1
if [ -n "$abc" ]; then
  [[ $generations =~ ^[0-9]+$ ]] && ((10#$generations <= 1000)) ||
    refuse "--generations needs a whole number from 0 to 1000, not '$generations'"
  stages=$((10#$generations + 1))
fi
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
stale=("$parts"/part_*.json "$parts"/state_*.json)
((${#stale[@]} == 0)) || refuse "$parts already holds part files from another run; give an empty folder or remove them"
for output in "$json" "$csv"; do
  [ -z "$output" ] || [ -d "$(dirname "$output")" ] || refuse "no folder for $output"
done
log_folder=${parts//%/%%}
command -v sbatch > /dev/null || refuse "sbatch is not on PATH: run this on a Slurm login node"

# Batch scripts: every value the user gave goes in quoted by printf %q. One
# stage: shard.sbatch and gather.sbatch, parts part_K.json. Generation g of
# --abc: shard_g.sbatch and gather_g.sbatch, parts part_g_K.json, and the
# gathers before the last write state_g.json.
quoted() { printf ' %q' "$@"; }
stage_name() { if ((stages == 1)); then echo "$2"; else echo "$2_$1"; fi; }
write_stage() {
  local g=$1 part_stem previous=() gather_outputs=()
  part_stem=$(stage_name "$g" part)
  ((g == 0)) || previous=(--previous "$parts/state_$((g - 1)).json")
  if ((g == stages - 1)); then
    gather_outputs=(--json "$json")
    [ -z "$csv" ] || gather_outputs+=(--csv "$csv")
  else
    gather_outputs=(--json "$parts/state_$g.json")
  fi
  cat > "$parts/$(stage_name "$g" shard).sbatch" << EOF
#!/bin/bash
# Written by $program: one shard of a torv-run analysis split into $tasks.
set -euo pipefail
shard=\$SLURM_ARRAY_TASK_ID
exec$(quoted "$torv_run" "${command_args[@]}" "${previous[@]}") --shard "\$shard/$tasks" \\
  --json $(printf %q "$parts")/${part_stem}_"\$shard".json --threads "\${SLURM_CPUS_PER_TASK:-1}"
EOF
  cat > "$parts/$(stage_name "$g" gather).sbatch" << EOF
#!/bin/bash
# Written by $program: joins the $tasks parts of a torv-run analysis.
set -euo pipefail
parts=()
for ((shard = 0; shard < $tasks; shard++)); do
  parts+=($(printf %q "$parts")/${part_stem}_"\$shard".json)
done
exec$(quoted "$torv_run") gather "\${parts[@]}"$(quoted "${gather_outputs[@]}")
EOF
}
for ((g = 0; g < stages; g++)); do write_stage "$g"; done

common=(--parsable --chdir="$PWD")
[ -z "$partition" ] || common+=(--partition="$partition")
[ -z "$time_limit" ] || common+=(--time="$time_limit")
common+=("${sbatch_options[@]}")

# Each job after the first waits for the one before to succeed; if that
# fails, Slurm cancels it (and so the rest of the chain) instead of leaving
# it pending for good. A refused submission cancels what was submitted.
submitted=()
job_id=""
submit_job() {
  if ! job_id=$(sbatch "${common[@]}" "$@"); then
    ((${#submitted[@]} == 0)) || scancel "${submitted[@]}" || true
    echo "$program: sbatch refused a job${submitted[*]:+, so jobs ${submitted[*]} are cancelled}" >&2
    exit 1
  fi
  job_id=${job_id%%;*}
  submitted+=("$job_id")
}
after=() array_ids=() gather_ids=()
for ((g = 0; g < stages; g++)); do
  array_options=(--job-name=torv-shards --array=0-$((tasks - 1)) --output="$log_folder/$(stage_name "$g" shard)_%a.out")
  [ -z "$cpus" ] || array_options+=(--cpus-per-task="$cpus")
  submit_job "${after[@]}" "${array_options[@]}" "$parts/$(stage_name "$g" shard).sbatch"
  array_ids+=("$job_id")
  submit_job --job-name=torv-gather --dependency=afterok:"${array_ids[g]}" --kill-on-invalid-dep=yes \
    --output="$log_folder/$(stage_name "$g" gather).out" "$parts/$(stage_name "$g" gather).sbatch"
  gather_ids+=("$job_id")
  after=(--dependency=afterok:"$job_id" --kill-on-invalid-dep=yes)
done

if ((stages == 1)); then
  echo "array job: ${array_ids[0]} ($tasks tasks; parts and logs in $parts)"
else
  for ((g = 0; g < stages; g++)); do
    echo "generation $g: array job ${array_ids[g]} ($tasks tasks), gather job ${gather_ids[g]}"
  done
  echo "array jobs: ${array_ids[*]} (one a generation; parts, states and logs in $parts)"
fi
echo "gather job: ${gather_ids[stages - 1]} (starts when every task has succeeded)"
[ -n "$seeded" ] || echo "base seed: $seed (drawn here; give --seed to choose it)"
echo "result: $json"
[ -z "$csv" ] || echo "csv: $csv"

# shellcheck shell=bash
# Sourced by the Slurm tests: skips where no cluster can be had, brings one up
# in a temporary folder and always takes it down again, and waits for jobs
# with a time limit.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
submit=$source_dir/scripts/slurm/torv-submit.sh

# CTest counts this exit status as skipped (SKIP_RETURN_CODE).
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

require_cluster_tools() {
  [ "$(id -u)" -eq 0 ] || skip "a one-node Slurm needs root (munged runs as the munge user)"
  local tool
  for tool in sbatch squeue scontrol slurmctld slurmd munged; do
    command -v "$tool" > /dev/null || skip "$tool is missing: scripts/setup.sh installs slurm-wlm and munge"
  done
}

# Starts the cluster in a new temporary folder, $work. Whatever happens next,
# the exit trap stops its daemons and removes the folder, after printing the
# daemons' and jobs' logs if the test failed.
start_cluster() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/torv-slurm.XXXXXX")
  trap stop_cluster EXIT
  chmod 0755 "$work"
  local start=$SECONDS
  "$here/one_node_cluster.sh" start "$work/cluster"
  echo "cluster up in $((SECONDS - start)) s"
  # shellcheck disable=SC1091
  source "$work/cluster/env"
}

stop_cluster() {
  local status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    local log
    for log in "$work"/cluster/*.log "$work"/*parts*/*.out; do
      # (less the MPI plugins' complaints, which every start logs)
      [ -f "$log" ] && { echo "--- $log"; grep -v -e pmix -e 'MPI:' "$log" | tail -n 30; }
    done
  fi
  "$here/one_node_cluster.sh" stop "$work/cluster" || true
  rm -rf "$work"
  exit "$status"
}

# The job id on the line "LABEL: ID ..." of torv-submit.sh's output.
job_id() { sed -n "s/^$1: \([0-9][0-9]*\).*/\1/p" <<< "$2"; }

job_state() { timeout 10 scontrol show job -o "$1" 2>/dev/null | sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p'; }

# Waits at most LIMIT seconds for job ID to end, and fails unless it completed.
wait_for_job() {
  local id=$1 limit=$2 state=""
  local deadline=$((SECONDS + limit))
  while ((SECONDS < deadline)); do
    state=$(job_state "$id")
    case $state in
      COMPLETED) return 0 ;;
      PENDING|CONFIGURING|RUNNING|COMPLETING|"") sleep 0.5 ;;
      *) fail "job $id ended $state ($(scontrol show job -o "$id" | grep -o 'Reason=[^ ]*'))" ;;
    esac
  done
  fail "job $id still ${state:-unknown} after $limit s: $(squeue 2>&1)"
}

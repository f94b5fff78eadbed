#!/usr/bin/env bash
# A one-node Slurm cluster in a folder of its own, for tests on one machine, as
# root: a munged of its own (the key in /etc/munge, created only if missing), a
# slurmctld and a slurmd on loopback ports that were free, and every state,
# spool, pid and log file inside DIR, so it neither needs nor disturbs a Slurm
# or munge already on the machine, and two of them can run side by side.
#
#   one_node_cluster.sh start DIR   bring it up and wait until the node is idle;
#                                   DIR/env then holds the SLURM_CONF export the
#                                   client commands (sbatch, squeue...) need
#   one_node_cluster.sh stop DIR    cancel its jobs, then end each daemon that
#                                   start began, by the pid it recorded
#
# Every wait has a limit, so a daemon that never comes up fails the start
# instead of hanging it; a failed start stops whatever it had begun.
set -euo pipefail

fail() { echo "one_node_cluster: $*" >&2; exit 1; }

usage() { fail "usage: $0 start|stop DIR"; }

# Polls "$@" every 0.2 s until it succeeds or SECONDS_LIMIT seconds pass.
wait_for() {
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# A pid from a pid file, if that process is still the named program (a pid
# left from an earlier run may have gone to another process since).
live_pid() {
  local file=$1 name=$2 pid
  [ -s "$file" ] || return 1
  pid=$(tr -dc '0-9' < "$file")
  [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] && echo "$pid"
}

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Two neighbouring ports nothing listens on, from a random start so clusters
# started at the same moment seldom pick the same pair.
free_port_pair() {
  local port _
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 20000))
    if port_free "$port" && port_free $((port + 1)); then
      echo "$port"
      return 0
    fi
  done
  return 1
}

ensure_munge_key() {
  local key=/etc/munge/munge.key
  [ -e "$key" ] && return 0
  install -d -o munge -g munge -m 0700 /etc/munge
  mungekey --create --keyfile="$key"
  chown munge:munge "$key"
  chmod 0400 "$key"
}

munge_works() { munge -n -S "$dir/munge/munge.socket" | unmunge -S "$dir/munge/munge.socket" > /dev/null 2>&1; }

start_munged() {
  ensure_munge_key
  install -d -o munge -g munge -m 0711 "$dir/munge"
  setpriv --reuid=munge --regid=munge --init-groups -- \
    munged --socket="$dir/munge/munge.socket" --pid-file="$dir/munge/munged.pid" \
           --log-file="$dir/munge/munged.log" --seed-file="$dir/munge/munged.seed" \
    < /dev/null > "$dir/munged.out" 2>&1 ||
    fail "munged did not start: $(cat "$dir/munged.out")"
  wait_for 20 munge_works || fail "munged does not answer on $dir/munge/munge.socket"
}

write_config() {
  local node=$1 port=$2
  mkdir -p "$dir/state" "$dir/spool"
  cat > "$dir/slurm.conf" << EOF
ClusterName=torvtest
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$dir/munge/munge.socket
CredType=cred/munge
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
ReturnToService=2
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=torv Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
  printf 'export SLURM_CONF=%q\n' "$dir/slurm.conf" > "$dir/env"
}

node_idle() { [ "$(sinfo -h -N -n "$node" -o %t 2>/dev/null)" = idle ]; }

start_daemon() {
  local name=$1; shift
  "$name" "$@" < /dev/null > "$dir/$name.out" 2>&1 || fail "$name did not start: $(cat "$dir/$name.out")"
  wait_for 20 live_pid "$dir/$name.pid" "$name" > /dev/null ||
    fail "$name did not stay up; the end of $dir/$name.log:
$(tail -n 20 "$dir/$name.log" 2>/dev/null)"
}

start() {
  [ "$(id -u)" -eq 0 ] || fail "start needs root (munged runs as the munge user, slurmd as root)"
  local tool
  for tool in munged munge unmunge mungekey setpriv slurmctld slurmd sinfo squeue scancel; do
    command -v "$tool" > /dev/null || fail "$tool is missing (Debian packages slurm-wlm and munge)"
  done
  # Everything start began is ended again if it cannot finish.
  trap 'status=$?; if [ "$status" -ne 0 ]; then stop > /dev/null 2>&1 || true; fi; exit "$status"' EXIT
  mkdir -p "$dir"
  # The munge user has to reach its socket folder inside DIR.
  chmod 0755 "$dir"
  setpriv --reuid=munge --regid=munge --init-groups -- test -x "$dir" ||
    fail "the munge user cannot enter $dir: every folder above it must be searchable by others"
  start_munged
  local port
  port=$(free_port_pair) || fail "found no two free ports for slurmctld and slurmd"
  node=$(hostname -s)
  write_config "$node" "$port"
  export SLURM_CONF=$dir/slurm.conf
  start_daemon slurmctld -f "$SLURM_CONF"
  start_daemon slurmd -f "$SLURM_CONF" -N "$node"
  wait_for 60 node_idle || fail "node $node is not idle after 60 s: $(sinfo -N 2>&1)"
  trap - EXIT
}

# Cancels the cluster's jobs and waits (at most 30 s) for their steps to end,
# so no job outlives the daemons.
cancel_jobs() {
  [ -n "$(live_pid "$dir/slurmctld.pid" slurmctld)" ] || return 0
  export SLURM_CONF=$dir/slurm.conf
  local jobs
  jobs=$(timeout 10 squeue -h -o %A 2>/dev/null || true)
  [ -n "$jobs" ] || return 0
  # shellcheck disable=SC2086  # one job id per word
  timeout 10 scancel $jobs 2>/dev/null || true
  wait_for 30 eval '[ -z "$(timeout 10 squeue -h -o %A 2>/dev/null)" ]' ||
    echo "one_node_cluster: jobs still listed after 30 s: $(squeue 2>&1)" >&2
}

# Each daemon takes about 2 s to go after SIGTERM, so all three are asked at
# once and then waited for; one still there after 15 s is killed.
stop_daemons() {
  local pids=() file name pid
  for file in slurmd slurmctld munge/munged; do
    name=${file#*/}
    pid=$(live_pid "$dir/$file.pid" "$name") || continue
    kill -TERM "$pid" 2>/dev/null && pids+=("$pid")
  done
  for pid in "${pids[@]}"; do
    if ! wait_for 15 eval '! kill -0 '"$pid"' 2>/dev/null'; then
      echo "one_node_cluster: process $pid ignored SIGTERM for 15 s; killing it" >&2
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
}

stop() {
  [ -d "$dir" ] || return 0
  cancel_jobs
  stop_daemons
}

[ $# -eq 2 ] || usage
dir=$2
case $1 in
  start) dir=$(realpath -m "$dir"); start ;;
  stop) dir=$(realpath -m "$dir"); stop ;;
  *) usage ;;
esac

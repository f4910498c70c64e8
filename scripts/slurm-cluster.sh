#!/usr/bin/env bash
# A real one-machine Slurm cluster for the tests: munged, slurmctld and slurmd
# from Debian's packages, every file of theirs under one folder, each daemon
# stopped by its PID.
#
#   scripts/slurm-cluster.sh start DIR   starts the cluster in DIR (made if
#                                        missing; it must not hold one yet),
#                                        waits until its node takes jobs and
#                                        prints "export SLURM_CONF=..."
#   scripts/slurm-cluster.sh stop DIR    cancels what still runs, stops the
#                                        daemons and removes DIR
#
# Needs root (slurmd starts each job as its user). Without systemd and
# cgroups: processes are tracked through /proc, tasks get no CPU binding.
# Ports 16817 and 16818 on 127.0.0.1 (GLIMBO_SLURM_PORT moves them to that
# and the next one); the tests run the cluster in a network namespace of its
# own, where no other cluster can hold them. A loopback interface that is
# down (a fresh namespace) is brought up.
set -euo pipefail

say() { echo "slurm-cluster: $*" >&2; }
action="${1:?usage: slurm-cluster.sh start|stop DIR}"
dir="${2:?usage: slurm-cluster.sh start|stop DIR}"
[ "$(id -u)" -eq 0 ] || { say "needs root"; exit 1; }

pid_of() { cat "$dir/pid/$1" 2>/dev/null || true; }

# Waits up to $2 tenths of a second for PID $1 to end; a zombie counts as
# ended (it only waits for its parent to reap it).
gone() {
  local pid="$1" tenths="$2" state
  while [ "$tenths" -gt 0 ]; do
    state="$(awk '/^State:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)"
    [ -z "$state" ] || [ "$state" = Z ] && return 0
    sleep 0.1
    tenths=$((tenths - 1))
  done
  return 1
}

stop_daemon() {
  local name="$1" pid
  pid="$(pid_of "$name")"
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || true
  if ! gone "$pid" 100; then
    say "$name ($pid) ignored SIGTERM for 10 s; killing it"
    kill -KILL "$pid" 2>/dev/null || true
    gone "$pid" 50 || say "$name ($pid) is still there"
  fi
}

stop() {
  [ -d "$dir" ] || return 0
  export SLURM_CONF="$dir/etc/slurm.conf"
  if [ -n "$(pid_of slurmctld)" ] && kill -0 "$(pid_of slurmctld)" 2>/dev/null; then
    scancel --full --quiet --partition=debug 2>/dev/null || true
    # A job's slurmstepd outlives the daemons and ignores SIGTERM: wait for
    # the steps to go (their sockets in the spool folder) before slurmd does.
    local tenths=150
    while compgen -G "$dir/state/d/localhost_*" >/dev/null && [ "$tenths" -gt 0 ]; do
      sleep 0.1
      tenths=$((tenths - 1))
    done
  fi
  stop_daemon slurmd
  stop_daemon slurmctld
  stop_daemon munged
  rm -rf --one-file-system "$dir"
}

start() {
  if [ -e "$dir/etc/slurm.conf" ]; then say "$dir already holds a cluster"; exit 1; fi
  local port="${GLIMBO_SLURM_PORT:-16817}"
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  # munged refuses a socket in a folder that others cannot traverse, and
  # users other than root reach the cluster through that socket and
  # slurm.conf.
  chmod 755 "$dir"
  mkdir -p "$dir"/{etc,munge,state/ctld,state/d,pid,log}
  chmod 755 "$dir/munge"
  # In a fresh network namespace the loopback interface may be down and
  # holds the only address; Slurm resolves its listening address with
  # AI_ADDRCONFIG, which glibc answers only where some IPv4 address other
  # than 127.0.0.1 exists: such a namespace gets 127.0.0.2 as well.
  if ! grep -qv -e '^ *lo:' -e '|' -e '^ *face' /proc/net/dev; then
    ip link set lo up
    ip -4 -o addr show dev lo | grep -q ' 127\.0\.0\.2/' || ip addr add 127.0.0.2/32 dev lo
  fi
  : >"$dir/etc/plugstack.conf"
  cat >"$dir/etc/slurm.conf" <<CONF
ClusterName=local
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
AuthType=auth/munge
AuthInfo=socket=$dir/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$dir/state/ctld
SlurmdSpoolDir=$dir/state/d
SlurmctldPidFile=$dir/pid/slurmctld.pidfile
SlurmdPidFile=$dir/pid/slurmd.pidfile
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
PlugStackConfig=$dir/etc/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerParameters=batch_sched_delay=0
ReturnToService=2
MailProg=/bin/true
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=debug Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
  chmod 644 "$dir/etc/slurm.conf" "$dir/etc/plugstack.conf"
  export SLURM_CONF="$dir/etc/slurm.conf"

  mungekey --create --keyfile="$dir/munge/munge.key" >/dev/null
  chmod 600 "$dir/munge/munge.key"
  munged --foreground --key-file="$dir/munge/munge.key" --socket="$dir/munge/munge.socket" \
    --pid-file="$dir/munge/munged.pid" --seed-file="$dir/munge/munge.seed" \
    --log-file="$dir/log/munged.log" >>"$dir/log/munged.out" 2>&1 </dev/null &
  echo $! >"$dir/pid/munged"
  local tenths=100
  until [ -S "$dir/munge/munge.socket" ]; do
    kill -0 "$(pid_of munged)" 2>/dev/null && [ "$tenths" -gt 0 ] ||
      { cat "$dir/log/munged.out" "$dir/log/munged.log" >&2 2>/dev/null; say "munged did not start"; stop; exit 1; }
    sleep 0.1
    tenths=$((tenths - 1))
  done
  slurmctld -D -i -f "$SLURM_CONF" >>"$dir/log/slurmctld.out" 2>&1 </dev/null &
  echo $! >"$dir/pid/slurmctld"
  slurmd -D -N localhost -f "$SLURM_CONF" >>"$dir/log/slurmd.out" 2>&1 </dev/null &
  echo $! >"$dir/pid/slurmd"
  # The node takes jobs once sinfo calls it idle (about a second).
  tenths=300
  until [ "$(sinfo -h -N -o %t 2>/dev/null)" = idle ]; do
    if [ "$tenths" -le 0 ] || ! kill -0 "$(pid_of slurmctld)" 2>/dev/null || ! kill -0 "$(pid_of slurmd)" 2>/dev/null; then
      tail -n 20 "$dir"/log/*.log "$dir"/log/*.out >&2 2>/dev/null || true
      say "the node did not become idle"
      stop
      exit 1
    fi
    sleep 0.1
    tenths=$((tenths - 1))
  done
  echo "export SLURM_CONF=$SLURM_CONF"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) say "usage: slurm-cluster.sh start|stop DIR"; exit 2 ;;
esac

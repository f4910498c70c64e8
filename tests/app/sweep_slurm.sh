#!/usr/bin/env bash
# glimbo-cli sweep --slurm on a real one-machine Slurm cluster
# (scripts/slurm-cluster.sh): the table of the job array is the table made on
# one machine, byte for byte; a lost part is computed again and joined; a
# failed part fails the join, named; a folder named with sbatch's
# replacement symbols holds its logs; a user other than root submits too; a
# bad grid is refused before anything is submitted. The checkout may lie
# where only root may enter.
#
# Usage: sweep_slurm.sh GLIMBO-CLI SCRIPTS-FOLDER
# Needs root; exits 77 (skipped) otherwise. It runs itself again in PID,
# mount and network namespaces of its own: when it ends, however it ends,
# the kernel ends every daemon and job it started, and the cluster's ports
# are its own.
set -euo pipefail
cli="$(realpath "$1")"
scripts="$(realpath "$2")"
[ "$(id -u)" -eq 0 ] || { echo "sweep_slurm: needs root (slurmd starts jobs as their users)"; exit 77; }
if [ -z "${GLIMBO_SLURM_TEST_INSIDE:-}" ]; then
  # Not --mount-proc: it makes the whole tree private first, which fails
  # where / is no mount point (a chroot); only /proc is made private below.
  GLIMBO_SLURM_TEST_INSIDE=1 exec unshare --pid --fork --kill-child --net --mount --propagation unchanged \
    bash "$0" "$cli" "$scripts"
fi
# The namespace's own /proc, so that slurmd finds its jobs' processes by the
# PIDs it knows them by; private, so that it never shows outside.
mount --make-private /proc
mount -t proc proc /proc

work="$(mktemp -d /tmp/glimbo-slurm.XXXXXX)"
chmod 755 "$work"
cluster="$work/cluster"
finish() {
  local status=$?
  if [ "$status" -ne 0 ] && [ -d "$cluster/log" ]; then tail -n 15 "$cluster"/log/*.log >&2 || true; fi
  bash "$scripts/slurm-cluster.sh" stop "$cluster" || status=1
  rm -rf --one-file-system "$work"
  exit "$status"
}
trap finish EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
start=$SECONDS
eval "$(bash "$scripts/slurm-cluster.sh" start "$cluster")"
echo "cluster up in $((SECONDS - start)) s"

# A class's grid: the separator is ".", as LC_ALL=C has it.
export LC_ALL=C
mkdir -m 755 "$work/root"
grid="$work/root/grid.tsv"
echo '# class 7: multiplier, tab, seed' >"$grid"
for m in 4345 97 16807 9 3 12345 7 65539; do printf '%s\t0.%s\n' "$m" "$((m % 89 + 11))" >>"$grid"; done
options=(--limit 20000 --points 300 --bins 10)

"$cli" sweep --grid "$grid" --table "$work/root/local.tsv" "${options[@]}" || fail "the one-machine sweep"

echo "== the same table on the cluster"
table="$work/root/cluster.tsv"
"$cli" sweep --grid "$grid" --table "$table" "${options[@]}" --slurm --parts 3 --wait >"$work/ids" ||
  fail "the Slurm sweep (status $?)"
grep -qE '^parts	[0-9]+	0-2$' "$work/ids" && grep -qE '^join	[0-9]+$' "$work/ids" || fail "job ids: $(cat "$work/ids")"
cmp "$work/root/local.tsv" "$table" || fail "the cluster's table differs from the one-machine table"

echo "== a lost part is computed again and joined"
rm "$table" "$table.parts/part-1-of-3.tsv"
"$cli" sweep --grid "$grid" --table "$table" "${options[@]}" --slurm --parts 3 --wait >"$work/ids" ||
  fail "the sweep submitted again"
grep -qE '^parts	[0-9]+	1$' "$work/ids" || fail "not only part 1 was submitted again: $(cat "$work/ids")"
cmp "$work/root/local.tsv" "$table" || fail "the rejoined table differs"

echo "== a folder whose name holds sbatch's replacement symbols"
odd="$work/root/100%x %j"
mkdir -m 755 "$odd"
"$cli" sweep --grid "$grid" --table "$odd/t.tsv" "${options[@]}" --slurm --parts 2 --wait >"$work/ids" 2>"$work/err" ||
  fail "the sweep into $odd (status $?): $(cat "$work/err")"
cmp "$work/root/local.tsv" "$odd/t.tsv" || fail "the table in $odd differs"
[ -e "$odd/t.tsv.parts/part-1-of-2.log" ] && [ -e "$odd/t.tsv.parts/join.log" ] || fail "the logs are not in $odd"

echo "== a failed part fails the join, named"
# Part 1 of 2 cannot write its table: a folder holds its name.
mkdir -p "$work/root/bad.tsv.parts/part-1-of-2.tsv"
status=0
"$cli" sweep --grid "$grid" --table "$work/root/bad.tsv" "${options[@]}" --slurm --parts 2 --wait \
  >"$work/ids" 2>"$work/err" || status=$?
cat "$work/err"
[ "$status" -ne 0 ] || fail "the join of a failed part succeeded"
grep -q '^glimbo-cli: part 1/2 (job [0-9]*_1) ended FAILED' "$work/err" || fail "the failed part is not named"
grep -q 'part-1-of-2.tsv.*Is a directory' "$work/err" || fail "the failed part's reason is not shown"
grep -q 'part 0/2' "$work/err" && fail "a part that succeeded is named"
[ ! -e "$work/root/bad.tsv" ] || fail "a table was joined without part 1"
[ -s "$work/root/bad.tsv.parts/part-0-of-2.tsv" ] || fail "part 0 was not kept"

echo "== a user other than root"
# nobody runs a copy of the program, in a folder of its own: the build tree
# may lie where others cannot enter (/root, a home folder of mode 0700).
mkdir -m 755 "$work/nobody" "$work/nobody-program"
install -m 755 "$cli" "$work/nobody-program/glimbo-cli"
cp "$grid" "$work/nobody/grid.tsv"
chown -R nobody "$work/nobody"
setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env env SLURM_CONF="$SLURM_CONF" LC_ALL=C \
  "$work/nobody-program/glimbo-cli" sweep --grid "$work/nobody/grid.tsv" --table "$work/nobody/t.tsv" "${options[@]}" --slurm --parts 2 --wait \
  >"$work/ids" || fail "nobody's sweep"
cmp "$work/root/local.tsv" "$work/nobody/t.tsv" || fail "nobody's table differs"
[ "$(stat -c %U "$work/nobody/t.tsv")" = nobody ] || fail "nobody's table belongs to $(stat -c %U "$work/nobody/t.tsv")"

echo "== a bad grid is refused before anything is submitted"
printf '4345\t0.5\n97 0.5\n' >"$work/root/broken.tsv"
status=0
"$cli" sweep --grid "$work/root/broken.tsv" --table "$work/root/b.tsv" --slurm 2>"$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q 'line 2' "$work/err" || fail "a bad grid: status $status, $(cat "$work/err")"
echo "== parts made with other options are not joined with these"
status=0
"$cli" sweep --grid "$grid" --table "$table" --limit 30000 --points 300 --bins 10 --slurm --parts 3 2>"$work/err" ||
  status=$?
[ "$status" -eq 2 ] && grep -q 'holds parts made with other options' "$work/err" ||
  fail "other options: status $status, $(cat "$work/err")"
[ -z "$(squeue -h -o %i)" ] || fail "jobs are left: $(squeue -h)"
echo "all Slurm cases passed in $((SECONDS - start)) s"

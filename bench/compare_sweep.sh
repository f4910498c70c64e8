#!/usr/bin/env bash
# What glimbo-cli sweep costs, run in turn so that both sides of each ratio
# see the same machine load:
#  - one grid point against its own period and histogram --x uniform
#    --z uniform --fit runs (same limit, points and bins), on one processor:
#    CPU time (user + system) and wall time;
#  - an eight-point grid on two processors against the same grid held to
#    one: wall time, and whether the two tables are the same bytes.
# Prints the processor's model, the load before and after, the medians and
# the ratios.
#
#   bash bench/compare_sweep.sh [BUILD] [ROUNDS] [LIMIT] [POINTS]
#        (defaults: build, 7, 10000000, 1000000)
#
# CPUS names the two processors to use (default: the first two this shell
# may run on), the first of them for the one-processor runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
rounds="${2:-7}"
limit="${3:-10000000}"
points="${4:-1000000}"
cli="$build/app/cli/glimbo-cli"
python=/usr/bin/python3
cpus="${CPUS:-$("$python" -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')}"
one="${cpus%%,*}"
[ "$one" != "$cpus" ] || { echo "CPUS must name two processors, not '$cpus'" >&2; exit 2; }

cmake --build "$build" --target glimbo-cli >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf '4345\t0,2323\n' >"$work/point.tsv"
# Odd multipliers and seeds that are no short binary fractions: no state
# repeats within the limit, so every point costs about the same.
printf '%s\t%s\n' 4345 0,2323 4347 0,2323 16807 0,1234567 48271 0,3141592 \
  69621 0,2718281 4349 0,7071 1103515245 0,4142 2147483629 0,5772 >"$work/grid.tsv"
common=(--points "$points" --bins 30 --limit "$limit" --decimal-separator ",")

. bench/timing-lib.sh

echo "processor:   $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
echo "processors:  $cpus (one: $one)"
echo "load before: $(uptime)"
sweep=() runs=() two=() single=()
for ((r = 0; r < rounds; r++)); do
  sweep+=("$(measure taskset -c "$one" "$cli" sweep --grid "$work/point.tsv" --table "$work/point-table.tsv" "${common[@]}")")
  runs+=("$(measure taskset -c "$one" "$cli" period --multiplier 4345 --seed 0,2323 --limit "$limit" --decimal-separator , \; \
    taskset -c "$one" "$cli" histogram --x uniform --z uniform --fit --multiplier 4345 --seed 0,2323 "${common[@]:0:4}" --decimal-separator ,)")
  two+=("$(measure taskset -c "$cpus" "$cli" sweep --grid "$work/grid.tsv" --table "$work/two.tsv" "${common[@]}")")
  single+=("$(measure taskset -c "$one" "$cli" sweep --grid "$work/grid.tsv" --table "$work/one.tsv" "${common[@]}")")
done
echo "load after:  $(uptime)"
medianOf() { for m in "$@"; do echo "$m"; done | awk -v f="$field" '{ print $f }' | median; }
field=1
sweepCpu=$(medianOf "${sweep[@]}") runsCpu=$(medianOf "${runs[@]}")
field=2
sweepWall=$(medianOf "${sweep[@]}") runsWall=$(medianOf "${runs[@]}")
twoWall=$(medianOf "${two[@]}") singleWall=$(medianOf "${single[@]}")
printf '%-52s %9s %9s\n' "case (limit $limit, $points points, 30 bins)" "cpu s" "wall s"
printf '%-52s %9s %9s\n' "one point: sweep" "$sweepCpu" "$sweepWall"
printf '%-52s %9s %9s\n' "one point: period + histogram --fit" "$runsCpu" "$runsWall"
printf '%-52s %9s %9s\n' "eight points: sweep on $cpus" "-" "$twoWall"
printf '%-52s %9s %9s\n' "eight points: sweep on $one" "-" "$singleWall"
echo "one point, sweep / its own runs: cpu $(ratio "$sweepCpu" "$runsCpu" %.3fx), wall $(ratio "$sweepWall" "$runsWall" %.3fx)"
echo "eight points, two processors / one: wall $(ratio "$twoWall" "$singleWall" %.3fx)"
if cmp -s "$work/two.tsv" "$work/one.tsv"; then echo "tables: the same bytes"; else echo "tables: DIFFERENT"; fi
echo "medians of $rounds runs each"

#!/usr/bin/env bash
# glimbo-cli on more and more processors: the 10^7 Rayleigh histogram and
# the 10^7 Rayleigh cloud held with taskset to 1, 2, 4, 8 and every
# processor given, run in turn (1, 2, 4, 8, all, the chain, 1, 2, ...) so
# that all see the same machine load, beside the generator's chain alone
# for the same steps (bench/floor.c, one processor), the floor no engine
# that gives the same values passes. Prints the processor's model, the load,
# and for each count the median wall and CPU time, the wall against the
# count before it (more processors must never be slower), against the chain
# and the CPU time against one processor's.
#
#   bash bench/compare_processors.sh [BUILD_DIR] [ROUNDS]   (defaults: build, 5)
#
# CPUS=0-12 picks the processors (default: those this shell may use); the
# counts are the first 1, 2, 4, 8 of them and all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
rounds="${2:-5}"
cli="$build/app/cli/glimbo-cli"
floor="$build/bench/bench_floor"
python=/usr/bin/python3
cmake --build "$build" --target glimbo-cli bench_floor >/dev/null

# The processors as a list of numbers, from taskset's "0-3,8,10-12".
cpus="${CPUS:-$(taskset -pc $$ | sed 's/.*: //')}"
mapfile -t list < <(tr ',' '\n' <<<"$cpus" | awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }')
counts=()
for n in 1 2 4 8; do [ "$n" -lt "${#list[@]}" ] && counts+=("$n"); done
counts+=("${#list[@]}")
first() { local IFS=,; echo "${list[*]:0:$1}"; }

# name | glimbo-cli arguments | chain steps
cases=(
  "histogram rayleigh 1e7 x 100|histogram --points 10000000 --bins 100 --x rayleigh --z rayleigh|20000000"
  "scatter rayleigh 1e7|scatter --points 10000000 --x rayleigh --y rayleigh --z rayleigh|30000000"
)

. bench/timing-lib.sh

echo "processor:   $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
echo "processors:  ${#list[@]} ($cpus) of $(nproc --all)"
echo "load before: $(uptime)"
for entry in "${cases[@]}"; do
  IFS='|' read -r name args steps <<<"$entry"
  declare -A cpu=() wall=()
  chain=""
  for ((r = 0; r < rounds; r++)); do
    for n in "${counts[@]}"; do
      read -r c w < <(measure taskset -c "$(first "$n")" "$cli" $args --decimal-separator ,)
      cpu[$n]+="$c "
      wall[$n]+="$w "
    done
    read -r c w < <(measure taskset -c "${list[0]}" "$floor" chain "$steps")
    chain+="$w "
  done
  chainWall=$(median <<<"$chain")
  echo
  echo "$name (chain alone, $steps steps: $chainWall s)"
  printf '%-11s %8s %8s %14s %10s %12s\n' processors "wall s" "cpu s" "wall/fewer" "wall/chain" "cpu/one"
  previous=""
  for n in "${counts[@]}"; do
    mw=$(median <<<"${wall[$n]}")
    mc=$(median <<<"${cpu[$n]}")
    [ "$n" = 1 ] && oneCpu=$mc
    printf '%-11s %8s %8s %14s %10s %12s\n' "$n" "$mw" "$mc" "${previous:+$(ratio "$mw" "$previous" %.2f)}" \
      "$(ratio "$mw" "$chainWall" %.2f)" "$(ratio "$mc" "$oneCpu" %.2f)"
    previous=$mw
  done
  unset cpu wall
done
echo
echo "load after:  $(uptime)"
echo "medians of $rounds runs each"

#!/usr/bin/env bash
# Whole-process speed of three builds of glimbo-cli on one processor: the
# x87 build (build/), the build with the software extended reals
# (build-soft/, -DGLIMBO_EXTENDED=soft) and the WebAssembly build under
# Node.js (build-wasm/, scripts/build-cross.sh wasm), run in turn (x87, soft,
# wasm, x87, ...) pinned to the same processor, so that all three see the
# same load and the WebAssembly build starts one thread (Node.js's
# availableParallelism follows the affinity mask). Prints the processor's
# model, the load, the median wall and CPU times of each and the ratios
# soft / x87 and wasm / soft: of the whole process, and without the
# program's start (the median of a run of one pair, which for the
# WebAssembly build is mostly Node.js's start and the module's compilation).
#
#   bash bench/compare_builds_speed.sh [ROUNDS] [PROCESSOR]   (defaults: 7, 1)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-7}"
cpu="${2:-1}"
python=/usr/bin/python3

declare -A run=(
  [x87]="build/app/cli/glimbo-cli"
  [soft]="build-soft/app/cli/glimbo-cli"
  [wasm]="node build-wasm/app/cli/glimbo-cli.js"
)
order=(x87 soft wasm)
for name in "${order[@]}"; do
  read -r first _ <<<"${run[$name]}"
  [ "$first" = node ] && first=build-wasm/app/cli/glimbo-cli.js
  [ -e "$first" ] || { echo "compare_builds_speed: $first is missing (see the head of this script)" >&2; exit 1; }
done

# The first case is the start that the others are also given without.
cases=(
  "start (1 pair)|histogram --points 1 --x rayleigh --z rayleigh"
  "histogram rayleigh 1e6 pairs|histogram --points 1000000 --x rayleigh --z rayleigh"
  "cloud rayleigh 1e6 points|scatter --points 1000000 --x rayleigh --y rayleigh --z rayleigh"
)
declare -A start=()

. bench/timing-lib.sh

echo "processor: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), pinned to processor $cpu of $(nproc)"
echo "load before: $(uptime)"
printf '%-28s %-5s %9s %9s\n' "case" "build" "wall s" "cpu s"
for entry in "${cases[@]}"; do
  IFS='|' read -r label args <<<"$entry"
  declare -A walls=() cpus=()
  for ((r = 0; r < rounds; ++r)); do
    for name in "${order[@]}"; do
      # shellcheck disable=SC2086  # the prefixes and arguments are words
      read -r c w <<<"$(measure taskset -c "$cpu" ${run[$name]} $args)"
      walls[$name]+="$w"$'\n'
      cpus[$name]+="$c"$'\n'
    done
  done
  declare -A wall=()
  for name in "${order[@]}"; do
    wall[$name]="$(printf '%s' "${walls[$name]}" | median)"
    printf '%-28s %-5s %9s %9s\n' "$label" "$name" "${wall[$name]}" "$(printf '%s' "${cpus[$name]}" | median)"
  done
  if [ ${#start[@]} = 0 ]; then
    for name in "${order[@]}"; do start[$name]="${wall[$name]}"; done
    unset walls cpus wall
    continue
  fi
  echo "  $label: soft / x87 $(ratio "${wall[soft]}" "${wall[x87]}"), wasm / soft $(ratio "${wall[wasm]}" "${wall[soft]}") (medians of $rounds, wall)"
  declare -A without=()
  for name in "${order[@]}"; do without[$name]="$(awk -v a="${wall[$name]}" -v b="${start[$name]}" 'BEGIN { printf "%.4f", a - b }')"; done
  echo "  $label without the start: x87 ${without[x87]} s, soft ${without[soft]} s, wasm ${without[wasm]} s;" \
    "soft / x87 $(ratio "${without[soft]}" "${without[x87]}"), wasm / soft $(ratio "${without[wasm]}" "${without[soft]}")"
  unset walls cpus wall without
done
echo "load after: $(uptime)"

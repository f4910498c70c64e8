#!/usr/bin/env bash
# Whole-process speed of glimbo-cli against its NumPy peer (bench/peer_numpy.py)
# and, where one exists, the plain C floor (bench/floor.c), run in turn
# (project, peer, floor, project, peer, floor, ...) so that all three see the
# same machine load. Prints the processor's model, the vector unit the theory
# sums use on it, the median CPU time (user + system) and wall time of each,
# and the project's ratios to the others.
#
#   bash bench/compare.sh [BUILD_DIR] [ROUNDS]     (defaults: build, 7)
#
# Needs a build with the benchmarks (bench_floor) and python3-numpy
# (scripts/install-bench-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
rounds="${2:-7}"
cli="$build/app/cli/glimbo-cli"
floor="$build/bench/bench_floor"
python=/usr/bin/python3  # Debian's, where python3-numpy installs
peer=("$python" bench/peer_numpy.py)

cmake --build "$build" --target glimbo-cli bench_floor bench_vector_unit >/dev/null
"$python" -c "import numpy" 2>/dev/null || { echo "NumPy is missing: bash scripts/install-bench-deps.sh" >&2; exit 1; }

# name | glimbo-cli arguments | peer arguments | floor arguments ("-": none)
cases=(
  "histogram rayleigh 1e6 x 30|histogram --points 1000000 --bins 30 --x rayleigh --z rayleigh|histogram rayleigh 1000000 30|-"
  "histogram rayleigh 1e6 x 100|histogram --points 1000000 --bins 100 --x rayleigh --z rayleigh|histogram rayleigh 1000000 100|-"
  "histogram uniform 1e6 x 30|histogram --points 1000000 --bins 30 --x uniform --z uniform|histogram uniform 1000000 30|histogram 1000000 30"
  "scatter uniform 1e6|scatter --points 1000000 --x uniform --y uniform --z uniform|scatter uniform 1000000|scatter uniform 1000000"
  "scatter rayleigh 1e6|scatter --points 1000000 --x rayleigh --y rayleigh --z rayleigh|scatter rayleigh 1000000|scatter rayleigh 1000000"
)

. bench/timing-lib.sh

echo "processor:   $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
echo "vector unit: $("$build/bench/bench_vector_unit")"
echo "load before: $(uptime)"
printf '%-28s %-8s %9s %9s   %s\n' "case" "run" "cpu s" "wall s" "project / this (cpu, wall)"
for entry in "${cases[@]}"; do
  IFS='|' read -r name project peerArgs floorArgs <<<"$entry"
  declare -A cpu=() wall=()
  runners=(project peer)
  [ "$floorArgs" != "-" ] && runners+=(floor)
  for ((r = 0; r < rounds; r++)); do
    for runner in "${runners[@]}"; do
      case $runner in
        project) read -r c w < <(measure "$cli" $project --decimal-separator ,) ;;
        peer) read -r c w < <(measure "${peer[@]}" $peerArgs) ;;
        floor) read -r c w < <(measure "$floor" $floorArgs) ;;
      esac
      cpu[$runner]+="$c "
      wall[$runner]+="$w "
    done
  done
  declare -A mc=() mw=()
  for runner in "${runners[@]}"; do
    mc[$runner]=$(tr ' ' '\n' <<<"${cpu[$runner]}" | grep . | median)
    mw[$runner]=$(tr ' ' '\n' <<<"${wall[$runner]}" | grep . | median)
  done
  for runner in "${runners[@]}"; do
    note=""
    [ "$runner" != project ] && note="$(ratio "${mc[project]}" "${mc[$runner]}"), $(ratio "${mw[project]}" "${mw[$runner]}")"
    printf '%-28s %-8s %9s %9s   %s\n' "$name" "$runner" "${mc[$runner]}" "${mw[$runner]}" "$note"
  done
  unset cpu wall mc mw
done
echo "load after:  $(uptime)"
echo "medians of $rounds runs each; ratios below 1 mean glimbo-cli is faster."

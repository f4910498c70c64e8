#!/usr/bin/env bash
# What WebAssembly itself costs the generator's chain: bench/chain_floor.cpp
# built three ways, the software extended reals' step with the compiler's
# 128-bit products (x86-64's soft build), with the 32-bit-piece products
# (-DGLIMBO_SOFT_PORTABLE_WIDE=1, as WebAssembly has them) and in WebAssembly
# under Node.js (Debian's Emscripten, scripts/build-cross.sh's), run in turn
# on one processor. Prints the median nanoseconds per step of each, for the
# step the engine's loops take and for the general operators, and the
# ratios against the first.
#
#   bash bench/compare_chain_floor.sh [ROUNDS] [PROCESSOR]   (defaults: 5, 1)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-5}"
cpu="${2:-1}"
out=build-chain-floor
mkdir -p "$out"
flags=(-std=c++20 -O2 -ffp-contract=off -I. bench/chain_floor.cpp stats/soft_extended.cpp)
g++ "${flags[@]}" -o "$out/native"
g++ "${flags[@]}" -DGLIMBO_SOFT_PORTABLE_WIDE=1 -o "$out/portable"
(
  . scripts/emscripten-env.sh
  em++ "${flags[@]}" -include cmake/std_bit_cast.h -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -o "$out/chain.js"
)
declare -A run=([native]="$out/native" [portable]="$out/portable" [wasm]="node $out/chain.js")
order=(native portable wasm)
declare -A parts=() operators=()
echo "processor: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), pinned to processor $cpu of $(nproc)"
echo "load before: $(uptime)"
for ((r = 0; r < rounds; ++r)); do
  for name in "${order[@]}"; do
    # shellcheck disable=SC2086  # the prefix is words
    read -r p o _ <<<"$(taskset -c "$cpu" ${run[$name]})"
    parts[$name]+="$p "
    operators[$name]+="$o "
  done
done
. bench/timing-lib.sh
printf '%-9s %14s %14s\n' build "step ns" "operators ns"
declare -A mp=() mo=()
for name in "${order[@]}"; do
  mp[$name]="$(printf '%s' "${parts[$name]}" | median)"
  mo[$name]="$(printf '%s' "${operators[$name]}" | median)"
  printf '%-9s %14s %14s\n' "$name" "${mp[$name]}" "${mo[$name]}"
done
for name in portable wasm; do
  echo "  $name / native: step $(ratio "${mp[$name]}" "${mp[native]}"), operators $(ratio "${mo[$name]}" "${mo[native]}")"
done
echo "load after: $(uptime)"

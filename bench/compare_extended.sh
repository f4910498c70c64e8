#!/usr/bin/env bash
# The engine with its extended reals in software against the x87 build:
# bench_engine's Rayleigh histogram of 10^6 pairs and Rayleigh cloud of 10^6
# points, and the generator's step, in each build in turn (x87, soft, x87,
# soft, ...) on one processor, so that both see the same machine load. Prints
# the processor's model, the load, the median time of each and the ratio.
#
#   bash bench/compare_extended.sh [X87_BUILD] [SOFT_BUILD] [ROUNDS] [CPU]
#     (defaults: build, build-soft, 5, the last processor this may use)
#
# The soft build: cmake -S . -B build-soft -DGLIMBO_EXTENDED=soft -DGLIMBO_GUI=OFF
set -euo pipefail
cd "$(dirname "$0")/.."
x87="${1:-build}"
soft="${2:-build-soft}"
rounds="${3:-5}"
cpu="${4:-$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')}"
filter='BM_ComputeScatter/1000000/1$|BM_ComputeHistogram/1000000/30/1/|BM_GeneratorStep$'
for b in "$x87" "$soft"; do cmake --build "$b" --target bench_engine >/dev/null; done

echo "processor: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) usable, this on processor $cpu"
echo "load before: $(uptime | sed 's/.*load average: //')"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((r = 0; r < rounds; r++)); do
  for b in x87 soft; do
    dir=$x87
    [ "$b" = soft ] && dir=$soft
    taskset -c "$cpu" "$dir/bench/bench_engine" --benchmark_filter="$filter" --benchmark_format=csv \
      2>/dev/null | sed -n 's/^"\([^"]*\)",[0-9]*,\([0-9.e+]*\),.*/\1 \2/p' >> "$out/$b"
  done
done
echo "load after: $(uptime | sed 's/.*load average: //')"
python3 - "$out/x87" "$out/soft" <<'PY'
import statistics, sys
def medians(path):
    runs = {}
    for line in open(path):
        name, real = line.split()
        runs.setdefault(name, []).append(float(real))
    return {n: statistics.median(v) for n, v in runs.items()}
x87, soft = medians(sys.argv[1]), medians(sys.argv[2])
for name in x87:
    print(f"{name:60s} x87 {x87[name]:12.4g}  soft {soft[name]:12.4g}  soft/x87 {soft[name] / x87[name]:.2f}")
PY

#!/usr/bin/env bash
# The window's "Пересчитать" for a bar chart (bench/bench_window.cpp) in this
# build beside another, built from an earlier commit with the same
# benchmark file, run in turn (other, this, other, this, ...) so that both
# see the same machine load, each on an X server of its own. Prints the
# processor's model, the load, the median wall time of each case and this
# build's ratio to the other.
#
#   bash bench/compare_window.sh OTHER_BUILD [BUILD] [ROUNDS]   (defaults: build, 7)
set -euo pipefail
cd "$(dirname "$0")/.."
other="$1"
build="${2:-build}"
rounds="${3:-7}"
filter='^BM_HistogramRecalculation/'
python=/usr/bin/python3

echo "processor:   $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
echo "load before: $(uptime)"
results="$(mktemp)"
trap 'rm -f "$results"' EXIT
for ((r = 0; r < rounds; r++)); do
  for which in other this; do
    dir="$build"
    [ "$which" = other ] && dir="$other"
    xvfb-run -a -s "-screen 0 1920x1400x24" "$dir/bench/bench_window" --benchmark_filter="$filter" \
      --benchmark_format=csv --benchmark_min_time=1 2>/dev/null |
      awk -F, -v which="$which" '$1 ~ /^"BM_/ { gsub(/"/, "", $1); print which, $1, $3 }' >>"$results"
  done
done
echo "load after:  $(uptime)"
"$python" - "$results" <<'PY'
import collections, statistics, sys
times = collections.defaultdict(list)
for line in open(sys.argv[1]):
    which, name, real = line.split()
    times[(which, name)].append(float(real))
names = sorted({name for _, name in times}, key=lambda n: [int(p) if p.isdigit() else p for p in n.split("/")])
print(f"{'case':<48} {'other ms':>9} {'this ms':>9}  this / other")
for name in names:
    a, b = statistics.median(times[("other", name)]), statistics.median(times[("this", name)])
    print(f"{name:<48} {a:9.1f} {b:9.1f}  {b / a:.3f}x   ({len(times[('this', name)])} rounds)")
PY

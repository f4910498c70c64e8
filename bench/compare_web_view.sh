#!/usr/bin/env bash
# One rotation frame of a 10^6-point cloud: the window's frame in parts on
# Mesa's llvmpipe (bench_view's BM_DrawScatterInParts), then the web page's
# in headless Chromium on SwiftShader and on llvmpipe
# (bench/bench_web_view.mjs), in turn, all on the processors given
# (default: one, processor 2).
# Usage: bench/compare_web_view.sh [BUILD-DIR] [CPU-LIST]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cpus="${2:-2}"
echo "$(lscpu | sed -n 's/^Model name: *//p'); load:$(uptime | sed 's/.*load average//'); processors: $cpus"
bash scripts/web-engine.sh glimbo-scene
taskset -c "$cpus" xvfb-run -a "$build/bench/bench_view" --benchmark_filter='BM_DrawScatterInParts/1000000$' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|Benchmark'
taskset -c "$cpus" node bench/bench_web_view.mjs 1000000 15
# The same page on Mesa's llvmpipe, as the window draws, through ANGLE's GL
# back end, which needs an X display.
GLIMBO_WEB_GL=llvmpipe taskset -c "$cpus" xvfb-run -a node bench/bench_web_view.mjs 1000000 15

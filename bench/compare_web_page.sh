#!/usr/bin/env bash
# The web page's benchmarks (bench/bench_web_page.mjs) on the processors
# given (default: one, processor 2): the page in headless Chromium and
# glimbo-cli of the native build, in turn, on the same processors.
# Usage: bench/compare_web_page.sh [BUILD-DIR] [CPU-LIST]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cpus="${2:-2}"
echo "$(lscpu | sed -n 's/^Model name: *//p'); load:$(uptime | sed 's/.*load average//'); processors: $cpus"
bash scripts/web.sh --build-only >/dev/null
taskset -c "$cpus" node bench/bench_web_page.mjs "$PWD/$build/app/cli/glimbo-cli" 5

#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, the address and
# undefined-behaviour sanitizers in ./build-fuzz (apart from the g++ builds),
# and runs each target for a bounded time on its seeds.
#   scripts/fuzz.sh [SECONDS per target, default 15] [BUILD folder]
# New inputs that reach new code are kept in BUILD/fuzz/found/<name>, so that
# a later, longer run goes on from them; an input that makes a target fail is
# written to BUILD/fuzz/failures/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
build_dir="${2:-build-fuzz}"
CXX=clang++ bash scripts/build.sh "$build_dir" \
  -DGLIMBO_GUI=OFF -DGLIMBO_TESTS=OFF -DGLIMBO_BENCH=OFF -DGLIMBO_FUZZ=ON
mkdir -p "$build_dir/fuzz/failures"
for seeds in fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  found="$build_dir/fuzz/found/$name"
  mkdir -p "$found"
  dict=()
  if [ -f "$build_dir/fuzz/$name.dict" ]; then dict=(-dict="$build_dir/fuzz/$name.dict"); fi
  # -timeout: an input that takes seconds is a failure too; the first folder
  # takes the new inputs, the seeds stay as they are.
  if ! "$build_dir/fuzz/${name}_fuzzer" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build_dir/fuzz/failures/${name}-" \
       "$found" "$seeds" > "$build_dir/fuzz/$name.log" 2>&1; then
    tail -n 60 "$build_dir/fuzz/$name.log"
    echo "fuzz.sh: $name failed; the input is in $build_dir/fuzz/failures/" >&2
    exit 1
  fi
  echo "fuzz.sh: $name: $(sed -n 's/^stat::number_of_executed_units: //p' "$build_dir/fuzz/$name.log") inputs in $seconds s, no failure"
done

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS on its seed corpus.
# Usage: scripts/fuzz.sh [SECONDS] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-30}"; shift || true
shopt -s nullglob
srcs=(fuzz/*.cpp)
[ ${#srcs[@]} -eq 0 ] && { echo "fuzz: no targets"; exit 0; }
scripts/deps.sh fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for s in "${srcs[@]}"; do targets+=("$(basename "$s" .cpp)"); done
fi
dir=build-fuzz
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DVC_FUZZ=ON -DVC_TESTS=OFF -DCMAKE_UNITY_BUILD=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$dir" -j "${VC_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"
for t in "${targets[@]}"; do
  work="$dir/corpus-$t"
  mkdir -p "$work"
  seeds=()
  [ -d "fuzz/seeds/$t" ] && seeds=("fuzz/seeds/$t")
  echo "fuzz: $t for ${secs}s"
  log="$dir/fuzz-$t.log"
  rc=0
  "$dir/fuzz/fuzz_$t" -max_total_time="$secs" -print_final_stats=1 -artifact_prefix="$dir/" \
    "$work" "${seeds[@]}" >"$log" 2>&1 || rc=$?
  grep -E '^(stat::number_of_executed_units|SUMMARY)' "$log" || true
  if [ "$rc" -ne 0 ]; then tail -n 40 "$log"; echo "fuzz: $t failed"; exit 1; fi
done

#!/usr/bin/env bash
# The machine player's whole sweep: all 60 levels, classic and relax, three seeds; first in a
# Release build (build-release), then under ASan and UBSan (build-asan). Each mode and seed plays
# in a process of its own, VC_PLAYER_JOBS (default: VC_JOBS, else the cores) at a time; their
# logs and summaries go to <build>/player-sweep/, all summaries together to
# <build>/player-summary.txt.
# A level given up in one seed is reported; the sweep fails on a level that no seed of a mode
# won, a hang, a sanitizer report or a run that failed otherwise.
# Usage: scripts/playall.sh [--release-only | --sanitize-only]
# VC_PLAYER_LEVELS, VC_PLAYER_SEEDS and VC_PLAYER_MODES narrow the sweep; VC_PLAYER_HOURS replays
# the levels until that many simulated hours have passed (the memory run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
export VC_PLAYER_LEVELS=${VC_PLAYER_LEVELS:-60} VC_PLAYER_SEEDS=${VC_PLAYER_SEEDS:-1,2,3}
export VC_PLAYER_MODES=${VC_PLAYER_MODES:-classic,relax}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
jobs=${VC_PLAYER_JOBS:-${VC_JOBS:-$(nproc)}}

sweep() {
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DVC_TESTS=ON "$@"
  else
    cmake "$dir" -DVC_TESTS=ON "$@" >/dev/null
  fi
  cmake --build "$dir" -j "${VC_JOBS:-$(nproc)}" --target test_player
  echo "== $dir: levels 1-$VC_PLAYER_LEVELS, modes $VC_PLAYER_MODES, seeds $VC_PLAYER_SEEDS"
  local out=$dir/player-sweep
  rm -rf "$out" && mkdir -p "$out"
  local mode seed name names=()
  for mode in ${VC_PLAYER_MODES//,/ }; do
    for seed in ${VC_PLAYER_SEEDS//,/ }; do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
      name=$mode$seed
      names+=("$name")
      (
        rc=0
        VC_PLAYER_MODES=$mode VC_PLAYER_SEEDS=$seed VC_PLAYER_SUMMARY=$out/$name.txt \
          VC_PLAYER_ONE_OF_SEEDS=1 \
          "$dir/tests/test_player" >"$out/$name.log" 2>&1 || rc=$?
        echo "$rc" >"$out/$name.rc"
      ) &
    done
  done
  wait
  local failed=0 reports=0 hangs=0
  : >"$dir/player-summary.txt"
  for name in "${names[@]}"; do
    cat "$out/$name.txt" >>"$dir/player-summary.txt" 2>/dev/null || true
    [ "$(cat "$out/$name.rc" 2>/dev/null)" = 0 ] || failed=$((failed + 1))
    reports=$((reports + $(grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:' \
      "$out/$name.log" || true)))
    hangs=$((hangs + $(grep -cE 'nothing changed for|not ended after' "$out/$name.txt" \
      2>/dev/null || true)))
  done
  cat "$dir/player-summary.txt"
  echo "== $dir: ${#names[@]} runs, $failed failed, $reports sanitizer reports, $hangs hangs"
  # A level counts as won in a mode when some seed won it: given up in every seed, it is not.
  local runs lost unwon=0
  for mode in ${VC_PLAYER_MODES//,/ }; do
    runs=$(ls "$out/$mode"*.txt 2>/dev/null | wc -l)
    lost=$(cat "$out/$mode"*.txt 2>/dev/null | sed -n 's/.*: level \([0-9]*\) given up.*/\1/p' |
      sort -n | uniq -c | awk -v n="$runs" '$1 == n { printf " %s", $2 }')
    echo "== $dir: $mode: levels won in no seed:${lost:- none}"
    [ -z "$lost" ] || unwon=1
  done
  [ "$failed" = 0 ] && [ "$unwon" = 0 ]
}

status=0
if [ "${1:-}" != --sanitize-only ]; then
  sweep build-release -DCMAKE_BUILD_TYPE=Release || status=1
fi
if [ "${1:-}" != --release-only ]; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
  sweep build-asan -DVC_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug || status=1
fi
exit $status

#!/usr/bin/env bash
# The machine player's whole sweep: all 60 levels, classic and relax, three seeds; first in a
# Release build (build-release), then under ASan and UBSan (build-asan). Each build's summary is
# left in its folder as player-summary.txt. Usage: scripts/playall.sh [--release-only]
# VC_PLAYER_LEVELS, VC_PLAYER_SEEDS and VC_PLAYER_MODES narrow the sweep.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
export VC_PLAYER_LEVELS=${VC_PLAYER_LEVELS:-60} VC_PLAYER_SEEDS=${VC_PLAYER_SEEDS:-1,2,3}
export VC_PLAYER_MODES=${VC_PLAYER_MODES:-classic,relax}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

sweep() {
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DVC_TESTS=ON "$@"
  else
    cmake "$dir" -DVC_TESTS=ON "$@" >/dev/null
  fi
  cmake --build "$dir" -j "$(nproc)" --target test_player
  echo "== $dir: levels 1-$VC_PLAYER_LEVELS, modes $VC_PLAYER_MODES, seeds $VC_PLAYER_SEEDS"
  "$dir/tests/test_player"
}

status=0
sweep build-release -DCMAKE_BUILD_TYPE=Release || status=1
if [ "${1:-}" != --release-only ]; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
  sweep build-asan -DVC_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug || status=1
fi
exit $status

#!/usr/bin/env bash
# Builds and runs every test. VC_SANITIZE=1 builds them with ASan and UBSan in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
dir=build-tests
# Unity builds compile a dozen sources as one: the shared headers are read once per batch,
# which cuts the whole build's compile time several times over.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12)
opts=(-DVC_TESTS=ON -DVC_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${unity[@]}")
skip=()
if [ "${VC_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  # The data tools' own tests run the tools as programs; the sanitizers add nothing to them.
  # The machine player's long games run in the plain build: under the sanitizers its short
  # sweep plays the same code and takes minutes less.
  skip=(-E '^(ArtgenTest|SoundgenTest|LevelCheckTool|MachinePlayerTest|ClockSteps/WinsInARowTest)\.')
  opts=(-DVC_TESTS=ON -DVC_WERROR=ON -DVC_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "${unity[@]}")
  export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
fi
scripts/build.sh "$dir" "${opts[@]}"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cd "$dir" && ctest --output-on-failure -j "${VC_JOBS:-$(nproc)}" "${skip[@]}"

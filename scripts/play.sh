#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
scripts/build.sh build -DVC_TESTS=OFF
# The build puts the ready resources folder beside the program (build/app/resources).
exec build/app/vellichord "$@"

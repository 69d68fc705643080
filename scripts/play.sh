#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
scripts/build.sh build -DVC_TESTS=OFF
if [ ! -x build/app/vellichord ]; then
  echo "vellichord: the game program is not built yet (no app/ sources)." >&2
  exit 1
fi
exec build/app/vellichord "$@"

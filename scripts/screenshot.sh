#!/usr/bin/env bash
# Refreshes docs/screenshot.png, the README's picture: the road test of a turn plays level 1 in a
# virtual X display, and its shot of the board after the first scoring swap is kept (800x600).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/build.sh build-tests -DVC_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
shot=build-tests/tests/road/shots-play/after.png
rm -f "$shot"
(cd build-tests && ctest -R '^window_play$' --output-on-failure)
[ -f "$shot" ] || { echo "screenshot.sh: the road test of a turn left no shot" >&2; exit 1; }
mkdir -p docs
cp "$shot" docs/screenshot.png
echo "docs/screenshot.png refreshed from $shot"

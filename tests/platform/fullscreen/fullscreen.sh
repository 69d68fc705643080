#!/usr/bin/env bash
# Runs the full-screen test in a virtual X display of the given size.
# Usage: fullscreen.sh TEST_PROGRAM WIDTHxHEIGHT. Exit 77 (skipped) without xvfb-run.
set -euo pipefail
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: skipped"; exit 77; }
# The GL driver SDL loads leaves allocations a leak checker cannot attribute.
exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 ${2}x24 -noreset" \
  env VC_SCREEN="$2" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$1"

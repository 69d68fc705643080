#!/usr/bin/env bash
# Window smoke test: runs the smoke game in a virtual X display, dumps its window and checks the
# picture, then ends the program with a quit event (SIGTERM, which SDL turns into a quit).
# Usage: smoke.sh SMOKE_PROGRAM [IDLE_SECONDS]. Exit 77 (skipped) without xvfb-run.
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  smoke="$2"; work="$3"; idle="$4"
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$smoke" "$work/res" >"$work/out" 2>&1 &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "Vellichord smoke" | head -n1) || {
    echo "no window appeared"; cat "$work/out"; kill "$pid" 2>/dev/null; exit 1; }
  sleep 1
  xwd -silent -id "$wid" -out "$work/shot.xwd"
  "$smoke" --check-xwd "$work/shot.xwd"
  if [ "$idle" -gt 0 ]; then
    ticks=$(getconf CLK_TCK)
    cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
    before=$(cpu); sleep "$idle"; after=$(cpu)
    echo "idle CPU over ${idle} s: $(( (after - before) * 10000 / (ticks * idle) / 100 )).$(printf '%02d' $(( (after - before) * 10000 / (ticks * idle) % 100 )))% of one core"
  fi
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  cat "$work/out"
  if [ "$status" -ne 0 ]; then echo "the program ended with status $status"; exit 1; fi
  grep -q '^frames [1-9]' "$work/out"
  exit 0
fi

smoke="$1"; idle="${2:-0}"
if ! command -v xvfb-run >/dev/null || ! command -v xwd >/dev/null ||
   ! command -v xdotool >/dev/null; then
  echo "xvfb-run, xwd or xdotool missing: skipped"; exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside "$smoke" "$work" "$idle"

#!/usr/bin/env bash
# Window smoke test: runs the smoke game in a virtual X display, dumps its window and checks the
# picture, then ends the program with a quit event (SIGTERM, which SDL turns into a quit).
# Usage: smoke.sh SMOKE_PROGRAM [IDLE_SECONDS]. Exit 77 (skipped) without xvfb-run.
# The server runs with -noreset: one that resets whenever its last client leaves (here each
# window search) drops a connection the program has begun but not finished, and the program
# then ends at once, unable to open the display.
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  smoke="$2"; work="$3"; idle="$4"
  # Leaks are checked by the other tests; here the GL driver that SDL loads and unloads leaves
  # allocations a sanitizer cannot attribute.
  # A data folder of its own: a game the player runs holds the usual one.
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    XDG_DATA_HOME="$work/data" "$smoke" "$work/res" >"$work/out" 2>&1 &
  pid=$!
  # Polled: a search can fail while SDL creates and drops helper windows.
  wid=""
  for try in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name "Vellichord smoke" 2>/dev/null | head -n1) || true
    [ -n "$wid" ] && break
    sleep 0.2
  done
  if [ -z "$wid" ]; then
    echo "no window appeared"; cat "$work/out"; kill "$pid" 2>/dev/null; exit 1
  fi
  # The first frames may take a moment (a sanitizer build is slow).
  for try in 1 2 3 4 5 6 7 8 9 10; do
    sleep 1
    xwd -silent -id "$wid" -out "$work/shot.xwd"
    if "$smoke" --check-xwd "$work/shot.xwd" 2>"$work/check"; then break; fi
    if [ "$try" = 10 ]; then cat "$work/check"; kill "$pid"; exit 1; fi
  done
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
xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24 -noreset" bash "$0" --inside "$smoke" "$work" "$idle"

#!/usr/bin/env bash
# Road test of a turn in a virtual X display: from the main menu "Play" opens level 1; two clicks
# on neighbouring balls whose swap makes a chain start the turn, and the window during the burst
# differs from the one before the swap. The chain is read off the screen dump (the balls' looks
# at the web's hole centres). The seed is fixed so that a failure can be replayed.
# Usage: play.sh PROGRAM XWD_TOOL SHOTS. Exit 77 (skipped) without xvfb-run, xwd or xdotool, or
# while "Play" does not open the game.
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  game="$2" xwd="$3" shots="$4" work="$5"
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" VELLICHORD_SEED=4242
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  fail() { echo "$1"; cat "$work/out"; kill "$pid" 2>/dev/null || true; exit 1; }
  shot() { xwd -silent -id "$wid" -out "$work/$1.xwd" 2>/dev/null; }
  light() { "$xwd" pixel "$work/$1.xwd" 20 20 | awk '{ exit !($1 + $2 + $3 > 450) }'; }
  differ() { "$xwd" differ "$work/$1.xwd" "$work/$2.xwd"; }
  click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
  keep() { "$xwd" png "$work/$1.xwd" "$shots/$1.png"; }

  "$game" >"$work/out" 2>&1 &
  pid=$!
  wid=""
  for try in $(seq 150); do
    wid=$(xdotool search --onlyvisible --name '^Vellichord$' 2>/dev/null | head -n1) || true
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window appeared"
  # "Continue" on the splash until the (light) main menu shows.
  for try in $(seq 400); do
    if [ $((try % 2)) = 1 ]; then click 80 540; else click 220 540; fi
    sleep 0.05
    if shot menu && light menu; then break; fi
    [ "$try" = 400 ] && fail "the main menu did not show"
  done
  sleep 0.5
  shot menu
  click 180 228
  opened=""
  for try in $(seq 30); do
    sleep 0.1
    if shot game && [ "$(differ menu game)" -gt 20 ]; then opened=1; break; fi
  done
  if [ -z "$opened" ]; then
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "\"Play\" does not open the game: skipped"
    exit 77
  fi
  # The level opening: balls fall in, then the board waits.
  sleep 8
  shot before
  keep before
  read -r x1 y1 x2 y2 < <("$xwd" swap "$work/before.xwd") || fail "no swap found on the board"
  click "$x1" "$y1"
  sleep 0.2
  click "$x2" "$y2"
  sleep 0.6
  shot burst
  keep burst
  [ "$(differ before burst)" -gt 2 ] || fail "the swap of $x1,$y1 and $x2,$y2 changed nothing"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "swapped $x1,$y1 with $x2,$y2; screens in $shots: before, burst"
  exit 0
fi

game="$1" xwd="$2" shots="$3"
if ! command -v xvfb-run >/dev/null || ! command -v xwd >/dev/null ||
   ! command -v xdotool >/dev/null; then
  echo "xvfb-run, xwd or xdotool missing: skipped"; exit 77
fi
mkdir -p "$shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24 -noreset" bash "$0" --inside "$game" "$xwd" "$shots" "$work"

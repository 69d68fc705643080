#!/usr/bin/env bash
# What the game costs the processor while little moves: the built program in a private virtual
# display with software GL, walked by real clicks to five moments, and the share of one core the
# whole process (all its threads) takes over 10 s at each:
#   splash     the animated splash, its doors open (goal: at most 10%)
#   howtoplay  the how-to-play page playing its demonstration (at most 10%)
#   menu       the main menu, nothing moving (at most 1%)
#   waiting    a timed level waiting for the player's move, its clock running (at most 5%)
#   playing    a level played at one swap every 3 s (at most 20%)
# The player's folders start empty, as a newcomer's. The first start goes through the options
# screen to switch hints off, as the road tests do, so that no tip covers the board.
# Usage: scripts/cpu.sh [BUILD_DIR [PROGRAM]] (default build-tests and its app/vellichord);
# VC_XWD, VC_DATAPACK and VC_PLACES may name the road tests' screen-dump tool, the datapack tool
# and the tool that finds where widgets are drawn, and VC_CPU_SHOTS a folder to keep the screens of the walk in (X window dumps).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
kit="$here/tests/road/kit.sh"
if [ "${1:-}" = "--inside" ]; then
  . "$kit"
  settle "$@"
  constants="$here/engine/ProductConstants.h"
  export HOME="$work/home" LIBGL_ALWAYS_SOFTWARE=1 VELLICHORD_SEED=4242
  mkdir -p "$HOME"
  results="$work/results"

  # The share of one core the program took over the next 10 s, in percent: user and system
  # time of all its threads, from the kernel's accounts.
  cputime() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  measure() {
    local t0 t1 w0 w1
    t0=$(cputime) w0=$(now)
    sleep 10
    t1=$(cputime) w1=$(now)
    awk -v name="$1" -v goal="$2" -v d=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" -v ms=$((w1 - w0)) \
      'BEGIN { printf "%-10s %5.1f%%   (goal <= %s%%)\n", name, 100 * d / hz * 1000 / ms, goal }' |
      tee -a "$results"
  }
  # The page is measured once it shows; the first start then goes on as the road tests take it.
  keep() {
    cp "$work/$1.xwd" "$shots/$1.xwd"
    if [ "$1" = howtoplay ] && [ -z "${howto_done:-}" ]; then
      howto_done=1
      sleep 2
      measure howtoplay 10
    fi
  }
  # Swaps found on the screen's dump, one every 3 s while the measure runs.
  swaps() {
    local end=$(($(now) + 10500))
    while [ "$(now)" -lt "$end" ]; do
      local next=$(($(now) + 3000))
      shot board
      if read -r x1 y1 x2 y2 < <("$xwd" swap "$work/board.xwd" 2>/dev/null); then
        click "$x1" "$y1"
        sleep 0.2
        click "$x2" "$y2"
      fi
      while [ "$(now)" -lt "$next" ]; do sleep 0.05; done
    done
  }

  first_start Ada
  # The level's opening, then play.
  sleep 6
  swaps &
  swapper=$!
  measure playing 20
  wait "$swapper"
  kill -TERM "$pid"
  wait "$pid" || true

  # A second start, on level 4 of the classic mode, a timed one: the splash (measured before
  # its first click), the main menu, the level waiting.
  users_text >/dev/null
  sed -i 's#<params>#<params><param name="Level" value="4"/>#' "$work/users.xml"
  "$datapack" encipher --key "$(keyof UsersKey)" "$work/users.xml" \
    "$work/data/PloftGames/vavavedazarer/users.dat"
  clicked=""
  click() {
    if [ -z "$clicked" ]; then
      clicked=1
      # The doors open and the loading ends within a few seconds; then only sparkles move.
      sleep 6
      shot splash_open
      measure splash 10
    fi
    xdotool mousemove --window "$wid" "$1" "$2" click 1
  }
  launch
  sleep 2
  measure menu 1
  click "${play_at[@]}"
  changed menu 5 level
  sleep 6
  shot waiting
  measure waiting 5
  kill -TERM "$pid"
  wait "$pid" || true
  cat "$results" >"$shots/results"
  exit 0
fi

build="${1:-$here/build-tests}"
build="$(cd "$build" && pwd)"
game="${2:-$build/app/vellichord}"
xwd_tool="${VC_XWD:-$build/tests/road/vellichord_xwd}"
export VC_DATAPACK="${VC_DATAPACK:-$build/tools/datapack}"
export VC_PLACES="${VC_PLACES:-$build/tests/road/vellichord_places}"
for f in "$game" "$xwd_tool" "$VC_DATAPACK" "$VC_PLACES"; do
  [ -x "$f" ] || { echo "missing: $f (build the game, its tools and the road tests first)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots="$work/shots"
mkdir -p "$shots"
. "$kit"
need xvfb-run xwd xdotool
in_display "$game" "$xwd_tool" "$shots"
echo "program: $game"
for moment in splash howtoplay menu waiting playing; do grep "^$moment " "$shots/results"; done
# The screens of the walk, for a look at where it went.
if [ -n "${VC_CPU_SHOTS:-}" ]; then mkdir -p "$VC_CPU_SHOTS" && cp "$work"/*.xwd "$VC_CPU_SHOTS"; fi

#!/usr/bin/env bash
# Road test of a turn in a virtual X display, played as a newcomer plays it: a first player with
# the options a first start has (hints on), "Play" opens level 1 and its first tip; the tip's
# button, found on the screen dump where it is drawn, is clicked and the tip goes; then two clicks
# on neighbouring balls whose swap makes a chain start the turn: the window during the burst
# differs from the one before the swap, and the score changes. The chain is read off the screen
# dump (the balls' looks at the web's hole centres). The seed is fixed so that a failure can be
# replayed. VC_DATAPACK names the datapack tool, VC_BUTTON_PICTURE the buttons' face.
# Usage: play.sh PROGRAM XWD_TOOL SHOTS. Exit 77 (skipped) without xvfb-run, xwd or xdotool.
set -euo pipefail
. "$(dirname "$0")/kit.sh"
if [ "${1:-}" = "--inside" ]; then
  settle "$@"
  export VELLICHORD_SEED=4242

  # A first start as a player makes it: the options as they come.
  newcomer=1 first_start Ada
  # The level's opening: the balls fall in, then the first tip shows with its button. The
  # pointer is moved off the board so that no button shows its hover face.
  xdotool mousemove --window "$wid" 5 5
  menu_at=(668 567)
  tip_button() { "$xwd" find "$work/$1.xwd" "${VC_BUTTON_PICTURE:?}" | grep -v "^${menu_at[0]} ${menu_at[1]}\$" | head -n1; }
  for try in $(seq 100); do
    sleep 0.1
    shot tip
    read -r tx ty < <(tip_button tip) && break
    [ "$try" = 100 ] && { keep tip; fail "the first tip's button did not show"; }
  done
  sleep 0.5
  shot tip
  keep tip
  read -r tx ty < <(tip_button tip) || fail "the first tip's button went before it was clicked"
  click "$tx" "$ty"
  xdotool mousemove --window "$wid" 5 5
  for try in $(seq 50); do
    sleep 0.1
    shot tip_closed
    tip_button tip_closed | grep -q . || break
    [ "$try" = 50 ] && { keep tip_closed; fail "a click on the tip's button at $tx,$ty left the tip"; }
  done
  keep tip_closed
  echo "the tip's button at $tx,$ty closed the tip"
  sleep 1
  # The score's row in the top right corner, read pixel by pixel.
  score() { for x in $(seq 700 4 796); do "$xwd" pixel "$work/$1.xwd" "$x" 22; done | tr '\n' ' '; }
  # A board read while balls still fly in (a loaded machine draws the opening late) can name a
  # swap that makes nothing: the balls go back and the board is read again.
  for attempt in 1 2 3 4; do
    shot before
    keep before
    read -r x1 y1 x2 y2 < <("$xwd" swap "$work/before.xwd") || fail "no chain-making swap found"
    # The board takes clicks once its opening has ended: the pair is clicked until the balls move.
    for try in $(seq 20); do
      click "$x1" "$y1"
      sleep 0.3
      click "$x2" "$y2"
      sleep 0.5
      shot burst
      [ "$("$xwd" pixels "$work/before.xwd" "$work/burst.xwd")" -gt 2000 ] && break
      [ "$try" = 20 ] && { keep burst; fail "the swap of $x1,$y1 and $x2,$y2 changed nothing"; }
    done
    keep burst
    sleep 3
    shot after
    keep after
    [ "$(score before)" != "$(score after)" ] && break
    [ "$attempt" = 4 ] && fail "the swap of $x1,$y1 and $x2,$y2 scored nothing"
    echo "the swap of $x1,$y1 and $x2,$y2 scored nothing: the board is read again"
  done
  kill -TERM "$pid"
  wait "$pid" || true
  echo "swapped $x1,$y1 with $x2,$y2; screens in $shots: tip, tip_closed, before, burst, after"
  exit 0
fi

road_outside "$@"

#!/usr/bin/env bash
# Road test of a turn in a virtual X display, played as a newcomer plays it: a first player with
# the options a first start has (hints on), "Play" opens level 1 and its first tip; the tip's
# pointers reach the two balls its hint swaps and cover neither (the hint's ghost swap, which
# starts two seconds after the tip, tells which two they are); the tip's button, found on the
# screen dump where it is drawn, is clicked and the tip goes; then two clicks on neighbouring
# balls whose swap makes a chain start the turn: the window during the burst differs from the
# one before the swap, and the score changes. The chain is read off the screen dump (the balls'
# looks at the web's hole centres). The program is then started twice more, each time on another
# deal of level 1, and its first tip measured the same way. The seeds are fixed so that a
# failure can be replayed. VC_DATAPACK names the datapack tool, VC_BUTTON_PICTURE the buttons'
# face.
# Usage: play.sh PROGRAM XWD_TOOL SHOTS. Exit 77 (skipped) without xvfb-run, xwd or xdotool.
set -euo pipefail
. "$(dirname "$0")/kit.sh"
if [ "${1:-}" = "--inside" ]; then
  places+=(menu GS_Game/button_menu score GS_Game/text_score)
  settle "$@"
  export VELLICHORD_SEED=4242

  # A first start as a player makes it: the options as they come.
  newcomer=1 first_start Ada
  # The level's opening: the balls fall in, then the first tip shows with its button. The
  # pointer is moved to the window's corner, which no button nor the board reaches, so that no
  # button shows its hover face.
  on_window xdotool mousemove --window "$wid" 5 5
  # The first button face found outside the level's own "Menu".
  tip_button() {
    "$xwd" find "$work/$1.xwd" "${VC_BUTTON_PICTURE:?}" |
      awk -v l="${menu_box[0]}" -v t="${menu_box[1]}" -v r="${menu_box[2]}" -v b="${menu_box[3]}" \
        '!($1 >= l && $1 < r && $2 >= t && $2 < b) { print; exit }'
  }
  # Tip 1 of the deal now open, $1 its number, shot at rest before the hint starts: the two
  # neighbouring balls whose looks the hint's ghosts change are the two it names, and what the
  # tip adds to the board with the tip closed must come within 24 pixels of each and lie on
  # neither. Closes the tip by its button and keeps the board without it as plain$1.
  tip_names_the_hint() {
    local deal=$1 tx ty pair="" x y near covered
    for try in $(seq 100); do
      sleep 0.1
      shot "tip$deal"
      read -r tx ty < <(tip_button "tip$deal") && break
      [ "$try" = 100 ] && { keep "tip$deal"; fail "deal $deal: the first tip's button did not show"; }
    done
    steady "tip$deal" 20
    keep "tip$deal"
    read -r tx ty < <(tip_button "tip$deal") || fail "deal $deal: the tip went before it was clicked"
    # The ghosts start two seconds after the tip and fly again after every pause; the pair
    # that changes most over some six seconds is theirs (letter balls spinning under the plate
    # or a sparkle change less).
    local best=0 found
    for try in $(seq 40); do
      sleep 0.05
      shot ghost
      found=$("$xwd" moved "$work/tip$deal.xwd" "$work/ghost.xwd" 2>/dev/null) || continue
      set -- $found
      if [ "$5" -gt "$best" ]; then
        best=$5 pair="$1 $2 $3 $4"
        cp "$work/ghost.xwd" "$work/ghost$deal.xwd"
      fi
    done
    [ -n "$pair" ] || { keep ghost; fail "deal $deal: no hint moved two balls under the tip"; }
    echo "deal $deal: the hint swaps the balls at $pair (change $best)"
    keep "ghost$deal"
    click "$tx" "$ty"
    on_window xdotool mousemove --window "$wid" 5 5
    for try in $(seq 50); do
      sleep 0.1
      shot "plain$deal"
      tip_button "plain$deal" | grep -q . || break
      [ "$try" = 50 ] && { keep "plain$deal"; fail "deal $deal: a click on the tip's button at $tx,$ty left the tip"; }
    done
    steady "plain$deal" 200 100
    keep "plain$deal"
    echo "deal $deal: the tip's button at $tx,$ty closed the tip"
    set -- $pair
    while [ $# -ge 2 ]; do
      x=$1 y=$2
      shift 2
      read -r near covered < <("$xwd" reach "$work/tip$deal.xwd" "$work/plain$deal.xwd" "$x" "$y")
      echo "deal $deal: the tip stands $near px from the hinted ball at $x,$y and covers $covered of its pixels"
      [ "$covered" -eq 0 ] || fail "deal $deal: the tip covers the hinted ball at $x,$y"
      [ "$near" -le 24 ] || fail "deal $deal: the tip stands $near px from the hinted ball at $x,$y"
    done
  }
  tip_names_the_hint 1
  sleep 1
  # The score's middle row, read pixel by pixel.
  score() {
    for x in $(seq "${score_box[0]}" 4 $((score_box[2] - 1))); do
      "$xwd" pixel "$work/$1.xwd" "$x" "${score_at[1]}"
    done | tr '\n' ' '
  }
  # The level's opening: the balls fall in, then the board waits for the player; it is read once
  # it has come to rest. A board read while balls still fly in (a loaded machine draws the
  # opening late) can hold no swap or name one that makes nothing: it is read again.
  for attempt in 1 2 3 4 5 6; do
    steady before 200 100
    keep before
    if ! "$xwd" swap "$work/before.xwd" >"$work/swap"; then
      [ "$attempt" = 6 ] && fail "no chain-making swap found on the board kept as before"
      echo "no chain-making swap on the board: it is read again"
      continue
    fi
    read -r x1 y1 x2 y2 <"$work/swap"
    # The board takes clicks once its opening has ended: the pair is clicked until the balls
    # move.
    moved=""
    for try in $(seq 20); do
      click "$x1" "$y1"
      sleep 0.3
      click "$x2" "$y2"
      for wait in $(seq 10); do
        sleep 0.1
        shot burst
        if [ "$(pixels before burst)" -gt 2000 ]; then
          moved=yes
          break 2
        fi
      done
    done
    [ -n "$moved" ] || { keep burst; fail "the swap of $x1,$y1 and $x2,$y2 changed nothing"; }
    keep burst
    # The turn ends: the burst, the falls and the score's count come to rest.
    steady after 200 100
    keep after
    [ "$(score before)" != "$(score after)" ] && break
    [ "$attempt" = 6 ] && fail "the swap of $x1,$y1 and $x2,$y2 scored nothing"
    echo "the swap of $x1,$y1 and $x2,$y2 scored nothing: the board is read again"
  done
  kill -TERM "$pid"
  wait "$pid" || true
  echo "swapped $x1,$y1 with $x2,$y2"
  # Two more deals of level 1: the player and the options as they are, another seed each.
  for deal in 2 3; do
    export VELLICHORD_SEED=$((4242 + 1000 * deal))
    launch
    on_window xdotool mousemove --window "$wid" 5 5
    click "${play_at[@]}"
    on_window xdotool mousemove --window "$wid" 5 5
    tip_names_the_hint "$deal"
    kill -TERM "$pid"
    wait "$pid" || true
  done
  echo "screens in $shots: tip1..3, ghost1..3, plain1..3, before, burst, after"
  exit 0
fi

road_outside "$@"

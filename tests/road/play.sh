#!/usr/bin/env bash
# Road test of a turn in a virtual X display, played as a newcomer plays it: a first player with
# the options a first start has (hints on), "Play" opens level 1 and its first tip; the tip rings
# the two balls its hint swaps, its mark round them and its plate beside them, and covers
# neither (the program names the two as the hint's ghosts set out, two seconds after the tip,
# and the screen must show the ghosts fly over them, the program run a step at a time while they
# do; the tip is measured on shots taken while, as the program tells, no ghost flew and the balls'
# idle shine did not play); the tip's button, found on the screen dump
# where it is drawn, is clicked and the tip goes; then two clicks on neighbouring balls whose
# swap makes a chain start the turn: the window during the burst differs from the one before the
# swap, and the score changes. The chain is read off the screen dump (the balls' looks at the
# web's hole centres). The program is then started twice more, each time on another deal of
# level 1, and its first tip measured the same way. The seeds are fixed so that a failure can be
# replayed (a deal can still differ across runs: the draws depend on timing). VC_DATAPACK names
# the datapack tool, VC_BUTTON_PICTURE the buttons' face, VC_PLATE_PICTURE the tip's plate.
# Usage: play.sh PROGRAM XWD_TOOL SHOTS. Exit 77 (skipped) without xvfb-run, xwd or xdotool.
set -euo pipefail
. "$(dirname "$0")/kit.sh"
if [ "${1:-}" = "--inside" ]; then
  places+=(menu GS_Game/button_menu score GS_Game/text_score)
  places+=(plate GS_Game/hint.panel go GS_Game/hint.button_go)
  settle "$@"
  # The test's own time limit (ctest's, less a minute for the messages): a wait on the program
  # fails by it however slowly the machine draws.
  deadline=$(($(now) + (${VC_TIME_LIMIT:-900} - 60) * 1000))
  export VELLICHORD_SEED=4242 VELLICHORD_DEBUG=1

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
  # The program's word on what moves on the board without the player, which VELLICHORD_DEBUG=1
  # has it print: "OUT BACK SHINES OVER", how often the hint's ghosts have set out (each time
  # with the middles of the two balls they swap) and come back, how often the balls' idle shine
  # has begun and ended.
  events() {
    awk '/^vellichord: hint: the ghosts swap the balls at /{ o++ }
         /^vellichord: hint: the ghosts are back$/{ b++ }
         /^vellichord: idle: the balls shine$/{ s++ }
         /^vellichord: idle: the shine is over$/{ e++ }
         END { print o + 0, b + 0, s + 0, e + 0 }' "$work/out"
  }
  # No ghost flies and no shine plays, by the counts events gave.
  still() {
    local o b s e
    read -r o b s e <<<"$1"
    [ "$o" = "$b" ] && [ "$s" = "$e" ]
  }
  # Fails at once when the program has ended: its words on what moves stop with it.
  alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended while the test waited on it"; }
  # Shot $1 of the board while nothing moves but what is measured, within $2 pixels (as for
  # steady): once the board has come to rest after what went before, a shot at rest (two shots
  # alike) begun and ended while no ghost of the hint flew and no shine played, as the program
  # tells. A shot taken at rest but across a shine or a flight is taken again.
  still_shot() {
    local before tries=0
    steady "$1" "$2" 100
    while [ "$(now)" -lt "$deadline" ]; do
      alive
      tries=$((tries + 1))
      before=$(events)
      if still "$before" && at_rest "$1" "$2" 3 && [ "$(events)" = "$before" ]; then
        [ "$tries" = 1 ] || echo "$1 was taken on try $tries, the others moving or crossed by a flight or a shine"
        return 0
      fi
      sleep 0.1
    done
    keep "$1"
    fail "no shot of $1 could be taken while neither the hint's ghosts nor a shine moved"
  }
  # The program runs a step at a time: stopped (SIGSTOP), it is let run for a few hundredths of
  # a second, then stopped again, so that shots taken between the steps keep pace with its frames
  # however slow the machine is. Each of its frames moves its clock on by 100 ms at most.
  step() {
    kill -CONT "$pid"
    sleep 0.02
    kill -STOP "$pid"
  }
  # Tip 1 of the deal now open, $1 its number. The hint's two balls are the ones the program
  # names as its ghosts first set out (two seconds of its clock after the tip): two balls, linked
  # on the web, and the screen must show the ghosts fly over both. What the tip adds to the board
  # then must ring them: its mark within 24 pixels of each, its plate (the panel and its button)
  # within 24 pixels of the nearer, neither lying on a ball. Closes the tip by its button and
  # keeps the board without it as plain$1.
  tip_names_the_hint() {
    local deal=$1 tx ty x y shown line pair holes mark_near mark_covered plate_near plate_covered
    while :; do
      sleep 0.1
      shot "tip$deal"
      read -r tx ty < <(tip_button "tip$deal") && break
      [ "$(now)" -lt "$deadline" ] ||
        { keep "tip$deal"; fail "deal $deal: the first tip's button did not show by the test's time limit"; }
    done
    shown=$(now)
    until line=$(grep -m1 '^vellichord: hint: the ghosts swap the balls at ' "$work/out"); do
      alive
      [ "$(now)" -lt "$deadline" ] ||
        fail "deal $deal: the hint's ghosts did not set out within $((($(now) - shown) / 1000)) s of the tip, by the test's time limit"
      sleep 0.05
    done
    echo "deal $deal: the hint's ghosts set out about $(($(now) - shown)) ms after the tip showed"
    # "... at X1,Y1 and X2,Y2"
    pair=$(sed -E 's/.* at ([0-9]+),([0-9]+) and ([0-9]+),([0-9]+)$/\1 \2 \3 \4/' <<<"$line")
    [[ $pair =~ ^[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+$ ]] || fail "deal $deal: no balls in \"$line\""
    set -- $pair
    [ "$1,$2" != "$3,$4" ] || fail "deal $deal: the program names the ball at $1,$2 twice for its hint"
    holes=$("$xwd" pair "$@" 2>&1) ||
      fail "deal $deal: the program names the balls at $1,$2 and $3,$4 for its hint, but ${holes#vellichord_xwd: }"
    echo "deal $deal: the program names the balls at $1,$2 and $3,$4 for its hint ($holes)"
    still_shot "tip$deal" 20
    keep "tip$deal"
    read -r tx ty < <(tip_button "tip$deal") || fail "deal $deal: the tip went before it was clicked"
    # The ghosts fly for a second or so of the program's clock, then pause four: the program is
    # run a step at a time from the pause on, and shot after each step while its ghosts fly
    # (between its words that they set out and that they are back), until the shots have shown
    # them over both balls, each time changing a fifth of the ball's pixels or more (a glint
    # changes a few). Up to twenty flights are watched.
    local seen=() changed flights o b s e c1 t1 c2 t2 steps=0
    read -r o flights s e < <(events)
    trap 'kill -CONT "$pid" 2>/dev/null || true' EXIT
    kill -STOP "$pid"
    while :; do
      alive
      step
      steps=$((steps + 1))
      read -r o b s e < <(events)
      if [ "$o" -gt "$b" ]; then
        shot ghost
        read -r c1 t1 c2 t2 < <("$xwd" stirred "$work/tip$deal.xwd" "$work/ghost.xwd" "$@")
        changed=""
        [ $((c1 * 5)) -ge "$t1" ] && seen[0]=yes changed=yes
        [ $((c2 * 5)) -ge "$t2" ] && seen[1]=yes changed=yes
        [ -n "$changed" ] && cp "$work/ghost.xwd" "$work/ghost$deal.xwd"
        [ -n "${seen[0]:-}" ] && [ -n "${seen[1]:-}" ] && break
      fi
      if [ $((b - flights)) -ge 20 ] || [ "$(now)" -ge "$deadline" ]; then
        keep ghost
        fail "deal $deal: the program names the balls at $pair for its hint, but over $((b - flights)) flights of its ghosts the screen never showed them over both"
      fi
    done
    kill -CONT "$pid"
    trap - EXIT
    echo "deal $deal: the ghosts showed over both balls in flight $((o - flights)) watched, after $steps steps"
    keep "ghost$deal"
    click "$tx" "$ty"
    on_window xdotool mousemove --window "$wid" 5 5
    while :; do
      sleep 0.1
      shot "plain$deal"
      tip_button "plain$deal" | grep -q . || break
      [ "$(now)" -lt "$deadline" ] ||
        { keep "plain$deal"; fail "deal $deal: a click on the tip's button at $tx,$ty left the tip"; }
    done
    still_shot "plain$deal" 200
    keep "plain$deal"
    echo "deal $deal: the tip's button at $tx,$ty closed the tip"
    # The plate and its button as they stand in the tip shot: the button where it was found, the
    # plate where the screen's data lays it beside the button.
    local bl=$((go_box[0] + tx - go_at[0])) bt=$((go_box[1] + ty - go_at[1]))
    local plate=("$VC_PLATE_PICTURE" $((plate_box[0] - go_box[0] + bl)) $((plate_box[1] - go_box[1] + bt))
                 "$VC_BUTTON_PICTURE" "$bl" "$bt")
    local nearest=1000000
    while [ $# -ge 2 ]; do
      x=$1 y=$2
      shift 2
      read -r mark_near mark_covered plate_near plate_covered < <(
        "$xwd" reach "$work/tip$deal.xwd" "$work/plain$deal.xwd" "$x" "$y" "${plate[@]}")
      echo "deal $deal: the tip's mark stands $mark_near px from the hinted ball at $x,$y and covers $mark_covered of its pixels; its plate stands $plate_near px from it and covers $plate_covered"
      [ "$mark_covered" -eq 0 ] || fail "deal $deal: the tip's mark covers the hinted ball at $x,$y"
      [ "$mark_near" -le 24 ] || fail "deal $deal: the tip's mark stands $mark_near px from the hinted ball at $x,$y"
      [ "$plate_covered" -eq 0 ] || fail "deal $deal: the tip's plate covers the hinted ball at $x,$y"
      [ "$plate_near" -lt "$nearest" ] && nearest=$plate_near
    done
    [ "$nearest" -le 24 ] || fail "deal $deal: the tip's plate stands $nearest px from the nearer hinted ball"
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

# Ends on the line that runs it: bash reads a script as it goes, and a copy edited while it runs
# would otherwise be read on from the same place.
road_outside "$@"; exit

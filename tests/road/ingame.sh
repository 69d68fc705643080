#!/usr/bin/env bash
# Road test of the in-game screen in a virtual X display: a new player, "Play", Escape shows the
# in-game menu and "Continue" resumes the level; SIGTERM during the level ends the program
# promptly with the player's file whole. The player's file is then moved on to a timed
# level, whose chameleon timer must show; SIGTERM again keeps the level's progress. Screens are
# kept as PNG in SHOTS. VC_DATAPACK names the datapack tool. Usage: ingame.sh PROGRAM XWD_TOOL SHOTS [RESOURCES]. Exit 77 (skipped) without
# xvfb-run, xwd or xdotool.
set -euo pipefail
. "$(dirname "$0")/kit.sh"
if [ "${1:-}" = "--inside" ]; then
  # The chameleon's picture: its middle is the green of its body.
  places+=(unpause GS_MiniMenu/button_unpause
    chameleon GS_Game/chameleon_control.animation_chameleon)
  settle "$@"

  # SIGTERM: the program ends promptly, and its player's file still reads. The time is printed;
  # the limit leaves room for a machine loaded several times over.
  terminate() {
    local start
    start=$(now)
    kill -TERM "$pid"
    for try in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      [ "$try" = 50 ] && fail "the program did not end within 5 s of SIGTERM"
      sleep 0.1
    done
    echo "SIGTERM to exit: $(( $(now) - start )) ms"
    wait "$pid" || true
    users_text >/dev/null || fail "the player's file does not read after SIGTERM"
  }
  # The level has begun once the menu button takes clicks: Escape is tried until the menu shows,
  # known by its buttons on the screen (the level alone shows one, its "Menu"); a screen that
  # merely changes (the clock appearing, balls falling in) is not taken for it.
  buttons() { "$xwd" find "$work/$1.xwd" "${VC_BUTTON_PICTURE:?}" | wc -l; }
  open_menu() {
    for try in $(seq 60); do
      key Escape
      sleep 0.2
      if shot probe && [ "$(buttons probe)" -ge 3 ]; then break; fi
      [ "$try" = 60 ] && { keep probe; fail "Escape did not open the in-game menu"; }
    done
    steady minimenu
  }

  # A first start: the intro and the how-to-play page (neither to come again), the first player
  # named under it, hints off, and the game opened in the classic mode.
  first_start Ada
  users_text | grep -q 'current_user_profile_name="Ada"' || fail "Ada was not made"
  # The menu opens only once the level has begun, which takes its opening scenario: the level
  # is compared with once its opening has come to rest.
  steady level 200 100
  open_menu level
  keep minimenu
  click "${unpause_at[@]}"
  changed minimenu 5 resumed
  keep resumed
  terminate
  users_text | grep -q 'current_user_profile_name="Ada"' || fail "Ada was lost: $(users_text)"

  # On to level 4, a timed level of the classic mode.
  users_text >/dev/null
  # The play mode chosen above is kept; the level is set to 4, a timed one.
  sed -i 's#<params>#<params><param name="Level" value="4"/>#' "$work/users.xml"
  grep -q 'name="Level" value="4"' "$work/users.xml" || fail "no params to fill: $(cat "$work/users.xml")"
  grep -q 'name="PlayMode" value="classic"' "$work/users.xml" || fail "the play mode was not kept"
  "$datapack" encipher --key "$(keyof UsersKey)" "$work/users.xml" \
    "$work/data/PloftGames/vavavedazarer/users.dat"
  launch
  click "${play_at[@]}"
  changed menu 5 timed
  # The chameleon comes with the level's start.
  for try in $(seq 100); do
    sleep 0.1
    shot timed
    [ "$("$xwd" pixel "$work/timed.xwd" "${chameleon_at[@]}" | awk '{ print ($2 > $1 + 20 && $2 > $3 + 20) }')" = 1 ] && break
    [ "$try" = 100 ] && { keep timed; fail "no chameleon on the timed level"; }
  done
  steady timed 200 100
  keep timed
  terminate
  users_text | grep -q 'name="Level" value="4"' || fail "the level's progress was lost: $(users_text)"
  echo "screens in $shots: game, minimenu and resumed (when tried), timed"
  exit 0
fi

road_outside "$@"

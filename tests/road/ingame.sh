#!/usr/bin/env bash
# Road test of the in-game screen in a virtual X display: a new player, "Play", Escape shows the
# in-game menu and "Continue" resumes the level; SIGTERM during the level ends the program
# within a second with the player's file whole. The player's file is then moved on to a timed
# level, whose chameleon timer must show; SIGTERM again keeps the level's progress. Screens are
# kept as PNG in SHOTS. VC_GAME_WINDOW names the built game window, VC_DATAPACK the datapack
# tool. Usage: ingame.sh PROGRAM XWD_TOOL SHOTS [RESOURCES]. Exit 77 (skipped) without
# xvfb-run, xwd or xdotool.
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  game="$2" xwd="$3" shots="$4" work="$5" datapack="${VC_DATAPACK:?}"
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data"
  # Leaks are the other tests' business; the GL driver leaves allocations a sanitizer cannot
  # attribute.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  now() { echo $(( $(date +%s%N) / 1000000 )); }
  fail() { echo "$1"; cat "$work/out"; kill "$pid" 2>/dev/null || true; exit 1; }
  shot() { xwd -silent -id "$wid" -out "$work/$1.xwd" 2>/dev/null; }
  # Brightness of one pixel: the splash is dark at its top left, the menu light.
  light() { "$xwd" pixel "$work/$1.xwd" 20 20 | awk '{ exit !($1 + $2 + $3 > 450) }'; }
  colours() { "$xwd" colours "$work/$1.xwd"; }
  differ() { "$xwd" differ "$work/$1.xwd" "$work/$2.xwd"; }
  click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
  # Keys go through the X server (XTEST) to the window under the pointer, as typed ones do.
  key() { xdotool key "$@"; }
  keep() {
    cp "$work/$1.xwd" "$shots/$1.xwd"
    "$xwd" png "$work/$1.xwd" "$shots/$1.png"
  }
  # Waits until the window differs from shot $1 by more than $2, then keeps it as $3.
  changed() {
    for try in $(seq 100); do
      sleep 0.1
      if shot "$3" && [ "$(differ "$1" "$3")" -gt "$2" ]; then break; fi
      [ "$try" = 100 ] && { keep "$3"; fail "$3 did not show"; }
    done
    sleep 0.3
    shot "$3"
  }
  # The player's files, deciphered with the keys the program uses.
  constants="$(dirname "$0")/../../engine/ProductConstants.h"
  keyof() { sed -n "s/.*$1 = \"\\(.*\\)\";/\\1/p" "$constants"; }
  options_text() {
    "$datapack" decipher --key "$(keyof OptionsKey)" \
      "$work/config/PloftGames/vavavedazarer/options" "$work/options.xml" && cat "$work/options.xml"
  }
  users_text() {
    "$datapack" decipher --key "$(keyof UsersKey)" \
      "$work/data/PloftGames/vavavedazarer/users.dat" "$work/users.xml" && cat "$work/users.xml"
  }
  # Points on the widgets, as data/res/data/screens/*.xml place them in the 800x600 window.
  # Repeated clicks alternate between two points far apart, so that none counts as a further
  # click of a double click (which buttons ignore).
  continue_at=(80 540 220 540) quit_at=(180 456) exit_at=(400 298) options_at=(180 304)
  player_at=(180 380) first_row_at=(246 184) hints_at=(196 159) close_options_at=(520 463)
  delete_at=(576 268) yes_at=(400 296) chooser_ok_at=(576 192)

  # Starts the program and waits for its main menu.
  launch() {
    start=$(now)
    "$game" >"$work/out" 2>&1 &
    pid=$!
    wid=""
    for try in $(seq 150); do
      wid=$(xdotool search --onlyvisible --name '^Vellichord$' 2>/dev/null | head -n1) || true
      [ -n "$wid" ] && break
      sleep 0.1
    done
    [ -n "$wid" ] || fail "no window appeared"
    # The splash: drawn (a sanitizer build takes a while to show its first frames).
    for try in $(seq 100); do
      if shot splash && [ "$(colours splash)" -gt 1000 ] && ! light splash; then break; fi
      [ "$try" = 100 ] && fail "the splash did not show"
      sleep 0.1
    done
    # "Continue" does nothing until loading is done; clicked until the menu shows.
    for try in $(seq 300); do
      if [ $((try % 2)) = 1 ]; then click "${continue_at[@]:0:2}"; else click "${continue_at[@]:2:2}"; fi
      sleep 0.03
      if shot probe && light probe; then break; fi
      [ "$try" = 300 ] && fail "the main menu did not show"
    done
    echo "launch to main menu: $(( $(now) - start )) ms"
    sleep 0.3
    shot menu
  }
  # "Quit", the question, "Quit" again: the program ends with status 0.
  leave() {
    click "${quit_at[@]}"
    changed menu 5 question
    click "${exit_at[@]}"
    for try in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      [ "$try" = 100 ] && fail "the program did not end after the exit button"
      sleep 0.1
    done
    status=0
    wait "$pid" || status=$?
    cat "$work/out"
    [ "$status" -eq 0 ] || { echo "the program ended with status $status"; exit 1; }
  }

  play_at=(180 228) unpause_at=(280 213)
  # The chameleon's picture in the lower left corner (the control at 0, 516; the figure 16 below).
  chameleon_at=(45 571)

  # SIGTERM: the program ends within a second, and its player's file still reads.
  terminate() {
    kill -TERM "$pid"
    for try in $(seq 10); do
      kill -0 "$pid" 2>/dev/null || break
      [ "$try" = 10 ] && fail "the program did not end within a second of SIGTERM"
      sleep 0.1
    done
    wait "$pid" || true
    users_text >/dev/null || fail "the player's file does not read after SIGTERM"
  }
  # The level has begun once the menu button takes clicks: Escape is tried until the menu shows.
  open_menu() {
    for try in $(seq 60); do
      key Escape
      sleep 0.2
      if shot probe && [ "$(differ "$1" probe)" -gt 5 ]; then break; fi
      [ "$try" = 60 ] && { keep probe; fail "Escape did not open the in-game menu"; }
    done
    sleep 0.3
    shot minimenu
  }

  launch
  click "${player_at[@]}"
  changed menu 5 chooser
  click "${first_row_at[@]}"
  changed chooser 5 newuser
  xdotool type --delay 60 "Ada"
  sleep 0.3
  key Return
  changed newuser 5 back
  users_text | grep -q 'current_user_profile_name="Ada"' || fail "Ada was not made"

  click "${play_at[@]}"
  changed back 5 game
  keep game
  # The menu opens only once the level has begun, which takes its opening scenario.
  if grep -q 'widgetfactory name="scenario_start_level"' "${VC_GAME_WINDOW:?}"; then
    sleep 1
    shot level
    open_menu level
    keep minimenu
    click "${unpause_at[@]}"
    changed minimenu 5 resumed
    keep resumed
  else
    echo "the game window has no level opening yet: the in-game menu is not tried"
  fi
  terminate
  users_text | grep -q 'current_user_profile_name="Ada"' || fail "Ada was lost: $(users_text)"

  # On to level 4, a timed level of the classic mode.
  users_text >/dev/null
  sed -i 's#<params/>#<params><param name="Level" value="4"/><param name="PlayMode" value="classic"/></params>#' \
    "$work/users.xml"
  grep -q 'value="4"' "$work/users.xml" || fail "no empty params to fill: $(cat "$work/users.xml")"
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
  sleep 1
  shot timed
  keep timed
  terminate
  users_text | grep -q 'name="Level" value="4"' || fail "the level's progress was lost: $(users_text)"
  echo "screens in $shots: game, minimenu and resumed (when tried), timed"
  exit 0
fi

game="$1" xwd="$2" shots="$3"
if [ -n "${4:-}" ]; then export VELLICHORD_RESOURCES="$4"; fi
if ! command -v xvfb-run >/dev/null || ! command -v xwd >/dev/null ||
   ! command -v xdotool >/dev/null; then
  echo "xvfb-run, xwd or xdotool missing: skipped"; exit 77
fi
mkdir -p "$shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24 -noreset" bash "$0" --inside "$game" "$xwd" "$shots" "$work"

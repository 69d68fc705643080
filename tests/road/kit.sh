# Helpers of the road tests inside their virtual display: shots, clicks, keys, the player's files
# and the way in and out of the program. Sourced by road.sh and ingame.sh with game, xwd, shots,
# work and datapack set.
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
continue_at=(80 540 220 540) quit_at=(132 528) exit_at=(400 298) options_at=(132 340)
player_at=(132 254) first_row_at=(246 184) intro_again_at=(136 424) intro_begin_at=(570 424) hints_at=(196 159) close_options_at=(520 463)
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

# Helpers of the road tests: the way into their virtual display, and inside it shots, clicks,
# keys, the player's files and the way in and out of the program. Sourced by the road scripts;
# inside the display with game, xwd, shots, work and datapack set.

# Exit 77 (skipped) unless every tool named is on the path.
need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
  done
}
# Runs this script again in a virtual 1024x768 display as `$0 --inside ARGS... WORK`. WORK is a
# temporary folder removed on exit, made here unless the caller has made it. The server runs
# with -noreset: one that resets when its last client leaves forgets a key binding made before
# the program connects.
in_display() {
  need xvfb-run
  if [ -z "${work:-}" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
  fi
  xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24 -noreset" \
    bash "$0" --inside "$@" "$work"
}
# Inside the display: starts Openbox, a window manager that frames windows with a title bar and
# honours full-screen requests, as a desktop does; returns once it has taken the screen. It
# ends with the script, and keeps its own files apart from the program's.
window_manager() {
  mkdir -p "$work/wm"
  XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" openbox --sm-disable >"$work/wm.out" 2>&1 &
  wm_pid=$!
  trap 'kill "$wm_pid" 2>/dev/null || true' EXIT
  local try
  for try in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "the window manager did not start:"
  cat "$work/wm.out"
  return 1
}
# The outer part of a road script called as SCRIPT PROGRAM XWD_TOOL SHOTS [RESOURCES]: the
# resources folder, when given, for the program; skipped without the display tools; the screens'
# folder made.
road_outside() {
  if [ -n "${4:-}" ]; then export VELLICHORD_RESOURCES="$4"; fi
  need xvfb-run xwd xdotool
  mkdir -p "$3"
  in_display "$1" "$2" "$3"
}
# Inside the display: the arguments in_display passed; the program keeps its options and player
# files in the work folder, not the user's. Leaks are the other tests' business; the GL driver
# leaves allocations a sanitizer cannot attribute.
settle() {
  game="$2" xwd="$3" shots="$4" work="$5" datapack="${VC_DATAPACK:?}" pid="" wid=""
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  speak_on_failure
  find_places
}

# A step that fails says so: a command that fails outside a test (set -e would end the script
# without a word) is named with its line, and with what the last X tool said on its error
# output. Functions inherit the trap (-E).
speak_on_failure() {
  set -E
  trap 'failed_step $? "$BASH_COMMAND"' ERR
}
# Names the command and the calls that led to it, innermost first.
failed_step() {
  # Inside a command substitution the output is the caller's value: the caller's own step
  # fails in turn, or tests the value.
  [ "$BASH_SUBSHELL" -gt 0 ] && exit "$1"
  trap - ERR
  local where="" i
  for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do
    where+="
  in ${FUNCNAME[i]} at $(basename "${BASH_SOURCE[i]}"):${BASH_LINENO[i - 1]}"
  done
  fail "step failed with status $1: $2$where"
}
now() { echo $(( $(date +%s%N) / 1000000 )); }
fail() {
  trap - ERR
  if [ "${FUNCNAME[1]:-}" = failed_step ]; then
    echo "$1"
  else
    echo "$1 (at $(basename "${BASH_SOURCE[1]:-$0}"):${BASH_LINENO[0]})"
  fi
  if [ -s "$work/x.err" ]; then
    echo "the last X tool said:"
    cat "$work/x.err"
  fi
  echo "the program's output:"
  cat "$work/out" 2>/dev/null || true
  # A program stopped between steps (play.sh) takes the signal once it runs again.
  if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null || true; kill -CONT "$pid" 2>/dev/null || true; fi
  exit 1
}
# The X tools' error output is kept for the failure message; a call that fails (a window
# that has gone gives BadWindow) answers false, and the caller decides.
x() { "$@" 2>"$work/x.err"; }
# The program's own window, found by its process: a window of a program that is ending can
# still be listed under the same name, and its id turns into BadWindow once it goes.
find_window() {
  local try
  for try in $(seq 150); do
    if x xdotool search --all --onlyvisible --pid "$pid" --name '^Vellichord$' >"$work/found"; then
      wid=$(head -n1 "$work/found")
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# An X call on the window, tried again on the window found afresh when it fails.
on_window() {
  local try
  for try in 1 2 3; do
    x "$@" && return 0
    find_window || return 1
  done
  return 1
}
shot() { on_window xwd -silent -id "$wid" -out "$work/$1.xwd"; }
# Brightness of one pixel: the splash is dark at its top left, the menu light.
light() { "$xwd" pixel "$work/$1.xwd" 20 20 | awk '{ exit !($1 + $2 + $3 > 450) }'; }
colours() { "$xwd" colours "$work/$1.xwd"; }
differ() { "$xwd" differ "$work/$1.xwd" "$work/$2.xwd"; }
pixels() { "$xwd" pixels "$work/$1.xwd" "$work/$2.xwd"; }
click() { on_window xdotool mousemove --window "$wid" "$1" "$2" click 1; }
# Keys go through the X server (XTEST) to the window under the pointer, as typed ones do.
key() { x xdotool key "$@"; }
keep() {
  cp "$work/$1.xwd" "$shots/$1.xwd"
  "$xwd" png "$work/$1.xwd" "$shots/$1.png"
}
# Shot $1 at rest: two shots a tenth of a second apart differ in at most $2 pixels (default 100:
# a caret's blink, a ball's shine), tried $3 times (default 30); false when the screen kept
# moving, the last shot kept as $1.
at_rest() {
  local try
  shot "$1"
  for try in $(seq "${3:-30}"); do
    sleep 0.1
    cp "$work/$1.xwd" "$work/$1.last.xwd"
    shot "$1"
    [ "$(pixels "$1.last" "$1")" -le "${2:-100}" ] && return 0
  done
  return 1
}
# Shot $1 once the window has come to rest, as at_rest; a screen that keeps moving is taken as
# it is after $3 tenths (default 30).
steady() {
  at_rest "$@" || true
}
# Waits until shot $2 differs from shot $1 in more than $3 pixels (a tick, typed letters), then
# lets it come to rest; false when it has not after 10 s.
altered() {
  local try
  for try in $(seq 100); do
    sleep 0.1
    if shot "$2" && [ "$(pixels "$1" "$2")" -gt "$3" ]; then
      steady "$2"
      return 0
    fi
  done
  return 1
}
# Waits until the window differs from shot $1 by more than $2 per cent, then keeps it as $3
# once it has come to rest.
changed() {
  for try in $(seq 100); do
    sleep 0.1
    if shot "$3" && [ "$(differ "$1" "$3")" -gt "$2" ]; then break; fi
    [ "$try" = 100 ] && { keep "$3"; fail "$3 did not show: it differs from $1 in $(differ "$1" "$3") per cent"; }
  done
  steady "$3"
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
# The widgets the roads click, as NAME SCREEN/WIDGET[.CHILD][#ROW] pairs; a script adds its
# own before settle. find_places asks the places tool where the screens the program runs on draw
# them, so that a widget moved in its screen's data is clicked where it now stands.
places=(
  continue GS_Splash/button_continue
  quit GS_MainMenu/button_exit
  exit GS_Quit/button_exit
  options GS_MainMenu/button_options
  player GS_MainMenu/button_player
  play GS_MainMenu/button_start
  first_row 'GS_UserProfiles/listbox_profiles#0'
  delete GS_UserProfiles/button_delete
  chooser_ok GS_UserProfiles/button_ok
  yes GS_QueryDeleteProfile/button_yes
  intro_again GS_Intro/checkbox_showagain
  intro_begin GS_Intro/button_start
  hints GS_Options/checkbox_showhints
  close_options GS_Options/button_close
  mode_start GS_ChoisePlayMode/button_start
  howto_again GS_HowToPlay/checkbox_showagain
  howto_start GS_HowToPlay/button_start
)
# Sets NAME_at=(X Y), the widget's middle in the 800x600 window, and NAME_box=(LEFT TOP RIGHT
# BOTTOM), right and bottom just past it, for every place; one load of the data set for all.
# The resources are the program's: $VELLICHORD_RESOURCES, else the folder beside it, else the
# installed one.
find_places() {
  local resources="${VELLICHORD_RESOURCES:-}" dir i name where cx cy l t r b
  if [ -z "$resources" ]; then
    dir=$(dirname "$game")
    resources="$dir/resources"
    [ -d "$resources" ] || resources="$dir/../share/vellichord"
  fi
  local -a asked=()
  for ((i = 1; i < ${#places[@]}; i += 2)); do asked+=("${places[i]}"); done
  "${VC_PLACES:?}" "$resources" "${asked[@]}" >"$work/places" 2>"$work/places.err" ||
    fail "the places tool failed: $(cat "$work/places.err")"
  for ((i = 0; i < ${#places[@]}; i += 2)); do
    name=${places[i]}
    read -r where cx cy l t r b < <(sed -n "$((i / 2 + 1))p" "$work/places")
    [ "$where" = "${places[i + 1]}" ] || fail "the places tool answered $where for ${places[i + 1]}"
    declare -g -a "${name}_at=($cx $cy)" "${name}_box=($l $t $r $b)"
  done
}
# A point of a box from its left by $2 of $3 parts of its width, at its middle height: repeated
# clicks alternate between two points far apart, so that none counts as a further click of a
# double click (which buttons ignore).
along() {
  local -n box=$1
  echo $((box[0] + (box[2] - box[0]) * $2 / $3)) $(((box[1] + box[3]) / 2))
}

# Starts the program and waits for its main menu.
launch() {
  start=$(now)
  "$game" >"$work/out" 2>&1 &
  pid=$!
  wid=""
  find_window || fail "no window of the program appeared"
  # The splash: drawn (a sanitizer build takes a while to show its first frames).
  for try in $(seq 100); do
    if shot splash && [ "$(colours splash)" -gt 1000 ] && ! light splash; then break; fi
    [ "$try" = 100 ] && fail "the splash did not show"
    sleep 0.1
  done
  # "Continue" does nothing until loading is done; clicked until the menu shows.
  for try in $(seq 300); do
    # shellcheck disable=SC2046
    click $(along continue_box $((try % 2 ? 1 : 3)) 4)
    sleep 0.03
    if shot probe && light probe; then break; fi
    [ "$try" = 300 ] && fail "the main menu did not show"
  done
  echo "launch to main menu: $(( $(now) - start )) ms"
  steady menu
}
# "Quit", the question, "Quit" again: the program ends with status 0.
leave() {
  click "${quit_at[@]}"
  changed menu 5 question
  click "${exit_at[@]}"
  for try in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    [ "$try" = 100 ] && fail "the program did not end within 10 s of the exit button"
    sleep 0.1
  done
  status=0
  wait "$pid" || status=$?
  cat "$work/out"
  [ "$status" -eq 0 ] || { echo "the program ended with status $status"; exit 1; }
}

# A program's first start up to its first level, as a new player takes it: the intro ticked not
# to come again and left; the player named $1 under it, $2 (when given) a key sent after the
# typed letters; the options with hints off (a tip of the first level would hold the menu
# button), $3 (when given) a function run while they are open, unless newcomer=1 keeps the
# options as a first start has them; Play, the play mode's start; and
# the how-to-play page, which must show, move, and be left ticked not to come again. Keeps the
# screens newuser, named, options, howtoplay, howtoplay_moving and game.
first_start() {
  launch
  click "${intro_again_at[@]}"
  altered menu intro_ticked 20 || fail "the intro's tick does not show"
  click "${intro_begin_at[@]}"
  changed intro_ticked 5 newuser
  keep newuser
  x xdotool type --delay 60 "$1"
  altered newuser typed 20 || fail "the typed name does not show"
  if [ -n "${2:-}" ]; then
    # Sent again when it has not shown after 3 s (a caret blink alone changes fewer pixels than a
    # letter and its moved caret).
    for attempt in 1 2; do
      key "$2"
      for try in $(seq 30); do
        sleep 0.1
        shot named
        [ "$(pixels typed named)" -gt 50 ] && break 2
      done
    done
  fi
  steady named
  keep named
  key Return
  changed named 5 back
  if [ "${newcomer:-0}" != 1 ]; then
    click "${options_at[@]}"
    changed back 5 options
    keep options
    click "${hints_at[@]}"
    if [ -n "${3:-}" ]; then "$3"; fi
    click "${close_options_at[@]}"
    changed options 5 back
    options_text | grep -q '<ShowHints>no</ShowHints>' || fail "show hints was not stored"
  fi
  click "${play_at[@]}"
  changed back 5 playmode
  click "${mode_start_at[@]}"
  changed playmode 5 howtoplay
  keep howtoplay
  # The demonstration plays: two shots a quarter second apart differ (the cursor's glide, the
  # swap, the burst, the falls); its first seconds may stand still.
  for try in $(seq 60); do
    shot howtoplay
    sleep 0.25
    shot howtoplay_moving
    [ "$(pixels howtoplay howtoplay_moving)" -gt 200 ] && break
    [ "$try" = 60 ] && { keep howtoplay_moving; fail "the how-to-play boards do not move"; }
  done
  keep howtoplay_moving
  click "${howto_again_at[@]}"
  sleep 0.3
  click "${howto_start_at[@]}"
  changed howtoplay_moving 5 game
  keep game
  options_text | grep -q '<show_how_to_play>no</show_how_to_play>' ||
    fail "the how-to-play page's tick was not stored"
}

#!/usr/bin/env bash
# Road test of the real program in a virtual X display: the splash, "Continue" once loading is
# done, the main menu, which asks for a first player under the intro; the intro switched off
# and left, the player typed in; the options changed; "Quit", the
# question, "Quit" again, and the program ends with status 0. A second run finds the player and
# the options kept, adds a player and deletes it. Each screen is dumped, converted to PNG in
# SHOTS, and must show a picture that differs from the others. Prints the time from launch to
# the main menu. VC_DATAPACK names the datapack tool that reads the player's files back.
# Usage: road.sh PROGRAM XWD_TOOL SHOTS [RESOURCES]. Exit 77 (skipped) without xvfb-run, xwd or
# xdotool.
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  game="$2" xwd="$3" shots="$4" work="$5" datapack="${VC_DATAPACK:?}"
  # The program keeps its options and player files in the work folder, not the user's.
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data"
  # Leaks are the other tests' business; the GL driver leaves allocations a sanitizer cannot
  # attribute.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  . "$(dirname "$0")/kit.sh"

  # "ë" goes on the grave key, as on a European layout. Without it xdotool binds a spare key for
  # each keystroke and takes it back at once, before a busy program has read the key, and the
  # letter is lost. The server runs with -noreset: an X server that resets when its last client
  # leaves would forget the binding before the program connects.
  if command -v xmodmap >/dev/null; then
    # awk reads to the end: leaving early would end xmodmap by SIGPIPE, failing the pipe.
    grave=$(xmodmap -pke | awk '$4 == "grave" && !found { found = $2 } END { print found }')
    [ -n "$grave" ] && xmodmap -e "keycode $grave = ediaeresis Ediaeresis"
  fi

  launch
  keep splash
  keep menu
  cp "$work/menu.xwd" "$work/first_menu.xwd"
  [ "$(colours menu)" -gt 1000 ] || fail "the main menu looks blank"
  [ "$(differ splash menu)" -gt 20 ] || fail "the main menu looks like the splash"

  # The intro is not to come again; under it the first player is asked for, and named with a
  # letter beyond ASCII.
  click "${intro_again_at[@]}"
  sleep 0.5
  shot intro_ticked
  click "${intro_begin_at[@]}"
  changed intro_ticked 5 newuser
  keep newuser
  xdotool type --delay 60 "Zo"
  sleep 0.5
  shot typed
  ! cmp -s "$work/newuser.xwd" "$work/typed.xwd" || fail "the typed name does not show"
  # Sent again when it has not shown after 3 s (a caret blink alone changes fewer pixels than a
  # letter and its moved caret).
  for attempt in 1 2; do
    key ediaeresis
    for try in $(seq 30); do
      sleep 0.1
      shot named
      [ "$("$xwd" pixels "$work/typed.xwd" "$work/named.xwd")" -gt 50 ] && break 2
    done
  done
  sleep 0.3
  shot named
  keep named
  key Return
  changed named 5 back
  users_text | grep -q 'current_user_profile_name="Zoë"' ||
    fail "Zoë is not the current player: $(users_text)"

  # Options: "show hints" off and the sound volume dragged to the start.
  click "${options_at[@]}"
  changed menu 5 options
  keep options
  click "${hints_at[@]}"
  xdotool mousemove --window "$wid" 357 285 mousedown 1 mousemove --window "$wid" 300 285 \
    mousemove --window "$wid" 150 285 mouseup 1
  sleep 0.3
  shot options_changed
  keep options_changed
  ! cmp -s "$work/options.xwd" "$work/options_changed.xwd" || fail "the options look the same"
  click "${close_options_at[@]}"
  changed options_changed 5 back
  options_text | grep -q '<ShowHints>no</ShowHints>' || fail "show hints was not stored"
  options_text | grep -q '<show_intro>no</show_intro>' || fail "the intro's tick was not stored"
  options_text | grep -q '<SoundVolume>0</SoundVolume>' || fail "the sound volume was not stored"
  leave
  keep question
  [ "$(differ splash question)" -gt 20 ] || fail "the question looks like the splash"
  for a in splash menu newuser options question; do
    for b in splash menu newuser options question; do
      [ "$a" \< "$b" ] || continue
      [ "$(differ "$a" "$b")" -gt 5 ] || fail "$a and $b look the same"
    done
  done

  # After a restart: the same player and options; a second player is added and deleted.
  launch
  shot menu2
  keep menu2
  [ "$(differ first_menu menu2)" -gt 5 ] || fail "the intro or the player question came again"
  users_text | grep -q 'current_user_profile_name="Zoë"' || fail "Zoë is no longer current"
  click "${player_at[@]}"
  changed menu 5 chooser2
  click "${first_row_at[@]}"
  changed chooser2 5 newuser2
  xdotool type --delay 60 "Bo"
  key Return
  changed newuser2 5 back
  users_text | grep -q 'current_user_profile_name="Bo"' || fail "Bo was not made"
  click "${player_at[@]}"
  changed back 5 chooser3
  click "${delete_at[@]}"
  changed chooser3 5 delete
  keep delete
  click "${yes_at[@]}"
  changed delete 5 chooser4
  click "${chooser_ok_at[@]}"
  changed chooser4 5 back
  users_text | grep -q 'name="Bo"' && fail "Bo was not deleted"
  users_text | grep -q 'current_user_profile_name="Zoë"' || fail "Zoë did not take over"
  options_text | grep -q '<ShowHints>no</ShowHints>' || fail "show hints did not hold"
  options_text | grep -q '<SoundVolume>0</SoundVolume>' || fail "the sound volume did not hold"
  leave
  echo "screens in $shots: splash, menu, menu2, newuser, named, options, options_changed, delete, question"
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

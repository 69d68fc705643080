#!/usr/bin/env bash
# Road test of the real program in a virtual X display: the splash, "Continue" once loading is
# done, the main menu, which asks for a first player under the intro; the intro switched off
# and left, the player typed in; the options changed; the first game shows how to play, whose
# boards move. A second run finds the player and the options kept, adds a player and deletes
# it; "Quit", the question, "Quit" again, and the program ends with status 0. Each screen is dumped, converted to PNG in
# SHOTS, and must show a picture that differs from the others. Prints the time from launch to
# the main menu. VC_DATAPACK names the datapack tool that reads the player's files back.
# Usage: road.sh PROGRAM XWD_TOOL SHOTS [RESOURCES]. Exit 77 (skipped) without xvfb-run, xwd or
# xdotool.
set -euo pipefail
. "$(dirname "$0")/kit.sh"
if [ "${1:-}" = "--inside" ]; then
  places+=(volume GS_Options/trackbar_soundvolume
    thumb GS_Options/trackbar_soundvolume.image_slider.image_slidernormal)
  settle "$@"

  # "ë" goes on the grave key, as on a European layout. Without it xdotool binds a spare key for
  # each keystroke and takes it back at once, before a busy program has read the key, and the
  # letter is lost. The server runs with -noreset: an X server that resets when its last client
  # leaves would forget the binding before the program connects.
  if command -v xmodmap >/dev/null; then
    # awk reads to the end: leaving early would end xmodmap by SIGPIPE, failing the pipe.
    grave=$(xmodmap -pke | awk '$4 == "grave" && !found { found = $2 } END { print found }')
    [ -n "$grave" ] && xmodmap -e "keycode $grave = ediaeresis Ediaeresis"
  fi

  # A first start into the game: the intro (not to come again), the first player named with a
  # letter beyond ASCII, "show hints" off and the sound volume dragged to the start, the play
  # mode, and the how-to-play page once, ticked not to come again.
  # From the thumb, where the stored volume puts it, over the track's middle to a thumb's width
  # before the track's start.
  drag_volume() {
    local y=${volume_at[1]}
    steady before_drag
    on_window xdotool mousemove --window "$wid" "${thumb_at[@]}" mousedown 1 \
      mousemove --window "$wid" "${volume_at[0]}" "$y" \
      mousemove --window "$wid" $((volume_box[0] - (thumb_box[2] - thumb_box[0]))) "$y" mouseup 1
    altered before_drag options_changed 20 || fail "the dragged volume does not show"
    keep options_changed
    ! cmp -s "$work/options.xwd" "$work/options_changed.xwd" || fail "the options look the same"
  }
  first_start Zo ediaeresis drag_volume
  keep splash
  keep menu
  cp "$work/menu.xwd" "$work/first_menu.xwd"
  [ "$(colours menu)" -gt 1000 ] || fail "the main menu looks blank"
  [ "$(differ splash menu)" -gt 20 ] || fail "the main menu looks like the splash"
  users_text | grep -q 'current_user_profile_name="Zoë"' ||
    fail "Zoë is not the current player: $(users_text)"
  options_text | grep -q '<show_intro>no</show_intro>' || fail "the intro's tick was not stored"
  options_text | grep -q '<SoundVolume>0</SoundVolume>' || fail "the sound volume was not stored"
  [ "$(differ game howtoplay)" -gt 5 ] || fail "the how-to-play page looks like the game"
  kill -TERM "$pid"
  wait "$pid" || true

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
  x xdotool type --delay 60 "Bo"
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
  keep question
  [ "$(differ splash question)" -gt 20 ] || fail "the question looks like the splash"
  for a in splash menu newuser options howtoplay question; do
    for b in splash menu newuser options howtoplay question; do
      [ "$a" \< "$b" ] || continue
      [ "$(differ "$a" "$b")" -gt 5 ] || fail "$a and $b look the same"
    done
  done
  echo "screens in $shots: splash, menu, menu2, newuser, named, options, options_changed, howtoplay, howtoplay_moving, game, delete, question"
  exit 0
fi

road_outside "$@"

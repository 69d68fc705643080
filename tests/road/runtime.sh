#!/usr/bin/env bash
# The running program in a virtual X display under a window manager: the click that gives the
# window the focus is not lost (it passes the splash); Ctrl+M twice goes to full screen over the
# whole screen and back to the window it left, its frame where it stood, three times over, with
# one window of the program throughout; a second start shows its box and ends at once with
# status 1 on SIGTERM, and its box goes with it on SIGKILL too, the first going on; SIGTERM ends the first promptly with status 0 (stores
# saved, no question); without any display the start ends at once with one line and a non-zero
# status.
# Usage: runtime.sh PROGRAM XWD_TOOL. Exit 77 (skipped) without xvfb-run, xwininfo, xprop, xwd,
# xdotool or openbox.
set -euo pipefail
. "$(dirname "$0")/kit.sh"
if [ "${1:-}" = "--inside" ]; then
  game="$2" xwd="$3" work="$4" pid="" wid=""
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  speak_on_failure
  find_places
  window_manager
  "$game" >"$work/out" 2>&1 &
  pid=$!
  # The window as it is now: full screen may give the program a new one.
  window() { find_window && echo "$wid"; }
  geometry() {
    local id
    id=$(window) && [ -n "$id" ] && x xwininfo -id "$id" >"$work/info" &&
      awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2}
           /Height/{h=$2} END{print x","y" "w"x"h}' "$work/info"
  }
  # The frame the window manager put around the window: its ancestor just below the root.
  frame() {
    local id parent
    id=$(window) && [ -n "$id" ] || return 1
    while parent=$(x xwininfo -children -id "$id" | awk '/Parent window id/{print $4}') &&
      [ -n "$parent" ] && [ "$((parent))" != "$((root))" ]; do
      id=$parent
    done
    x xwininfo -id "$id" >"$work/frame" &&
      awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2}
           /Height/{h=$2} END{print x","y" "w"x"h}' "$work/frame"
  }
  # The program's windows on the screen: exactly one, or fails.
  alone() {
    local shown
    shown=$(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null | wc -l)
    [ "$shown" = 1 ] || fail "$1: $shown windows of the program are shown"
  }
  # Waits until the window has the geometry, or fails.
  expect() {
    for try in $(seq 50); do
      [ "$(geometry)" = "$1" ] && return 0
      sleep 0.1
    done
    fail "$2: window at $(geometry), expected $1"
  }
  find_window || fail "no window of the program appeared"
  root=$(xwininfo -root | awk '/Window id/{print $4}')
  read -r screen_w screen_h < <(xwininfo -root | awk '/Width/{w=$2} /Height/{h=$2} END{print w, h}')
  whole="0,0 ${screen_w}x${screen_h}"
  # Where full screen shows a point of the 800x600 picture: the picture scaled as large as the
  # screen takes it with its shape kept, in the middle, bars on two sides.
  full_at() {
    local w=$screen_w h=$screen_h
    if [ $((screen_w * 600)) -le $((screen_h * 800)) ]; then h=$((screen_w * 600 / 800)); else
      w=$((screen_h * 800 / 600)); fi
    echo $(((screen_w - w) / 2 + $1 * w / 800)) $(((screen_h - h) / 2 + $2 * h / 600))
  }
  # Each round takes the focus away, then gives it back with a click on "Continue", as a window
  # manager does when the player clicks a window behind another; until loading is done the
  # button does nothing, so the rounds go on until the light main menu shows.
  menu=""
  for try in $(seq 100); do
    x xdotool windowfocus --sync "$root"
    sleep 0.05
    # shellcheck disable=SC2046
    on_window xdotool mousemove --window "$wid" $(along continue_box $((try % 2 ? 1 : 3)) 4) \
      windowfocus "$wid" click 1
    sleep 0.15
    shot probe || continue
    if light probe; then
      menu=yes
      break
    fi
  done
  [ -n "$menu" ] || fail "clicks that focus the window never reached the splash's button"
  first=$(geometry)
  [ "${first#* }" = 800x600 ] || fail "the window is $first"
  framed=$(frame)
  [ "$framed" != "$first" ] || fail "the window manager put no frame around the window"
  alone "before full screen"
  # The key goes to the window under the pointer: its middle, whatever is drawn there.
  toggle() { find_window && on_window xdotool mousemove --window "$wid" 400 300 sleep 0.2 key ctrl+m; }
  toggle
  expect "$whole" "full screen does not cover the screen"
  # The pointer lands where the game draws it: a first start shows the intro over the menu, and
  # its "Begin" of the 800x600 picture is shown scaled to the screen; clicking it there
  # closes the intro.
  find_window
  steady full
  x xwd -silent -root -out "$work/full.xwd"
  # shellcheck disable=SC2046
  x xdotool mousemove $(full_at "${intro_begin_at[0]}" "${intro_begin_at[1]}") click 1
  asked=""
  for try in $(seq 30); do
    sleep 0.1
    x xwd -silent -root -out "$work/asked.xwd"
    if [ "$("$xwd" differ "$work/full.xwd" "$work/asked.xwd")" -gt 5 ]; then asked=yes; break; fi
  done
  [ -n "$asked" ] || fail "a click on Begin in full screen did not reach it"
  toggle
  expect "$first" "a second Ctrl+M does not return to the window"
  # Each return puts the frame, not only the window inside it, where it stood.
  returned() {
    [ "$(frame)" = "$framed" ] || fail "after return $1 the frame is at $(frame), was $framed"
    alone "after return $1"
  }
  returned 1
  for round in 2 3; do
    toggle
    expect "$whole" "full screen $round does not cover the screen"
    alone "in full screen $round"
    toggle
    expect "$first" "return $round does not come back to the window"
    returned "$round"
  done

  # Sends SIGTERM to process $1, which must end within 3 s with status $2; $3 names it.
  terminate() {
    local status=0
    kill -TERM "$1"
    for try in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$1" 2>/dev/null && fail "SIGTERM did not end $3 within 3 s"
    wait "$1" || status=$?
    [ "$status" -eq "$2" ] || fail "$3 ended with status $status after SIGTERM"
  }
  # A second start on the same player data while this one runs shows "The game is already
  # running." in a box; a request to end takes the box and that copy down at once, with status
  # 1, and this one goes on.
  # The box's window has a name but no class, which xdotool's search does not find.
  named() { xwininfo -root -tree | grep -c '"Vellichord": ' || true; }
  before=$(named)
  "$game" >"$work/second" 2>&1 &
  second=$!
  for try in $(seq 100); do [ "$(named)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(named)" -gt "$before" ] || fail "the second copy showed no box"
  terminate "$second" 1 "the second copy"
  for try in $(seq 30); do [ "$(named)" -le "$before" ] && break; sleep 0.1; done
  [ "$(named)" -le "$before" ] || fail "the second copy's box stayed after SIGTERM"
  # A SIGKILL, which no process hears, takes the box down with the copy that showed it.
  "$game" >"$work/third" 2>&1 &
  third=$!
  for try in $(seq 100); do [ "$(named)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(named)" -gt "$before" ] || fail "the copy started again showed no box"
  kill -KILL "$third"
  wait "$third" 2>/dev/null || true
  for try in $(seq 30); do [ "$(named)" -le "$before" ] && break; sleep 0.1; done
  [ "$(named)" -le "$before" ] || fail "the second copy's box stayed after SIGKILL"
  kill -0 "$pid" 2>/dev/null || fail "the first copy ended with the second"
  alone "after the second copy"
  echo "second copy: $(head -n 1 "$work/second")"

  start=$(date +%s%N)
  terminate "$pid" 0 "the program"
  echo "SIGTERM to exit: $(( ($(date +%s%N) - start) / 1000000 )) ms"
  [ -n "$(ls -A "$work/config" 2>/dev/null)" ] || fail "no options were stored"
  exit 0
fi

game="$1" xwd="$2"
need xvfb-run xwininfo xprop xwd xdotool openbox
in_display "$game" "$xwd"

# No display at all and no driver asked for: one line saying so, a non-zero status, at once.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/c2" XDG_DATA_HOME="$work/d2" \
  timeout 20 "$game" >"$work/nodisplay" 2>&1 || status=$?
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || ! grep -q "no display" "$work/nodisplay" ||
   [ "$(grep -c vellichord "$work/nodisplay")" -ne 1 ]; then
  echo "without a display: status $status"; cat "$work/nodisplay"; exit 1
fi
echo "without a display: $(grep vellichord "$work/nodisplay")"

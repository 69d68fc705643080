#!/usr/bin/env bash
# Road test of the real program in a virtual X display: the splash, "Continue" once loading is
# done, the main menu, "Quit", the question, "Quit" again, and the program ends with status 0.
# Each screen is dumped, converted to PNG in SHOTS, and must show a picture that differs from the
# others. Prints the time from launch to the main menu.
# Usage: road.sh PROGRAM XWD_TOOL SHOTS [RESOURCES]. Exit 77 (skipped) without xvfb-run, xwd or
# xdotool.
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  game="$2" xwd="$3" shots="$4" work="$5"
  # The program keeps its options and player files in the work folder, not the user's.
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data"
  # Leaks are the other tests' business; the GL driver leaves allocations a sanitizer cannot
  # attribute.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  now() { echo $(( $(date +%s%N) / 1000000 )); }
  start=$(now)
  "$game" >"$work/out" 2>&1 &
  pid=$!
  fail() { echo "$1"; cat "$work/out"; kill "$pid" 2>/dev/null || true; exit 1; }
  wid=""
  for try in $(seq 150); do
    wid=$(xdotool search --onlyvisible --name '^Vellichord$' 2>/dev/null | head -n1) || true
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window appeared"

  shot() { xwd -silent -id "$wid" -out "$work/$1.xwd" 2>/dev/null; }
  # Brightness of one pixel: the splash is dark at its top left, the menu light.
  light() { "$xwd" pixel "$work/$1.xwd" 20 20 | awk '{ exit !($1 + $2 + $3 > 450) }'; }
  colours() { "$xwd" colours "$work/$1.xwd"; }
  differ() { "$xwd" differ "$work/$1.xwd" "$work/$2.xwd"; }
  click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
  keep() {
    cp "$work/$1.xwd" "$shots/$1.xwd"
    "$xwd" png "$work/$1.xwd" "$shots/$1.png"
  }
  # Points on the buttons, as data/res/data/screens/*.xml place them in the 800x600 window.
  # Repeated clicks alternate between two points far apart, so that none counts as a further
  # click of a double click (which buttons ignore).
  continue_at=(80 540 220 540) quit_at=(180 380) exit_at=(400 298)

  # The splash: drawn (a sanitizer build takes a while to show its first frames).
  for try in $(seq 100); do
    if shot splash && [ "$(colours splash)" -gt 1000 ] && ! light splash; then break; fi
    [ "$try" = 100 ] && fail "the splash did not show"
    sleep 0.1
  done
  keep splash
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
  keep menu
  [ "$(colours menu)" -gt 1000 ] || fail "the main menu looks blank"
  [ "$(differ splash menu)" -gt 20 ] || fail "the main menu looks like the splash"

  click "${quit_at[@]}"
  for try in $(seq 100); do
    sleep 0.1
    if shot question && [ "$(differ menu question)" -gt 5 ]; then break; fi
    [ "$try" = 100 ] && fail "the quit question did not show"
  done
  sleep 0.3
  shot question
  keep question
  [ "$(differ splash question)" -gt 20 ] || fail "the question looks like the splash"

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
  echo "screens in $shots: splash, menu, question"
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
xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside "$game" "$xwd" "$shots" "$work"

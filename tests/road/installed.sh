#!/usr/bin/env bash
# The game as `cmake --install` lays it out, in a fresh temporary prefix.
#   installed.sh files CMAKE BUILD VERSION
#     the program, its resources, the desktop entry, the icons in every size and the AppStream
#     metadata are where the desktop looks, under one id; desktop-file-validate and appstreamcli
#     pass them, and the newest release named is VERSION. Exit 77 (skipped) without the two
#     validators.
#   installed.sh road CMAKE BUILD XWD_TOOL SHOTS
#     the installed copy, moved to another folder and started from there with no checkout in
#     reach (no resources variable, working folder elsewhere), reaches its main menu in a virtual
#     X display, its window of the class the desktop entry names, and quits through its question
#     with status 0. VC_DATAPACK names the datapack tool. Exit 77 (skipped) without xvfb-run,
#     xwd, xdotool or xprop.
set -euo pipefail
. "$(dirname "$0")/kit.sh"
id=io.vellichord.Vellichord

if [ "${1:-}" = "--inside" ]; then
  settle "$@"
  unset VELLICHORD_RESOURCES
  cd "$work"
  launch
  keep menu
  [ "$(colours menu)" -gt 1000 ] || fail "the main menu looks blank"
  # The desktop entry's StartupWMClass: the class a desktop matches the window to its entry by.
  xprop -id "$wid" WM_CLASS | grep -q '"vellichord"' ||
    fail "the window's class is not vellichord: $(xprop -id "$wid" WM_CLASS)"
  # A first start: the intro over the menu, then the first player's name.
  click "${intro_begin_at[@]}"
  changed menu 5 newuser
  xdotool type --delay 60 "Ada"
  sleep 0.3
  key Return
  changed newuser 5 back
  keep back
  leave
  echo "the installed copy, moved to another folder, reached its main menu and quit"
  exit 0
fi

mode="${1:-}" cmake="${2:-}" build="${3:-}"
case "$mode" in
  files) version="$4" ;;
  road) xwd="$4" shots="$5" ;;
  *) echo "usage: installed.sh files|road CMAKE BUILD ..." >&2; exit 2 ;;
esac
if [ "$mode" = files ]; then
  need desktop-file-validate appstreamcli
else
  need xvfb-run xwd xdotool xprop
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
  { cat "$work/install.log"; exit 1; }
fail() { echo "$1"; exit 1; }

if [ "$mode" = files ]; then
  share="$work/prefix/share"
  [ -x "$work/prefix/bin/vellichord" ] || fail "no program in bin/"
  [ -f "$share/vellichord/data.qdf" ] || fail "no resources in share/vellichord/"
  desktop="$share/applications/$id.desktop" metainfo="$share/metainfo/$id.metainfo.xml"
  [ -f "$desktop" ] || fail "no desktop entry $id.desktop"
  [ -f "$metainfo" ] || fail "no AppStream file $id.metainfo.xml"
  # Each icon a PNG of its size: the width and height stand at bytes 16 and 20 of the file.
  for size in 16 22 24 32 48 64 128 256; do
    icon="$share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$icon" ] || fail "no icon of ${size}x${size}"
    read -r w h < <(od -An -tu1 -j16 -N8 "$icon" |
      awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$w $h" = "$size $size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
  done
  desktop-file-validate "$desktop" || fail "desktop-file-validate refused $id.desktop"
  appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli refused the metainfo"
  # The names that tie the files together: the program, the icon and the desktop entry.
  grep -qx "Exec=vellichord" "$desktop" || fail "the desktop entry starts another program"
  grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
  grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo launches another desktop entry"
  newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n1)
  [ "$newest" = "$version" ] || fail "the newest release is '$newest', the project is $version"
  echo "installed files of $id in place and valid"
  exit 0
fi

# Moved after installing: nothing may point back into the build or the source folder.
mv "$work/prefix" "$work/moved"
mkdir -p "$shots"
in_display "$work/moved/bin/vellichord" "$xwd" "$shots"

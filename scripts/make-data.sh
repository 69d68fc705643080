#!/usr/bin/env bash
# Builds the ready resources folder from the sources in data/.
# Usage: scripts/make-data.sh TOOLS_DIR DATA_DIR OUT_DIR
#   OUT_DIR        packed: folders named in data/pack.txt become "<folder>.qdf" archives
#   OUT_DIR-loose  the same files, loose (a developer build may run on it)
# Sources: data/res/ mirrors the resources folder; files listed in data/encipher.txt are
# enciphered with the configuration key; data/fonts.txt bakes fonts; artgen draws the images
# (into data/images/); soundgen makes the sounds. In a text file, a line "<!-- include PATH -->" is replaced by the
# generated file PATH (relative to the resources folder), e.g. a baked font's resource element.
set -euo pipefail
tools="$1" data="$2" out="$3"
stage="$out.stage"
rm -rf "$stage" "$stage.included"
mkdir -p "$stage"

fonts=/usr/share/fonts/truetype/dejavu

# Generated pictures, fonts and sounds.
mkdir -p "$stage/data"
"$tools/artgen" "$stage/data" >/dev/null
if [ -f "$data/fonts.txt" ]; then
  while read -r name ttf size png xml opts; do
    case "$name" in ''|'#'*) continue ;; esac
    mkdir -p "$(dirname "$stage/$png")" "$(dirname "$stage/$xml")"
    # shellcheck disable=SC2086
    "$tools/fontgen" --font "$fonts/$ttf" --size "$size" ${opts:-} --file "${png//\//\\}" \
      --png "$stage/$png" --xml "$stage/$xml" "$name"
  done < "$data/fonts.txt"
fi
if [ -f "$data/sounds.txt" ]; then
  while read -r kind path; do
    case "$kind" in ''|'#'*) continue ;; esac
    mkdir -p "$(dirname "$stage/$path")"
    "$tools/soundgen" "$kind" "$stage/$path"
  done < "$data/sounds.txt"
fi

# Text sources, with generated parts included.
(cd "$data/res" && find . -type f) | while read -r f; do
  f="${f#./}"
  mkdir -p "$(dirname "$stage/$f")"
  awk -v root="$stage" -v included="$stage.included" '
    /^[ \t]*<!-- include [^ ]+ -->[ \t]*$/ {
      path = $3; file = root "/" path
      print path >> included
      while ((getline line < file) > 0) print line
      close(file); next
    }
    { print }' "$data/res/$f" > "$stage/$f"
done
if [ -f "$data/encipher.txt" ]; then
  while read -r f; do
    case "$f" in ''|'#'*) continue ;; esac
    "$tools/datapack" encipher --config-key "$stage/$f" "$stage/$f.enc"
    mv "$stage/$f.enc" "$stage/$f"
  done < "$data/encipher.txt"
fi
# Generated files that were included are not shipped on their own.
if [ -f "$data/fonts.txt" ]; then
  while read -r name ttf size png xml opts; do
    case "$name" in ''|'#'*) continue ;; esac
    rm -f "$stage/$xml"
  done < "$data/fonts.txt"
fi
# Nor is any other included file (artgen's resource declarations).
if [ -f "$stage.included" ]; then
  sort -u "$stage.included" | while read -r f; do rm -f "${stage:?}/$f"; done
  rm -f "$stage.included"
fi
# The loose folder, then the packed one.
rm -rf "$out-loose.new" && cp -r "$stage" "$out-loose.new"
if [ -f "$data/pack.txt" ]; then
  while read -r folder; do
    case "$folder" in ''|'#'*) continue ;; esac
    "$tools/datapack" pack "$stage/$folder" "$stage/$folder.qdf"
    rm -rf "${stage:?}/$folder"
  done < "$data/pack.txt"
fi
# Bad level data fails the build: every level is checked as packed.
"$tools/levelcheck" "$stage"
rm -rf "$out" "$out-loose"
mv "$stage" "$out"
mv "$out-loose.new" "$out-loose"

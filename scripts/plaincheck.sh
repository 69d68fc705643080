#!/usr/bin/env bash
# Checks that every source compiles on its own, as a plain (non-unity) build compiles it, in a
# build folder made with unity batches: a batch hides a source that leans on the includes of the
# sources before it. Each source of a batch of two or more is compiled with its batch's command
# and -fsyntax-only, which costs about half of what a second, plain build adds.
# Usage: scripts/plaincheck.sh DIR (PLAINCHECK_JOBS caps the parallel compilers).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"
list=$(mktemp)
trap 'rm -f "$list"' EXIT
# One line per source: the directory to run in, a tab, the command.
ninja -C "$dir" -t commands | grep -E -- ' -c [^ ]*/Unity/unity_[0-9]+_cxx\.cxx$' |
  while IFS= read -r cmd; do
    unity=${cmd##* -c }
    [[ $unity == /* ]] || unity="$dir/$unity"
    sources=$(sed -n 's/^#include "\(.*\)"$/\1/p' "$unity")
    [ "$(printf '%s\n' "$sources" | grep -c .)" -ge 2 ] || continue
    # Warnings are the build's to show; the check is after errors only.
    base=$(printf '%s\n' "${cmd% -c *}" | sed -E 's/ -(MD|MMD)( |$)/ /g; s/ -(MT|MF|o) [^ ]+//g')
    base="$base -w"
    while IFS= read -r src; do printf '%s\t%s -fsyntax-only %s\n' "$dir" "$base" "$src"; done \
      <<<"$sources"
  done >"$list"
count=$(grep -c . "$list" || true)
[ "$count" -gt 0 ] || { echo "plaincheck: no unity batches in $dir" >&2; exit 2; }
# Each compiler prints its errors; xargs answers non-zero when any of them failed.
run='IFS=$'"'"'\t'"'"' read -r d c <<<"$1"; cd "$d" && eval "$c"'
if ! tr '\n' '\0' <"$list" | xargs -0 -P "${PLAINCHECK_JOBS:-${VC_JOBS:-$(nproc)}}" -I{} bash -c "$run" _ {}; then
  echo "plaincheck: a source does not compile on its own (see above)" >&2
  exit 1
fi
echo "plaincheck: $count sources compile on their own"

#!/usr/bin/env bash
# Keeps docs/DEVELOPING.md true to the tree. In its backticked spans:
#   `dir/file.ext` or `dir/`      a relative path with a slash must exist (paths under build*
#                                 are the build's and are not looked for);
#   `dir/file.ext: A, B::C`       the file must exist and hold each name as a whole word.
# Anything else (commands, values, names without a file) is left alone. The README must link
# the page. Usage: check.sh SOURCE_DIR [PAGE]
set -uo pipefail
root="${1:?usage: check.sh SOURCE_DIR [PAGE]}"
page="${2:-docs/DEVELOPING.md}"
cd "$root" || exit 1
[ -f "$page" ] || { echo "$page: missing"; exit 1; }

problems=0 paths=0 names=0
problem() { echo "$page: $*"; problems=$((problems + 1)); }
path_like() { [[ "$1" =~ ^[A-Za-z0-9_.+-]+(/[A-Za-z0-9_.+*-]*)+$ ]]; }

# A span may run over a line break: the page is joined into one line first. The backticks are
# the page's own characters, not shell.
# shellcheck disable=SC2016
spans="$(tr '\n' ' ' < "$page" | grep -o '`[^`]*`' | sed 's/^`//; s/`$//')"
while IFS= read -r span; do
  [ -n "$span" ] || continue
  if [[ "$span" == *": "* ]] && path_like "${span%%: *}"; then
    file="${span%%: *}"
    if [ ! -f "$file" ]; then
      problem "\`$span\`: no file $file"
      continue
    fi
    IFS=',' read -ra list <<< "${span#*: }"
    for name in "${list[@]}"; do
      name="${name#"${name%%[! ]*}"}" name="${name%"${name##*[! ]}"}"
      [ -n "$name" ] || continue
      names=$((names + 1))
      grep -qwF -- "$name" "$file" || problem "\`$span\`: $name is not in $file"
    done
  elif path_like "$span" && [[ "$span" != build* ]]; then
    paths=$((paths + 1))
    if [[ "$span" == *"*"* ]]; then
      compgen -G "$span" >/dev/null || problem "\`$span\`: nothing matches"
    elif [ ! -e "$span" ]; then
      problem "\`$span\`: no such file or folder"
    fi
  fi
done <<< "$spans"

# A page whose spans no longer parse would pass for nothing checked.
if [ "$paths" -eq 0 ] || [ "$names" -eq 0 ]; then problem "no paths or names found to check"; fi
grep -qF "($page)" README.md || problem "README.md does not link it"

if [ "$problems" -gt 0 ]; then
  echo "$problems problem(s)"
  exit 1
fi
echo "$page: $paths paths and $names names found"

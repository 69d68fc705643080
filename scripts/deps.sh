#!/usr/bin/env bash
# Installs the Debian packages a set-up step needs, when any is missing.
# Usage: scripts/deps.sh play|test|bench|fuzz ...
set -euo pipefail

build=(g++ cmake ninja-build pkg-config zlib1g-dev libminizip-dev libpng-dev libjpeg62-turbo-dev
       libsdl2-dev libsdl2-mixer-dev libxmp-dev libfreetype-dev fonts-dejavu-core)
want=("${build[@]}")
for set in "$@"; do
  case "$set" in
    play) ;;
    test) want+=(googletest libgtest-dev xvfb xauth xdotool x11-apps x11-xserver-utils
                 x11-utils desktop-file-utils appstream openbox) ;;
    bench) want+=(libbenchmark-dev libpugixml-dev libtinyxml2-dev libpixman-1-dev) ;;
    fuzz) want+=(clang libclang-rt-14-dev) ;;
    *) echo "deps.sh: unknown set '$set'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

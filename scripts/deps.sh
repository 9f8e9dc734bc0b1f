#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, skipping those already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libfmt-dev nlohmann-json3-dev libsqlite3-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core xvfb xauth libgl1-mesa-dri libglx-mesa0 libbullet-dev libopenal-dev librecast-dev libcurl4-openssl-dev
  desktop-file-utils appstream libvorbis-dev xdotool x11-utils
  clang libclang-rt-dev clang-tidy clang-format python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
for p in "${missing[@]}"; do echo "deps: missing $p"; done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "deps: need root or sudo to install them" >&2; exit 1; }
  SUDO="sudo"
fi
# The package manager's own progress goes to a log, shown only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq \
         --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  echo "deps: apt-get failed:" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
echo "deps: installed ${#missing[@]} package(s)"

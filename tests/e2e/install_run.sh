#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives a game that runs on its own content with no environment,
# a launcher and AppStream entry that the desktop's validators accept, and icons of the sizes they claim.
set -euo pipefail
CMAKE="$1"
BUILD="$2"
ID=org.stompolis.Stompolis
. "$(dirname "$0")/common.sh"

prefix="$work/prefix"
"$CMAKE" --install "$BUILD" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }

for f in bin/stompolis share/applications/$ID.desktop share/metainfo/$ID.metainfo.xml \
         share/icons/hicolor/scalable/apps/$ID.svg share/licenses/stompolis/LICENSE \
         share/stompolis/content/build.json share/stompolis/content/icon.png; do
  [ -s "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$ID.png"
  [ -s "$png" ] || fail "no ${size}px icon"
  # The PNG header's width and height (bytes 16-23) must be the size the folder names.
  got=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$got" = "${size}x${size}" ] || fail "the ${size}px icon is $got"
done

# The installed game, run from its prefix with nothing pointing at content, plays its own copy.
(cd "$work" && env -u STOMPOLIS_CONTENT "$prefix/bin/stompolis" --headless --scene 1 --seconds 5 --verbose \
  --data-dir "$work/d" --report "$work/r.json" 2>"$work/log") || { cat "$work/log"; fail "installed run exited $?"; }
grep -qF "content: $prefix/share/stompolis/content (installed)" "$work/log" \
  || fail "the installed game did not use its own content: $(grep 'content:' "$work/log")"
grep -q '"frames": 300' "$work/r.json" || fail "5 s should be 300 frames: $(cat "$work/r.json")"

missing=""
for tool in desktop-file-validate appstreamcli; do command -v $tool >/dev/null || missing="$missing $tool"; done
if [ -n "$missing" ]; then
  [ "${STOMPOLIS_REQUIRE_VALIDATORS:-0}" = 1 ] && fail "validators missing:$missing (scripts/deps.sh installs them)"
  echo "install: ok, but not validated (missing:$missing)"
  exit 77
fi
desktop-file-validate "$prefix/share/applications/$ID.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$ID.metainfo.xml" >"$work/as.log" 2>&1 \
  || { cat "$work/as.log"; fail "appstreamcli validate"; }
echo "install: ok"

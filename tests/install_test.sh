#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the layout a desktop
# expects, with the entry and metainfo passing their validators.
set -euo pipefail
BUILD="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cmake --install "$BUILD" --prefix "$prefix" >/dev/null
[ -x "$prefix/lib/orvanta/orvanta" ] || fail "no program in lib/orvanta"
[ -L "$prefix/bin/orvanta" ] || fail "no link in bin"
[ "$(readlink -f "$prefix/bin/orvanta")" = "$(readlink -f "$prefix/lib/orvanta/orvanta")" ] || fail "bin/orvanta points elsewhere"
for f in Textures/Gen/1.png sounds/click0.wav info/Book.htm User; do
  [ -e "$prefix/lib/orvanta/$f" ] || fail "content missing: $f"
done
[ ! -e "$prefix/lib/orvanta/desktop" ] || fail "desktop icons copied into the program's folder"
[ ! -e "$prefix/lib/orvanta/Config.ini" ] || fail "a settings file was installed"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/orvanta.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "${size}px icon has the wrong size"
done
desktop-file-validate "$prefix/share/applications/org.orvanta.Orvanta.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.orvanta.Orvanta.metainfo.xml" || fail "metainfo"
page="$prefix/share/man/man1/orvanta.1.gz"
gzip -t "$page" || fail "manual page not compressed"
zcat "$page" | grep -q '^\.TH ORVANTA 1' || fail "manual page has no title line"
for doc in copyright changelog.gz; do [ -s "$prefix/share/doc/orvanta/$doc" ] || fail "no share/doc/orvanta/$doc"; done
echo "install: ok"

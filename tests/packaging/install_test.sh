#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the layout a desktop
# expects, with the entry and metainfo passing their validators.
set -euo pipefail
BUILD="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cmake --install "$BUILD" --prefix "$prefix" >/dev/null
# What the README says removes an installed copy: the manifest's files, the link among them.
grep -qx "$prefix/bin/orvanta" "$BUILD/install_manifest.txt" || fail "the install manifest misses bin/orvanta"
[ -x "$prefix/lib/orvanta/orvanta" ] || fail "no program in lib/orvanta"
[ -L "$prefix/bin/orvanta" ] || fail "no link in bin"
[ "$(readlink -f "$prefix/bin/orvanta")" = "$(readlink -f "$prefix/lib/orvanta/orvanta")" ] || fail "bin/orvanta points elsewhere"
for f in Textures/Gen/1.png sounds/click0.wav info/Book.htm info/Orvanta_v2.0.htm; do
  [ -e "$prefix/lib/orvanta/$f" ] || fail "content missing: $f"
done
[ ! -e "$prefix/lib/orvanta/User" ] || fail "a User folder the user could not write was installed"
[ ! -e "$prefix/lib/orvanta/desktop" ] || fail "desktop icons copied into the program's folder"
[ ! -e "$prefix/lib/orvanta/Config.ini" ] || fail "a settings file was installed"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/orvanta.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "${size}px icon has the wrong size"
done
desktop-file-validate "$prefix/share/applications/org.orvanta.Orvanta.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.orvanta.Orvanta.metainfo.xml" || fail "metainfo"
# The screenshots, listed as a published copy lists them: every picture there, the list valid.
source_meta="$(dirname "$0")/../../packaging/org.orvanta.Orvanta.metainfo.xml"
shots="$(sed -n 's|.*<image>docs/screenshots/\(.*\)</image>.*|\1|p' "$source_meta")"
[ "$(wc -l <<<"$shots")" -ge 4 ] || fail "fewer than four screenshots listed"
for shot in $shots; do [ -s "$(dirname "$0")/../../docs/screenshots/$shot" ] || fail "no docs/screenshots/$shot"; done
sed 's|<image>docs/screenshots|<image>https://screenshots.invalid/docs/screenshots|' "$source_meta" >"$prefix/published.metainfo.xml"
appstreamcli validate --no-net --pedantic "$prefix/published.metainfo.xml" || fail "metainfo with screenshots"
page="$prefix/share/man/man1/orvanta.1.gz"
gzip -t "$page" || fail "manual page not compressed"
zcat "$page" | grep -q '^\.TH ORVANTA 1' || fail "manual page has no title line"
for doc in copyright changelog.gz README manual.html; do [ -s "$prefix/share/doc/orvanta/$doc" ] || fail "no share/doc/orvanta/$doc"; done
# The docs folder's page leads to the manual where it was installed, whatever the prefix.
for link in $(sed -n 's/.*\(href\|url\)="*\([^">]*\.htm\)".*/\2/p' "$prefix/share/doc/orvanta/manual.html"); do
  [ -f "$prefix/share/doc/orvanta/$link" ] || fail "manual.html points to $link, which is not there"
done
grep -q "url=../../../lib/orvanta/info/Orvanta_v2.0.htm" "$prefix/share/doc/orvanta/manual.html" || fail "manual.html does not open the manual"
# Every paragraph of the metainfo in Russian too, or the Russian text is dropped.
meta="$prefix/share/metainfo/org.orvanta.Orvanta.metainfo.xml"
[ "$(grep -c '<p>' "$meta")" = "$(grep -c '<p xml:lang="ru">' "$meta")" ] || fail "metainfo paragraphs not all in Russian"
grep -q '^Keywords\[ru\]=' "$prefix/share/applications/org.orvanta.Orvanta.desktop" || fail "no Russian keywords"
# The README's removal, in a copy whose folder the user could write: the settings and own texts stay.
printf '[SAFETY]\nAccepted=1\n' >"$prefix/lib/orvanta/Config.ini"
mkdir -p "$prefix/lib/orvanta/User" && echo mine >"$prefix/lib/orvanta/User/mine.txt"
grep -q ' ' "$BUILD/install_manifest.txt" || fail "no name with a space installed: the removal is not tried on one"
xargs -d '\n' rm -f -- <"$BUILD/install_manifest.txt"
find "$prefix/lib/orvanta" "$prefix/share/doc/orvanta" -depth -type d -empty -delete
while IFS= read -r f; do [ ! -e "$f" ] && [ ! -L "$f" ] || fail "left after the removal: $f"; done <"$BUILD/install_manifest.txt"
[ "$(cd "$prefix/lib/orvanta" && find . | sort | tr '\n' ' ')" = ". ./Config.ini ./User ./User/mine.txt " ] ||
  fail "the removal left $(cd "$prefix/lib/orvanta" && find . -type d | tr '\n' ' ')"
[ ! -e "$prefix/share/doc/orvanta" ] || fail "the removal left share/doc/orvanta"
echo "install: ok"

#!/usr/bin/env bash
# Builds the Debian package, unpacks it (never installs it) read-only, and runs
# the unpacked program under Xvfb from a fresh home: it starts, keeps its
# settings in $XDG_CONFIG_HOME/orvanta, and reads them back at the next start.
set -euo pipefail
BUILD="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/lib.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
work="$(mktemp -d)"
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; e2e_stop_x 2>/dev/null || true; }
trap cleanup EXIT

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$work/pkg" >/dev/null
deb="$(ls "$work"/pkg/*.deb)"
[ "$(dpkg-deb -f "$deb" Version)" = "2.0" ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends="$(dpkg-deb -f "$deb" Depends)"
for need in libqt6widgets6 libqt6dbus6 libsdl2-2.0-0 libsndfile1 fonts-liberation2; do
  grep -q "$need" <<<"$depends" || fail "Depends lacks $need: $depends"
done
# Lintian's errors and warnings are what a Debian archive would refuse or query.
lintian --fail-on error,warning "$deb" 2>/dev/null || fail "lintian: $(lintian "$deb" 2>/dev/null)"
dpkg-deb -x "$deb" "$work/root"
chmod -R a-w "$work/root"
[ -x "$work/root/usr/bin/orvanta" ] || fail "no usr/bin/orvanta"

home="$work/home"
mkdir -p "$home"
ini="$home/.config/orvanta/Config.ini"
# Root writes through any permission, so the user the program runs as is an
# ordinary one, as it would be on a desktop.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$work"
  chown nobody "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
run_once() {
  "${as_user[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/.config" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy \
    "$work/root/usr/bin/orvanta" -debugmode >"$work/log" 2>&1 &
  local pid=$!
  e2e_wait_window "Orvanta v2.0 - SP1" 30 >/dev/null || { cat "$work/log"; fail "main panel never appeared"; }
  sleep 5.5
  PANEL="$(e2e_geometry "$(e2e_wait_window "Orvanta v2.0 - SP1" 5)")"
  kill -TERM "$pid"
  e2e_wait_exit "$pid" 15 || { cat "$work/log"; fail "exit after SIGTERM"; }
}
e2e_start_x 1280x1024
run_once
[ -f "$ini" ] || fail "no settings in $ini"
grep -qx "Gen_X=568" "$ini" || fail "first run did not store the panel's place"
[ ! -e "$work/root/usr/lib/orvanta/Config.ini" ] || fail "wrote beside the program"
"${as_user[@]}" sed -i 's/^Gen_X=568$/Gen_X=300/' "$ini"
run_once
[ "${PANEL%% *}" = "300,0" ] || fail "second start put the panel at $PANEL"
grep -qx "Gen_X=300" "$ini" || fail "second run lost the stored place"

# Without any display, as the user: the installed command answers --version.
version="$(env -u DISPLAY -u WAYLAND_DISPLAY "${as_user[@]}" "$work/root/usr/bin/orvanta" --version)" ||
  fail "--version failed"
[ "$version" = "Orvanta 2.0 SP1" ] || fail "--version printed: $version"

# The "свой файл" dialog opens in a folder of the user's own, made at that moment.
own="$home/.local/share/orvanta/User"
[ ! -e "$own" ] || fail "$own was made before the dialog was opened"
"${as_user[@]}" env -u XDG_DATA_HOME HOME="$home" XDG_CONFIG_HOME="$home/.config" DISPLAY="$DISPLAY" \
  SDL_AUDIODRIVER=dummy "$work/root/usr/bin/orvanta" -debugmode >"$work/log" 2>&1 &
pid=$!
e2e_wait_window "Orvanta v2.0 - SP1" 30 >/dev/null || { cat "$work/log"; fail "main panel never appeared"; }
sleep 5.5
xdotool mousemove $((300 + 193)) $((736 + 9)) click 1       # "свой файл", the panel stored at x = 300
dialog="$(e2e_wait_window "Открыть" 10)" || fail "no file dialog"
[ -d "$own" ] || fail "the dialog did not make $own"
[ "$(stat -c %u "$own")" = "$("${as_user[@]}" id -u)" ] || fail "$own is not the user's"
# A file put there now is found by its bare name: the dialog is in that folder.
"${as_user[@]}" sh -c "printf 'Строка\n' >'$own/mine.txt'"
sleep 0.5
xdotool mousemove --window "$dialog" 40 40 windowfocus --sync "$dialog"
xdotool type --delay 40 "mine.txt"; sleep 0.3
xdotool key Return
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name '^Открыть$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Открыть$' >/dev/null 2>&1 && fail "the dialog is not in $own: mine.txt not found"
kill -TERM "$pid"
e2e_wait_exit "$pid" 15 || { cat "$work/log"; fail "exit after SIGTERM"; }
grep -q "Cannot open\|Unable to write" "$work/log" && { cat "$work/log"; fail "an error was reported"; }
echo "deb: ok"

#!/usr/bin/env bash
# Trays that start after the program, and start again. An old-style one
# (XEmbed): the icon docks into each, and a text session minimised by Esc comes
# back at a double click on it ten times in a row. One over D-Bus on a private
# bus: the icon goes over to it and leaves the XEmbed tray, a single activation
# brings the session back, and with that host gone the icon is docked again.
#   xembed_e2e.sh <AppDir> <sni_watcher>
set -euo pipefail
APPDIR="$1"
WATCHER="$2"
if [ -z "${ORV_PRIVATE_BUS:-}" ]; then
  exec env ORV_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/lib.sh"
e2e_begin xembed pid traypid wmpid watcherpid
start_tray() {
  trayer --edge bottom --align right --widthtype pixel --width 200 --heighttype pixel --height 32 \
    >/dev/null 2>&1 &
  traypid=$!
}
# "x y w h" of the program's icon docked in the tray, within five seconds.
docked_icon() {
  local tray id
  for _ in $(seq 1 50); do
    tray="$(xdotool search --class '^trayer$' 2>/dev/null | tail -n1 || true)"
    if [ -n "$tray" ]; then
      id="$(xwininfo -tree -id "$tray" | awk '/"orvanta": \("orvanta"/{print $1; exit}')"
      [ -n "$id" ] && { xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
        /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'; return 0; }
    fi
    sleep 0.1
  done
  return 1
}

# Waits three seconds for the program's icon to leave the XEmbed tray.
undocked() {
  local tray
  for _ in $(seq 1 30); do
    tray="$(xdotool search --class '^trayer$' 2>/dev/null | tail -n1 || true)"
    xwininfo -tree -id "$tray" | grep -q '"orvanta": ("orvanta"' || return 0
    sleep 0.1
  done
  return 1
}
cp -r "$APPDIR" "$work/app"
app="$work/app"
printf '[SAFETY]\nAccepted=1\n[OPTIONS]\nLabel2=05\nRadio6=0\nRadio9=1\n[MUSAMBIENT]\nMusamb=0\n' >"$app/Config.ini"
e2e_start_x 1280x1024
openbox >/dev/null 2>&1 &
wmpid=$!
ORVANTA_POWEROFF_DRYRUN="$work/poweroff.log" SDL_AUDIODRIVER=dummy "$app/orvanta" >"$work/log" 2>&1 &
pid=$!
gen="$(e2e_wait_window "Orvanta v2.0 - SP1" 30)" || fail "no main panel"
gx=568

start_tray  # after the program, as a desktop's autostart often has it
read -r ix iy iw ih <<<"$(docked_icon)" || fail "the icon did not dock into a tray that came after the program"
echo "xembed: icon docked at $ix,$iy, ${iw}x$ih"
xdotool mousemove $((gx + 266)) 805 click 1
win="$(e2e_wait_window "Сеанс" 10)" || fail "no text session"
sleep 1
for round in $(seq 1 10); do
  xdotool key Escape
  e2e_becomes_iconic "$win" 1 || fail "round $round: Esc left the session on screen"
  e2e_becomes_iconic "$gen" 1 || fail "round $round: Esc left the main panel on screen"
  read -r ix iy iw ih <<<"$(docked_icon)" || fail "round $round: the icon left the tray"
  [ "$iw" -ge 16 ] && [ "$ih" -ge 16 ] || fail "round $round: the icon shrank to ${iw}x$ih"
  xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click --repeat 2 --delay 60 1
  e2e_becomes_iconic "$win" 0 || fail "round $round: a double click on the icon did not bring the session back"
  e2e_iconic "$gen" || fail "round $round: the main panel came back over the session"
  sleep 0.3
done
e2e_runs || fail "the session came back from the tray frozen"
e2e_shot "$SHOTS/xembed-resumed.png"
echo "xembed: 10 of 10 rounds of Esc and a double click brought the session back"

# Stopped, the session brings the panels back; the icon stays as it was.
xdotool mousemove 1150 57 click 1   # stop
e2e_becomes_iconic "$gen" 0 || fail "the main panel stayed minimised after the session"
sleep 0.5
read -r ix iy iw ih <<<"$(docked_icon)" || fail "the icon left the tray when the panels came back"
[ "$iw" -ge 16 ] && [ "$ih" -ge 16 ] || fail "the icon shrank to ${iw}x$ih when the panels came back"
xdotool mousemove $((gx + 266)) 805 click 1
win="$(e2e_wait_window "Сеанс" 10)" || { e2e_geometry "$gen"; fail "no second text session"; }
sleep 1

# The tray starts again: the icon docks into the new one and still works.
kill "$traypid"; wait "$traypid" 2>/dev/null || true
sleep 0.5
start_tray
read -r ix iy iw ih <<<"$(docked_icon)" || fail "the icon did not dock into the restarted tray"
xdotool key Escape
e2e_becomes_iconic "$win" 1 || fail "Esc left the session on screen"
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click --repeat 2 --delay 60 1
e2e_becomes_iconic "$win" 0 || fail "the restarted tray's icon did not bring the session back"

# A tray over D-Bus comes after the program (ten rounds), and comes again.
for host in first restarted; do
  e2e_start_watcher "$WATCHER"
  e2e_wait_item || fail "the icon did not register with the $host D-Bus tray that came after the program"
  undocked || fail "with the $host D-Bus tray there the icon is still in the XEmbed tray as well"
  convert "$app/Textures/icon.png" rgba:"$work/icon.rgba"
  tip="$("$HERE/sni_item_shows.py" "$item" "$work/icon.rgba")" || fail "the $host D-Bus tray is shown another icon"
  [ "$tip" = "Orvanta v2.0 - SP1" ] || fail "the $host D-Bus tray shows the tooltip \"$tip\""
  rounds=10; [ "$host" = first ] || rounds=1
  for round in $(seq 1 "$rounds"); do
    xdotool key Escape
    e2e_becomes_iconic "$win" 1 || fail "$host D-Bus tray, round $round: Esc left the session on screen"
    e2e_activate_item || fail "the icon's item did not take the click"
    e2e_becomes_iconic "$win" 0 || fail "$host D-Bus tray, round $round: an activation did not bring the session back"
    e2e_iconic "$gen" || fail "$host D-Bus tray, round $round: the main panel came back over the session"
    sleep 0.3
  done
  kill "$watcherpid"; wait "$watcherpid" 2>/dev/null || true
  watcherpid=""
  read -r ix iy iw ih <<<"$(docked_icon)" || fail "with the $host D-Bus tray gone the icon is not back in the XEmbed tray"
done
echo "xembed: a D-Bus tray started after the program took the icon, 10 of 10 activations and one after its restart resumed"
e2e_runs || fail "the session came back from the D-Bus tray frozen"
xdotool key Escape
e2e_becomes_iconic "$win" 1 || fail "Esc left the session on screen"
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click --repeat 2 --delay 60 1
e2e_becomes_iconic "$win" 0 || fail "the icon back in the XEmbed tray did not bring the session back"
xdotool mousemove 1150 57 click 1   # stop
e2e_becomes_iconic "$gen" 0 || fail "the main panel stayed minimised after the session"

kill -TERM "$pid"
status=0
e2e_wait_exit "$pid" 15 || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "xembed: all passed"

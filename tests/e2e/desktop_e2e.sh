#!/usr/bin/env bash
# A session's road on a real desktop: openbox minimises and restores, a tray
# host on a private session bus clicks the icon over D-Bus, and real message
# boxes run their own event loops. Screenshots go to $E2E_SHOTS.
#   desktop_e2e.sh <AppDir> <sni_watcher>
set -euo pipefail
APPDIR="$1"
WATCHER="$2"
if [ -z "${ORV_PRIVATE_BUS:-}" ]; then
  exec env ORV_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/lib.sh"
e2e_begin desktop pid wmpid watcherpid

# Surface pixels to the screen at 1280 x 1024: the frame is 1280 x 960 from y = 32.
sx() { echo $(($1 * 5 / 4)); }
sy() { echo $((32 + $2 * 5 / 4)); }
click_surface() { xdotool mousemove "$(sx "$1")" "$(sy 0 "$2")" click 1; }

# Per cent of one core the program used over the next $1 seconds.
cpu_over() {
  local t0 t1 hz; hz="$(getconf CLK_TCK)"
  t0="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  sleep "$1"
  t1="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  awk -v a="$t0" -v b="$t1" -v s="$1" -v hz="$hz" 'BEGIN{printf "%.1f", (b - a) * 100 / hz / s}'
}



# xdotool fails when it finds nothing, and under pipefail that would end the script.
open_boxes() { { xdotool search --onlyvisible --name '^Orvanta$' 2>/dev/null || true; } | wc -l; }

cp -r "$APPDIR" "$work/app"
app="$work/app"
printf '[OPTIONS]\nLabel2=05\nRadio6=0\nRadio9=1\nOsciTimeType=1\n[MUSAMBIENT]\nMusamb=0\n[SAFETY]\nAccepted=1\n' >"$app/Config.ini"
e2e_start_x 1280x1024
openbox >/dev/null 2>&1 &
wmpid=$!
e2e_start_watcher "$WATCHER"
for _ in $(seq 1 50); do grep -q ready "$work/items" && break; sleep 0.1; done
grep -q ready "$work/items" || { cat "$work/watcher.log"; fail "the tray host did not start"; }
sleep 0.5

ORVANTA_POWEROFF_DRYRUN="$work/poweroff.log" SDL_AUDIODRIVER=dummy "$app/orvanta" -debugmode >"$work/log" 2>&1 &
pid=$!
gen="$(e2e_wait_window "Orvanta v2.0 - SP1" 20)" || { cat "$work/log"; fail "main panel never appeared"; }
sleep 5.5
e2e_wait_item || fail "the tray icon never registered with the host"
gx=568

# --- A text session, minimised, then a click on the tray icon over D-Bus.
xdotool mousemove $((gx + 266)) 805 click 1
win="$(e2e_wait_window "Сеанс" 10)" || fail "no text session"
sleep 1.5
e2e_runs || fail "the text session does not run"
click_surface 829 20
sleep 1
e2e_iconic "$win" || fail "the minimise button left the session on screen"
echo "minimised text session: $(cpu_over 5) % of one core"
e2e_activate_item
sleep 1
e2e_iconic "$win" && fail "a click on the tray icon did not bring the session back"
e2e_shot "$SHOTS/desktop-tray-resumed.png"
e2e_runs || fail "the session came back from the tray frozen"

# --- Ten times in a row each way back: the tray over D-Bus, then the taskbar.
for way in tray taskbar; do
  for round in $(seq 1 10); do
    click_surface 829 20
    e2e_becomes_iconic "$win" 1 || fail "$way round $round: the minimise button left the session on screen"
    if [ "$way" = tray ]; then
      e2e_activate_item
    else
      xdotool windowactivate "$win"
    fi
    e2e_becomes_iconic "$win" 0 || fail "$way round $round: the session did not come back"
    e2e_iconic "$gen" || fail "$way round $round: the main panel came back over the session"
    sleep 0.4
  done
  e2e_runs || fail "after ten resumes by the $way the session does not run"
done
echo "desktop: ten resumes in a row by the tray over D-Bus and ten by the taskbar"

# --- The tray host starts again: the icon registers with the new one.
kill "$watcherpid"; wait "$watcherpid" 2>/dev/null || true
e2e_start_watcher "$WATCHER"
e2e_wait_item || fail "the tray icon did not register with the restarted host"
click_surface 829 20
e2e_becomes_iconic "$win" 1 || fail "the minimise button left the session on screen"
e2e_activate_item
e2e_becomes_iconic "$win" 0 || fail "a click on the icon in the restarted tray did not bring the session back"

# --- Minimised again, then brought back by the window manager, as from a taskbar.
click_surface 829 20
sleep 1
e2e_iconic "$win" || fail "second minimise failed"
xdotool windowactivate "$win"
sleep 1
e2e_iconic "$win" && fail "the window manager did not restore the session"
e2e_runs || fail "the session came back from the taskbar frozen"

# --- Minimised by the window manager ("show desktop", a taskbar click): the
# steps of the minimise button, so the tray brings it back the same way.
tray_click() {
  e2e_activate_item || fail "the tray icon's item did not take the click"
}
xdotool windowminimize "$win" || fail "openbox was not asked to minimise the text session"
sleep 1
e2e_iconic "$win" || fail "the window manager's minimise did not take"
e2e_iconic "$gen" || fail "minimised by the window manager, the text session left the main panel on screen"
tray_click
sleep 1
e2e_iconic "$win" && fail "the tray did not bring back a text session the window manager minimised"
e2e_runs || fail "the text session minimised by the window manager came back frozen"
click_surface 915 20   # stop
sleep 1

# --- The pendulum: minimised it stands still, restored it swings on.
xdotool mousemove $((gx + 326)) 297 click 1; sleep 0.3       # pocket watch
xdotool mousemove $((gx + 266)) 805 click 1
pwin="$(e2e_wait_window "Маятник" 10)" || fail "no pendulum session"
# Its frames load first, for seconds on a slow or sanitized build; the loading
# screen moves too.
swung=""
for t in $(seq 1 30); do e2e_runs && { swung=$t; break; }; done
[ -n "$swung" ] || fail "the pendulum does not swing"
echo "the pendulum swung within $swung looks"
click_surface 950 20
sleep 1
e2e_iconic "$pwin" || fail "the pendulum's minimise button left it on screen"
echo "minimised pendulum session: $(cpu_over 5) % of one core"
xdotool windowactivate "$pwin"
sleep 1
e2e_iconic "$pwin" && fail "the window manager did not restore the pendulum"
e2e_shot "$SHOTS/desktop-pendulum-resumed.png"
e2e_runs || fail "the pendulum came back from the taskbar frozen"
xdotool windowminimize "$pwin" || fail "openbox was not asked to minimise the pendulum"
sleep 1
e2e_iconic "$pwin" || fail "the window manager's minimise of the pendulum did not take"
e2e_iconic "$gen" || fail "minimised by the window manager, the pendulum left the main panel on screen"
tray_click
sleep 1
e2e_iconic "$pwin" && fail "the tray did not bring back a pendulum the window manager minimised"
e2e_runs || fail "the pendulum minimised by the window manager came back frozen"
click_surface 910 20   # stop
sleep 1

# --- Its frames gone: one real box for the whole phase, and the phase goes on.
mv "$app/Textures/Pendulum/Pocket_watch" "$work/away"
xdotool mousemove $((gx + 266)) 805 click 1
e2e_wait_window "Маятник" 10 >/dev/null || { xwininfo -root -tree | grep -v "has no name" | head -30; fail "no pendulum session without frames"; }
most=0
for _ in $(seq 1 16); do
  n="$(open_boxes)"; [ "$n" -gt "$most" ] && most="$n"
  sleep 0.5
done
e2e_shot "$SHOTS/desktop-missing-frames.png"
echo "boxes open for a missing frame folder over 8 s: $most"
[ "$most" -eq 1 ] || fail "$most boxes open at once, expected one"
box="$(xdotool search --onlyvisible --name '^Orvanta$' | head -n1)"
xdotool windowactivate --sync "$box" key Return
sleep 3
[ "$(open_boxes)" -eq 0 ] || fail "another box opened in the same phase"
click_surface 910 20   # the stop button still works
sleep 1
xdotool search --onlyvisible --name '^Маятник$' >/dev/null 2>&1 && fail "the stop button did nothing"

kill -TERM "$pid"
status=0
e2e_wait_exit "$pid" 15 || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$work/log"; fail "exit status $status"; }
echo "desktop: all passed"

#!/usr/bin/env bash
# Xfce's window manager and panel: a session the window manager brings back
# (a taskbar pick) is the active window, drawn over the panel's top bar, and
# runs, while the main panel stays minimised behind it; ten times in a row.
# With "kwin", KDE's window manager (compositing) does the same under that
# panel.
#   xfce_e2e.sh <AppDir> [kwin]
set -euo pipefail
APPDIR="$1"
WM="${2:-xfwm4}"
if [ -z "${ORV_PRIVATE_BUS:-}" ]; then
  exec env ORV_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/lib.sh"
e2e_begin "$([ "$WM" = kwin ] && echo kwin || echo xfce)" pid panelpid wmpid
active() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# \([0-9a-fx]*\).*/\1/'; }
# The window the window manager stacks above all it manages, the panel's too.
topmost() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, //; s/.*# //'; }
# Waits up to three seconds for window $1 to be the active one.
becomes_active() {
  for _ in $(seq 1 30); do [ $(($(active))) -eq $(($1)) ] && return 0; sleep 0.1; done
  return 1
}
# The brightest of the screen's top rows, where the panel's bar lies, 0 to 1:
# the session's black margin there when it is above the bar.
top_rows() { e2e_shot "$work/top.png"; convert "$work/top.png" -crop "1280x${bar}+0+0" -format '%[fx:maxima]' info:; }

cp -r "$APPDIR" "$work/app"
app="$work/app"
printf '[SAFETY]\nAccepted=1\n[OPTIONS]\nLabel2=05\nRadio6=0\nRadio9=1\n[MUSAMBIENT]\nMusamb=0\n' >"$app/Config.ini"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
e2e_start_x 1280x1024
if [ "$WM" = kwin ]; then
  # The services it starts on the bus (its shortcuts') need the display too.
  dbus-update-activation-environment DISPLAY
  kwin_x11 >"$work/wm.log" 2>&1 &
else
  xfwm4 --compositor=off >"$work/wm.log" 2>&1 &
fi
wmpid=$!
for _ in $(seq 1 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '#' && break; sleep 0.1; done
check="$(xprop -root _NET_SUPPORTING_WM_CHECK | sed 's/.*# //')"
echo "$E2E_NAME: the window manager is $(xprop -id "$check" _NET_WM_NAME | sed 's/.* = //')"
if [ "$WM" = kwin ]; then
  xprop -id "$check" _NET_WM_NAME | grep -q '"KWin"' || { cat "$work/wm.log"; fail "kwin_x11 did not start"; }
  composited="$(dbus-send --session --print-reply --dest=org.kde.KWin /Compositor org.freedesktop.DBus.Properties.Get \
    string:org.kde.kwin.Compositing string:active 2>/dev/null | awk '/boolean/{print $3}')"
  echo "$E2E_NAME: compositing ${composited:-unknown}"
fi
xfce4-panel >"$work/panel.log" 2>&1 &
panelpid=$!
# The panel's bar along the top of the screen.
bar=""
for _ in $(seq 1 100); do
  for w in $(xdotool search --onlyvisible --class '^xfce4-panel$' 2>/dev/null); do
    read -r pos size <<<"$(e2e_geometry "$w")"
    [ "$pos" = "0,0" ] && [ "${size%x*}" = 1280 ] && bar="${size#*x}"
  done
  [ -n "$bar" ] && break
  sleep 0.1
done
[ -n "$bar" ] || fail "xfce4-panel drew no bar along the top"
echo "$E2E_NAME: the panel's bar is $bar rows high"
drawn=""
for _ in $(seq 1 50); do [ "$(top_rows)" != 0 ] && { drawn=1; break; }; sleep 0.1; done
[ -n "$drawn" ] || fail "the panel's bar cannot be told from a black margin"

ORVANTA_POWEROFF_DRYRUN="$work/poweroff.log" SDL_AUDIODRIVER=dummy "$app/orvanta" >"$work/log" 2>&1 &
pid=$!
gen="$(e2e_wait_window "Orvanta v2.0 - SP1" 30)" || fail "no main panel"
sleep 5  # the intro's end
read -r pos _ <<<"$(e2e_geometry "$gen")"
gx="${pos%,*}" gy="${pos#*,}"
xdotool mousemove $((gx + 266)) $((gy + 805)) click 1
win="$(e2e_wait_window "Сеанс" 10)" || fail "no text session"
becomes_active "$win" || fail "the session is not the active window at its start"
sleep 1
[ "$(top_rows)" = 0 ] || fail "the panel's bar is drawn over the session at its start"

for round in $(seq 1 10); do
  if [ $((round % 2)) = 1 ]; then xdotool key Escape; else xdotool windowminimize "$win"; fi
  e2e_becomes_iconic "$win" 1 || fail "round $round: the session stayed on screen"
  e2e_becomes_iconic "$gen" 1 || fail "round $round: the main panel stayed on screen"
  xdotool windowactivate "$win"   # a taskbar pick
  e2e_becomes_iconic "$win" 0 || fail "round $round: the window manager did not restore the session"
  becomes_active "$win" || fail "round $round: the restored session is not the active window: $(active)"
  sleep 0.5
  e2e_iconic "$gen" || fail "round $round: the main panel came back over the session"
  [ $(($(active))) -eq $((win)) ] || fail "round $round: the session lost the focus to $(active)"
  [ "$(top_rows)" = 0 ] || fail "round $round: the panel's bar is drawn over the restored session"
  [ $(($(topmost))) -eq $((win)) ] || fail "round $round: $(topmost) is stacked above the restored session"
done
e2e_runs || fail "the restored session does not run"
e2e_shot "$SHOTS/$E2E_NAME-restored.png"
echo "$E2E_NAME: 10 of 10 restores by the window manager left the session active, above the bar, the main panel minimised"

xdotool mousemove 1150 57 click 1   # stop
e2e_becomes_iconic "$gen" 0 || fail "the main panel stayed minimised after the session"
kill -TERM "$pid"
status=0
e2e_wait_exit "$pid" 15 || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "$E2E_NAME: all passed"

#!/usr/bin/env bash
# The program on GNOME's own compositor: mutter, headless, running it through
# Xwayland on two monitors side by side (1280 x 1024, then 1600 x 1200 at its
# right). GNOME as installed has no tray, so the window manager is the way
# back to a minimised session. Pictures of single windows go to $E2E_SHOTS.
#   gnome_e2e.sh <AppDir>
set -euo pipefail
APPDIR="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
SHOTS="${E2E_SHOTS:-$(dirname "$APPDIR")/e2e-shots}"
mkdir -p "$SHOTS"

if [ -z "${ORV_IN_MUTTER:-}" ]; then
  # mutter does not hand on its client's exit status: the run leaves its verdict in a file.
  top="$(mktemp -d)"
  trap 'rm -rf "$top"' EXIT
  mkdir -m 700 "$top/run"
  XDG_RUNTIME_DIR="$top/run" ORV_IN_MUTTER="$top/verdict" timeout 600 dbus-run-session -- \
    mutter --wayland --headless --virtual-monitor 1280x1024 --virtual-monitor 1600x1200 -- "$0" "$@" \
    >"$top/mutter.log" 2>&1 || true
  if [ "$(cat "$top/verdict" 2>/dev/null)" != passed ]; then
    cp "$top/mutter.log" "$SHOTS/gnome-mutter.log" 2>/dev/null || true
    grep -v '^libmutter-Message\|^ALSA lib' "$top/mutter.log" | tail -40
    echo "FAIL: gnome run"
    exit 1
  fi
  grep '^gnome:' "$top/mutter.log" || true
  exit 0
fi

exec 2>&1
VERDICT="$ORV_IN_MUTTER"
source "$HERE/lib.sh"
fail() { echo "FAIL: $*"; [ -f "${work:-/nonexistent}/log" ] && tail -20 "$work/log"; exit 1; }
work="$(mktemp -d)"
cleanup() {
  [ -n "${pid:-}" ] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; } || true
  rm -rf "$work"
}
trap cleanup EXIT

for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xwayland did not start"

# Under a compositor the screen is not one picture the X server holds: a
# window is photographed on its own.
# A window can go while it is photographed: a picture is kept only as a record.
shot() { import -window "$1" "$2" 2>/dev/null || true; }
state() { xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state/{print $3}'; }
iconic() { [ "$(state "$1")" = Iconic ]; }
# Waits up to five seconds for the window to be iconic (1) or not (0).
becomes_iconic() {
  for _ in $(seq 1 50); do
    if iconic "$1"; then [ "$2" = 1 ] && return 0; else [ "$2" = 0 ] && return 0; fi
    sleep 0.1
  done
  return 1
}
# A shown window with this geometry ("WxH+X+Y") within three seconds.
geometry_is() {
  for _ in $(seq 1 30); do e2e_has_window "$1" && return 0; sleep 0.1; done
  return 1
}
# The window's opacity on the fade's scale, 0 to 255; none when it has no property.
opacity() {
  xprop -id "$1" _NET_WM_WINDOW_OPACITY 2>/dev/null |
    awk -F' = ' '/=/{printf "%d\n", $2 * 255 / 4294967295 + 0.5; found=1} END{if(!found) print "none"}'
}
# The distinct opacities the compositor is given while $1 fades in, over $2 seconds.
fade_steps() {
  local win="$1" until=$((SECONDS + $2)) last="" v
  while [ $SECONDS -lt "$until" ]; do
    v="$(opacity "$win")"
    [ "$v" != "$last" ] && { echo "$v"; last="$v"; }
    [ "$v" = 255 ] && break
    sleep 0.05
  done
}
check_fade() {
  local what="$1" steps="$2" n
  n="$(grep -c '^[0-9]' <<<"$steps" || true)"
  echo "gnome: $what fade: $n steps seen ($(head -n1 <<<"$steps") .. $(tail -n1 <<<"$steps"))"
  [ "$n" -ge 6 ] || fail "$what: the compositor saw $n opacity steps, not a fade"
  sort -n -c <<<"$steps" 2>/dev/null || fail "$what: the opacity went back"
  [ "$(tail -n1 <<<"$steps")" = 255 ] || fail "$what: did not end opaque"
}
# Two pictures of the window a second apart differ: the session runs.
runs() {
  rm -f "$work/a.png" "$work/b.png"
  shot "$1" "$work/a.png"; sleep 1.2; shot "$1" "$work/b.png"
  e2e_differ "$work/a.png" "$work/b.png" 200
}
above() {  # $1 is stacked above $2
  local list; list="$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | cut -d'#' -f2)"
  local a b i=0
  for w in $list; do
    i=$((i + 1))
    [ $((w)) -eq $(($1)) ] && a=$i
    [ $((w)) -eq $(($2)) ] && b=$i
  done
  [ -n "${a:-}" ] && [ -n "${b:-}" ] && [ "$a" -gt "$b" ]
}
start() {
  ORVANTA_POWEROFF_DRYRUN="$work/poweroff.log" SDL_AUDIODRIVER=dummy "$app/orvanta" "$@" >"$work/log" 2>&1 &
  pid=$!
}

cp -r "$APPDIR" "$work/app"
app="$work/app"

# The monitors as the X server lays them out ("WxH X Y"): mutter picks their order.
mapfile -t heads < <(xdpyinfo -ext XINERAMA | sed -n 's/^ *head #[0-9]*: \([0-9]*x[0-9]*\) @ \([0-9]*\),\([0-9]*\)/\1 \2 \3/p')
[ "${#heads[@]}" -eq 2 ] || fail "expected two monitors, the X server has ${#heads[@]}"
read -r size1 x1 y1 <<<"${heads[0]}"
read -r size2 x2 y2 <<<"${heads[1]}"
echo "gnome: monitors $size1 at $x1,$y1 and $size2 at $x2,$y2"
w1="${size1%x*}" h1="${size1#*x}"

# ---------------------------------------------------------------- first monitor
gx=$((x1 + 300)) gy=$((y1 + 40))
printf '[FORMPOS]\nGen_X=%d\nGen_Y=%d\n[OPTIONS]\nLabel2=01\nRadio6=0\nRadio9=1\nCheck5=0\n[MUSAMBIENT]\nMusamb=0\n[SAFETY]\nAccepted=1\n' \
  "$gx" "$gy" >"$app/Config.ini"
start
splash="$(e2e_wait_window "Orvanta" 20)" || fail "no splash"
geometry_is "640x480+$((x1 + (w1 - 640) / 2))+$((y1 + (h1 - 480) / 2))" || fail "the splash is not centred on the first monitor: $(e2e_geometry "$splash")"
check_fade splash "$(fade_steps "$splash" 12)"
# The main panel fades in once the cover has: watched from its first showing.
(
  for _ in $(seq 1 400); do
    panel="$(xdotool search --onlyvisible --name '^Orvanta v2.0 - SP1$' 2>/dev/null | head -n1 || true)"
    [ -n "$panel" ] && { fade_steps "$panel" 10; break; }
    sleep 0.05
  done
) >"$work/panel-fade" &
fadejob=$!

# The intro: board and cover over the panel's place, cut to their shapes.
shaped=0
for _ in $(seq 1 100); do
  for w in $(xdotool search --onlyvisible --name '^Orvanta$' 2>/dev/null); do
    [ "$(e2e_geometry "$w")" = "$gx,$gy 430x839" ] || continue
    xwininfo -shape -id "$w" | grep -q 'Window shape extents' || continue
    shaped=$((shaped + 1))
    shot "$w" "$SHOTS/gnome-overlay.png"
  done
  [ "$shaped" -gt 0 ] && break
  sleep 0.1
done
echo "gnome: $shaped intro overlays cut to their shape"
[ "$shaped" -ge 1 ] || fail "the intro overlays are not cut to their see-through colour"

gen="$(e2e_wait_window "Orvanta v2.0 - SP1" 20)" || fail "no main panel"
wait "$fadejob" || true
check_fade "main panel" "$(cat "$work/panel-fade")"
geometry_is "430x839+$gx+$gy" || fail "the main panel is not at its stored place: $(e2e_geometry "$gen")"
sleep 0.5
[ "$(xdotool search --onlyvisible --name '^Orvanta$' 2>/dev/null | wc -l)" -eq 0 ] || fail "the overlays stayed"
shot "$gen" "$SHOTS/gnome-main-panel.png"

# A text session: full screen on the first monitor, above the panels.
xdotool mousemove $((gx + 266)) $((gy + 805)) click 1
win="$(e2e_wait_window "Сеанс" 10)" || fail "no text session"
sleep 1.5
geometry_is "$size1+$x1+$y1" || fail "the session does not cover the first monitor: $(e2e_geometry "$win")"
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "the session is not full screen"
above "$win" "$gen" || fail "the session is not above the main panel"
runs "$win" || fail "the text session does not run"
shot "$win" "$SHOTS/gnome-session.png"

# Esc, then the window manager activates it, as the dock or the overview does.
xdotool key Escape
becomes_iconic "$win" 1 || fail "Esc left the session on screen"
becomes_iconic "$gen" 1 || fail "Esc left the main panel on screen"
xdotool windowactivate "$win"
becomes_iconic "$win" 0 || fail "the window manager did not restore the session"
runs "$win" || fail "the session came back from the window manager frozen"

# Minimised by the window manager itself: the same steps as Esc, the same way back.
xdotool windowminimize "$win"
becomes_iconic "$win" 1 || fail "the window manager's minimise did not take"
becomes_iconic "$gen" 1 || fail "minimised by the window manager, the session left its panels on screen"
xdotool windowactivate "$win"
becomes_iconic "$win" 0 || fail "the window manager did not restore the session it minimised"
runs "$win" || fail "the session minimised by the window manager came back frozen"

# Its minute over, the session goes and the panel is there.
for took in $(seq 1 80); do
  xdotool search --onlyvisible --name '^Сеанс$' >/dev/null 2>&1 || break
  sleep 1
done
xdotool search --onlyvisible --name '^Сеанс$' >/dev/null 2>&1 && fail "the session did not end"
echo "gnome: the session ended ${took} s after its last resume"
becomes_iconic "$gen" 0 || fail "the main panel stayed minimised after the session"
[ -e "$work/poweroff.log" ] && fail "power-off asked for with the box off"
e2e_end_program

# ---------------------------------------------------------------- second monitor
# The main panel on the right-hand monitor: the pendulum opens there and hands
# over to the text session there.
gx=$((x2 + 300)) gy=$((y2 + 50))
printf '[FORMPOS]\nGen_X=%d\nGen_Y=%d\n[OPTIONS]\nLabel2=01\nRadio6=1\nRadio9=0\nOsciTimeType=1\n[MUSAMBIENT]\nMusamb=0\n[SAFETY]\nAccepted=1\n' \
  "$gx" "$gy" >"$app/Config.ini"
start -debugmode
gen="$(e2e_wait_window "Orvanta v2.0 - SP1" 25)" || fail "no main panel on the second monitor"
sleep 2.5
geometry_is "430x839+$gx+$gy" || fail "the main panel is not at its stored place: $(e2e_geometry "$gen")"
xdotool mousemove $((gx + 266)) $((gy + 805)) click 1
pwin="$(e2e_wait_window "Маятник" 10)" || fail "no pendulum session"
sleep 1
geometry_is "$size2+$x2+$y2" || fail "the pendulum is not on the second monitor: $(e2e_geometry "$pwin")"
sleep 6
shot "$pwin" "$SHOTS/gnome-pendulum-second-monitor.png"
twin="$(e2e_wait_window "Сеанс" 75)" || fail "the pendulum did not hand over to the text session"
sleep 1.5
geometry_is "$size2+$x2+$y2" || fail "the text session is not on the second monitor: $(e2e_geometry "$twin")"
xprop -id "$twin" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "the text session is not full screen"
runs "$twin" || fail "the text session after the pendulum does not run"
shot "$twin" "$SHOTS/gnome-text-second-monitor.png"
e2e_end_program

echo "gnome: all passed"
echo passed >"$VERDICT"

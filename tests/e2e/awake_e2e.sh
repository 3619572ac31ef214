#!/usr/bin/env bash
# The screen stays awake while a session is on screen: the X server's screen
# saver, set to four seconds, never comes on under a session, and the
# desktop's idle watch (stand-ins for the freedesktop screen saver and GNOME's
# session manager on a private bus) is asked to hold off while a session is
# shown, and let go at a minimise, a stop and the program's end. The panel
# asks nothing.
#   awake_e2e.sh <AppDir>
set -euo pipefail
APPDIR="$1"
if [ -z "${ORV_PRIVATE_BUS:-}" ]; then
  exec env ORV_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/lib.sh"
e2e_begin awake pid standin wmpid
fail() {
  echo "FAIL: $*" >&2
  [ -f "${work:-}/calls" ] && sed 's/^/calls: /' "$work/calls" >&2
  [ -f "${work:-}/log" ] && tail -n 20 "$work/log" >&2
  exit 1
}
saver() { "$HERE/saver_state.py"; }
# Looks at the screen saver every half second for $1 seconds: how often it was on.
saver_on_over() {
  local on=0
  for _ in $(seq 1 $(($1 * 2))); do
    [ "$(saver)" = on ] && on=$((on + 1))
    sleep 0.5
  done
  echo "$on"
}
calls() { grep -c "^$1 " "$work/calls" 2>/dev/null || true; }
# Waits up to five seconds for the log to hold $2 calls named $1.
calls_become() {
  for _ in $(seq 1 50); do [ "$(calls "$1")" -eq "$2" ] && return 0; sleep 0.1; done
  return 1
}
stand_in() {
  [ -n "${standin:-}" ] && { kill "$standin"; wait "$standin" 2>/dev/null || true; }
  "$HERE/idle_inhibitor.py" "$1" "$work/calls" >"$work/standin.out" 2>"$work/standin.err" &
  standin=$!
  for _ in $(seq 1 50); do grep -q ready "$work/standin.out" && return 0; sleep 0.1; done
  cat "$work/standin.err" >&2
  fail "the $1 stand-in did not start"
}

cp -r "$APPDIR" "$work/app"
app="$work/app"
printf '[SAFETY]\nAccepted=1\n[OPTIONS]\nLabel2=05\nRadio6=0\nRadio9=1\n[MUSAMBIENT]\nMusamb=0\n' >"$app/Config.ini"
e2e_start_x 1280x1024
xset s 4 4
openbox >/dev/null 2>&1 &
wmpid=$!
touch "$work/calls"
stand_in freedesktop

ORVANTA_POWEROFF_DRYRUN="$work/poweroff.log" SDL_AUDIODRIVER=dummy "$app/orvanta" >"$work/log" 2>&1 &
pid=$!
e2e_wait_window "Orvanta v2.0 - SP1" 30 >/dev/null || fail "no main panel"
gx=568
# At the panel the screen may blank: the watch itself sees the saver come on.
on="$(saver_on_over 7)"
echo "awake: the screen saver on in $on of 14 looks at the panel"
[ "$on" -gt 0 ] || fail "the screen saver never came on at the panel: the watch sees nothing"
[ "$(calls Inhibit)" -eq 0 ] || fail "the panel asked to keep the screen awake"

# A text session, left untouched.
xdotool mousemove $((gx + 266)) 805 click 1
win="$(e2e_wait_window "Сеанс" 10)" || fail "no text session"
calls_become Inhibit 1 || fail "the session did not ask the screen saver service to hold off"
grep -q "^Inhibit Orvanta " "$work/calls" || fail "asked in another form: $(head -n1 "$work/calls")"
on="$(saver_on_over 10)"
echo "awake: the screen saver on in $on of 20 looks during a session"
[ "$on" -eq 0 ] || fail "the screen saver came on over a running session"
[ "$(saver)" = off ] || fail "the screen saver reads $(saver) over a session"

# Minimised, it lets go; the screen may blank again.
xdotool key Escape
sleep 0.5
e2e_iconic "$win" || fail "Esc left the session on screen"
calls_become UnInhibit 1 || fail "a minimise did not let go"
grep -q "^UnInhibit 1$" "$work/calls" || fail "let go of another cookie than it was given"
on="$(saver_on_over 6)"
[ "$on" -gt 0 ] || fail "minimised, the session still held off the screen saver"

# Brought back, it holds again; stopped, it lets go.
xdotool windowactivate "$win"
calls_become Inhibit 2 || fail "the resumed session did not hold off the screen saver"
sleep 1
e2e_iconic "$win" && fail "the window manager did not restore the session"
xdotool mousemove 1150 57 click 1   # the stop button
calls_become UnInhibit 2 || fail "a stop did not let go"

# GNOME's session manager: the idle flag and the session's own window.
stand_in gnome
xdotool mousemove $((gx + 266)) 805 click 1
win="$(e2e_wait_window "Сеанс" 10)" || fail "no second text session"
calls_become Inhibit 3 || fail "the session did not ask GNOME's session manager"
tail -n1 "$work/calls" | grep -q "^Inhibit org.orvanta.Orvanta $((win)) .* flags=8 -> 101$" ||
  fail "GNOME's session manager was asked in another form: $(tail -n1 "$work/calls")"
[ "$(saver_on_over 6)" -eq 0 ] || fail "the screen saver came on over the second session"

# The program's end lets go.
kill -TERM "$pid"
status=0
e2e_wait_exit "$pid" 15 || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
calls_become UnInhibit 3 || fail "the program's end did not let go"
tail -n1 "$work/calls" | grep -q "^UnInhibit 101$" || fail "the end let go of $(tail -n1 "$work/calls")"
sed 's/^/awake: /' "$work/calls"
echo "awake: all passed"

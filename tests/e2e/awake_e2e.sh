#!/usr/bin/env bash
# The screen stays awake while a session is on screen: the X server's screen
# saver, set to four seconds, never comes on under a session, and the
# desktop's idle watch (stand-ins for the freedesktop screen saver, GNOME's
# session manager and the desktop portal on a private bus) is asked to hold
# off while a session is shown, and let go at a minimise, a stop and the
# program's end. The panel asks nothing. The portal is asked only where
# neither of the others is there.
#   awake_e2e.sh <AppDir>
set -euo pipefail
APPDIR="$1"
if [ -z "${ORV_PRIVATE_BUS:-}" ]; then
  exec env ORV_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/lib.sh"
e2e_begin awake pid standin portal wmpid
fail() {
  echo "FAIL: $*" >&2
  [ -f "${work:-}/calls" ] && sed 's/^/calls: /' "$work/calls" >&2
  [ -f "${work:-}/portal" ] && sed 's/^/portal: /' "$work/portal" >&2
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
# The calls logged by the stand-in in use, $log.
calls() { grep -c "^$1 " "$log" 2>/dev/null || true; }
# Waits up to five seconds for the log to hold $2 calls named $1.
calls_become() {
  for _ in $(seq 1 50); do [ "$(calls "$1")" -eq "$2" ] && return 0; sleep 0.1; done
  return 1
}
# stand_in <kind> <log> [<pid variable>]: in place of the one before it.
stand_in() {
  local var="${3:-standin}"
  [ -n "${!var:-}" ] && { kill "${!var}"; wait "${!var}" 2>/dev/null || true; }
  "$HERE/idle_inhibitor.py" "$1" "$2" >"$work/$1.out" 2>"$work/$1.err" &
  printf -v "$var" %s "$!"
  for _ in $(seq 1 50); do grep -q ready "$work/$1.out" && return 0; sleep 0.1; done
  cat "$work/$1.err" >&2
  fail "the $1 stand-in did not start"
}
# The text session from the main panel; its window in $win.
start_session() {
  xdotool mousemove $((gx + 266)) 805 click 1
  win="$(e2e_wait_window "Сеанс" 10)" || fail "no text session $1"
}
start_program() {
  ORVANTA_POWEROFF_DRYRUN="$work/poweroff.log" SDL_AUDIODRIVER=dummy "$app/orvanta" >"$work/log" 2>&1 &
  pid=$!
  e2e_wait_window "Orvanta v2.0 - SP1" 30 >/dev/null || fail "no main panel"
}

cp -r "$APPDIR" "$work/app"
app="$work/app"
printf '[SAFETY]\nAccepted=1\n[OPTIONS]\nLabel2=05\nRadio6=0\nRadio9=1\n[MUSAMBIENT]\nMusamb=0\n' >"$app/Config.ini"
e2e_start_x 1280x1024
xset s 4 4
openbox >/dev/null 2>&1 &
wmpid=$!
log="$work/calls"
touch "$log" "$work/portal"
stand_in freedesktop "$log"
# There all along, and asked only once it is the one left.
stand_in portal "$work/portal" portal

start_program
gx=568
# At the panel the screen may blank: the watch itself sees the saver come on.
on="$(saver_on_over 7)"
echo "awake: the screen saver on in $on of 14 looks at the panel"
[ "$on" -gt 0 ] || fail "the screen saver never came on at the panel: the watch sees nothing"
[ "$(calls Inhibit)" -eq 0 ] || fail "the panel asked to keep the screen awake"

# A text session, left untouched.
start_session ""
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
stand_in gnome "$log"
start_session "with GNOME's session manager"
calls_become Inhibit 3 || fail "the session did not ask GNOME's session manager"
tail -n1 "$work/calls" | grep -q "^Inhibit org.orvanta.Orvanta $((win)) .* flags=8 -> 101$" ||
  fail "GNOME's session manager was asked in another form: $(tail -n1 "$work/calls")"
[ "$(saver_on_over 6)" -eq 0 ] || fail "the screen saver came on over the second session"

# The program's end lets go.
e2e_end_program
calls_become UnInhibit 3 || fail "the program's end did not let go"
tail -n1 "$work/calls" | grep -q "^UnInhibit 101$" || fail "the end let go of $(tail -n1 "$work/calls")"
sed 's/^/awake: /' "$work/calls"

# The desktop portal alone, as a sandbox has it: a request per hold, closed to
# let go, and the session's window named for X.
[ ! -s "$work/portal" ] || fail "the portal was asked while another service was there: $(head -n1 "$work/portal")"
kill "$standin"; wait "$standin" 2>/dev/null || true
standin=""
log="$work/portal"
start_program
sleep 2
[ "$(calls Inhibit)" -eq 0 ] || fail "the panel asked the portal to keep the screen awake"
start_session "with the portal"
calls_become Inhibit 1 || fail "the session did not ask the portal"
grep -q "^Inhibit x11:$(printf %x "$win") Идёт сеанс flags=8 -> 1$" "$log" ||
  fail "the portal was asked in another form: $(head -n1 "$log")"
xdotool key Escape
calls_become UnInhibit 1 || fail "a minimise did not close the portal's request"
xdotool windowactivate "$win"
calls_become Inhibit 2 || fail "the resumed session did not ask the portal again"
xdotool mousemove 1150 57 click 1   # the stop button
calls_become UnInhibit 2 || fail "a stop did not close the portal's request"
start_session "again with the portal"
calls_become Inhibit 3 || fail "the third session did not ask the portal"
e2e_end_program
calls_become UnInhibit 3 || fail "the program's end did not close the portal's request"
for n in 1 2 3; do grep -qx "UnInhibit $n" "$log" || fail "the portal's request $n was not the one closed"; done
sed 's/^/awake: portal: /' "$log"
echo "awake: all passed"

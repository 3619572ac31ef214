#!/usr/bin/env bash
# Two copies of the program on one Config.ini, a different panel moved in
# each, and the file edited by hand while both run: after both have ended, the
# file holds both moves and every hand-made line as it was written. Then a
# logout's three ends, the session manager's save, SIGHUP and the X server
# killed, each after two options changed: both are in the file.
#   settings_e2e.sh <AppDir> <xsmp_manager>
set -euo pipefail
APPDIR="$1"
MANAGER="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
SHOTS="${E2E_SHOTS:-$(dirname "$APPDIR")/e2e-shots}"
mkdir -p "$SHOTS"
source "$HERE/lib.sh"
fail() { echo "FAIL: $*" >&2; e2e_shot "$SHOTS/settings-failed.png" 2>/dev/null || true; exit 1; }

work="$(mktemp -d)"
cleanup() {
  for p in ${first:-} ${second:-} ${third:-} ${manager:-}; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  e2e_stop_x
  rm -rf "$work"
}
trap cleanup EXIT

cp -r "$APPDIR" "$work/app"
app="$work/app"
ini="$app/Config.ini"
printf '[MUSAMBIENT]\r\nMusamb=0\r\n' >"$ini"
e2e_start_x 1280x1024

# The main panel of the copy with this process id, once it is on screen.
panel_of() {
  local w
  for _ in $(seq 1 300); do
    w="$(xdotool search --all --onlyvisible --pid "$1" --name '^Orvanta v2\.0 - SP1$' 2>/dev/null | head -n1 || true)"
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

SDL_AUDIODRIVER=dummy "$app/orvanta" -debugmode >"$work/first.log" 2>&1 &
first=$!
SDL_AUDIODRIVER=dummy "$app/orvanta" -debugmode >"$work/second.log" 2>&1 &
second=$!
gen1="$(panel_of "$first")" || fail "the first copy showed no main panel"
gen2="$(panel_of "$second")" || fail "the second copy showed no main panel"
sleep 3  # the intro's fades

# Dragged by their faces, as a user moves them: the main panel on top goes to
# the right; the other copy's, then uncovered, shows its switchboard, which
# goes to the bottom.
drag() { xdotool mousemove "$1" "$2" mousedown 1 mousemove $(($1 + 40)) $(($2 + 10)) mousemove "$3" "$4" mouseup 1; sleep 0.5; }
drag 700 40 972 100   # the top copy's main panel, from its name plate
top_panel=""
for w in "$gen1" "$gen2"; do [ "$(e2e_geometry "$w")" = "840,60 430x839" ] && top_panel="$w"; done
[ -n "$top_panel" ] || fail "no main panel went to 840,60: $(e2e_geometry "$gen1") $(e2e_geometry "$gen2")"
mover="$first" other="$second"
[ "$top_panel" = "$gen2" ] && mover="$second" other="$first"
xdotool mousemove $((568 + 221)) 167 click 1   # manual mode on the other copy
sleep 1
man=""
for w in $(xdotool search --all --onlyvisible --pid "$other" --name '.*' 2>/dev/null); do
  [ "$(e2e_geometry "$w")" = "0,0 565x123" ] && man="$w"
done
[ -n "$man" ] || fail "the other copy's manual-mode panel did not show"
drag 280 6 300 886
[ "$(e2e_geometry "$man")" = "20,880 565x123" ] || fail "the manual-mode panel did not go to 20,880: $(e2e_geometry "$man")"
e2e_shot "$SHOTS/settings-two-copies.png"

# Meanwhile, by hand: a comment, a section of the user's own, a key the
# program does not know.
printf '; my notes\r\n[Mine]\r\nkeep = this line  \r\n' >>"$ini"
sed -i 's/^\(\[MUSAMBIENT\]\r\)$/\1\nLegacy=1\r/' "$ini"

for p in "$first" "$second"; do
  kill -TERM "$p"
  status=0
  e2e_wait_exit "$p" 20 || status=$?
  [ "$status" -eq 0 ] || fail "a copy ended with status $status"
done
first="" second=""

text="$(cat "$ini")"
grep -qx 'Gen_X=840.' "$ini" || fail "the main panel's move is lost:"$'\n'"$text"
grep -qx 'Gen_Y=60.' "$ini" || fail "the main panel's move is lost:"$'\n'"$text"
grep -qx 'ManMode_X=20.' "$ini" || fail "the switchboard's move is lost:"$'\n'"$text"
grep -qx 'ManMode_Y=880.' "$ini" || fail "the switchboard's move is lost:"$'\n'"$text"
grep -qx $'Legacy=1\r' "$ini" || fail "a key added by hand is lost:"$'\n'"$text"
printf '; my notes\r\n[Mine]\r\nkeep = this line  \r\n' >"$work/mine"
cmp -s <(grep -A2 -F '; my notes' "$ini") "$work/mine" ||
  fail "the lines added by hand are not kept byte for byte:"$'\n'"$text"
[ "$(grep -c '^Gen_X=' "$ini")" -eq 1 ] || fail "a key written twice:"$'\n'"$text"
echo "settings: both copies' moves and the hand-made lines kept"

# A logout's three ends at once, one copy for each, side by side on one
# display: two options changed in each; the session manager asks the third
# copy to save, which must write them while it runs on; then the first gets
# SIGHUP and the X server is killed under the second.
cp -r "$app" "$work/app-x"
cp -r "$app" "$work/app-sm"
printf '[MUSAMBIENT]\nMusamb=0\n[FORMPOS]\nGen_X=0\n' >"$ini"
printf '[MUSAMBIENT]\nMusamb=0\n[FORMPOS]\nGen_X=440\n' >"$work/app-x/Config.ini"
printf '[MUSAMBIENT]\nMusamb=0\n[FORMPOS]\nGen_X=880\n' >"$work/app-sm/Config.ini"
e2e_stop_x  # the first part's display, which the clean-up would no longer know
e2e_start_x 1320x1024
"$MANAGER" >"$work/sm.out" 2>&1 &
manager=$!
for _ in $(seq 1 50); do grep -q '^SESSION_MANAGER=' "$work/sm.out" && break; sleep 0.1; done
address="$(sed -n 's/^SESSION_MANAGER=//p' "$work/sm.out")"
[ -n "$address" ] || fail "the session manager did not start: $(cat "$work/sm.out")"
SDL_AUDIODRIVER=dummy "$app/orvanta" -debugmode >"$work/hup.log" 2>&1 &
first=$!
SDL_AUDIODRIVER=dummy "$work/app-x/orvanta" -debugmode >"$work/x.log" 2>&1 &
second=$!
SESSION_MANAGER="$address" SDL_AUDIODRIVER=dummy "$work/app-sm/orvanta" -debugmode >"$work/sm.log" 2>&1 &
third=$!
panel_of "$first" >/dev/null || fail "[hup] no main panel"
panel_of "$second" >/dev/null || fail "[x] no main panel"
panel_of "$third" >/dev/null || fail "[sm] no main panel"
grep -q '^registered' "$work/sm.out" || fail "[sm] the program did not register with the session manager"
sleep 5.5  # the intro
for gx in 0 440 880; do
  xdotool mousemove $((gx + 323)) 560 click 1; sleep 0.3   # the interval up: 251
  xdotool mousemove $((gx + 398)) 522 click 1; sleep 0.3   # the shut-down box
done
e2e_shot "$SHOTS/settings-logout.png"
kept() {  # <how> <file> <panel's x>
  local text; text="$(cat "$2")"
  grep -qx 'Label3=251' "$2" || { cat "$work/$1.log"; fail "[$1] the interval is lost:"$'\n'"$text"; }
  grep -qx 'Check5=1' "$2" || fail "[$1] the shut-down box is lost:"$'\n'"$text"
  grep -qx "Gen_X=$3" "$2" || fail "[$1] the other settings are not all written:"$'\n'"$text"
}
kill -USR1 "$manager"
for _ in $(seq 1 50); do grep -q '^saved' "$work/sm.out" && break; sleep 0.1; done
grep -q '^saved 1' "$work/sm.out" || fail "[sm] the save was not done: $(cat "$work/sm.out")"
kept sm "$work/app-sm/Config.ini" 880
kill -0 "$third" 2>/dev/null || fail "[sm] the program ended at the save"
kill -HUP "$first"
status=0
e2e_wait_exit "$first" 20 || status=$?
[ "$status" -eq 0 ] || { cat "$work/hup.log"; fail "[hup] exit status $status"; }
e2e_stop_x
status=0
e2e_wait_exit "$second" 20 || status=$?
e2e_wait_exit "$third" 20 || true
first="" second="" third=""
kept hup "$ini" 0
kept x "$work/app-x/Config.ini" 440
echo "settings: the session manager's save, SIGHUP and the X server killed (exit status $status): both changes kept in each"

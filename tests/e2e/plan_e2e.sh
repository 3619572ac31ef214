#!/usr/bin/env bash
# A session on a plan imported from an SBaGen file, heard through the disk
# driver: 10 Hz, a step down to 4 Hz at 15 s, held, then a slide up to 7 Hz
# that ends the plan, and the session with it, at 40 s. Then the plan panel
# as the user sees it: the import, an edit on the plotter, a built-in.
# Screenshots go to $E2E_SHOTS.
#   plan_e2e.sh <AppDir> <beat_rate>
set -euo pipefail
APPDIR="$1"
RATE="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/lib.sh"
pid=
e2e_begin plan pid

cp -r "$APPDIR" "$work/app"
sbg="$work/app/Plans/e2e.sbg"
mkdir -p "$work/app/Plans"
printf '## Проба\na: 200+10/40\nb: 200+4/40\nc: 200+7/40\nNOW a\n+00:00:15 b\n+00:00:30 == b ->\n+00:00:40 == c\n' >"$sbg"
cp "$sbg" "$work/original.sbg"
printf '[OPTIONS]\nLabel2=27\nPulseType=1\nAmplitude=11\nCheck1=1\nCheck2=1\nCheck3=0\nCheck4=0\nRadio6=0\nRadio9=1\nPlanOn=1\nPlan=%s\n[MUSAMBIENT]\nMusamb=0\n[SAFETY]\nAccepted=1\n' \
  "$sbg" >"$work/app/Config.ini"
e2e_start_x 1280x1024
raw="$work/out.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" "$work/app/orvanta" -debugmode >"$work/log" 2>&1 &
pid=$!
e2e_wait_window "Orvanta v2.0 - SP1" 20 >/dev/null || fail "main panel never appeared"
sleep 5.5
gx=568
: >"$raw"
xdotool mousemove $((gx + 266)) 805 click 1               # start, in automatic mode
started=$SECONDS
sleep 3
e2e_shot "$SHOTS/plan-session.png"
e2e_has_window "1280x1024+0+0" || fail "no session window"
for _ in $(seq 1 70); do
  e2e_has_window "1280x1024+0+0" || break
  sleep 1
done
took=$((SECONDS - started))
e2e_has_window "1280x1024+0+0" && fail "the session outlasted its 40 s plan (${took} s)"
[ "$took" -ge 38 ] && [ "$took" -le 46 ] || fail "the session ended after ${took} s, not with its 40 s plan"

# Each part of the plan, heard. The pulse files come in half-hertz steps, and
# a file plays to its end (2 s) before the next follows the rate.
check() {
  local from="$1" to="$2" lo="$3" hi="$4" what="$5" got
  read -r _ _ got _ < <("$RATE" "$raw" "$from" "$to")
  echo "$what ($from-$to s): $got Hz"
  awk -v r="$got" -v lo="$lo" -v hi="$hi" 'BEGIN{exit !(r >= lo && r <= hi)}' || fail "$what: $got Hz, not $lo to $hi"
}
check 1 13 9.5 10.5 "held at 10 Hz"
check 18 29 3.5 4.5 "stepped to 4 Hz"
check 36.5 39.5 5.5 7.5 "sliding to 7 Hz"
echo "ok [session on a plan]"

# The panel: the import as chosen, then an edit, then a built-in.
xdotool mousemove $((gx + 221)) 167 click 1; sleep 0.6    # manual mode
xdotool mousemove 32 86 click 1; sleep 0.6                # reset: the panels laid out, the plan off
xdotool mousemove 527 77 click 1; sleep 0.8               # the plan panel's tumbler
px=998 py=126
e2e_has_window "282x246+$px+$py" || fail "no plan panel at its place"
xdotool mousemove 1200 1000; sleep 0.3
e2e_shot "$work/panel.png"
convert "$work/panel.png" -crop "282x246+$px+$py" +repage "$SHOTS/plan-imported.png"
# The point at 30 s, 4 Hz (a two-minute axis) dragged up.
x=$((px + 14 + 30 + 214 * 30 / 120)) y=$((py + 14 + 20 + 90 - 90 * 4 / 15))
xdotool mousemove "$x" "$y" mousedown 1; sleep 0.2
xdotool mousemove "$x" $((y - 30)); sleep 0.2
xdotool mousemove "$x" $((y - 36)) mouseup 1; sleep 0.4
xdotool mousemove 1200 1000; sleep 0.3
e2e_shot "$work/edited.png"
convert "$work/edited.png" -crop "282x246+$px+$py" +repage "$SHOTS/plan-edited.png"
e2e_differ "$SHOTS/plan-imported.png" "$SHOTS/plan-edited.png" 200 || fail "the drag changed nothing on the plotter"
xdotool mousemove $((px + 64 + 25)) $((py + 170 + 22)) click 1; sleep 0.5   # ▶: on to the first built-in
xdotool mousemove 1200 1000; sleep 0.3
e2e_shot "$work/builtin.png"
convert "$work/builtin.png" -crop "282x246+$px+$py" +repage "$SHOTS/plan-builtin.png"
kill -TERM "$pid"
status=0
e2e_wait_exit "$pid" 15 || status=$?
pid=
[ "$status" -eq 0 ] || { cat "$work/log"; fail "exit status $status"; }
cmp -s "$sbg" "$work/original.sbg" || fail "the imported file was written"
grep -qx "PlanOn=0" "$work/app/Config.ini" || fail "the reset left the plan on"
grep -qx "Plan=Дрейф ко сну" "$work/app/Config.ini" || fail "the built-in chosen last was not kept"
grep -q "^Plan_X=$px" "$work/app/Config.ini" || fail "the panel's place was not kept"
echo "ok [plan panel]"

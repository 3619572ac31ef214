#!/usr/bin/env bash
# The drift heard: an automatic sleep session of one minute with the lamps
# off and the pulses on, recorded by the disk driver. The beats must slow
# from 7 Hz as the drift's rule says, as they do with the lamps shown.
#   drift_e2e.sh <AppDir> <beat_rate>
set -euo pipefail
APPDIR="$1"
RATE="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/lib.sh"
pid=
e2e_begin drift pid

cp -r "$APPDIR" "$work/app"
printf '[OPTIONS]\nLabel2=01\nPulseType=1\nAmplitude=11\nCheck1=1\nCheck2=0\nCheck3=0\nCheck4=0\nRadio6=0\nRadio9=1\n[MUSAMBIENT]\nMusamb=0\n[SAFETY]\nAccepted=1\n' \
  >"$work/app/Config.ini"
e2e_start_x 1280x1024
raw="$work/out.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" "$work/app/orvanta" -debugmode >"$work/log" 2>&1 &
pid=$!
e2e_wait_window "Orvanta v2.0 - SP1" 20 >/dev/null || fail "main panel never appeared"
sleep 5.5
gx=568
xdotool mousemove $((gx + 392)) 109 click 1; sleep 0.3    # towards sleep
: >"$raw"  # what came before the session is not judged
xdotool mousemove $((gx + 266)) 805 click 1               # start
sleep 42
e2e_shot "$SHOTS/drift-sound-only.png"
kill -TERM "$pid"
e2e_wait_exit "$pid" 15 || true
pid=

# The rule, tick by tick: every half beat the rate falls by 1375 / length.
expect() {
  awk -v at="$1" 'BEGIN{t=0; f=7; while (t < at && f > 0.5) { t += int(500 / f + 0.5) / 1000; f -= 1375 / 60000 } print f}'
}
read -r _ _ early n1 < <("$RATE" "$raw" 1 4)
read -r _ _ late n2 < <("$RATE" "$raw" 34 39)
echo "beats at 1-4 s: $early Hz ($n1); at 34-39 s: $late Hz ($n2)"
# A pulse file plays to its end (2 s) before the next follows the rate, and
# the files come in half-hertz steps.
lo="$(expect 39)"; hi="$(expect 32)"
awk -v r="$early" 'BEGIN{exit !(r > 5.5 && r < 7.3)}' || fail "the session began at $early Hz, not near 7"
awk -v r="$late" -v lo="$lo" -v hi="$hi" 'BEGIN{exit !(r >= lo - 0.5 && r <= hi + 0.5)}' ||
  fail "at 34-39 s the beats were at $late Hz; the drift's rule gives $hi to $lo Hz"
echo "ok [drift without lamps]"

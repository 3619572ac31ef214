#!/usr/bin/env bash
# The lamps flash on the beats heard: a manual-mode text session at 14.5 Hz
# with lamps and click pulses, on a private PulseAudio server under Xvfb,
# started from the main panel as a user does. The probe records the sink's
# monitor and watches the left lamp from outside the program; the lamps must
# flash at the beats' rate and keep one delay after them, not slip through
# them. Screenshots go to $E2E_SHOTS.
#   phase_e2e.sh <AppDir> <phase_probe> [plain|sanitized]
set -euo pipefail
APPDIR="$1"
PROBE="$2"
BUILD="${3:-plain}"
HERE="$(cd "$(dirname "$0")" && pwd)"
SHOTS="${E2E_SHOTS:-$(dirname "$APPDIR")/e2e-shots}"
WATCH_SECONDS=35
mkdir -p "$SHOTS"
source "$HERE/lib.sh"
source "$HERE/pulse_lib.sh"
fail() { echo "FAIL: $*" >&2; e2e_shot "$SHOTS/phase-failed.png" 2>/dev/null || true; exit 1; }

# Bounds. A lamp shown at the first refresh after its beat lies within one
# 16.7 ms refresh of it, so its delays spread over about 15 ms (p5-p95), and
# about 20 ms on a machine busy building; the bound leaves 15 ms more. A lamp
# on its own timer slips through the whole beat period (69 ms): about 62 ms.
# Under the sanitizers every frame costs several times more, so the spread may
# be wider and more lamp-ons may be lost to a late frame; the bounds there
# still fail a lamp that slips. The lamps' rate counts a lost lamp-on as the
# cycle it was, so a lamp that slips is told from one that misses a flash:
# 0.5 % off the beat slips by 300 ms a minute, a lamp on the beat not at all.
if [ "$BUILD" = sanitized ]; then
  MAX_SPREAD=45 MAX_LOST=0.05
else
  MAX_SPREAD=35 MAX_LOST=0.02
fi
MAX_RATE_ERROR=0.005 MAX_SLOPE=60

work="$(mktemp -d)"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  e2e_stop_x
  pulse_stop
  rm -rf "$work"
}
trap cleanup EXIT

pulse_start "$work/pulse"
e2e_start_x 1280x1024
cp -r "$APPDIR" "$work/app"
# Manual mode is not stored: it is chosen on the panel below.
cat >"$work/app/Config.ini" <<'EOF'
[OPTIONS]
Frequency=29
PulseType=1
Check1=1
Check2=1
Check3=0
Check4=0
Check5=0
Radio6=0
Radio7=0
Radio8=0
Radio9=1
Label2=03
[MUSAMBIENT]
Musamb=0
[SAFETY]
Accepted=1
EOF

ORVANTA_POWEROFF_DRYRUN="$work/poweroff" env -u SDL_AUDIODRIVER "$work/app/orvanta" >"$work/log" 2>&1 &
pid=$!
e2e_wait_window "Orvanta v2.0 - SP1" 60 >/dev/null || { cat "$work/log"; fail "main panel never appeared"; }
sleep 5.5  # the intro's fades
gx=568
xdotool mousemove $((gx + 221)) 167 click 1; sleep 0.5   # manual mode
xdotool mousemove $((gx + 266)) 805 click 1              # start
for _ in $(seq 1 100); do
  e2e_has_window "1280x1024+0+0" && break
  sleep 0.2
done
e2e_has_window "1280x1024+0+0" || fail "the session never went full screen"
sleep 2
PULSE_SINK="$PULSE_SINK" QT_QPA_PLATFORM=xcb "$PROBE" "$WATCH_SECONDS" "$work/app" left >"$work/probe.txt" 2>"$work/probe.err" ||
  { cat "$work/probe.txt" "$work/probe.err"; fail "the probe saw no beats or no flashing lamp"; }
e2e_shot "$SHOTS/phase-session.png"
region="$(sed -n 's/^region=//p' "$work/probe.txt")"
IFS=, read -r rx ry rw rh <<<"$region"
convert "$SHOTS/phase-session.png" -fill none -stroke red \
  -draw "rectangle $((rx - 1)),$((ry - 1)) $((rx + rw)),$((ry + rh))" "$SHOTS/phase-region.png"
cat "$work/probe.txt"

get() { sed -n "s/^$1=//p" "$work/probe.txt"; }
# Every check is made, so a failure shows all that is wrong at once.
failures=()
check() {  # check <what is wrong> <awk condition on v> <v>
  awk -v v="$3" "BEGIN{exit !($2)}" || failures+=("$1 ($3)")
}
check "too few beats heard" "v >= 0.9 * $WATCH_SECONDS * 14.5" "$(get beats)"
check "too few lamp-ons paired with a beat" "v >= 0.9 * $(get beats)" "$(get paired)"
check "too many lamp-ons lost" "v <= $MAX_LOST * $(get beats)" "$(get lamp_ons_lost)"
check "the lamps do not flash at the beats' rate (lamp/beat)" \
  "v >= 1 - $MAX_RATE_ERROR && v <= 1 + $MAX_RATE_ERROR" "$(get rate_ratio)"
check "the lamps slip against the beats (ms a minute)" "v >= -$MAX_SLOPE && v <= $MAX_SLOPE" \
  "$(get delay_slope_ms_per_min)"
check "the delay from beat to lamp-on spreads wider than $MAX_SPREAD ms (p5-p95)" "v <= $MAX_SPREAD" \
  "$(get delay_spread_p5_p95_ms)"
[ ${#failures[@]} -eq 0 ] || fail "$(printf '%s; ' "${failures[@]}")"

kill -TERM "$pid"
status=0
e2e_wait_exit "$pid" 15 || status=$?
pid=
[ "$status" -eq 0 ] || { cat "$work/log"; fail "exit status $status"; }
[ ! -e "$work/poweroff" ] || fail "power-off asked for"
echo "ok [phase: delay median $(get delay_median_ms) ms, spread $(get delay_spread_p5_p95_ms) ms, lamp/beat $(get rate_ratio)]"

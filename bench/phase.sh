#!/usr/bin/env bash
# Whether the lamps flash on the beats heard, over whole sessions: on a private
# PulseAudio server under Xvfb, text sessions with lamps and click pulses at
# 1.5, 7.5 and 14.5 Hz in manual mode, one in automatic mode drifting up
# from 7 Hz and one on a plan (down from 10 Hz, held, up to 12), each watched from outside the program by the phase probe. Prints
# the delay from each beat to its lamp-on and the lamps' rate against the
# beats', each beside its goal.
#   bench/phase.sh [build dir] [minutes]     (10 minutes a session by default)
set -euo pipefail
BUILD="$(cd "${1:-$(dirname "$0")/../build}" && pwd)"
MINUTES="${2:-10}"
PROBE="$BUILD/tests/phase_probe"
APPDIR="$BUILD/AppDir"
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/../tests/e2e/lib.sh"
source "$HERE/../tests/e2e/pulse_lib.sh"
[ -x "$PROBE" ] || { echo "no $PROBE: build with the tests on"; exit 1; }

work="$(mktemp -d)"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  e2e_stop_x 2>/dev/null || true
  pulse_stop
  rm -rf "$work"
}
trap cleanup EXIT
pulse_start "$work/pulse"
e2e_start_x 1280x1024
gx=568

# session <title> <Frequency> <manual|drift|plan>
session() {
  local title="$1" frequency="$2" mode="$3" length="$MINUTES"
  # A manual session outlasts the watch; the drifting one is watched to its end.
  [ "$mode" = manual ] && length=$((MINUTES + 1))
  rm -rf "$work/app"
  cp -r "$APPDIR" "$work/app"
  printf '[OPTIONS]\nFrequency=%s\nPulseType=1\nCheck1=1\nCheck2=1\nCheck3=0\nCheck4=0\nCheck5=0\n' "$frequency" \
    >"$work/app/Config.ini"
  printf 'Radio6=0\nRadio7=0\nRadio8=0\nRadio9=1\nLabel2=%02d\n' "$length" >>"$work/app/Config.ini"
  if [ "$mode" = plan ]; then
    local third=$((MINUTES * 20))
    printf '0:00 10\n%d:%02d 4\n%d:%02d 4\n%d:00 12\n' $((third / 60)) $((third % 60)) $((2 * third / 60)) \
      $((2 * third % 60)) "$MINUTES" >"$work/app/phase.plan"
    printf 'PlanOn=1\nPlan=%s\n' "$work/app/phase.plan" >>"$work/app/Config.ini"
  fi
  printf '[MUSAMBIENT]\nMusamb=0\n[SAFETY]\nAccepted=1\n' >>"$work/app/Config.ini"
  ORVANTA_POWEROFF_DRYRUN="$work/poweroff" env -u SDL_AUDIODRIVER "$work/app/orvanta" >"$work/log" 2>&1 &
  pid=$!
  e2e_wait_window "Orvanta v2.0 - SP1" 60 >/dev/null || { cat "$work/log"; echo "main panel never appeared"; exit 1; }
  sleep 5.5  # the intro's fades
  if [ "$mode" = manual ]; then
    xdotool mousemove $((gx + 221)) 167 click 1   # manual mode
  elif [ "$mode" = drift ]; then
    xdotool mousemove $((gx + 392)) 134 click 1   # automatic mode, wakefulness: the rate rises
  fi
  sleep 0.5
  xdotool mousemove $((gx + 266)) 805 click 1     # start
  local started=$SECONDS
  for _ in $(seq 1 100); do
    e2e_has_window "1280x1024+0+0" && break
    sleep 0.2
  done
  sleep 2
  # Watched until a second before the drifting session ends.
  local watch=$((MINUTES * 60 - (SECONDS - started) - 1))
  echo "== $title: $((watch / 60)) min $((watch % 60)) s watched =="
  if ! PULSE_SINK="$PULSE_SINK" QT_QPA_PLATFORM=xcb "$PROBE" "$watch" "$work/app" left >"$work/probe.txt" 2>"$work/probe.err"; then
    cat "$work/probe.err"
  fi
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
  report
}

report() {
  local f="$work/probe.txt"
  get() { sed -n "s/^$1=//p" "$f"; }
  [ -n "$(get delay_median_ms)" ] || { echo "  no figures"; return; }
  awk -v beats="$(get beats)" -v brate="$(get beat_rate_hz)" -v lamps="$(get lamp_ons)" -v lrate="$(get lamp_rate_hz)" \
      -v ratio="$(get rate_ratio)" -v counts="$(get count_ratio)" -v unpaired="$(get unpaired_beats)" \
      -v lost="$(get lamp_ons_lost)" \
      -v doubled="$(get doubled_beats)" -v median="$(get delay_median_ms)" -v p90="$(get delay_p90_abs_ms)" \
      -v max="$(get delay_max_abs_ms)" -v spread="$(get delay_spread_p5_p95_ms)" \
      -v whole="$(get delay_spread_min_max_ms)" -v slope="$(get delay_slope_ms_per_min)" \
      -v jitter="$(get delay_residual_p5_p95_ms)" -v tenths="$(get delay_by_tenth_ms)" \
      -v odd="$(get beat_intervals_odd)" -v dating="$(get dating_jitter_p5_p95_ms)" \
      -v bracket="$(get edge_bracket_median_ms)" 'BEGIN {
    printf "  beats heard %d (%.3f Hz on average; %d gaps between them fit no pulse file); lamp-ons seen %d (%.3f Hz)\n", beats, brate, odd, lamps, lrate
    printf "  lamp-ons per beat over the run: %.4f   (goal 1)\n", counts
    printf "  lamp rate / beat rate, first to last, a lost lamp-on counted as its cycle: %.4f   (goal 1)\n", ratio
    printf "  lamp-ons lost %d; beats without a lamp-on %d, with two %d   (goal 0, 0, 0)\n", lost, unpaired, doubled
    printf "  delay beat to lamp-on: median %.1f ms   (goal 0 to 16.7)\n", median
    printf "  |delay|: 90th percentile %.1f ms, max %.1f ms\n", p90, max
    printf "  spread of the delay: p5-p95 %.1f ms   (goal <= 16.7); min-max %.1f ms\n", spread, whole
    printf "  delay moves by %.1f ms a minute   (goal 0); jitter about that line p5-p95 %.1f ms\n", slope, jitter
    printf "  median delay by tenth of the run, ms: %s\n", tenths
    printf "  probe: beats dated within %.1f ms (p5-p95 of single reads), lamp-ons within %.1f ms (grab to grab)\n", dating, bracket
  }'
}

session "manual 1.5 Hz" 3 manual
session "manual 7.5 Hz" 15 manual
session "manual 14.5 Hz" 29 manual
session "automatic, rising from 7 Hz, a ${MINUTES}-minute session" 14 drift
session "on a plan, 10 Hz down to 4 and up to 12, a ${MINUTES}-minute session" 14 plan

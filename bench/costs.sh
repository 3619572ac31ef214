#!/usr/bin/env bash
# What the program costs the machine with real sound: a private PulseAudio
# server on a null sink, Xvfb, and the CPU of the program (all its threads),
# the sound server and the X server, each beside its goal, in % of one core.
#   bench/costs.sh [build dir] [seconds]
set -euo pipefail
BUILD="$(cd "${1:-$(dirname "$0")/../build}" && pwd)"
SECONDS_EACH="${2:-20}"
BIN="$BUILD/bench/session_bench"
APPDIR="$BUILD/AppDir"
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/../tests/e2e/lib.sh"
source "$HERE/../tests/e2e/pulse_lib.sh"

work="$(mktemp -d)"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  e2e_stop_x 2>/dev/null || true
  pulse_stop
  rm -rf "$work"
}
trap cleanup EXIT
pulse_start "$work/pulse"
unset SDL_AUDIODRIVER
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
pct() { awk -v a="$1" -v b="$2" -v s="$3" -v hz="$(getconf CLK_TCK)" 'BEGIN{printf "%.2f", (b - a) * 100 / hz / s}'; }

echo "== at rest at the main panel (intro over, nothing playing), ${SECONDS_EACH} s =="
e2e_start_x 1280x1024
cp -r "$APPDIR" "$work/app"
rm -f "$work/app/Config.ini"
"$work/app/orvanta" >"$work/log" 2>&1 &
pid=$!
e2e_wait_window "Orvanta v2.0 - SP1" 30 >/dev/null || { cat "$work/log"; echo "main panel never appeared"; exit 1; }
pulse_wait_no_streams 60 || { echo "a stream stayed open after the welcome music"; exit 1; }
sleep 2
p0=$(ticks "$pid"); s0=$(ticks "$PULSE_PID"); x0=$(ticks "$E2E_XPID")
sleep "$SECONDS_EACH"
p1=$(ticks "$pid"); s1=$(ticks "$PULSE_PID"); x1=$(ticks "$E2E_XPID")
echo "  program: $(pct "$p0" "$p1" "$SECONDS_EACH")%   (goal <= 0.5)"
echo "  sound server: $(pct "$s0" "$s1" "$SECONDS_EACH")%   (goal <= 0.3)"
echo "  X server: $(pct "$x0" "$x1" "$SECONDS_EACH")%"
echo "  streams open: $(pactl list short sink-inputs | wc -l)"
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=

echo "== first sound after rest =="
"$BIN" clicklatency 5

echo "== a volume change while a long file plays (its stream queues a second) =="
PULSE_SINK="$PULSE_SINK" "$BIN" volume 3

echo "== the pulse chain as the server played it (every seam gapless) =="
parec -d "$PULSE_SINK.monitor" --format=float32le --rate=44100 --channels=2 --latency-msec=20 >"$work/chain.raw" &
rec=$!
ORV_BENCH_RAW="$work/chain.raw" "$BIN" pulse 30 >/dev/null
sleep 0.5; kill "$rec"; wait "$rec" 2>/dev/null || true
"$BIN" beats "$work/chain.raw"

export ORV_BENCH_PIDS="sound server=$PULSE_PID,X server=$E2E_XPID"
echo "== text session, default options (goal: all three together <= 3) =="
"$BIN" cpu "$SECONDS_EACH"
echo "== text session on a plan (goal: within the default session's figures) =="
"$BIN" cpuplan "$SECONDS_EACH"
e2e_stop_x

first=
for screen in 1280x1024 1920x1080 3840x2160; do
  echo "== pendulum at $screen (goal: program <= 5, X server <= 5; larger screens at most 2x; cache <= 120 MB) =="
  e2e_start_x "$screen"
  export ORV_BENCH_PIDS="X server=$E2E_XPID"
  "$BIN" pendulumcpu "$SECONDS_EACH" | tee "$work/pendulum.log"
  cpu="$(sed -n 's/^cpu: \([0-9.]*\)%.*/\1/p' "$work/pendulum.log")"
  if [ -z "$first" ]; then
    first="$cpu"
  else
    awk -v a="$cpu" -v b="$first" 'BEGIN{if (b > 0) printf "  %.2fx the 1280x1024 figure (goal <= 2)\n", a / b}'
  fi
  "$BIN" pendulum | grep -E "^pendulum|cache|redrawn"
  e2e_stop_x
done

#!/usr/bin/env bash
# The program on a real sound server (a private PulseAudio, or PipeWire with
# ORV_SOUND_SERVER=pipewire, on a null sink):
# the welcome music is heard, at rest the program holds no stream open there,
# and a click after rest is heard again. Screenshots go to $E2E_SHOTS.
# With the session benchmark given, a text session whose pulse rate steps
# every few seconds is recorded too: every beat keeps its place across the
# files' seams, as the server played them. And a volume change while a long
# file plays is heard at once, not after what the stream had queued.
#   pulse_e2e.sh <AppDir> [session_bench]
set -euo pipefail
APPDIR="$1"
BENCH="${2:-}"
HERE="$(cd "$(dirname "$0")" && pwd)"
SHOTS="${E2E_SHOTS:-$(dirname "$APPDIR")/e2e-shots}"
mkdir -p "$SHOTS"
source "$HERE/lib.sh"
source "$HERE/pulse_lib.sh"
fail() { echo "FAIL: $*" >&2; e2e_shot "$SHOTS/pulse-failed.png" 2>/dev/null || true; exit 1; }

work="$(mktemp -d)"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  [ -n "${recpid:-}" ] && kill "$recpid" 2>/dev/null || true
  e2e_stop_x
  pulse_stop
  rm -rf "$work"
}
trap cleanup EXIT

# Peak of the left channel of a float32 stereo recording.
peak() { sox -t f32 -r 44100 -c 2 "$1" -n remix 1 stat 2>&1 | awk '/Maximum amplitude/{print $3}'; }
# Records from the moment sound comes through: a suspended sink's monitor
# gives nothing for a second or more after the recorder connects.
record() {
  parec -d "$PULSE_SINK.monitor" --format=float32le --rate=44100 --channels=2 --latency-msec=20 >"$1" &
  recpid=$!
  for _ in $(seq 1 100); do
    [ "$(stat -c %s "$1")" -ge 17640 ] && return 0  # 50 ms
    sleep 0.05
  done
  fail "the recorder got no sound from the server"
}
stop_recording() { kill "$recpid" 2>/dev/null || true; wait "$recpid" 2>/dev/null || true; recpid=; }

pulse_start "$work/pulse"
e2e_start_x 1280x1024
cp -r "$APPDIR" "$work/app"
rm -f "$work/app/Config.ini"

record "$work/welcome.raw"
env -u SDL_AUDIODRIVER "$work/app/orvanta" >"$work/log" 2>&1 &
pid=$!
e2e_wait_window "Orvanta v2.0 - SP1" 30 >/dev/null || { cat "$work/log"; fail "main panel never appeared"; }
sleep 2
stop_recording
awk -v p="$(peak "$work/welcome.raw")" 'BEGIN{exit !(p > 0.05)}' || fail "the welcome music was not heard on the server"

# Once the music is over, nothing of ours stays open on the server.
pulse_wait_no_streams 60 || { pactl list sink-inputs; fail "a stream stayed open after the music ended"; }
sleep 3
[ "$(pulse_streams)" -eq 0 ] || fail "a stream opened at rest"

# A click after rest: the manual-mode radio of the main panel.
record "$work/click.raw"
sleep 0.5
xdotool mousemove $((568 + 221)) 167 click 1
# How soon it is heard is the cost benchmark's figure; here, that it is.
sleep 2
stop_recording
# The null sink's monitor loses the start of a new stream (the server mixes it
# in by rewinding), and with it the click's loudest part: paplay's clicks
# lose the same. Silence there is exactly zero, so any sound is the click.
awk -v p="$(peak "$work/click.raw")" 'BEGIN{exit !(p > 0.002)}' || {
  cat "$work/log"; pactl list short sink-inputs; tail -n 20 "$work/pulse/server.log"
  fail "the click after rest was not heard"
}
pulse_wait_no_streams 10 || fail "the click's stream stayed open"
e2e_shot "$SHOTS/pulse-main.png"

kill -TERM "$pid"
status=0
e2e_wait_exit "$pid" 15 || status=$?
pid=
[ "$status" -eq 0 ] || { cat "$work/log"; fail "exit status $status"; }
echo "ok [pulse]"

if [ -n "$BENCH" ]; then
  record "$work/chain.raw"
  ORV_BENCH_RAW="$work/chain.raw" env -u SDL_AUDIODRIVER "$BENCH" pulse 20 >"$work/bench.log" 2>&1
  sleep 0.5
  stop_recording
  "$BENCH" beats "$work/chain.raw" | tee "$work/beats.log"
  grep -q "sound driver pulseaudio" "$work/bench.log" || fail "the session did not play on the server"
  beats="$(sed -n 's/.*: \([0-9]*\) beats,.*/\1/p' "$work/beats.log")"
  worst="$(awk '/beat-interval error/{print $NF}' "$work/beats.log")"
  [ "${beats:-0}" -ge 30 ] || fail "only ${beats:-0} beats heard"
  # A beat late or early by a millisecond is a seam that did not hold.
  awk -v w="$worst" 'BEGIN{exit !(w < 1)}' || fail "a beat moved by $worst ms at a seam"
  echo "ok [pulse chain]"

  PULSE_SINK="$PULSE_SINK" env -u SDL_AUDIODRIVER "$BENCH" volume 3 | tee "$work/volume.log"
  median="$(sed -n 's/.*mix \([0-9.]*\) ms after.*/\1/p' "$work/volume.log")"
  [ -n "$median" ] || fail "the volume change was not heard"
  grep -q "median of 6 of 6" "$work/volume.log" || fail "a volume change was not heard"
  # The stream queues most of a second; unless that is mixed again, a change
  # waits for it.
  awk -v m="$median" 'BEGIN{exit !(m < 100)}' || fail "a volume change was heard only $median ms later"
  echo "ok [pulse volume]"
fi

# A private PulseAudio server on a null sink, for runs that need a real sound
# server: nothing of the user's is touched, and its monitor can be recorded.

# pulse_start <dir>: sets PULSE_SERVER, PULSE_PID and PULSE_SINK.
pulse_start() {
  local dir="$1"
  mkdir -p "$dir/runtime" "$dir/state"
  chmod 700 "$dir/runtime"
  PULSE_SINK=orvanta_null
  # A server of our own, not the user's: no autospawn, no modules from their files.
  HOME="$dir/state" XDG_RUNTIME_DIR="$dir/runtime" PULSE_RUNTIME_PATH="$dir/runtime" \
    pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
      --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
      --load="module-null-sink sink_name=$PULSE_SINK rate=44100" \
      --load="module-suspend-on-idle" \
      >"$dir/server.log" 2>&1 &
  PULSE_PID=$!
  export PULSE_SERVER="unix:$dir/native"
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && return 0
    kill -0 "$PULSE_PID" 2>/dev/null || break
    sleep 0.1
  done
  cat "$dir/server.log" >&2
  echo "pulseaudio did not start" >&2
  return 1
}

pulse_stop() {
  [ -n "${PULSE_PID:-}" ] || return 0
  kill "$PULSE_PID" 2>/dev/null || true
  wait "$PULSE_PID" 2>/dev/null || true
  PULSE_PID=
}

pulse_streams() { pactl list short sink-inputs | wc -l; }

# Waits until no stream is open on the server.
pulse_wait_no_streams() {
  local seconds="$1"
  for _ in $(seq 1 $((seconds * 10))); do
    [ "$(pulse_streams)" -eq 0 ] && return 0
    sleep 0.1
  done
  return 1
}

# A private sound server on a null sink, for runs that need a real one:
# nothing of the user's is touched, and its monitor can be recorded.
# PulseAudio, or with ORV_SOUND_SERVER=pipewire PipeWire with its session
# manager and its PulseAudio server, which is what the program talks to there.

# pulse_start <dir>: sets PULSE_SERVER, PULSE_SINK, PULSE_PIDS (every daemon's) and
# PULSE_PID (the server's).
pulse_start() {
  local dir="$1"
  mkdir -p "$dir/runtime" "$dir/state"
  chmod 700 "$dir/runtime"
  PULSE_SINK=orvanta_null
  if [ "${ORV_SOUND_SERVER:-pulseaudio}" = pipewire ]; then
    pipewire_start "$dir"
    return
  fi
  # A server of our own, not the user's: no autospawn, no modules from their files.
  HOME="$dir/state" XDG_RUNTIME_DIR="$dir/runtime" PULSE_RUNTIME_PATH="$dir/runtime" \
    pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
      --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
      --load="module-null-sink sink_name=$PULSE_SINK rate=44100" \
      --load="module-suspend-on-idle" \
      >"$dir/server.log" 2>&1 &
  PULSE_PIDS=$!
  PULSE_PID=$!
  export PULSE_SERVER="unix:$dir/native"
  for _ in $(seq 1 100); do
    pactl info >/dev/null 2>&1 && return 0
    kill -0 "$PULSE_PIDS" 2>/dev/null || break
    sleep 0.1
  done
  cat "$dir/server.log" >&2
  echo "pulseaudio did not start" >&2
  return 1
}

# The three daemons from their binaries, on a runtime folder, settings and a
# session bus of their own (the session manager quits without one): no user
# unit, nothing of the user's session.
pipewire_start() {
  local dir="$1" name
  local -a env=(HOME="$dir/state" XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/state/config"
                XDG_STATE_HOME="$dir/state/state" PIPEWIRE_RUNTIME_DIR="$dir/runtime"
                DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus")
  dbus-daemon --session --nofork --address="unix:path=$dir/bus" >"$dir/bus.log" 2>&1 &
  PULSE_PIDS="$!"
  for _ in $(seq 1 50); do [ -S "$dir/bus" ] && break; sleep 0.1; done
  for name in pipewire wireplumber pipewire-pulse; do
    env "${env[@]}" "$name" >"$dir/$name.log" 2>&1 &
    PULSE_PIDS="$PULSE_PIDS $!"
    [ "$name" = pipewire-pulse ] && PULSE_PID=$!
    [ "$name" = pipewire ] && for _ in $(seq 1 50); do [ -S "$dir/runtime/pipewire-0" ] && break; sleep 0.1; done
  done
  export PULSE_SERVER="unix:$dir/runtime/pulse/native"
  for _ in $(seq 1 100); do
    if pactl info >/dev/null 2>&1; then
      pactl load-module module-null-sink sink_name="$PULSE_SINK" rate=44100 >/dev/null || break
      # The session manager makes the only sink the default one.
      for _ in $(seq 1 50); do
        [ "$(pactl get-default-sink 2>/dev/null)" = "$PULSE_SINK" ] && return 0
        sleep 0.1
      done
      break
    fi
    sleep 0.1
  done
  cat "$dir"/pipewire*.log "$dir/wireplumber.log" >&2
  echo "pipewire did not start" >&2
  return 1
}

pulse_stop() {
  [ -n "${PULSE_PIDS:-}" ] || return 0
  local p
  for p in $PULSE_PIDS; do kill "$p" 2>/dev/null || true; done
  for p in $PULSE_PIDS; do wait "$p" 2>/dev/null || true; done
  PULSE_PIDS=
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

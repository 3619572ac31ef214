# Helpers for the end-to-end runs: an Xvfb display, window lookup, screenshots,
# and checks of what the program wrote.

# With no session bus, libdbus starts one by forking the program from its tray
# code; under the sanitizers that child can deadlock on an allocator lock that a
# decoding thread held at the fork. A bus address that refuses at once keeps
# every run alike. Runs that want a bus bring their own.
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/orvanta-test-bus

# e2e_start_x <width>x<height>[x<depth>]: 24 bits deep unless told.
e2e_start_x() {
  local screen="$1" numfile
  [[ "$screen" == *x*x* ]] || screen="${screen}x24"
  numfile="$(mktemp)"
  # Xvfb picks a free display itself and tells us its number; -noreset keeps
  # it from restarting (and refusing clients) when our probe disconnects.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
  E2E_XPID=$!
  for _ in $(seq 1 100); do
    if [ -s "$numfile" ]; then
      export DISPLAY=":$(tr -d '\n' <"$numfile")"
      rm -f "$numfile"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    kill -0 "$E2E_XPID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numfile"
  echo "Xvfb did not start" >&2; return 1
}

# e2e_begin <name> <variable>...: the shots folder ($SHOTS), a work folder
# ($work) and, at exit, the end of the processes whose ids those variables
# hold and of the display. fail() shows the program's log and a shot.
e2e_begin() {
  E2E_NAME="$1"; shift
  E2E_KILL=("$@")
  SHOTS="${E2E_SHOTS:-$(dirname "$APPDIR")/e2e-shots}"
  mkdir -p "$SHOTS"
  work="$(mktemp -d)"
  trap e2e_end EXIT
  fail() {
    echo "FAIL: $*" >&2
    [ -f "${work:-}/log" ] && tail -n 40 "$work/log" >&2
    e2e_shot "$SHOTS/${E2E_NAME}-failed.png" 2>/dev/null || true
    exit 1
  }
}
e2e_end() {
  local name
  for name in "${E2E_KILL[@]}"; do [ -n "${!name:-}" ] && kill -KILL "${!name}" 2>/dev/null || true; done
  e2e_stop_x
  rm -rf "$work"
}

e2e_stop_x() { kill "$E2E_XPID" 2>/dev/null || true; wait "$E2E_XPID" 2>/dev/null || true; }

# Prints the id of the first visible window with this exact title.
e2e_wait_window() {
  local title="$1" seconds="$2" id
  for _ in $(seq 1 $((seconds * 10))); do
    id="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# "x,y wxh" of a window.
e2e_geometry() {
  local info pos size
  info="$(xwininfo -id "$1")"
  pos="$(awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x","y}' <<<"$info")"
  size="$(awk '/Width:/{w=$2} /Height:/{h=$2} END{print w"x"h}' <<<"$info")"
  echo "$pos $size"
}

# Whether a shown window (not the root) has this geometry ("WxH+X+Y").
e2e_has_window() {
  local id info root
  root="$(xwininfo -root | awk '/Window id:/{print $4}')"
  for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    [ "$(printf '0x%x' "$id")" = "$root" ] && continue
    info="$(xwininfo -id "$id" 2>/dev/null)" || continue
    awk -v want="$1" '/Width:/{w=$2} /Height:/{h=$2} /Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
      END{exit !(w "x" h "+" x "+" y == want)}' <<<"$info" && return 0
  done
  return 1
}

e2e_shot() { import -window root "$1"; }

# Whether pictures $1 and $2 differ in more than $3 pixels. compare prints a
# count of a million or more as 1.2e+06, which the shell's -gt cannot read.
e2e_differ() {
  local n; n="$(compare -metric AE "$1" "$2" null: 2>&1 || true)"
  awk -v n="${n%% *}" -v min="$3" 'BEGIN{exit !(n + 0 > min)}'
}

e2e_wait_exit() {
  local pid="$1" seconds="$2"
  for _ in $(seq 1 $((seconds * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; return $?; fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  echo "program did not exit" >&2
  return 124
}

# Ends the program at $pid as a logout does; it must exit cleanly.
e2e_end_program() {
  kill -TERM "$pid"
  local status=0
  e2e_wait_exit "$pid" 15 || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}

e2e_check_config() {
  local ini="$1" tag="$2"
  [ -f "$ini" ] || fail "[$tag] no Config.ini written"
  local section key
  for section in FORMPOS OPTIONS TEXTSTYLE MUSAMBIENT; do
    grep -qx "\[$section\]\r\?" "$ini" || fail "[$tag] section $section missing"
  done
  for key in ManMode_X ManMode_Y FreqEq_X FreqEq_Y Timer_X Timer_Y Freq_X Freq_Y Puls_X Puls_Y \
             Amp_X Amp_Y Gipn_X Gipn_Y OsciTime_X OsciTime_Y Osci_X Osci_Y Gen_X Gen_Y \
             Frequency Amplitude RelaxSwitch OsciType OsciTimeType PulseType Label2 Label3 \
             Radio6 Radio7 Radio8 Radio9 Check1 Check2 Check3 Check4 Check5 \
             TextFone TextColor TextSize TextName TextStyle Musamb; do
    grep -q "^$key=" "$ini" || fail "[$tag] key $key missing"
  done
  grep -qx "Gen_X=568" "$ini" || fail "[$tag] Gen_X is not 568"
  grep -qx "Frequency=14" "$ini" || fail "[$tag] Frequency is not 14"
  grep -qx "Amplitude=4" "$ini" || fail "[$tag] Amplitude is not 4"
  grep -qx "TextName=Times New Roman" "$ini" || fail "[$tag] TextName wrong"
  grep -qx "Musamb=1" "$ini" || fail "[$tag] Musamb wrong"
}

# The disk driver wrote float32 stereo; the welcome music must be in it.
e2e_check_sound() {
  local raw="$1" tag="$2"
  [ -s "$raw" ] || fail "[$tag] no sound written"
  local rms
  rms="$(sox -t f32 -r 44100 -c 2 "$raw" -n stat 2>&1 | awk '/RMS +amplitude/{print $3}')"
  awk -v r="$rms" 'BEGIN{exit !(r > 0.005)}' || fail "[$tag] sound output is silent (RMS $rms)"
}

# The stand-in D-Bus tray host (tests/e2e/sni_watcher) on the run's bus: its id
# in $watcherpid, and the items that register with it in $work/items.
e2e_start_watcher() {
  "$1" >"$work/items" 2>>"$work/watcher.log" &
  watcherpid=$!
}
# Waits five seconds for the program's icon to register with that host; its
# name on the bus in $item.
e2e_wait_item() {
  item=""
  for _ in $(seq 1 50); do
    item="$(grep -v '^ready$' "$work/items" | head -n1 || true)"
    [ -n "$item" ] && return 0
    sleep 0.1
  done
  return 1
}
# A click on that icon as a D-Bus tray reports it.
e2e_activate_item() {
  dbus-send --session --type=method_call --dest="$item" /StatusNotifierItem org.kde.StatusNotifierItem.Activate \
    int32:0 int32:0
}

# Whether the window manager has the window minimised.
e2e_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q Iconic; }

# Waits up to three seconds for the window to be minimised (1) or not (0).
e2e_becomes_iconic() {
  for _ in $(seq 1 30); do
    if e2e_iconic "$1"; then [ "$2" = 1 ] && return 0; else [ "$2" = 0 ] && return 0; fi
    sleep 0.1
  done
  return 1
}

# Two pictures of the screen a second apart differ: what is shown runs. The
# pictures go to the caller's $work.
e2e_runs() {
  e2e_shot "$work/a.png"; sleep 1.2; e2e_shot "$work/b.png"
  e2e_differ "$work/a.png" "$work/b.png" 200
}

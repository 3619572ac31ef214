#!/usr/bin/env bash
# Runs the real program under Xvfb: first run in debug mode without settings,
# checks where the main panel appears, closes it with its close button, and
# reads what it wrote (settings and sound). Screenshots go to $E2E_SHOTS.
set -euo pipefail
APPDIR="$1"
FADE_CHECK="$2"
BUILD_KIND="${3:-plain}"  # "sanitized": the power-off countdown is answered, not waited out
HERE="$(cd "$(dirname "$0")" && pwd)"
SHOTS="${E2E_SHOTS:-$(dirname "$APPDIR")/e2e-shots}"
mkdir -p "$SHOTS"
fail() { echo "FAIL: $*" >&2; exit 1; }
# A failed case leaves nothing running: a session left behind would load the
# tests after it.
pid=
leave() { [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true; e2e_stop_x 2>/dev/null || true; }
trap leave EXIT

source "$HERE/lib.sh"

# screen: WxH, expected panel geometry, close button centre
run_case() {
  local screen="$1" expect_geom="$2" close_x="$3" close_y="$4" tag="$5"
  local work; work="$(mktemp -d)"
  cp -r "$APPDIR" "$work/app"
  local app="$work/app"
  rm -f "$app/Config.ini"
  e2e_start_x "$screen"
  local raw="$work/out.raw"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" "$app/orvanta" -DebugMode >"$work/log" 2>&1 &
  pid=$!
  local win; win="$(e2e_wait_window "Orvanta v2.0 - SP1" 20)" || {
    e2e_shot "$SHOTS/$tag-failed.png"; cat "$work/log"; xwininfo -root -tree | head -40
    fail "[$tag] main panel never appeared"; }
  # Debug mode: hand-over on the first tick, 3 s hold, two 2 s fades.
  sleep 5.5
  e2e_shot "$SHOTS/$tag-main.png"
  local geom; geom="$(e2e_geometry "$win")"
  [ "$geom" = "$expect_geom" ] || fail "[$tag] main panel at $geom, expected $expect_geom"
  # Hover then click the close button.
  xdotool mousemove "$close_x" "$close_y"; sleep 0.3
  xdotool click 1
  local status=0
  e2e_wait_exit "$pid" 15 || status=$?
  [ "$status" -eq 0 ] || { cat "$work/log"; fail "[$tag] exit status $status"; }
  e2e_stop_x
  e2e_check_config "$app/Config.ini" "$tag"
  e2e_check_sound "$raw" "$tag"
  rm -rf "$work"
  echo "ok [$tag]"
}

# A logout's SIGTERM ends the program the normal way: settings are written.
run_sigterm_case() {
  local work; work="$(mktemp -d)"
  cp -r "$APPDIR" "$work/app"
  rm -f "$work/app/Config.ini"
  e2e_start_x 1280x1024
  SDL_AUDIODRIVER=dummy "$work/app/orvanta" >"$work/log" 2>&1 &
  pid=$!
  e2e_wait_window "Orvanta" 20 >/dev/null || fail "[sigterm] splash never appeared"
  sleep 1
  kill -TERM "$pid"
  local status=0
  e2e_wait_exit "$pid" 10 || status=$?
  e2e_stop_x
  [ "$status" -eq 0 ] || { cat "$work/log"; fail "[sigterm] exit status $status"; }
  grep -q "^Musamb=1" "$work/app/Config.ini" || fail "[sigterm] settings not written"
  rm -rf "$work"
  echo "ok [sigterm]"
}

# Manual mode: the switchboard appears, a tumbler shows its panel, and the
# options changed on the way come back from Config.ini.
run_options_case() {
  local work; work="$(mktemp -d)"
  cp -r "$APPDIR" "$work/app"
  rm -f "$work/app/Config.ini"
  e2e_start_x 1280x1024
  SDL_AUDIODRIVER=dummy "$work/app/orvanta" -debugmode >"$work/log" 2>&1 &
  pid=$!
  e2e_wait_window "Orvanta v2.0 - SP1" 20 >/dev/null || fail "[options] main panel never appeared"
  sleep 5.5
  local gx=568
  xdotool mousemove $((gx + 221)) 167 click 1; sleep 0.5          # manual mode
  e2e_has_window "565x123+0+0" || { e2e_shot "$SHOTS/options-failed.png"; fail "[options] no manual-mode panel"; }
  xdotool mousemove 32 86 click 1; sleep 0.5                      # reset: lay the panels out
  xdotool mousemove 307 77 click 1; sleep 0.6                     # amplitude tumbler
  e2e_has_window "186x391+379+436" || { e2e_shot "$SHOTS/options-failed.png"; fail "[options] no amplitude panel"; }
  for _ in 1 2 3; do xdotool mousemove $((gx + 323)) 560 click 1; sleep 0.2; done   # interval up
  xdotool mousemove $((gx + 398)) 522 click 1; sleep 0.3          # shut-down box
  e2e_shot "$SHOTS/options-manual.png"
  xdotool mousemove $((gx + 410)) 18 click 1
  local status=0
  e2e_wait_exit "$pid" 15 || status=$?
  e2e_stop_x
  [ "$status" -eq 0 ] || { cat "$work/log"; fail "[options] exit status $status"; }
  local ini="$work/app/Config.ini"
  for line in Label3=253 Check5=1 Amp_X=379 Amp_Y=436 ManMode_X=0 Puls_X=189 Puls_Y=488; do
    grep -qx "$line" "$ini" || { cat "$ini"; fail "[options] $line not stored"; }
  done
  rm -rf "$work"
  echo "ok [options]"
}

# A one-minute text session with the shut-down box on: full screen with text
# and lamps, pulse sound in the output, gone after a minute; the countdown
# left unanswered asks the power-off of the dry-run file after its 30 s; then
# Esc in debug mode ends the program.
run_session_case() {
  local work; work="$(mktemp -d)"
  cp -r "$APPDIR" "$work/app"
  printf '[OPTIONS]\nLabel2=01\nPulseType=3\nAmplitude=11\n[MUSAMBIENT]\nMusamb=0\n[SAFETY]\nAccepted=1\n' >"$work/app/Config.ini"
  e2e_start_x 1280x1024
  local raw="$work/out.raw" dry="$work/poweroff.log"
  ORVANTA_POWEROFF_DRYRUN="$dry" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" \
    "$work/app/orvanta" -debugmode >"$work/log" 2>&1 &
  pid=$!
  e2e_wait_window "Orvanta v2.0 - SP1" 20 >/dev/null || fail "[session] main panel never appeared"
  sleep 5.5
  local gx=568
  xdotool mousemove $((gx + 221)) 167 click 1; sleep 0.5      # manual mode: the pulses at one rate
  xdotool mousemove $((gx + 326)) 381 click 1; sleep 0.3      # no pendulum
  xdotool mousemove $((gx + 398)) 522 click 1; sleep 0.3      # switch off at the end
  xdotool mousemove $((gx + 266)) 805 click 1                 # start
  local started=$SECONDS
  sleep 3
  e2e_shot "$SHOTS/session-text.png"
  e2e_has_window "1280x1024+0+0" || fail "[session] no full-screen window"
  # The lamps stand at the frame's sides: never the plain background there.
  local lamp; lamp="$(convert "$SHOTS/session-text.png" -crop 40x200+30+420 +repage -format '%[fx:mean]' info:)"
  awk -v m="$lamp" 'BEGIN{exit !(m < 0.85)}' || fail "[session] no lamp at the left (mean $lamp)"
  [ ! -e "$dry" ] || fail "[session] power-off asked too early"
  # The end: the window goes and the power-off is asked for.
  for _ in $(seq 1 80); do
    e2e_has_window "1280x1024+0+0" || break
    sleep 1
  done
  local took=$((SECONDS - started))
  e2e_has_window "1280x1024+0+0" && fail "[session] still shown after ${took} s"
  [ "$took" -ge 58 ] || fail "[session] ended after ${took} s, before its minute"
  e2e_wait_window "Выключение компьютера" 5 >/dev/null || fail "[session] no power-off countdown"
  local counted=$SECONDS
  e2e_shot "$SHOTS/session-countdown.png"
  if [ "$BUILD_KIND" = sanitized ]; then
    # The plain build waits the 30 s out; here the button is pressed.
    xdotool key space; sleep 1
    [ ! -e "$dry" ] || fail "[session] powered off after a cancelled countdown"
  else
    for _ in $(seq 1 40); do
      [ -e "$dry" ] && break
      sleep 1
    done
    local waited=$((SECONDS - counted))
    [ "$(cat "$dry" 2>/dev/null)" = "poweroff" ] || fail "[session] dry-run file: '$(cat "$dry" 2>/dev/null)'"
    [ "$waited" -ge 28 ] || fail "[session] powered off ${waited} s into the countdown"
  fi
  xdotool search --onlyvisible --name '^Выключение компьютера$' >/dev/null 2>&1 && fail "[session] countdown still shown"
  e2e_shot "$SHOTS/session-ended.png"
  # Pulse beeps all through the minute.
  local seconds rms
  seconds=$(( $(stat -c %s "$raw") / (44100 * 8) ))
  [ "$seconds" -ge 55 ] || fail "[session] only ${seconds} s of sound written"
  rms="$(sox -t f32 -r 44100 -c 2 "$raw" -n stat 2>&1 | awk '/RMS +amplitude/{print $3}')"
  awk -v r="$rms" 'BEGIN{exit !(r > 0.01)}' || fail "[session] pulse sound too quiet (RMS $rms)"
  # They rise over the first 3 s and fall over the last 10, the beats an even
  # number of frames apart all through.
  "$FADE_CHECK" "$raw" >"$work/fade.txt" || { cat "$work/fade.txt"; fail "[session] no beat train in the recording"; }
  sed 's/^/[session] /' "$work/fade.txt"
  get() { sed -n "s/^$1=//p" "$work/fade.txt"; }
  local failures=()
  check() { awk -v v="$3" "BEGIN{exit !($2)}" || failures+=("$1 ($3)"); }
  check "the pulses do not rise over 3 s" "v >= 2.6 && v <= 3.4" "$(get rise_s)"
  check "the pulses do not fall over 10 s" "v >= 9.3 && v <= 10.7" "$(get fall_s)"
  check "the first beat heard is not quiet" "v < 0.4" "$(get first_beat_level)"
  check "the last beat is not quiet" "v < 0.25" "$(get last_beat_level)"
  check "the fades do not span the session" "v >= 58 && v <= 61.5" "$(get faded_span_s)"
  for part in rise middle fall; do
    check "beats off their frames in the $part" "v <= 8" "$(get gap_error_${part}_frames)"
  done
  [ ${#failures[@]} -eq 0 ] || fail "[session] $(printf '%s; ' "${failures[@]}")"
  # A second session, left with Esc: debug mode ends the program.
  xdotool mousemove $((gx + 266)) 805 click 1
  sleep 2
  xdotool key Escape
  local status=0
  e2e_wait_exit "$pid" 15 || status=$?
  e2e_stop_x
  [ "$status" -eq 0 ] || { cat "$work/log"; fail "[session] exit status $status after Esc"; }
  grep -qx "Check5=1" "$work/app/Config.ini" || fail "[session] settings not written at exit"
  rm -rf "$work"
  echo "ok [session]"
}

# The pocket watch for a minute: the loading screen, the swinging watch, then
# the text session takes over.
run_pendulum_case() {
  local work; work="$(mktemp -d)"
  cp -r "$APPDIR" "$work/app"
  printf '[OPTIONS]\nOsciTimeType=1\nRadio6=1\n[MUSAMBIENT]\nMusamb=0\n[SAFETY]\nAccepted=1\n' >"$work/app/Config.ini"
  e2e_start_x 1280x1024
  SDL_AUDIODRIVER=dummy "$work/app/orvanta" -debugmode >"$work/log" 2>&1 &
  pid=$!
  e2e_wait_window "Orvanta v2.0 - SP1" 20 >/dev/null || fail "[pendulum] main panel never appeared"
  sleep 5.5
  xdotool mousemove $((568 + 266)) 805 click 1                 # start
  local started=$SECONDS
  sleep 0.4
  e2e_shot "$SHOTS/pendulum-loading.png"
  e2e_wait_window "Маятник" 5 >/dev/null || fail "[pendulum] no pendulum window"
  # Past the loading screen (its black) to the backdrop: seconds, and more on
  # a sanitized build. The place looked at is below the loading bar.
  local backdrop
  for _ in $(seq 1 40); do
    sleep 1
    e2e_shot "$SHOTS/pendulum-swing.png"
    backdrop="$(convert "$SHOTS/pendulum-swing.png" -crop 100x100+1100+850 +repage -format '%[fx:mean]' info:)"
    awk -v m="$backdrop" 'BEGIN{exit !(m > 0.02)}' && break
  done
  awk -v m="$backdrop" 'BEGIN{exit !(m > 0.02)}' || fail "[pendulum] still the loading screen (mean $backdrop)"
  echo "[pendulum] loaded $((SECONDS - started)) s after the start"
  sleep 0.35
  e2e_shot "$SHOTS/pendulum-swing2.png"
  # The watch moves between the two pictures while most of the backdrop stays.
  local moved; moved="$(compare -fuzz 3% -metric AE "$SHOTS/pendulum-swing.png" "$SHOTS/pendulum-swing2.png" null: 2>&1 || true)"
  awk -v m="${moved%% *}" 'BEGIN{exit !(m + 0 > 1000 && m + 0 < 600000)}' || fail "[pendulum] moved $moved pixels"
  e2e_wait_window "Сеанс" 80 >/dev/null || { e2e_shot "$SHOTS/pendulum-failed.png"; fail "[pendulum] no text session"; }
  local took=$((SECONDS - started))
  [ "$took" -ge 55 ] || fail "[pendulum] handed over after ${took} s"
  xdotool search --onlyvisible --name '^Маятник$' >/dev/null 2>&1 && fail "[pendulum] still shown with the text session"
  sleep 1
  e2e_shot "$SHOTS/pendulum-text.png"
  kill -TERM "$pid"
  e2e_wait_exit "$pid" 15 || true
  e2e_stop_x
  rm -rf "$work"
  echo "ok [pendulum]"
}

# A fresh copy asks before its first session: Esc starts nothing, confirming
# starts the session and is kept, and the next run does not ask. Its sessions
# last no minute, so each ends at once, and the power-off countdown after it is
# cancelled with its button.
run_safety_case() {
  local work; work="$(mktemp -d)"
  cp -r "$APPDIR" "$work/app"
  local ini="$work/app/Config.ini" dry="$work/poweroff.log"
  printf '[OPTIONS]\nLabel2=00\nRadio6=0\nRadio9=1\nCheck5=1\n[MUSAMBIENT]\nMusamb=0\n' >"$ini"
  e2e_start_x 1280x1024
  local run
  for run in first next; do
    ORVANTA_POWEROFF_DRYRUN="$dry" SDL_AUDIODRIVER=dummy "$work/app/orvanta" >"$work/log.$run" 2>&1 &
    pid=$!
    e2e_wait_window "Orvanta v2.0 - SP1" 20 >/dev/null || fail "[safety] main panel never appeared"
    sleep 5.5
    xdotool mousemove $((568 + 266)) 805 click 1                 # start
    if [ "$run" = first ]; then
      e2e_wait_window "Orvanta — безопасность" 5 >/dev/null || fail "[safety] not asked on the first start"
      e2e_shot "$SHOTS/safety-question.png"
      xdotool key Escape; sleep 1.5
      xdotool search --onlyvisible --name '^Orvanta — безопасность$' >/dev/null 2>&1 && fail "[safety] Esc left the question"
      xdotool search --onlyvisible --name '^(Сеанс|Выключение компьютера)$' >/dev/null 2>&1 && fail "[safety] Esc started a session"
      grep -q SAFETY "$ini" && fail "[safety] Esc stored an answer"
      xdotool mousemove $((568 + 266)) 805 click 1               # start again
      e2e_wait_window "Orvanta — безопасность" 5 >/dev/null || fail "[safety] not asked again after Esc"
      xdotool key shift+Tab space                                # the confirming button
    else
      sleep 1
      xdotool search --onlyvisible --name '^Orvanta — безопасность$' >/dev/null 2>&1 && fail "[safety] asked again on the next run"
    fi
    # The session of no minutes ends at its first second, into the countdown
    # (after its minute, should the length be raised to one).
    e2e_wait_window "Выключение компьютера" 75 >/dev/null || { e2e_shot "$SHOTS/safety-failed.png"; fail "[safety] [$run] no session and countdown"; }
    [ "$run" = first ] && e2e_shot "$SHOTS/poweroff-countdown.png"
    if [ "$run" = first ]; then
      grep -qx "Accepted=1" "$ini" && grep -qx "\[SAFETY\]" "$ini" || { cat "$ini"; fail "[safety] the answer is not kept"; }
    fi
    xdotool key space; sleep 1                                   # its button: keep the computer on
    xdotool search --onlyvisible --name '^Выключение компьютера$' >/dev/null 2>&1 && fail "[safety] countdown not cancelled"
    kill -TERM "$pid"
    local status=0
    e2e_wait_exit "$pid" 15 || status=$?
    [ "$status" -eq 0 ] || { cat "$work/log.$run"; fail "[safety] [$run] exit status $status"; }
  done
  e2e_stop_x
  [ ! -e "$dry" ] || fail "[safety] powered off after a cancelled countdown"
  rm -rf "$work"
  echo "ok [safety]"
}

run_safety_case
run_sigterm_case
run_options_case
run_session_case
run_pendulum_case
run_case 1280x1024 "568,0 430x839" $((568 + 402 + 8)) $((10 + 8)) big
# 1024 x 768 scales everything by 768/1024: the close button is at (301, 7), 12 x 12.
run_case 1024x768 "568,0 322x629" $((568 + 301 + 6)) $((7 + 6)) small
echo "e2e: all passed"

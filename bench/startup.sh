#!/usr/bin/env bash
# Start-up figures of the real program under Xvfb: time from process start to
# all fifteen windows created and to the splash shown (median of N runs), and
# CPU used while idle after the intro.
# Usage: bench/startup.sh <AppDir> [runs]
set -euo pipefail
APPDIR="$1"; RUNS="${2:-7}"
source "$(dirname "$0")/../tests/e2e/lib.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
work="$(mktemp -d)"; cp -r "$APPDIR" "$work/app"
e2e_start_x 1280x1024
created=(); shown=()
for _ in $(seq 1 "$RUNS"); do
  rm -f "$work/app/Config.ini"
  start=$(($(date +%s%N) / 1000))
  ORVANTA_STARTUP_TIMES=1 SDL_AUDIODRIVER=dummy "$work/app/orvanta" 2>"$work/log" &
  pid=$!
  e2e_wait_window Orvanta 20 >/dev/null || fail "no window"
  sleep 0.5; kill "$pid"; wait "$pid" 2>/dev/null || true
  c=$(awk '/orvanta-mark created/{print $3}' "$work/log"); s=$(awk '/orvanta-mark shown/{print $3}' "$work/log")
  created+=($(( (c - start) / 1000 ))); shown+=($(( (s - start) / 1000 )))
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
echo "windows created: median $(median "${created[@]}") ms (runs: ${created[*]})"
echo "splash shown:    median $(median "${shown[@]}") ms (runs: ${shown[*]})"

# Idle CPU: debug mode reaches the end of the intro after about 7.5 s; the
# welcome music (25 s) is switched off so that idle means idle.
printf '[MUSAMBIENT]\nMusamb=0\n' >"$work/app/Config.ini"
SDL_AUDIODRIVER=dummy "$work/app/orvanta" -debugmode 2>/dev/null &
pid=$!
sleep 10
t0=$(awk '{print $14 + $15}' "/proc/$pid/stat"); sleep 10; t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
hz=$(getconf CLK_TCK)
echo "idle CPU after the intro: $(awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN{printf "%.2f", (b-a)/hz/10*100}') % of one core"
kill "$pid"; wait "$pid" 2>/dev/null || true
e2e_stop_x
rm -rf "$work"

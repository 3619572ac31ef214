#!/usr/bin/env bash
# Start-up of the real program under Xvfb against a bare frameless Qt window
# timed the same way, in the same run: process start to the window mapped on
# screen, the median of N runs after a warm-up run of each, and the ratio.
# Then the CPU used while idle after the intro.
# Usage: bench/startup.sh <AppDir> [runs] [build dir]
set -euo pipefail
APPDIR="$1"; RUNS="${2:-7}"; BUILD="${3:-$(dirname "$APPDIR")}"
BARE="$BUILD/bench/bare_window"
source "$(dirname "$0")/../tests/e2e/lib.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$BARE" ] || fail "no $BARE: build the benchmarks first"
work="$(mktemp -d)"; cp -r "$APPDIR" "$work/app"
e2e_start_x 1280x1024

# Milliseconds from launch to the "mapped" mark of one run of a program.
time_one() {
  local start mapped pid
  start=$(($(date +%s%N) / 1000))
  ORVANTA_STARTUP_TIMES=1 SDL_AUDIODRIVER=dummy "$@" 2>"$work/log" &
  pid=$!
  for _ in $(seq 1 200); do grep -q "orvanta-mark mapped" "$work/log" && break; sleep 0.05; done
  mapped=$(awk '/orvanta-mark mapped/{print $3}' "$work/log")
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
  [ -n "$mapped" ] || { cat "$work/log" >&2; fail "no window mapped by $1"; }
  echo $(( (mapped - start) / 1000 ))
}
program=(); bare=()
rm -f "$work/app/Config.ini"
time_one "$work/app/orvanta" >/dev/null; time_one "$BARE" >/dev/null   # warm-up
for _ in $(seq 1 "$RUNS"); do
  rm -f "$work/app/Config.ini"
  program+=("$(time_one "$work/app/orvanta")")
  bare+=("$(time_one "$BARE")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
p=$(median "${program[@]}"); b=$(median "${bare[@]}")
echo "splash mapped:      median $p ms (runs: ${program[*]})"
echo "bare Qt window:     median $b ms (runs: ${bare[*]})"
echo "ratio:              $(awk -v p="$p" -v b="$b" 'BEGIN{printf "%.2f", p / b}')"

# Idle CPU: debug mode reaches the end of the intro after about 7.5 s; the
# welcome music (25 s) is switched off so that idle means idle.
printf '[MUSAMBIENT]\nMusamb=0\n' >"$work/app/Config.ini"
SDL_AUDIODRIVER=dummy "$work/app/orvanta" -debugmode 2>/dev/null &
pid=$!
sleep 10
t0=$(awk '{print $14 + $15}' "/proc/$pid/stat"); sleep 10; t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
hz=$(getconf CLK_TCK)
echo "idle CPU after the intro (SDL dummy driver): $(awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN{printf "%.2f", (b-a)/hz/10*100}') % of one core"
kill "$pid"; wait "$pid" 2>/dev/null || true
e2e_stop_x
rm -rf "$work"

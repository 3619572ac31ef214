#!/usr/bin/env bash
# A real text session with every effect on (lamps, marks, contrast pictures,
# pulse sound) under Xvfb, for 30 minutes unless told otherwise; prints the
# program's memory and CPU use as it goes and a summary at the end.
#   bench/soak.sh [minutes] [build dir]    (SOAK_SHOT=<png>: a screenshot after a minute)
set -euo pipefail
MINUTES="${1:-30}"
BUILD="${2:-$(dirname "$0")/../build}"
APPDIR="$(cd "$BUILD/AppDir" && pwd)"
source "$(dirname "$0")/../tests/e2e/lib.sh"
work="$(mktemp -d)"
trap 'kill "${pid:-0}" 2>/dev/null || true; e2e_stop_x; rm -rf "$work"' EXIT

# The program's own folder with the content linked in.
mkdir -p "$work/app"
cp "$APPDIR/orvanta" "$work/app/"
for entry in "$APPDIR"/*; do [ -d "$entry" ] && ln -s "$entry" "$work/app/$(basename "$entry")"; done
printf '[OPTIONS]\nLabel2=%02d\nLabel3=250\nRadio6=0\nRadio9=1\nCheck1=1\nCheck2=1\nCheck3=1\nCheck4=1\nCheck5=1\nPulseType=3\nAmplitude=11\nOsciType=1\n[MUSAMBIENT]\nMusamb=0\n[SAFETY]\nAccepted=1\n' \
  "$MINUTES" >"$work/app/Config.ini"

e2e_start_x 1280x1024
# The disk driver mixes and writes in real time like a sound card; the bytes go nowhere.
ORVANTA_POWEROFF_DRYRUN="$work/poweroff" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
  "$work/app/orvanta" -debugmode >"$work/log" 2>&1 &
pid=$!
e2e_wait_window "Orvanta v2.0 - SP1" 20 >/dev/null || { cat "$work/log"; echo "main panel never appeared" >&2; exit 1; }
sleep 5.5
xdotool mousemove $((568 + 266)) 805 click 1
e2e_wait_window "Сеанс" 10 >/dev/null || { echo "no session window" >&2; exit 1; }

hz=$(getconf CLK_TCK)
rss() { awk '/VmRSS/{print $2}' "/proc/$pid/status"; }
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
start_rss=$(rss) start_ticks=$(ticks) start=$SECONDS peak=$start_rss
printf '%8s %10s %8s\n' minute "RSS (kB)" "CPU %"
last_ticks=$start_ticks last=$start
sample_rss=()
while xdotool search --onlyvisible --name '^Сеанс$' >/dev/null 2>&1; do
  sleep 60
  kill -0 "$pid" 2>/dev/null || { echo "program ended during the session" >&2; exit 1; }
  now=$SECONDS t=$(ticks) r=$(rss)
  [ "$r" -gt "$peak" ] && peak=$r
  [ -n "${SOAK_SHOT:-}" ] && [ ${#sample_rss[@]} -eq 0 ] && e2e_shot "$SOAK_SHOT"
  sample_rss+=("$r")
  printf '%8d %10d %8.1f\n' $(((now - start) / 60)) "$r" "$(awk -v d=$((t - last_ticks)) -v s=$((now - last)) -v hz="$hz" 'BEGIN{print 100 * d / hz / s}')"
  last_ticks=$t last=$now
  [ $((now - start)) -gt $((MINUTES * 60 + 180)) ] && { echo "session did not end" >&2; exit 1; }
done
end=$SECONDS end_ticks=$(ticks) end_rss=$(rss)
# The power-off is counted down for 30 s after the session.
for _ in $(seq 1 40); do [ -s "$work/poweroff" ] && break; sleep 1; done
# Growth from the first full minute (caches and sound buffers warmed) to the end.
first=${sample_rss[0]:-$start_rss}
echo "session: $(((end - start) / 60)) min $(((end - start) % 60)) s; power-off asked: $(cat "$work/poweroff" 2>/dev/null || echo no)"
echo "RSS: at start ${start_rss} kB, after 1 min ${first} kB, at end ${end_rss} kB, peak ${peak} kB; growth after the first minute $((end_rss - first)) kB"
awk -v d=$((end_ticks - start_ticks)) -v s=$((end - start)) -v hz="$hz" 'BEGIN{printf "CPU: %.1f %% of one core on average\n", 100 * d / hz / s}'
kill -TERM "$pid"
e2e_wait_exit "$pid" 15

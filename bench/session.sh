#!/usr/bin/env bash
# Figures of a running text session under Xvfb: frame composition and
# presentation at two screen sizes, lamp timing, CPU use, and the pulse
# train's beat intervals across file boundaries, the pendulum's frame times and memory. Usage: bench/session.sh [build dir]
set -euo pipefail
BUILD="${1:-$(dirname "$0")/../build}"
BIN="$BUILD/bench/session_bench"
source "$(dirname "$0")/../tests/e2e/lib.sh"
for screen in 1280x1024 1920x1080; do
  e2e_start_x "$screen"
  SDL_AUDIODRIVER=dummy "$BIN" frames 10
  if [ "$screen" = 1280x1024 ]; then
    SDL_AUDIODRIVER=dummy "$BIN" lamp 15
    # The program's CPU, and the X server's over the same run.
    x0=$(awk '{print $14 + $15}' "/proc/$E2E_XPID/stat")
    SDL_AUDIODRIVER=dummy "$BIN" cpu 15
    x1=$(awk '{print $14 + $15}' "/proc/$E2E_XPID/stat")
    echo "  X server: $(awk -v a="$x0" -v b="$x1" -v hz="$(getconf CLK_TCK)" 'BEGIN{printf "%.1f", (b - a) * 100 / hz / 16}')% of one core"
    ORVANTA_SURFACE=opengl SDL_AUDIODRIVER=dummy "$BIN" cpu 15
    SDL_AUDIODRIVER=dummy "$BIN" pendulumcpu 15
    SDL_AUDIODRIVER=dummy "$BIN" pendulum
    ORVANTA_SURFACE=opengl SDL_AUDIODRIVER=dummy "$BIN" frames 10
    "$BIN" pulse 30
  fi
  e2e_stop_x
done

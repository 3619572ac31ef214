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
    SDL_AUDIODRIVER=dummy "$BIN" cpu 15
    SDL_AUDIODRIVER=dummy "$BIN" pendulum
    ORVANTA_SURFACE=opengl SDL_AUDIODRIVER=dummy "$BIN" frames 10
    "$BIN" pulse 30
  fi
  e2e_stop_x
done

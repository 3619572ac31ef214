#!/usr/bin/env bash
# Runs a test binary on a screen of its own, through the toolkit's X11 platform.
#   under_x.sh <width>x<height>[x<depth>] <command> [args...]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_start_x "$1"
shift
trap e2e_stop_x EXIT
QT_QPA_PLATFORM=xcb "$@"

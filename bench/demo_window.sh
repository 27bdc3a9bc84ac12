#!/usr/bin/env bash
# Sourced by the benchmark scripts that measure veltix-demo in its window: starts the demo at
# scale 1 on a fresh drive C: in the X server of DISPLAY, focuses its window, and ends it with the
# script. Sets pid and window; expects demo to name the program.
#
# Run by itself (bench/demo_window.sh [path/to/veltix-demo ...]) it measures launch to the desktop
# shown instead (bench/launch_to_desktop.py; LAUNCHES, default 10), under xvfb-run without DISPLAY;
# several programs (an older build beside the new one) take turns for ROUNDS rounds (default 1).
if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  set -euo pipefail
  cd "$(dirname "$0")/.."
  if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
  fi
  drive=$(mktemp -d)
  trap 'rm -rf "$drive"' EXIT
  [[ $# -gt 0 ]] || set -- build/demo/veltix-demo
  for ((round = 0; round < ${ROUNDS:-1}; ++round)); do
    for program in "$@"; do
      [[ $# -eq 1 ]] || echo -n "$program: "
      python3 bench/launch_to_desktop.py "$program" "$drive" "${LAUNCHES:-10}"
    done
  done
  exit
fi
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/c"
VELTIX_BACKEND=sdl VELTIX_SCALE=1 VELTIX_DRIVE_C="$work/c" "$demo" &
pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 1

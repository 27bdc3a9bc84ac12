# Sourced by the benchmark scripts that measure veltix-demo in its window: starts the demo at
# scale 1 on a fresh drive C: in the X server of DISPLAY, focuses its window, and ends it with the
# script. Sets pid and window; expects demo to name the program.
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

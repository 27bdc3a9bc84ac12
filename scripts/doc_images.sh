#!/usr/bin/env bash
# Makes the pictures of docs/images/ on the headless backend: the demo's screens for the README
# and the examples' for the programmer's guide. Needs a build with the examples
# (cmake -S . -B build -DVX_BUILD_EXAMPLES=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$PWD/docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/c"

# shoot PROGRAM SCRIPT [ARGS...]: runs the program headless at a fixed time on a fresh drive C:.
shoot() {
  local program=$1 script=$2; shift 2
  printf '%s\n' "$script" > "$work/script.txt"
  VELTIX_BACKEND=headless VELTIX_CLOCK="1995-06-15 10:00" VELTIX_DRIVE_C="$work/c" \
    VELTIX_SCRIPT="$work/script.txt" "$program" "$@" > /dev/null 2>&1 || true
}

shoot "$build/demo/veltix-demo" "wait 300
move 630 470
screenshot $out/demo_desktop.png
key Alt+O
wait 100
screenshot $out/demo_menu.png
key Esc
key Alt+M
key Enter
wait 100
screenshot $out/demo_message_box.png
key Enter
key Alt+A
key Enter
wait 100
screenshot $out/demo_options.png"
shoot "$build/examples/hello" "move 630 470
key Alt+H
key Enter
wait 100
screenshot $out/hello.png"
shoot "$build/examples/table_viewer" "move 630 470
wait 100
screenshot $out/table_viewer.png" "$PWD/examples/data/PEOPLE.DBF"
shoot "$build/examples/order_form" "move 630 470
key Alt+G
wait 100
screenshot $out/order_form.png"
ls "$out"

#!/usr/bin/env bash
# Makes the guide's gallery pictures (docs/images/gallery_*.png) again: examples/new_way/gallery.cpp
# run headless with examples/scripts/gallery.txt, at a fixed time, on a C: drive of its own.
#   scripts/guide_images.sh [path/to/gallery]   (default: build/examples/gallery, built with
#                                               -DVX_BUILD_EXAMPLES=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
gallery=$(realpath "${1:-build/examples/gallery}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/drive/BOOKS" "$work/pictures"
cp examples/data/PEOPLE.DBF "$work/drive/"
echo "notes" > "$work/drive/NOTES.TXT"
(cd "$work/pictures" &&
  VELTIX_BACKEND=headless VELTIX_CLOCK="1995-06-15 10:00" VELTIX_DRIVE_C="$work/drive" \
    VELTIX_SCRIPT="$root/examples/scripts/gallery.txt" "$gallery")
cp "$work/pictures"/gallery_*.png docs/images/
echo "guide_images: $(ls "$work/pictures" | wc -l) pictures in docs/images/"

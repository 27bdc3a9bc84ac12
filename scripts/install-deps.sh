#!/usr/bin/env bash
# Installs the Debian packages that are missing: with "demo", only what building and running the
# demo (and programs of one's own) needs; with "web", what building and testing the pages needs;
# otherwise also the test, benchmark and fuzzing tools.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libsqlite3-dev)
if [ "${1:-}" = "web" ]; then
  # The pages (scripts/web.sh): the web tool chain, and a browser with its DevTools client to test.
  packages=(cmake ninja-build emscripten chromium python3-websocket)
elif [ "${1:-}" != "demo" ]; then
  packages+=(clang libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool xclip python3-dbfread
             python3-dbf shapelib libdbd-xbase-perl libshp-dev valgrind clang-format
             sqlite3 postgresql gdal-bin pgdbf)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq || true
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"

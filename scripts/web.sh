#!/usr/bin/env bash
# Builds the demo and the example programs as web pages into build-web/site/, a static folder that
# any web server can serve: index.html is the demo, and each example program has a page of its own
# (hello.html, table_viewer.html, order_form.html), each beside its script and its wasm.
#   scripts/web.sh                 build the site
#   scripts/web.sh --single-file   also build-web/site/single/: each page one file with the wasm
#                                  inside, which opens from file:// without a server
#   scripts/web.sh --serve [PORT]  build, then serve the site on http://127.0.0.1:PORT/ (8080)
# Installs what it needs from the Debian packages (emscripten; chromium and python3-websocket for
# the page's test, scripts/web_test.py).
set -euo pipefail
cd "$(dirname "$0")/.."
single=0 serve=0 port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --single-file) single=1 ;;
    --serve) serve=1; if [[ "${2:-}" =~ ^[0-9]+$ ]]; then port=$2; shift; fi ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
scripts/install-deps.sh web
# Debian's emscripten finds its JavaScript modules only there (the node on PATH may be another).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=${VX_JOBS:-$(nproc)}
programs=(veltix-demo hello table_viewer order_form)

# build_pages DIR [CMAKE_ARGS...]: the programs as pages in DIR.
build_pages() {
  local dir=$1; shift
  emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF \
    -DVX_BUILD_BENCH=OFF -DVX_BUILD_TOOLS=OFF -DVX_BUILD_TESTING=OFF -DVX_INSTALL=OFF \
    -DVX_BUILD_EXAMPLES=ON "$@" > /dev/null
  cmake --build "$dir" -j "$jobs" --target "${programs[@]}"
}

# copy_pages FROM TO: each program's page and the files it loads; the demo's page is index.html.
copy_pages() {
  local from=$1 to=$2 name file
  mkdir -p "$to"
  for name in "${programs[@]}"; do
    for file in "$from"/demo/"$name".* "$from"/examples/"$name".*; do
      [ -e "$file" ] && cp "$file" "$to/"
    done
  done
  for name in "${programs[@]}"; do
    sed -i "s|<title>Veltix</title>|<title>Veltix: $name</title>|" "$to/$name.html"
  done
  mv "$to/veltix-demo.html" "$to/index.html"
  # The viewer's table is built into its page (examples/CMakeLists.txt); this names it.
  sed -i 's|<head>|<head>\n<meta name="veltix-arguments" content='"'"'["/data/PEOPLE.DBF"]'"'"'>|' \
    "$to/table_viewer.html"
}

build_pages build-web
rm -rf build-web/site
copy_pages build-web build-web/site
if [ "$single" -eq 1 ]; then
  build_pages build-web-single -DCMAKE_EXE_LINKER_FLAGS=-sSINGLE_FILE=1
  copy_pages build-web-single build-web/site/single
fi
echo "web: the site is in build-web/site/ ($(du -sh build-web/site | cut -f1))"
if [ "$serve" -eq 1 ]; then
  echo "web: serving on http://127.0.0.1:$port/ (Ctrl+C ends)"
  exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
fi

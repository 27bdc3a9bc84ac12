#!/usr/bin/env bash
# Builds the demonstration program and starts it in an SDL window. Installs only what the demo
# needs (no test tools) and builds only the demo, in a folder of its own (build-demo/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh demo
cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_BUILD_TESTS=OFF \
      -DVX_BUILD_BENCH=OFF -DVX_BUILD_TOOLS=OFF -DVX_BUILD_DEMO=ON > /dev/null
cmake --build build-demo -j "$(nproc)" --target veltix-demo
exec build-demo/demo/veltix-demo "$@"

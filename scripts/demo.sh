#!/usr/bin/env bash
# Builds the demonstration program and starts it in an SDL window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target veltix-demo
exec build/demo/veltix-demo "$@"

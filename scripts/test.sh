#!/usr/bin/env bash
# Builds and runs every test: a normal build, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer. Window tests run inside a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# Format, line length, names and the layers first: they take seconds.
scripts/lint.sh

# Tests that type into a real window share one X server and its keyboard focus, so they run one
# at a time after the rest.
window_tests='^(SdlWindow|DemoWindow)'

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  xvfb-run -a -s "-screen 0 1600x1200x24" bash -c "
    ctest --test-dir '$dir' --output-on-failure -j '$jobs' -E '$window_tests' &&
    ctest --test-dir '$dir' --output-on-failure -R '$window_tests'"
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF
# Tables shared by two machines: the shared suite again, through two mounts of a GlusterFS volume.
if mounts=$(scripts/shared-fs.sh up); then
  trap 'scripts/shared-fs.sh down' EXIT
  VX_SHARED_FS_MOUNTS=$(echo $mounts | tr ' ' ':') \
    ctest --test-dir build --output-on-failure -L shared
  scripts/shared-fs.sh down
  trap - EXIT
else
  echo "shared file system suite skipped: no GlusterFS volume could be mounted here (FUSE missing?)"
fi
# Every fuzz target for a bounded time on its kept corpus (VX_FUZZ_SECONDS each, 0 skips).
fuzz_seconds=${VX_FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" -gt 0 ]; then VX_BUILD_JOBS=$jobs scripts/fuzz.sh "$fuzz_seconds"; fi
# The examples against the installed package and as a subproject.
VX_JOBS=$jobs scripts/examples.sh
# The demo's page in headless Chromium, against the headless backend's pictures of the same input.
if scripts/install-deps.sh web > /dev/null 2>&1; then
  VX_JOBS=$jobs scripts/web.sh
  web_status=0
  scripts/web_test.py build-web/site build/demo/veltix-demo || web_status=$?
  # 77: Chromium cannot start here, which the test has said in one line.
  if [ "$web_status" -ne 0 ] && [ "$web_status" -ne 77 ]; then exit "$web_status"; fi
else
  echo "web test: skipped, emscripten and chromium cannot be installed here"
fi
echo "all tests passed"

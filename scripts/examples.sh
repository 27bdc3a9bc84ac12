#!/usr/bin/env bash
# Builds the example programs the two ways a program of one's own uses Veltix, and runs each on
# the headless backend with its script from examples/scripts/:
#   1. against the package installed into a fresh prefix (find_package, and pkg-config for hello);
#   2. with Veltix as a subproject (FetchContent), as shared libraries and without a build type.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=${VX_JOBS:-$(nproc)}

# run_example DIR NAME EXPECTED_OUTPUT [ARGS...]: exit code 0 and the expected standard output.
run_example() {
  local dir=$1 name=$2 expected=$3; shift 3
  local output
  output=$(VELTIX_BACKEND=headless VELTIX_SCRIPT="$root/examples/scripts/$name.txt" "$dir/$name" "$@")
  if [ "$output" != "$expected" ]; then
    echo "examples: $name printed '$output', expected '$expected'" >&2
    exit 1
  fi
  echo "examples: $dir/$name ran"
}

run_all() {
  local dir=$1
  run_example "$dir" hello ""
  run_example "$dir" table_viewer "" "$root/examples/data/PEOPLE.DBF"
  run_example "$dir" order_form "accepted=yes size=3 gift_wrap=yes express=no"
  # A file that is no table: a message and exit status 1, no run-time error.
  local status=0 message
  cp "$root/examples/hello.cpp" "$work/NOTATAB.DBF"
  message=$(VELTIX_BACKEND=headless "$dir/table_viewer" "$work/NOTATAB.DBF" 2>&1) || status=$?
  if [ "$status" -ne 1 ] || [[ "$message" != *"cannot be read"* ]]; then
    echo "examples: table_viewer on a non-table: status $status, '$message'" >&2
    exit 1
  fi
}

echo "== installed package"
cmake -S . -B "$work/veltix" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF \
      -DVX_BUILD_BENCH=OFF -DVX_BUILD_DEMO=OFF -DVX_BUILD_TOOLS=OFF > /dev/null
cmake --build "$work/veltix" -j "$jobs"
cmake --install "$work/veltix" --prefix "$work/prefix" > /dev/null
cmake -S examples -B "$work/examples" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" > /dev/null
cmake --build "$work/examples" -j "$jobs"
run_all "$work/examples"
ctest --test-dir "$work/examples" --output-on-failure

echo "== pkg-config"
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
c++ -std=c++20 examples/hello.cpp $(pkg-config --cflags --libs veltix) -o "$work/hello-pc"
VELTIX_BACKEND=headless VELTIX_SCRIPT="$root/examples/scripts/hello.txt" "$work/hello-pc"
echo "examples: hello built with pkg-config ran"

echo "== subproject"
cmake -S examples/subproject -B "$work/subproject" -G Ninja -DBUILD_SHARED_LIBS=ON > /dev/null
cmake --build "$work/subproject" -j "$jobs"
run_all "$work/subproject/examples"
ctest --test-dir "$work/subproject/examples" --output-on-failure
echo "examples: all ran"

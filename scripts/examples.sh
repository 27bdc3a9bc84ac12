#!/usr/bin/env bash
# Builds the example programs the two ways a program of one's own uses Veltix, and runs each on
# the headless backend with its script from examples/scripts/:
#   1. against the package installed into a fresh prefix, as static and as shared libraries
#      (find_package, and pkg-config for hello), with the tree that built the package removed;
#   2. with Veltix as a subproject (FetchContent), as shared libraries and without a build type;
#   3. libraries only, configured where nothing but the compiler and CMake is found: no GoogleTest,
#      Google Benchmark, libpng or pkg-config (so no SDL2).
# The prefix is given at install time, as the README says, not when configuring.
# Each way also runs the order form's screen test (the screen harness, Veltix::testing) and makes
# sure a program finds the window backend's module.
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

# check_window_module PROGRAM: asked for a window where there is no display, the program must
# get as far as SDL (its module found and loaded) and then refuse for want of a display...
check_window_module() {
  local message
  message=$(env -u DISPLAY -u WAYLAND_DISPLAY VELTIX_BACKEND=sdl "$1" 2>&1 < /dev/null) || true
  if [[ "$message" != *"no display reachable"* ]]; then
    echo "examples: $1 did not load the window module: '$message'" >&2
    exit 1
  fi
  # and run headless it never loads SDL at all.
  if LD_DEBUG=libs VELTIX_BACKEND=headless VELTIX_SCRIPT="$root/examples/scripts/hello.txt" "$1" 2>&1 |
      grep -q "libSDL2"; then
    echo "examples: $1 loaded SDL on the headless backend" >&2
    exit 1
  fi
  # Where a virtual X server is at hand, it opens its window and waits there until stopped.
  if command -v xvfb-run > /dev/null; then
    local status=0 errors
    errors=$(VELTIX_BACKEND=sdl xvfb-run -a timeout 5 "$1" 2>&1 > /dev/null < /dev/null) || status=$?
    if [ "$status" -ne 124 ]; then
      echo "examples: $1 did not keep a window open (status $status): $errors" >&2
      exit 1
    fi
  fi
  echo "examples: $1 found the window module, and runs headless without SDL"
}

# run_new_way DIR: the programs written the new way, each in a folder of its own where its script
# writes its screenshot, which must match the golden picture.
run_new_way() {
  local dir=$1 run
  run=$(mktemp -d "$work/run.XXXX")
  cp "$root/examples/data/PEOPLE.DBF" "$run/my_book_list.dbf"
  (cd "$run" && run_example "$dir" contact_form "Jörg, 42, city 3, Moin (status 1)")
  (cd "$run" && run_example "$dir" book_browser "" my_book_list.dbf)
  for picture in contact_form book_browser; do
    if ! "$dir/same_picture" "$run/$picture.png" "$root/examples/golden/$picture.png"; then
      echo "examples: $picture's screen differs from examples/golden/$picture.png" >&2
      exit 1
    fi
  done
  echo "examples: the programs written the new way showed their golden screens"
}

run_all() {
  local dir=$1
  run_new_way "$dir"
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
  check_window_module "$dir/hello"
  run_extending_examples "$dir/extending"
  if [ ! -x "$dir/order_form_test" ]; then
    echo "examples: the order form's screen test was not built (no Veltix::testing?)" >&2
    exit 1
  fi
  ctest --test-dir "$dir" --output-on-failure
}

# run_extending_examples DIR: the programs of examples/extending/, each adding one thing.
run_extending_examples() {
  local dir=$1
  # A control: a star rating; a Tab while nothing is rated is refused, so three stars it is.
  run_example "$dir" star_rating "accepted=yes rating=3"
  # A display backend: the program's own, chosen by its name.
  local counted
  counted=$(env -u VELTIX_BACKEND "$dir/frame_counter")
  if [[ ! "$counted" =~ ^"counter: 3 keys typed, "[1-9][0-9]*" pictures drawn"$ ]]; then
    echo "examples: frame_counter printed '$counted'" >&2
    exit 1
  fi
  echo "examples: $dir/frame_counter ran on its own backend ($counted)"
  # An index format: a .VXI index of its own on a copy of the sample table, written and read back
  # in the order of CITY; a key the format cannot keep is an error, not a run-time end.
  mkdir -p "$work/index_format"
  cp "$root/examples/data/PEOPLE.DBF" "$work/index_format/"
  local order status=0
  order=$("$dir/index_format" "$work/index_format/PEOPLE.DBF" CITY)
  if [ "$order" != $'built: 4 2 1 3\nread: 4 2 1 3' ]; then
    echo "examples: index_format gave '$order'" >&2
    exit 1
  fi
  "$dir/index_format" "$work/index_format/PEOPLE.DBF" AMOUNT 2> /dev/null || status=$?
  if [ "$status" -ne 1 ]; then
    echo "examples: index_format on a number key: status $status" >&2
    exit 1
  fi
}

# install_package NAME CMAKE_ARGS...: Veltix built and installed into $work/NAME-prefix, and the
# tree that built it removed, so the examples can only use what was installed.
install_package() {
  local name=$1; shift
  cmake -S . -B "$work/$name-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF \
        -DVX_BUILD_BENCH=OFF -DVX_BUILD_DEMO=OFF -DVX_BUILD_TOOLS=OFF "$@" > /dev/null
  cmake --build "$work/$name-build" -j "$jobs"
  cmake --install "$work/$name-build" --prefix "$work/$name-prefix" > /dev/null
  for file in lib/veltix/libveltix-sdl.so include/veltix/testing/screen_harness.h; do
    if [ ! -f "$work/$name-prefix/$file" ]; then
      echo "examples: the $name install has no $file" >&2
      exit 1
    fi
  done
  rm -rf "$work/$name-build"
  cmake -S examples -B "$work/$name-examples" -G Ninja -DCMAKE_PREFIX_PATH="$work/$name-prefix" > /dev/null
  cmake --build "$work/$name-examples" -j "$jobs"
  run_all "$work/$name-examples"
}

echo "== installed package, static libraries"
install_package static
echo "== installed package, shared libraries"
install_package shared -DBUILD_SHARED_LIBS=ON

echo "== pkg-config"
export PKG_CONFIG_PATH="$work/static-prefix/lib/pkgconfig"
c++ -std=c++20 examples/hello.cpp $(pkg-config --cflags --libs veltix) -o "$work/hello-pc"
VELTIX_BACKEND=headless VELTIX_SCRIPT="$root/examples/scripts/hello.txt" "$work/hello-pc"
echo "examples: hello built with pkg-config ran"
check_window_module "$work/hello-pc"

echo "== the guide's C++ blocks against the static install"
scripts/guide_snippets.sh "$work/static-prefix"

echo "== libraries only, with nothing but the compiler and CMake"
# The defaults decide: no tests, no benchmarks, no screen harness, no window module, no PNG
# pictures, and the libraries install.
cmake -S . -B "$work/bare-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_DEMO=OFF \
      -DVX_BUILD_TOOLS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON > "$work/bare-configure.log"
if grep -q "VX_BUILD_TESTS:BOOL=ON\|VX_BUILD_BENCH:BOOL=ON" "$work/bare-build/CMakeCache.txt"; then
  echo "examples: tests or benchmarks were chosen without GoogleTest or Google Benchmark" >&2
  exit 1
fi
cmake --build "$work/bare-build" -j "$jobs"
cmake --install "$work/bare-build" --prefix "$work/bare-prefix" > /dev/null
rm -rf "$work/bare-build"
for file in include/veltix/testing lib/veltix/libveltix-sdl.so; do
  if [ -e "$work/bare-prefix/$file" ]; then
    echo "examples: the libraries-only install has $file" >&2
    exit 1
  fi
done
cmake -S examples -B "$work/bare-examples" -G Ninja -DCMAKE_PREFIX_PATH="$work/bare-prefix" > /dev/null
cmake --build "$work/bare-examples" -j "$jobs"
run_example "$work/bare-examples" hello ""
message=$(env -u DISPLAY VELTIX_BACKEND=sdl "$work/bare-examples/hello" 2>&1 < /dev/null) || true
if [[ "$message" != *"built without SDL2, so it has no window module"* ]]; then
  echo "examples: hello without a window module said '$message'" >&2
  exit 1
fi
echo "examples: the libraries-only install runs headless and says it has no window module"

echo "== subproject"
cmake -S examples/subproject -B "$work/subproject" -G Ninja -DBUILD_SHARED_LIBS=ON > /dev/null
cmake --build "$work/subproject" -j "$jobs"
run_all "$work/subproject/examples"
echo "examples: all ran"

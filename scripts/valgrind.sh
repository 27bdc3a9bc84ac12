#!/usr/bin/env bash
# Runs the test suites under valgrind's memcheck: no invalid read or write, no use of an
# uninitialised value, no leak (definite or indirect) may be reported, or the script fails.
# Children that a test forks to watch how they end (death tests among them) are left unchecked:
# their exit status is what the test reads, and a program that ends at once keeps what it
# allocated by design. memcheck writes nothing for a clean process (-q), so any non-empty log is
# a finding.
# It uses the normal build (build/, RelWithDebInfo), building it first; programs the tests start
# (vxdbf, the demo) run natively, and are checked here on their own afterwards. Window tests need
# a display and run under xvfb-run.
#   scripts/valgrind.sh [SUITE ...]      (default: every suite in build/tests)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
command -v valgrind >/dev/null || { echo "valgrind is missing (apt-get install valgrind)"; exit 1; }
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${VX_BUILD_JOBS:-3}"

memcheck=(valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite,indirect
          --show-leak-kinds=definite,indirect --track-origins=yes --child-silent-after-fork=yes --suppressions=scripts/valgrind.supp -q)
suites=("$@")
if [ ${#suites[@]} -eq 0 ]; then
  for f in build/tests/*_tests build/tests/fuzz/fuzz_corpus_tests; do [ -x "$f" ] && suites+=("$(basename "$f")"); done
fi
log=build/valgrind
mkdir -p "$log"

# True when every one of the logs is empty.
NoFindings() {
  local f
  for f in "$@"; do [ ! -s "$f" ] || return 1; done
}
status=0
for suite in "${suites[@]}"; do
  binary=build/tests/$suite
  [ -x "$binary" ] || binary=build/tests/fuzz/$suite
  echo "== $suite"
  # The window tests type into a real window and wait for it in real time: far too slow here.
  rm -f "$log/$suite".*.log
  if ! xvfb-run -a "${memcheck[@]}" --log-file="$log/$suite.%p.log" "$binary" --gtest_brief=1 \
       --gtest_filter='-SdlWindow*:DemoWindow*' >"$log/$suite.out" 2>&1; then
    echo "   FAILED (a test failed): see $log/$suite.out"
    status=1
  fi
  if ! NoFindings "$log/$suite".*.log; then
    echo "   memcheck findings: see $log/$suite.*.log"
    status=1
  fi
done

echo "== vxdbf and the demo on their own"
# vxdbf is linked statically where it can be; memcheck checks its twin on the shared C library.
vxdbf=build/tools/vxdbf/vxdbf
if cmake --build build --target vxdbf_dynamic >/dev/null 2>&1; then vxdbf=build/tools/vxdbf/vxdbf_dynamic; fi
work=$(mktemp -d)
printf '\x03\x5f\x01\x1f\x00\x00\x00\x00\x41\x00\x06\x00' >"$work/t.dbf"
head -c 20 /dev/zero >>"$work/t.dbf"
printf 'NAME\0\0\0\0\0\0\0C\0\0\0\0\x05\0\0\0\0\0\0\0\0\0\0\0\0\0\0\r\x1a' >>"$work/t.dbf"
n=0
for args in "append $work/t.dbf NAME=Anna" "dump $work/t.dbf" "info $work/t.dbf" "dump $work/none.dbf" \
            "dump data/people.dbf --memo -o $work/people.csv" "memo data/people.dbf 1 NOTES" \
            "memo data/people.dbf 1 NOTES --raw" "index data/people.dbf $work/by_name.index.ndx NAME"; do
  n=$((n + 1))
  "${memcheck[@]}" --log-file="$log/vxdbf.$n.log" "$vxdbf" $args >/dev/null 2>&1 || true
done
printf 'key Alt+O\nkey Esc\nkey Esc\nkey y\n' >"$work/quit.txt"
VELTIX_BACKEND=headless VELTIX_SCRIPT="$work/quit.txt" XDG_DATA_HOME="$work/data" \
  "${memcheck[@]}" --log-file="$log/demo.log" build/demo/veltix-demo || true
NoFindings "$log"/vxdbf.*.log "$log/demo.log" || { echo "   memcheck findings: see $log/vxdbf.*.log, $log/demo.log"; status=1; }
rm -rf "$work"
[ $status -eq 0 ] && echo "memcheck: clean" || echo "memcheck: errors found"
exit $status

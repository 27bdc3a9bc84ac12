#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UBSan, and runs
# each for SECONDS seconds (default 60) on the kept corpus. New inputs that widen coverage go to a
# scratch corpus under the build folder; a crash stops the run and leaves its input there too
# (keep it in tests/fuzz/corpus/<target>/ once fixed, so the replay test guards it).
#   scripts/fuzz.sh [SECONDS] [PARALLEL PROCESSES]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-1}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVX_FUZZ=ON -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" --target fuzz_table fuzz_memo fuzz_index fuzz_help_source fuzz_help_file

status=0
for target in table memo index help_source help_file; do
  work="$build/fuzz-corpus/$target"
  mkdir -p "$work" "$build/fuzz-findings/$target"
  echo "== fuzz_$target for ${seconds}s"
  if ! "$build/tests/fuzz/fuzz_$target" "$work" "tests/fuzz/corpus/$target" \
      -max_total_time="$seconds" -fork="$jobs" -max_len=8192 -timeout=10 \
      -artifact_prefix="$build/fuzz-findings/$target/" -print_final_stats=1 2>&1 | tail -n 25; then
    status=1
  fi
done
exit $status

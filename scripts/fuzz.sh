#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UBSan, and runs each for
# SECONDS seconds (default 60) on its kept corpus. New inputs that widen coverage go to a scratch
# corpus under the build folder; a crash stops that target's run and leaves its input in
# build-fuzz/fuzz-findings/<target>/ (keep it in tests/fuzz/corpus/<target>/ once fixed, so the
# replay test guards it). The status is 1 when any target found something.
#   scripts/fuzz.sh [SECONDS] [PARALLEL PROCESSES] [TARGET ...]
# Targets: table memo index help_source help_file tool script filename datetime key (all when
# none is named). To see what a tool finding does, run it alone with the commands listed:
#   VX_TOOL_FUZZ_TRACE=1 build-fuzz/tests/fuzz/fuzz_tool FILE
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-1}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(table memo index help_source help_file tool script filename datetime key)
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVX_FUZZ=ON -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" -j "${VX_BUILD_JOBS:-3}" --target "${targets[@]/#/fuzz_}"

status=0
for target in "${targets[@]}"; do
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

# Sourced by the comparison scripts: best_of TIMES "$@" runs "$@" that many times with its output
# (warnings too) to /dev/null and prints the best wall time in seconds; a failed run is reported
# by its command and fails the call.
best_of() {
  local times=$1 fastest="" start end took
  shift
  for ((i = 0; i < times; ++i)); do
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [ -z "$fastest" ] || [ "$(echo "$took < $fastest" | bc -l)" = 1 ]; then fastest=$took; fi
  done
  echo "$fastest"
}

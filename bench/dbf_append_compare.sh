#!/usr/bin/env bash
# Times a record appended by a process of its own - how shell scripts fill a table - for vxdbf
# append and shapelib's dbfadd, side by side in one run: each adds BENCH_APPENDS records (default
# 1000) to a new table of the same fields (NAME C20, CITY C15, AMOUNT N10.2), in BENCH_ROUNDS
# rounds (default 3) that take turns, and its best round counts. A process that does nothing
# (/bin/true) shows what starting one costs on this machine. The tables go to BENCH_DIR (default
# /tmp/vxdbf-bench, outside the source tree) and are made anew each run.
#   bench/dbf_append_compare.sh [vxdbf ...]  (default build/tools/vxdbf/vxdbf)
# More than one vxdbf (an older build, say) are timed side by side as vxdbf, vxdbf-2, ...
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build/tools/vxdbf/vxdbf
dir=${BENCH_DIR:-/tmp/vxdbf-bench}/append
appends=${BENCH_APPENDS:-1000}
rounds=${BENCH_ROUNDS:-3}

for vxdbf in "$@"; do
  [ -x "$vxdbf" ] || { echo "build vxdbf first (cmake --build build --target vxdbf): $vxdbf" >&2; exit 1; }
done
command -v dbfadd >/dev/null || { echo "shapelib's dbfadd is missing (scripts/install-deps.sh)" >&2; exit 1; }

rm -rf "$dir"
mkdir -p "$dir"
names=()
n=0
for vxdbf in "$@"; do
  n=$((n + 1))
  names+=("$([ $n = 1 ] && echo vxdbf || echo "vxdbf-$n")")
  "$vxdbf" create "$dir/VX$n.DBF" NAME:C:20 CITY:C:15 AMOUNT:N:10:2 > /dev/null
done
dbfcreate "$dir/SHP.DBF" -s NAME 20 -s CITY 15 -n AMOUNT 10 2

# per_record COMMAND...: runs the command $appends times (with the record number as $i in it) and
# prints milliseconds per run.
per_record() {
  local start end
  start=$(date +%s%N)
  for ((i = 1; i <= appends; ++i)); do "$@" > /dev/null; done
  end=$(date +%s%N)
  echo "($end - $start) / $appends / 1000000" | bc -l
}

declare -A best
keep_best() { if [ -z "${best[$1]:-}" ] || [ "$(echo "$2 < ${best[$1]}" | bc -l)" = 1 ]; then best[$1]=$2; fi; }

for ((round = 1; round <= rounds; ++round)); do
  n=0
  for vxdbf in "$@"; do
    n=$((n + 1))
    keep_best "${names[n - 1]}" "$(per_record "$vxdbf" append "$dir/VX$n.DBF" NAME="Person $round" CITY=Berlin AMOUNT=12.50)"
  done
  keep_best dbfadd "$(per_record dbfadd "$dir/SHP.DBF" "Person $round" Berlin 12.50)"
  keep_best true "$(per_record /bin/true)"
done

echo "$appends appends a round, best of $rounds rounds, tables in $dir"
n=0
for vxdbf in "$@"; do n=$((n + 1)); echo "${names[n - 1]} = $vxdbf"; done
printf '%-30s %12s %16s\n' "program" "per record" "above /bin/true"
for name in "${names[@]}" dbfadd true; do
  label=$name
  [ "$name" = dbfadd ] && label="shapelib dbfadd"
  [ "$name" = true ] && label="/bin/true (starting a process)"
  printf '%-30s %9.3f ms %13.3f ms\n' "$label" "${best[$name]}" "$(echo "${best[$name]} - ${best[true]}" | bc -l)"
done
printf 'vxdbf append takes %.2fx the time of dbfadd\n' "$(echo "${best[vxdbf]} / ${best[dbfadd]}" | bc -l)"

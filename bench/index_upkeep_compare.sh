#!/usr/bin/env bash
# Times what keeping indexes true costs a process of its own - how shell scripts fill a table and
# look keys up: vxdbf append with no, one and two --index files, and vxdbf seek with its check of
# the record found, side by side with an older vxdbf (its append without indexes, its seek
# without the check) in one run. The table starts with BENCH_RECORDS records (default 10000;
# NAME C20, AMOUNT N10.2) and its indexes on NAME and AMOUNT; each command runs BENCH_RUNS times
# (default 500) in BENCH_ROUNDS rounds (default 3) that take turns, and its best round counts.
# Tables go to BENCH_DIR (default /tmp/vxdbf-bench) and are made anew each run.
#   bench/index_upkeep_compare.sh OLD_VXDBF [NEW_VXDBF]
#   (OLD_VXDBF: a vxdbf built from an earlier commit; NEW_VXDBF defaults to build/tools/vxdbf/vxdbf)
set -euo pipefail
cd "$(dirname "$0")/.."
old=${1:?usage: bench/index_upkeep_compare.sh OLD_VXDBF [NEW_VXDBF] (OLD_VXDBF built from an earlier commit)}
new=${2:-build/tools/vxdbf/vxdbf}
dir=${BENCH_DIR:-/tmp/vxdbf-bench}/upkeep
records=${BENCH_RECORDS:-10000}
runs=${BENCH_RUNS:-500}
rounds=${BENCH_ROUNDS:-3}
for vxdbf in "$new" "$old"; do
  [ -x "$vxdbf" ] || { echo "no vxdbf at $vxdbf" >&2; exit 1; }
done

rm -rf "$dir"
mkdir -p "$dir"
# One table per program and case, so appends of one case do not grow another's table. The
# records are written at once (a process per record would take minutes), then indexed.
make_table() {
  "$new" create "$dir/$1.dbf" NAME:C:20 AMOUNT:N:10:2 > /dev/null
  python3 - "$dir/$1.dbf" "$records" <<'PY'
import struct, sys
path, records = sys.argv[1], int(sys.argv[2])
with open(path, "r+b") as f:
    header = bytearray(f.read(32))
    f.seek(struct.unpack_from("<H", header, 8)[0])
    f.write(b"".join(b" " + ("Person %07d" % (i * 7919 % records)).ljust(20).encode() +
                     ("%d.50" % (i % 1000)).rjust(10).encode() for i in range(1, records + 1)) + b"\x1a")
    struct.pack_into("<I", header, 4, records)
    f.seek(0)
    f.write(header)
PY
  "$new" index "$dir/$1.dbf" "$dir/$1_name.ndx" NAME > /dev/null
  "$new" index "$dir/$1.dbf" "$dir/$1_amount.ntx" AMOUNT > /dev/null
}
cases=(old_append new_append new_append_1 new_append_2 old_seek new_seek)
for c in "${cases[@]}"; do make_table "$c"; done

run_case() {
  local c=$1 i=$2
  case $c in
    old_append) "$old" append "$dir/$c.dbf" NAME="New $i" AMOUNT=1.25 ;;
    new_append) "$new" append "$dir/$c.dbf" NAME="New $i" AMOUNT=1.25 ;;
    new_append_1) "$new" append "$dir/$c.dbf" NAME="New $i" AMOUNT=1.25 --index "$dir/${c}_name.ndx" ;;
    new_append_2) "$new" append "$dir/$c.dbf" NAME="New $i" AMOUNT=1.25 --index "$dir/${c}_name.ndx" \
                    --index "$dir/${c}_amount.ntx" ;;
    old_seek) "$old" seek "$dir/$c.dbf" "Person $(printf %07d $((i * 13 % records)))" --index "$dir/${c}_name.ndx" ;;
    new_seek) "$new" seek "$dir/$c.dbf" "Person $(printf %07d $((i * 13 % records)))" --index "$dir/${c}_name.ndx" ;;
  esac
}

# per_run CASE: runs the case $runs times and prints milliseconds per run.
per_run() {
  local start end
  start=$(date +%s%N)
  for ((i = 1; i <= runs; ++i)); do run_case "$1" "$i" > /dev/null; done
  end=$(date +%s%N)
  echo "($end - $start) / $runs / 1000000" | bc -l
}

declare -A best
for ((round = 1; round <= rounds; ++round)); do
  for c in "${cases[@]}"; do
    t=$(per_run "$c")
    if [ -z "${best[$c]:-}" ] || [ "$(echo "$t < ${best[$c]}" | bc -l)" = 1 ]; then best[$c]=$t; fi
  done
done

echo "$runs runs a round, best of $rounds rounds, tables of $records records in $dir"
echo "new = $new, old = $old"
printf '%-48s %10s\n' "command" "per run"
printf '%-48s %7.3f ms\n' "old append (no index kept)" "${best[old_append]}" \
  "new append, no --index" "${best[new_append]}" \
  "new append --index NAME.ndx" "${best[new_append_1]}" \
  "new append --index NAME.ndx --index AMOUNT.ntx" "${best[new_append_2]}" \
  "old seek (record not checked)" "${best[old_seek]}" \
  "new seek (record held to the key)" "${best[new_seek]}"
# The indexes kept must still be sound after the appends.
for index in new_append_1_name.ndx new_append_2_name.ndx new_append_2_amount.ntx; do
  "$new" check "$dir/${index%_*}.dbf" --index "$dir/$index" | grep -q ': sound:' || { echo "$index is not sound" >&2; exit 1; }
done

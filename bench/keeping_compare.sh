#!/usr/bin/env bash
# Times vxdbf's keeping commands against the programs people use for the same work, on the same
# records in one run, for each count in BENCH_RECORDS (default "100000 1000000"):
#   import  CSV into a new table: vxdbf import, ogr2ogr (CSV to DBF), python3-dbf (its append),
#           the engine's per-record append (bench/dbf_append_bench, exclusive, scaled to the
#           count), and the floor: a bare C loop formatting and writing the records
#           (bench/import_floor.c);
#   export  the table into SQLite: vxdbf export, ogr2ogr -f SQLite;
#   sql     the table as PostgreSQL's SQL: vxdbf dump --format sql, pgdbf.
# Each figure is the best of BENCH_ROUNDS runs (default 3; peers slower than 10 s run once). The
# records (NAME C20, CITY C15, AMOUNT N10.2, BORN D) go to BENCH_DIR (default /tmp/vxdbf-bench).
#   bench/keeping_compare.sh [vxdbf]  (default build/tools/vxdbf/vxdbf)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/best_time.sh
vxdbf=$(realpath "${1:-build/tools/vxdbf/vxdbf}")
dir=${BENCH_DIR:-/tmp/vxdbf-bench}/keeping
rounds=${BENCH_ROUNDS:-3}
python=/usr/bin/python3
[ -x "$vxdbf" ] || { echo "build vxdbf first (cmake --build build --target vxdbf)" >&2; exit 1; }
for tool in ogr2ogr pgdbf cc; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
$python -c 'import dbf' 2>/dev/null || { echo "python3-dbf is missing (scripts/install-deps.sh)" >&2; exit 1; }
rm -rf "$dir"
mkdir -p "$dir"
cc -O2 -o "$dir/import_floor" bench/import_floor.c

# The engine's own per-record append, in one process, as microseconds a record.
engine_us=""
if [ -x build/bench/dbf_append_bench ]; then
  engine_us=$(build/bench/dbf_append_bench --benchmark_filter=BM_EngineAppendExclusive \
    --benchmark_format=csv 2>/dev/null | awk -F, '/BM_EngineAppendExclusive/ {
      t = $4; u = $5; gsub(/"/, "", u);
      if (u == "ns") t /= 1000; else if (u == "ms") t *= 1000; print t; exit }')
fi

# best NAME COMMAND...: the best time of the command; one run when the first takes over 10 s.
best() {
  local first
  first=$(best_of 1 "$@")
  if [ "$(echo "$first > 10" | bc -l)" = 1 ]; then echo "$first"; else
    local rest; rest=$(best_of $((rounds - 1 > 0 ? rounds - 1 : 1)) "$@")
    echo "if ($first < $rest) $first else $rest" | bc -l; fi
}

vx_import() { rm -f "$dir/vx.dbf"; "$vxdbf" create "$dir/vx.dbf" NAME:C:20 CITY:C:15 AMOUNT:N:10:2 BORN:D \
  && "$vxdbf" import "$dir/vx.dbf" "$dir/rows.csv"; }
ogr_import() { rm -rf "$dir/ogr"; ogr2ogr -f "ESRI Shapefile" "$dir/ogr" "$dir/rows.csv" \
  -oo AUTODETECT_TYPE=YES -nln ogr; }
py_import() {
  rm -f "$dir/py.dbf"
  $python - "$dir/rows.csv" "$dir/py.dbf" <<'PY'
import csv, datetime, sys
import dbf
table = dbf.Table(sys.argv[2], "NAME C(20); CITY C(15); AMOUNT N(10,2); BORN D", codepage="cp437")
table.open(dbf.READ_WRITE)
with open(sys.argv[1], newline="") as f:
    for row in csv.DictReader(f):
        table.append((row["NAME"], row["CITY"], float(row["AMOUNT"]),
                      datetime.date.fromisoformat(row["BORN"])))
table.close()
PY
}
vx_export() { rm -f "$dir/vx.sqlite"; "$vxdbf" export "$dir/vx.dbf" "$dir/vx.sqlite"; }
ogr_export() { rm -f "$dir/ogr.sqlite"; ogr2ogr -f SQLite "$dir/ogr.sqlite" "$dir/vx.dbf"; }
vx_sql() { "$vxdbf" dump "$dir/vx.dbf" --format sql; }
pg_sql() { pgdbf "$dir/vx.dbf"; }

ratio() { echo "$1 / $2" | bc -l; }
for records in ${BENCH_RECORDS:-100000 1000000}; do
  awk -v n="$records" 'BEGIN {
    print "NAME,CITY,AMOUNT,BORN"
    split("Berlin Paris Oslo Madrid Lisbon Vienna Prague Rome", c, " ")
    for (i = 1; i <= n; ++i)
      printf "Person %d,%s,%d.%02d,%04d-%02d-%02d\n", i, c[i % 8 + 1], i % 100000, i % 100,
        1940 + i % 80, 1 + i % 12, 1 + i % 28 }' > "$dir/rows.csv"
  t_floor=$(best "$dir/import_floor" "$dir/rows.csv" "$dir/floor.dbf")
  t_import=$(best vx_import)
  t_ogr=$(best ogr_import)
  t_py=$(best py_import)
  [ "$("$vxdbf" info "$dir/vx.dbf" | awk '/^records/ {print $2}')" = "$records" ] \
    || { echo "vxdbf import did not give $records records" >&2; exit 1; }
  t_export=$(best vx_export)
  t_ogr_export=$(best ogr_export)
  t_sql=$(best vx_sql)
  t_pgdbf=$(best pg_sql)
  echo "== $records records (best of $rounds; tables in $dir)"
  printf '%-44s %9.3f s\n' "import: vxdbf import" "$t_import"
  printf '%-44s %9.3f s  (vxdbf %.1fx faster)\n' "import: ogr2ogr CSV -> DBF" "$t_ogr" "$(ratio "$t_ogr" "$t_import")"
  printf '%-44s %9.3f s  (vxdbf %.1fx faster)\n' "import: python3-dbf append" "$t_py" "$(ratio "$t_py" "$t_import")"
  if [ -n "$engine_us" ]; then
    t_engine=$(echo "$engine_us * $records / 1000000" | bc -l)
    printf '%-44s %9.3f s  (vxdbf %.1fx faster)\n' "import: engine per-record append (scaled)" "$t_engine" "$(ratio "$t_engine" "$t_import")"
  fi
  printf '%-44s %9.3f s  (vxdbf takes %.1fx)\n' "import: bare C floor" "$t_floor" "$(ratio "$t_import" "$t_floor")"
  printf '%-44s %9.3f s\n' "export: vxdbf export" "$t_export"
  printf '%-44s %9.3f s  (vxdbf %.1fx faster)\n' "export: ogr2ogr -f SQLite" "$t_ogr_export" "$(ratio "$t_ogr_export" "$t_export")"
  printf '%-44s %9.3f s\n' "sql: vxdbf dump --format sql" "$t_sql"
  printf '%-44s %9.3f s  (vxdbf %.1fx faster)\n' "sql: pgdbf" "$t_pgdbf" "$(ratio "$t_pgdbf" "$t_sql")"
done

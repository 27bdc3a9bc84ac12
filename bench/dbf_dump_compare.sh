#!/usr/bin/env bash
# Times, in one run on the same table of 1,000,000 records, three programs reading it all:
#   vxdbf dump (this engine, CSV out), shapelib's dbfdump (text out), python3-dbfread (records as
#   Python objects, nothing printed) - and reports how many times faster vxdbf is than each.
# The table is generated once and kept: BENCH_DIR (default build-db/bench-data).
#   bench/dbf_dump_compare.sh [path to vxdbf]  (default build-db/tools/vxdbf/vxdbf)
set -euo pipefail
cd "$(dirname "$0")/.."
vxdbf=${1:-build-db/tools/vxdbf/vxdbf}
dir=${BENCH_DIR:-build-db/bench-data}
records=${BENCH_RECORDS:-1000000}
python=/usr/bin/python3  # the Debian Python that has python3-dbfread
table="$dir/$records/BIG.DBF"  # an 8.3 name, as DOS programs need

[ -x "$vxdbf" ] || { echo "build vxdbf first (cmake --build build-db --target vxdbf)" >&2; exit 1; }
command -v dbfdump >/dev/null || { echo "shapelib's dbfdump is missing (scripts/install-deps.sh)" >&2; exit 1; }
"$python" -c 'import dbfread' 2>/dev/null || { echo "python3-dbfread is missing" >&2; exit 1; }

if [ ! -f "$table" ]; then
  mkdir -p "$dir/$records"
  echo "generating $table ..."
  "$python" - "$table" "$records" <<'PY'
import struct, sys
path, count = sys.argv[1], int(sys.argv[2])
fields = [(b'NAME', b'C', 20, 0), (b'CITY', b'C', 15, 0), (b'AMOUNT', b'N', 10, 2),
          (b'BORN', b'D', 8, 0), (b'MEMBER', b'L', 1, 0), (b'VISITS', b'N', 6, 0)]
rl = 1 + sum(f[2] for f in fields)
hl = 32 + 32 * len(fields) + 1
cities = [b'Berlin', b'M\x81nchen', b'K\x94ln', b'Hamburg', b'D\x81sseldorf', b'Essen']
with open(path, 'wb') as out:
    out.write(struct.pack('<B3BIHH20x', 3, 95, 1, 31, count, hl, rl))
    for name, kind, length, dec in fields:
        out.write(struct.pack('<11sc4xBB14x', name, kind, length, dec))
    out.write(b'\r')
    chunk = []
    for i in range(count):
        chunk.append(b' %-20s%-15s%10.2f%04d%02d%02d%s%6d' % (
            b'Person %d' % i, cities[i % 6], (i % 100000) / 7.0,
            1900 + i % 120, 1 + i % 12, 1 + i % 28, b'TF'[i % 2:i % 2 + 1], i % 999))
        if len(chunk) == 10000:
            out.write(b''.join(chunk)); chunk = []
    out.write(b''.join(chunk) + b'\x1a')
PY
fi

seconds() {  # runs "$@" with output to /dev/null, prints the wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null || { echo "failed: $*" >&2; return 1; }
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

echo "table: $table ($(stat -c %s "$table") bytes, $records records)"
vx=$(seconds "$vxdbf" dump "$table")
shp=$(seconds dbfdump "$table")
py=$(seconds "$python" -c 'import sys, dbfread
for record in dbfread.DBF(sys.argv[1], encoding="cp437"): pass' "$table")
printf '%-28s %8.2f s\n' "vxdbf dump" "$vx" "shapelib dbfdump" "$shp" "python3-dbfread (no output)" "$py"
printf 'vxdbf is %.1fx as fast as dbfdump and %.1fx as fast as python3-dbfread\n' \
  "$(echo "$shp / $vx" | bc -l)" "$(echo "$py / $vx" | bc -l)"

#!/usr/bin/env bash
# Times, in one run on the same tables of 1,000,000 records, vxdbf dump against the programs
# people read such tables with: shapelib's dbfdump (text out) and python3-dbfread (records as
# Python objects, nothing printed). Five tables:
#   BIG.DBF    code page 437 (no language driver byte: its first records are sampled, found not
#              to be UTF-8, and a warning says 437 is assumed), dumped as CSV;
#   W1252.DBF  Windows-1252 (language driver 0x57), dumped as JSON;
#   SJIS.DBF   Shift-JIS, code page 932 (language driver 0x13), a double-byte page converted
#              through iconv, dumped as CSV;
#   UTF8.DBF   UTF-8 with no language driver byte and no .cpg file (read as UTF-8 because its
#              text is), dumped as CSV;
#   MEMO.DBF   a dBase III table with a .DBT memo file, 900,000 of its records with a memo (most
#              of one line, every third of two, every hundredth long enough for two blocks),
#              dumped with --memo; dbfdump does not read memos, so dbfread is its peer here,
#              and reading both files (cat) shows the floor.
# Each program runs BENCH_RUNS times (default 3) and its best time counts, for every program
# alike. The tables are generated once and kept in BENCH_DIR (default /tmp/vxdbf-bench, outside
# the source tree).
#   bench/dbf_dump_compare.sh [vxdbf ...]  (default build/tools/vxdbf/vxdbf)
# More than one vxdbf (an older build, say) are timed side by side, each named by its path.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build/tools/vxdbf/vxdbf
dir=${BENCH_DIR:-/tmp/vxdbf-bench}
records=${BENCH_RECORDS:-1000000}
runs=${BENCH_RUNS:-3}
python=/usr/bin/python3  # the Debian Python that has python3-dbfread

for vxdbf in "$@"; do
  [ -x "$vxdbf" ] || { echo "build vxdbf first (cmake --build build --target vxdbf): $vxdbf" >&2; exit 1; }
done
command -v dbfdump >/dev/null || { echo "shapelib's dbfdump is missing (scripts/install-deps.sh)" >&2; exit 1; }
"$python" -c 'import dbfread' 2>/dev/null || { echo "python3-dbfread is missing" >&2; exit 1; }

folder="$dir/$records"
mkdir -p "$folder"

# generate KIND PATH: KIND is 437, 1252, sjis, utf8 or memo; the memo table gets PATH's .DBT beside it.
generate() {
  [ -f "$2" ] && return
  echo "generating $2 ..." >&2
  "$python" - "$1" "$2" "$records" <<'PY'
import struct, sys
kind, path, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
if kind == 'memo':
    fields = [(b'NAME', b'C', 20, 0), (b'CITY', b'C', 15, 0), (b'AMOUNT', b'N', 10, 2), (b'NOTES', b'M', 10, 0)]
else:
    fields = [(b'NAME', b'C', 20, 0), (b'CITY', b'C', 15, 0), (b'AMOUNT', b'N', 10, 2),
              (b'BORN', b'D', 8, 0), (b'MEMBER', b'L', 1, 0), (b'VISITS', b'N', 6, 0)]
if kind == '1252':
    cities = [b'Berlin', b'M\xfcnchen', b'K\xf6ln', b'Hamburg', b'D\xfcsseldorf', b'S\xe3o Paulo']
elif kind == 'sjis':
    cities = [c.encode('cp932') for c in ('東京', '大阪', '京都', '名古屋', '札幌', '横浜市')]
elif kind == 'utf8':
    cities = [c.encode('utf-8') for c in ('Québec', 'Entre Ríos', 'São Paulo', 'Zürich', 'Kraków', 'Москва')]
else:
    cities = [b'Berlin', b'M\x81nchen', b'K\x94ln', b'Hamburg', b'D\x81sseldorf', b'Essen']
version, driver = (0x83, 0) if kind == 'memo' else (3, {'1252': 0x57, 'sjis': 0x13}.get(kind, 0))
rl = 1 + sum(f[2] for f in fields)
hl = 32 + 32 * len(fields) + 1
words = b'alpha beta gamma delta epsilon zeta eta theta iota kappa lambda'.split()
memo = open(path[:-4] + '.DBT', 'wb') if kind == 'memo' else None
block = 1
if memo:
    memo.write(b'\0' * 512)

def memo_ref(i):
    global block
    if i % 10 == 9:
        return b''
    n = 2 + i % 10 if i % 100 else 90
    text = b'Note %d for Person %d in %s: ' % (i, i, cities[i % 6]) + b' '.join(words[(i + k) % 11] for k in range(n))
    if i % 3 == 0:
        text += b'\r\nSecond line of the note.'
    data = text + b'\x1a\x1a'
    blocks = (len(data) + 511) // 512
    memo.write(data + b'\0' * (blocks * 512 - len(data)))
    ref = b'%d' % block
    block += blocks
    return ref

with open(path, 'wb') as out:
    out.write(struct.pack('<B3BIHH17xB2x', version, 95, 1, 31, count, hl, rl, driver))
    for name, kind_, length, dec in fields:
        out.write(struct.pack('<11sc4xBB14x', name, kind_, length, dec))
    out.write(b'\r')
    chunk = []
    for i in range(count):
        if memo:
            chunk.append(b' %-20s%-15s%10.2f%10s' % (b'Person %d' % i, cities[i % 6], (i % 100000) / 7.0, memo_ref(i)))
        else:
            chunk.append(b' %-20s%-15s%10.2f%04d%02d%02d%s%6d' % (
                b'Person %d' % i, cities[i % 6], (i % 100000) / 7.0,
                1900 + i % 120, 1 + i % 12, 1 + i % 28, b'TF'[i % 2:i % 2 + 1], i % 999))
        if len(chunk) == 10000:
            out.write(b''.join(chunk)); chunk = []
    out.write(b''.join(chunk) + b'\x1a')
if memo:
    memo.seek(0); memo.write(struct.pack('<I', block)); memo.seek(16); memo.write(b'\x03')
    memo.close()
PY
}

big="$folder/BIG.DBF"; w1252="$folder/W1252.DBF"; memo="$folder/MEMO.DBF"
sjis="$folder/SJIS.DBF"; utf8="$folder/UTF8.DBF"
generate 437 "$big"
generate 1252 "$w1252"
generate sjis "$sjis"
generate utf8 "$utf8"
generate memo "$memo"

source bench/best_time.sh
best() { best_of "$runs" "$@"; }

dbfread() {  # dbfread FILE ENCODING: every record as a Python object, memos included
  "$python" -c 'import sys, dbfread
for record in dbfread.DBF(sys.argv[1], encoding=sys.argv[2]): pass' "$1" "$2"
}

# The vxdbf builds are named vxdbf, vxdbf-2, ... in the table; the legend gives their paths.
name_of() { [ "$1" = 1 ] && echo "vxdbf" || echo "vxdbf-$1"; }

# row TABLE-LABEL PROGRAM SECONDS [REFERENCE-SECONDS]: one line of the table; with a reference
# (the first vxdbf's time) it says how many times as long the program took.
row() {
  local ratio=""
  [ -n "${4:-}" ] && ratio=$(printf '%.1fx' "$(echo "$3 / $4" | bc -l)")
  printf '%-34s %-36s %8.3f s %10s\n' "$1" "$2" "$3" "$ratio"
}

echo "tables in $folder: $records records each; memo file $(stat -c %s "${memo%.DBF}.DBT") bytes; best of $runs runs"
n=0
for vxdbf in "$@"; do n=$((n + 1)); echo "$(name_of $n) = $vxdbf"; done
printf '%-34s %-36s %10s %10s\n' "table and output" "program" "time" "time/vxdbf"
for test in plain json sjis utf8 memo; do
  case $test in
    plain) label="BIG.DBF (437), CSV"; table=$big; args=(dump "$big") ;;
    json) label="W1252.DBF (1252), JSON"; table=$w1252; args=(dump "$w1252" --format json) ;;
    sjis) label="SJIS.DBF (932, double-byte), CSV"; table=$sjis; args=(dump "$sjis") ;;
    utf8) label="UTF8.DBF (unmarked UTF-8), CSV"; table=$utf8; args=(dump "$utf8") ;;
    memo) label="MEMO.DBF, $((records / 10 * 9)) memos, CSV"; table=$memo; args=(dump "$memo" --memo) ;;
  esac
  reference=""
  n=0
  for vxdbf in "$@"; do
    n=$((n + 1))
    t=$(best "$vxdbf" "${args[@]}")
    row "$label" "$(name_of $n) ${args[0]} ${args[*]:2}" "$t" "$reference"
    [ -n "$reference" ] || reference=$t
  done
  case $test in
    plain) row "$label" "shapelib dbfdump" "$(best dbfdump "$table")" "$reference"
           row "$label" "python3-dbfread (no output)" "$(best dbfread "$table" cp437)" "$reference" ;;
    json) row "$label" "shapelib dbfdump" "$(best dbfdump "$table")" "$reference"
          row "$label" "python3-dbfread (no output)" "$(best dbfread "$table" cp1252)" "$reference" ;;
    sjis) row "$label" "shapelib dbfdump" "$(best dbfdump "$table")" "$reference"
          row "$label" "python3-dbfread (no output)" "$(best dbfread "$table" cp932)" "$reference" ;;
    utf8) row "$label" "shapelib dbfdump" "$(best dbfdump "$table")" "$reference"
          row "$label" "python3-dbfread (no output)" "$(best dbfread "$table" utf-8)" "$reference" ;;
    memo) row "$label" "python3-dbfread, memos (no output)" "$(best dbfread "$table" cp437)" "$reference"
          row "$label" "cat MEMO.DBF MEMO.DBT (the floor)" "$(best cat "$table" "${table%.DBF}.DBT")" "$reference" ;;
  esac
done

#!/usr/bin/env bash
# Time and peak memory of index builds in one run: `vxdbf index` writing an NDX and an NTX file on
# a name (NAME C20, names repeating about 50 times, as a town's register has them) and on a number
# (AMOUNT N10.2, both signs), over tables of 1,000,000 and 4,000,000 records, for each vxdbf given
# (an older build beside the new one shows what changed). Peak memory is the process's resident
# high mark (its rusage), so the whole tool counts, not only the build; the goal is a bounded
# build: at most 64 MiB at any size. Each build runs BENCH_RUNS times (default 3); the best time
# and the highest peak count. Tables are generated once into BENCH_DIR (default /tmp/vxdbf-bench,
# outside the source tree); the indexes are written beside them and removed at the end.
#   bench/index_build_compare.sh [vxdbf ...]  (default build/tools/vxdbf/vxdbf)
#   BENCH_SIZES="1000000 4000000" (the record counts)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build/tools/vxdbf/vxdbf
for vxdbf in "$@"; do
  [ -x "$vxdbf" ] || { echo "build vxdbf first (cmake --build build --target vxdbf): $vxdbf" >&2; exit 1; }
done
dir=${BENCH_DIR:-/tmp/vxdbf-bench}/builds
mkdir -p "$dir"
exec python3 - "$dir" "${BENCH_RUNS:-3}" "${BENCH_SIZES:-1000000 4000000}" "$@" <<'PY'
import os, struct, subprocess, sys, time

folder, runs, sizes, tools = sys.argv[1], int(sys.argv[2]), [int(s) for s in sys.argv[3].split()], sys.argv[4:]

def table(records):
    path = os.path.join(folder, "B%d.DBF" % records)
    if os.path.exists(path):
        return path
    print("generating %s ..." % path, file=sys.stderr)
    fields = [(b"NAME", b"C", 20, 0), (b"AMOUNT", b"N", 10, 2)]
    header_length, record_length = 32 + 32 * len(fields) + 1, 31
    header = struct.pack("<BBBBIHH20x", 3, 95, 1, 31, records, header_length, record_length)
    for name, kind, length, decimals in fields:
        header += name.ljust(11, b"\0") + kind + b"\0" * 4 + bytes([length, decimals]) + b"\0" * 14
    surnames = [b"Meyer", b"Schmidt", b"Adams", b"Koch", b"Zorn", b"Baker", b"Nguyen", b"Garcia"]
    names = [(b"%s, %c%05d" % (surnames[i % 8], 65 + i % 26, i)).ljust(20) for i in range(20000)]
    with open(path + ".part", "wb") as out:
        out.write(header + b"\r")
        for start in range(0, records, 100000):
            chunk = []
            for n in range(start, min(records, start + 100000)):
                cents = (n * 2246822519) % 199999999 - 99999999
                chunk.append(b" " + names[(n * 2654435761) % 20000] + (b"%10.2f" % (cents / 100)))
            out.write(b"".join(chunk))
        out.write(b"\x1a")
    os.rename(path + ".part", path)
    return path

def build(tool, dbf, index, expression):
    """Best seconds and highest peak KiB of runs builds."""
    best, peak = None, 0
    for _ in range(runs):
        start = time.perf_counter()
        child = subprocess.Popen([tool, "index", dbf, index, expression], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE)
        _, status, usage = os.wait4(child.pid, 0)
        took = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            sys.exit("%s index %s %s failed: %s" % (tool, index, expression, child.stderr.read().decode()))
        best = took if best is None else min(best, took)
        peak = max(peak, usage.ru_maxrss)
        os.remove(index)
    return best, peak

print("%-34s %-9s %-4s %-7s %9s %10s" % ("vxdbf", "records", "file", "key", "seconds", "peak MiB"))
for records in sizes:
    dbf = table(records)
    for kind in ("NDX", "NTX"):
        for expression in ("NAME", "AMOUNT"):
            for tool in tools:
                seconds, peak = build(tool, dbf, os.path.join(folder, "B%d.%s" % (records, kind)), expression)
                print("%-34s %-9d %-4s %-7s %9.3f %10.1f" % (tool[-34:], records, kind, expression, seconds, peak / 1024))
                sys.stdout.flush()
PY

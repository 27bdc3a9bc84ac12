#!/usr/bin/env python3
"""Appends per second through two mounts of one shared file system and on a local folder, for
two builds of vxdbf in the same run (before and after a change), one process and four per mount,
plain records and records with a memo kept in an NDX and an NTX. Every record a run reports must
be in the table once afterwards: a run that loses one is marked LOST and fails the script.

    bench/shared_append_compare.py --before OLD_VXDBF --after NEW_VXDBF
        [--mounts A:B] [--local FOLDER] [--records N] [--rounds R]

--mounts defaults to what `scripts/shared-fs.sh status` prints (bring it up first); without
mounts only the local folder is measured. Each process appends N records (default 50), one
vxdbf process per record, as programs that each add a record do. The two builds take turns,
R rounds (default 3), and the best round of each is shown: on a shared machine the others' load
only ever slows a round down.
"""
import argparse
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def vxdbf(program, *args):
    return subprocess.run([program, *args], capture_output=True, text=True, check=True).stdout


def make_table(program, folder, with_memo):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    table = os.path.join(folder, "t.dbf")
    fields = ["ID:C:12", "N:N:8:0"] + (["NOTES:M:10"] if with_memo else [])
    vxdbf(program, "create", table, *fields)
    if with_memo:
        vxdbf(program, "index", table, os.path.join(folder, "t.ndx"), "ID")
        vxdbf(program, "index", table, os.path.join(folder, "t.ntx"), "N")


def appender_script(program, folder, name, records, with_memo):
    """A shell loop of appends: the measured processes are vxdbf's alone."""
    table = os.path.join(folder, "t.dbf")
    extra = ""
    if with_memo:
        extra = (f' "NOTES=memo of {name}$i" --index {folder}/t.ndx --index {folder}/t.ntx')
    return (f'for i in $(seq {records}); do "{program}" append {table} "ID={name}$i" "N=$i"'
            f'{extra} || exit 1; done')


def run_once(program, folders, per_mount, records, with_memo):
    make_table(program, folders[0], with_memo)
    started = time.monotonic()
    processes = []
    for m, folder in enumerate(folders):
        for p in range(per_mount):
            script = appender_script(program, folder, f"m{m}p{p}r", records, with_memo)
            processes.append(subprocess.Popen(["bash", "-c", script], stdout=subprocess.PIPE,
                                              text=True))
    reported = []
    failed = False
    for process in processes:
        out, _ = process.communicate()
        failed = failed or process.returncode != 0
        reported += out.split()
    seconds = time.monotonic() - started
    rows = list(csv.reader(io.StringIO(vxdbf(program, "dump", os.path.join(folders[-1], "t.dbf")))))
    ids = [row[0] for row in rows[1:]]
    expected = len(folders) * per_mount * records
    lost = expected - len(set(ids)) + (len(ids) - len(set(ids)))
    lost += len(reported) - len(set(reported))  # a number reported twice is a record lost
    if failed:
        lost = max(lost, 1)
    return expected / seconds, lost


def places(args):
    found = []
    mounts = args.mounts
    if mounts is None:
        status = subprocess.run([os.path.join(HERE, "..", "scripts", "shared-fs.sh"), "status"],
                                capture_output=True, text=True)
        if status.returncode == 0:
            mounts = ":".join(status.stdout.split())
    if mounts:
        name = f"bench-{os.getpid()}"
        found.append(("shared", [os.path.join(m, name) for m in mounts.split(":")]))
    local = os.path.join(args.local, f"bench-{os.getpid()}")
    found.append(("local", [local, local]))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--before", required=True)
    parser.add_argument("--after", required=True)
    parser.add_argument("--mounts")
    parser.add_argument("--local", default=tempfile.gettempdir())
    parser.add_argument("--records", type=int, default=50)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    print(f"{'place':7} {'per mount':>9} {'records':14} {'before/s':>9} {'after/s':>9} "
          f"{'after/before':>12}  lost")
    any_lost = False
    for place, folders in places(args):
        for per_mount in (1, 4):
            for with_memo in (False, True):
                kind = "memo, 2 index" if with_memo else "plain"
                before = after = 0.0
                lost_before = lost_after = 0
                for _ in range(args.rounds):
                    rate, lost = run_once(args.before, folders, per_mount, args.records, with_memo)
                    before, lost_before = max(before, rate), lost_before + lost
                    rate, lost = run_once(args.after, folders, per_mount, args.records, with_memo)
                    after, lost_after = max(after, rate), lost_after + lost
                lost = f"{lost_before}/{lost_after}"
                any_lost = any_lost or lost_before > 0 or lost_after > 0
                print(f"{place:7} {per_mount:>9} {kind:14} {before:9.0f} {after:9.0f} "
                      f"{after / before:11.2f}x  {lost}" + ("  LOST" if lost != "0/0" else ""),
                      flush=True)
        shutil.rmtree(folders[0], ignore_errors=True)
    return 1 if any_lost else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""One table shared by programs on two machines, each machine a mount of one folder.

Through every mount at once, appenders add records with memos (keeping an NDX and an NTX),
markers delete and recall records, and readers dump the table and seek in it. Afterwards every
record an appender was told about is there once, with its memo, both indexes check, a peer
(dbfread) reads the same table, and no lock is left on any of its files.

    shared_tables.py VXDBF FOLDER [FOLDER ...]

Each FOLDER is a mount of the same place (a local folder is given twice). With the environment
variable VX_SHARED_FS_MOUNTS set to "-" the mounts come from it (colon-separated), and the test is
skipped (status 77) when it is empty.
"""
import csv
import zlib
import fcntl
import io
import os
import random
import subprocess
import sys
import time

APPENDERS_PER_MOUNT = 2
RECORDS_PER_APPENDER = 30
SKIPPED = 77
SEEDS = 5  # the markers delete and recall the first ones; the readers seek the last


def run(vxdbf, *args, check=True):
    done = subprocess.run([vxdbf, *args], capture_output=True, text=True, timeout=120)
    if check and done.returncode != 0:
        raise AssertionError(f"vxdbf {args[0]} failed ({done.returncode}): {done.stderr[:300]}")
    return done


def memo_of(key):
    return f"memo of {key}:" + " words" * (len(key) * 12)  # 7 characters or more: two blocks


def appender(vxdbf, folder, name, count):
    """Appends count records and prints "RECNO KEY" for each one vxdbf reported."""
    table = os.path.join(folder, "t.dbf")
    for k in range(count):
        key = f"{name}r{k}"
        number = str(zlib.crc32(key.encode()) % 10_000_000)
        done = run(vxdbf, "append", table, f"ID={key}", f"N={number}", f"NOTES={memo_of(key)}",
                   "--index", os.path.join(folder, "t.ndx"),
                   "--index", os.path.join(folder, "t.ntx"))
        print(done.stdout.strip(), key, number, flush=True)


def marker(vxdbf, folder, rounds):
    """Deletes and recalls records of the first ones, each recalled again before the next."""
    table = os.path.join(folder, "t.dbf")
    for _ in range(rounds):
        recno = str(random.randint(1, SEEDS - 1))
        run(vxdbf, "delete", table, recno)
        run(vxdbf, "recall", table, recno)


def reader(vxdbf, folder, rounds):
    table = os.path.join(folder, "t.dbf")
    for _ in range(rounds):
        run(vxdbf, "dump", table, "--memo")
        found = run(vxdbf, "seek", table, "--index", os.path.join(folder, "t.ndx"), f"seed{SEEDS}")
        if f"seed{SEEDS}" not in found.stdout:
            raise AssertionError("seek found no seed: " + found.stdout)


def start_role(vxdbf, role, folder, *args):
    return subprocess.Popen([sys.executable, __file__, "--role", role, vxdbf, folder, *args],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def no_lock_left(path):
    """A whole-file write lock, refused while anyone holds any part of the file."""
    with open(path, "r+b") as f:
        try:
            fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB, 0, 0)
        except OSError:
            return False
        fcntl.lockf(f, fcntl.LOCK_UN, 0, 0)
    return True


def check_results(vxdbf, folders, appended):
    problems = []
    table = os.path.join(folders[-1], "t.dbf")
    rows = list(csv.reader(io.StringIO(run(vxdbf, "dump", table, "--memo", "--deleted").stdout)))
    records = rows[1:]
    if len(records) != SEEDS + len(appended):
        problems.append(f"{len(records)} records, {SEEDS + len(appended)} were written")
    recnos = [recno for recno, _, _ in appended]
    if len(set(recnos)) != len(recnos):
        problems.append("a record number was reported to two appenders")
    for recno, key, number in appended:
        if recno < 1 or recno > len(records):
            problems.append(f"record {recno} ({key}) is not in the table")
            continue
        deleted, got_key, got_number, notes = records[recno - 1]
        if (got_key, got_number, notes, deleted) != (key, number, memo_of(key), ""):
            problems.append(f"record {recno} holds {records[recno - 1]}, not {key}")
    for index in ("t.ndx", "t.ntx"):
        for folder in folders:
            done = run(vxdbf, "check", table, "--index", os.path.join(folder, index), check=False)
            if done.returncode != 0:
                problems.append(f"check of {index} through {folder}: {done.stdout}{done.stderr}")
    try:
        import dbfread
        peer = list(dbfread.DBF(table, load=True, encoding="latin-1"))
        if [r["ID"] for r in peer] != [r[1] for r in records]:
            problems.append("dbfread reads other records than vxdbf")
        # dbfread gives a memo's bytes as stored: its soft breaks (0x8D LF) where lines were
        # wrapped, and the hard break ending the last line.
        memos = [(r["NOTES"] or "").replace("\x8d\n", "").rstrip("\r\n") for r in peer[SEEDS:]]
        if memos != [memo_of(r["ID"]) for r in peer[SEEDS:]]:
            problems.append("dbfread reads other memos")
    except ImportError:
        problems.append("python3-dbfread is missing (scripts/install-deps.sh installs it)")
    for folder in folders:
        for name in ("t.dbf", "t.dbt", "t.ndx", "t.ntx"):
            if not no_lock_left(os.path.join(folder, name)):
                problems.append(f"a lock is left on {name} (seen through {folder})")
    return problems


def main(argv):
    if len(argv) > 1 and argv[1] == "--role":
        role, vxdbf, folder, *rest = argv[2:]
        {"append": lambda: appender(vxdbf, folder, rest[0], int(rest[1])),
         "mark": lambda: marker(vxdbf, folder, int(rest[0])),
         "read": lambda: reader(vxdbf, folder, int(rest[0]))}[role]()
        return 0
    vxdbf, *mounts = argv[1:]
    if mounts == ["-"]:
        mounts = [m for m in os.environ.get("VX_SHARED_FS_MOUNTS", "").split(":") if m]
        if not mounts:
            print("skipped: no shared file system is mounted (scripts/shared-fs.sh up mounts one;"
                  " it needs FUSE)")
            return SKIPPED
    place = f"shared-tables-{os.getpid()}"
    os.makedirs(os.path.join(mounts[0], place))
    folders = [os.path.join(m, place) for m in mounts]
    table = os.path.join(folders[0], "t.dbf")
    run(vxdbf, "create", table, "ID:C:12", "N:N:8:0", "NOTES:M:10")
    for k in range(1, SEEDS + 1):
        run(vxdbf, "append", table, f"ID=seed{k}", f"N={k}")
    run(vxdbf, "index", table, os.path.join(folders[0], "t.ndx"), "ID")
    run(vxdbf, "index", table, os.path.join(folders[0], "t.ntx"), "N")
    started = time.monotonic()
    appenders, others = [], []
    for m, folder in enumerate(folders):
        for p in range(APPENDERS_PER_MOUNT):
            appenders.append(start_role(vxdbf, "append", folder, f"m{m}p{p}",
                                        str(RECORDS_PER_APPENDER)))
        others.append(start_role(vxdbf, "mark", folder, "15"))
        others.append(start_role(vxdbf, "read", folder, "10"))
    appended, failures = [], []
    for process in appenders + others:
        out, err = process.communicate(timeout=600)
        if process.returncode != 0:
            failures.append(err.strip().splitlines()[-1] if err.strip() else "a process failed")
        for line in out.splitlines():
            recno, key, number = line.split()
            appended.append((int(recno), key, number))
    seconds = time.monotonic() - started
    problems = failures + check_results(vxdbf, folders, appended)
    where = " and ".join(mounts)
    if problems:
        print(f"FAILED through {where}:")
        for problem in problems[:30]:
            print("  " + problem)
        return 1
    print(f"{len(appended)} records appended through {where} in {seconds:.1f} s alongside"
          " deletes, recalls, dumps and seeks: all there once with their memos, indexes sound,"
          " read alike by dbfread, no lock left")
    subprocess.run(["rm", "-rf", folders[0]])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Writes the tool target's index seeds: a small table with a memo file and its NDX and NTX
indexes, made by vxdbf itself, packed as the tool target reads its input (fuzz_targets.h). With
--hostile, also the damaged inputs that the tool must refuse or survive without harm (an NDX whose
inner pages share one child on every level, a header length inside the field descriptors, memo
files whose allocation points at live memos), for the corpus once vxdbf handles them.

    tests/fuzz/make_tool_seeds.py VXDBF FOLDER [--hostile FOLDER]
"""
import os
import struct
import subprocess
import sys
import tempfile

NTX, NO_INDEX, UNIQUE, CREATE_ENCODED, INFO_JSON, LENIENT = 1, 2, 4, 8, 0x10, 0x80
RAW, MEMO, DELETED, CENTURY, NO_MEMO_FILE, GERMAN = 1, 2, 4, 8, 0x10, 0x20
NDJSON = 3 << 5

RECORDS = [
    ("NAME=Baker", "AMOUNT=12.5", "BORN=1990-04-01", "OK=T", "NOTES=first\nsecond"),
    ("NAME=Adams", "AMOUNT=-3.25", "BORN=2001-12-24", "OK=F", "NOTES=x"),
    ("NAME=Clark", "AMOUNT=0", "OK=Y"),
    ("NAME=Adams", "AMOUNT=7", "BORN=1969-07-20", "NOTES=repeated name"),
    ("NAME=Ziegler", "AMOUNT=99999.99", "BORN=2024-02-29"),
]


def pack(dump_flags, tool_flags, table, memo, index, lines):
    text = b"".join(line.encode() + b"\n" for line in lines)
    return bytes([dump_flags, tool_flags]) + struct.pack("<HHH", len(table), len(memo), len(index)) + table + memo + index + text


def vxdbf(tool, *args):
    subprocess.run([tool, *args], check=True, stdout=subprocess.DEVNULL)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def made_files(tool, folder):
    table = os.path.join(folder, "t.dbf")
    vxdbf(tool, "create", table, "NAME:C:8", "AMOUNT:N:8:2", "BORN:D", "OK:L", "NOTES:M")
    for record in RECORDS:
        vxdbf(tool, "append", table, *record)
    vxdbf(tool, "delete", table, "3")
    files = {"dbf": read(table), "dbt": read(os.path.join(folder, "t.dbt"))}
    for name, expression in (("name.ndx", "NAME"), ("name.ntx", "NAME"), ("amount.ndx", "AMOUNT"),
                             ("amount.ntx", "AMOUNT"), ("born.ntx", "DTOS(BORN)+NAME"), ("born.ndx", "BORN")):
        vxdbf(tool, "index", table, os.path.join(folder, name), expression)
        files[name] = read(os.path.join(folder, name))
    return files


def seeds(files):
    dbf, dbt = files["dbf"], files["dbt"]
    return {
        "ndx_character_key": pack(MEMO, 0, dbf, dbt, files["name.ndx"],
                                  ["i", "w", "sAdams", "sZ", "s", "k", "d2", "r3", "xUPPER(NAME)", "e"]),
        "ndx_after_writes": pack(MEMO, 0, dbf, dbt, files["name.ndx"],
                                 ["m1", "m4", "aNAME=Evans\tNOTES=new memo", "e", "w", "sEvans",
                                  "cID:N:5\tTITLE:C:20\tNOTES:M"]),
        "ntx_character_key": pack(MEMO | DELETED, NTX | UNIQUE, dbf, dbt, files["name.ntx"],
                                  ["w", "sAdams", "sClark", "k", "xNAME+STR(AMOUNT,8,2)", "u", "e"]),
        "ndx_numeric_key": pack(RAW, CREATE_ENCODED, dbf, dbt, files["amount.ndx"],
                                ["w", "s12.5", "s-0", "s-3.25", "sabc", "k", "xAMOUNT", "pUTF-8", "i",
                                 "cID:N:5\tNOTES:M"]),
        "ntx_numeric_key": pack(CENTURY | GERMAN, NTX | NDJSON | LENIENT, dbf, dbt, files["amount.ntx"],
                                ["u", "w", "s99999.99", "s1.5abc", "s-0", "k", "xAMOUNT"]),
        "ntx_compound_date_key": pack(0, NTX | INFO_JSON, dbf, dbt, files["born.ntx"],
                                      ["i", "w", "s19900401Baker", "s2001", "k", "xDTOS(BORN)", "aBORN=20240101", "e"]),
        "ndx_keeping": pack(MEMO, 0, dbf, dbt, files["name.ndx"],
                            ["INAME,AMOUNT,NOTES|Evans,1.5,memo|Fox,x,bad", "d2", "P", "U1\tNAME=Zed\tNOTES=n",
                             "Q", "X", "k", "INAME|Gray", "Z", "k"]),
        "ntx_keeping": pack(DELETED, NTX | UNIQUE, dbf, dbt, files["born.ntx"],
                            ["IBORN,NAME|2020-01-01,New|bad-date,Bad|\"Quoted, name\",x", "d1", "d3", "P",
                             "U2\tBORN=1999-12-31", "Q", "X", "k"]),
        "ndx_date_key": pack(DELETED, 0, dbf, dbt, files["born.ndx"],
                             ["w", "s20240229", "s2024-02-29", "s01/01/2024", "s202401011", "k", "xBORN"]),
    }


def shared_pages_ndx(levels=14):
    """An NDX on NAME C(8) whose root and inner pages point both their entries at the next page."""
    key_length, group = 8, 16
    header = struct.pack("<IIIHHHI", 1, levels + 1, 0, key_length, (512 - 4) // group, 0, group)
    header += b"\0\0" + b"NAME\0"
    pages = [header.ljust(512, b"\0")]
    for level in range(1, levels):
        child = level + 1
        entries = struct.pack("<II", child, 0) + b"~" * key_length
        entries += struct.pack("<II", child, 0) + b"\0" * key_length
        pages.append((struct.pack("<I", 1) + entries).ljust(512, b"\0"))
    names = sorted(((record[0][5:]).ljust(8)[:8], n + 1) for n, record in enumerate(RECORDS))
    leaf = struct.pack("<I", len(names))
    for name, record in names:
        leaf += struct.pack("<II", 0, record) + name.encode()
    pages.append(leaf.ljust(512, b"\0"))
    return b"".join(pages)


def header_length_in_descriptors(files):
    """The header length says 33: records would start inside the field descriptors."""
    table = bytearray(files["dbf"])
    record_length = struct.unpack("<H", table[10:12])[0]
    records = struct.unpack("<I", table[4:8])[0]
    table[8:10] = struct.pack("<H", 33)
    # The file is as long as that header and the records make it, so the size agrees.
    return bytes(table[:33 + records * record_length]) + b"\x1a"


def second_layout_head_on_live_memo():
    """A 0x8B table whose record 1 has a memo at block 1, and the free chain's head names block 1."""
    descriptors = b"NAME".ljust(11, b"\0") + b"C" + b"\0" * 4 + bytes([8]) + b"\0" * 15
    descriptors += b"NOTES".ljust(11, b"\0") + b"M" + b"\0" * 4 + bytes([10]) + b"\0" * 15
    header_length, record_length = 32 + len(descriptors) + 1, 1 + 8 + 10
    table = bytes([0x8B, 124, 1, 1]) + struct.pack("<IHH", 1, header_length, record_length) + b"\0" * 20
    table += descriptors + b"\r" + b" Adams   " + b"1".rjust(10) + b"\x1a"
    blocks = 10  # the live memo's length word (9) read as a run of blocks must fit in the file
    memo = struct.pack("<I", 1).ljust(512, b"\0")
    memo += (b"\xff\xff\x08\x00" + struct.pack("<I", 9) + b"A").ljust(512, b"\0")
    memo += b"\0" * 512 * (blocks - 2)
    return table, memo


def entry_past_the_end(ndx):
    """The single leaf of a 5-record NDX, its first entry naming record 9."""
    ndx = bytearray(ndx)
    assert struct.unpack("<I", ndx[0:4])[0] == 1 and struct.unpack("<I", ndx[512 + 4:512 + 8])[0] == 0
    ndx[512 + 8:512 + 12] = struct.pack("<I", 9)
    return bytes(ndx)


def renamed_first_record(dbf):
    """Record 1's NAME changed from Baker to Bxker behind its index's back, as a peer might."""
    table = bytearray(dbf)
    header_length = struct.unpack("<H", table[8:10])[0]
    assert table[header_length + 1:header_length + 6] == b"Baker"
    table[header_length + 2] = ord("x")
    return bytes(table)


def hostile(files):
    dbf, dbt = files["dbf"], files["dbt"]
    memo_inside = bytearray(dbt)
    memo_inside[0:4] = struct.pack("<I", 1)
    second_table, second_memo = second_layout_head_on_live_memo()
    return {
        "ndx_shared_inner_pages": pack(MEMO, 0, dbf, dbt, shared_pages_ndx(), ["w", "sAdams", "k", "e"]),
        "stale_index_after_append": pack(0, 0, dbf, dbt, files["name.ndx"], ["aNAME=Evans", "w", "sEvans"]),
        "seek_finds_renamed_record": pack(0, NTX, renamed_first_record(dbf), dbt, files["name.ntx"], ["sBaker"]),
        "ndx_entry_past_the_end": pack(0, 0, dbf, dbt, entry_past_the_end(files["name.ndx"]), ["w", "s", "sAdams"]),
        "header_length_in_descriptors": pack(0, NO_INDEX, header_length_in_descriptors(files), dbt, b"",
                                             ["d1", "r2", "i", "u"]),
        "memo_next_free_inside_file": pack(MEMO, NO_INDEX, dbf, bytes(memo_inside), b"",
                                           ["aNAME=Evans\tNOTES=over the first memo", "m1", "m4"]),
        "memo_free_chain_head_on_live_memo": pack(MEMO, NO_INDEX, second_table, second_memo, b"",
                                                  ["aNAME=Baker\tNOTES=x", "m1"]),
    }


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) not in (3, 5):
        sys.exit(__doc__)
    tool, folder = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        files = made_files(tool, scratch)
    for name, data in seeds(files).items():
        write(folder, name, data)
    if len(sys.argv) == 5 and sys.argv[3] == "--hostile":
        for name, data in hostile(files).items():
            write(sys.argv[4], name, data)


if __name__ == "__main__":
    main()

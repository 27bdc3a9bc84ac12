#pragma once
// The bodies of the fuzz targets, shared by the libFuzzer programs and by the test that replays
// every kept input in ordinary builds. Inputs that stand for files are written on a scratch drive
// and used as a program would use them (the engine opens a table and reads every record and
// field, the help compiler compiles a source, the help viewer's reader shows every line of a
// topic); texts go straight to their reader.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx::fuzz {

// The input is a whole table file.
void RunTableInput(const uint8_t* data, std::size_t size);

// Byte 0 picks the layout (even: first, odd: second), bytes 1-4 the memo block to read and
// rewrite (little-endian); the rest is the memo file.
void RunMemoInput(const uint8_t* data, std::size_t size);

// Byte 0 picks the format (even: NDX, odd: NTX); the rest is the index file of the key NAME
// over a fixed table of 100 records (IndexTableBytes), which the target writes anew each time.
void RunIndexInput(const uint8_t* data, std::size_t size);
// The table the index inputs belong to: NAME C(8), 100 records with repeated names.
std::vector<uint8_t> IndexTableBytes();

// The input is a help source: it is split, surveyed and compiled, and every topic of a source the
// compiler accepts must then be found in the compiled file.
void RunHelpSourceInput(const uint8_t* data, std::size_t size);

// Bytes 0-1 are the topic to look up (little-endian); the rest is the help file, of which the
// topic and topic 0 are opened and every line read.
void RunHelpFileInput(const uint8_t* data, std::size_t size);

// The vxdbf commands. Byte 0: dump options (1 --raw, 2 --memo, 4 --deleted, 8 --century, 0x20
// --date-format german; 0x10 no memo file at all, 0x40 memo --raw, 0x80 the memo file is .FPT,
// else .DBT). Byte 1: 1 the index file is .NTX (else .NDX), 2 no index file, 4 index --unique,
// 8 create --encoding UTF-8, 0x10 info --json, 0x60 the plain dump's format (csv, tsv, json,
// ndjson), 0x80 --lenient. Bytes 2-3, 4-5 and 6-7: the lengths of the table, the memo file and
// the index file (little-endian), which follow in that order. The rest: the commands to run, in
// order, one a line (at most ten), each a letter and its text: i info, u dump, m RECNO memo of
// the first memo field, w dump --index, s KEY seek, k check, d RECNO delete, r RECNO recall,
// a append (NAME=VALUE texts separated by tabs; none for a record of blanks), x EXPRESSION index
// into a new file, e reindex, c create (field texts separated by tabs), I ROWS import of CSV
// (| separating its lines; --skip-bad with byte 1's 4), P pack, Z zap, U RECNO NAME=VALUE...
// update (tabs between), X export into SQLite, Q dump --format sql (--dialect sqlite with byte
// 1's 1), the index file given to those that write; p TEXT is the .cpg file.
void RunToolInput(const uint8_t* data, std::size_t size);

// Byte 0: keyboard layout (even: us, odd: de); the rest a headless script.
void RunScriptInput(const uint8_t* data, std::size_t size);

// A typed file name or pattern, on a drive with a few folders and files.
void RunFileNameInput(const uint8_t* data, std::size_t size);

// A pattern line, then a date, time or number text read with it.
void RunDateTimeInput(const uint8_t* data, std::size_t size);

// A key expression over a table with a field of every type.
void RunKeyExpressionInput(const uint8_t* data, std::size_t size);

}  // namespace vx::fuzz

#pragma once
// The files of the engine, byte by byte, and the engine's error codes. All integers are
// little-endian. Parsing here works on byte buffers only, so it can be tested and fuzzed without
// a file, and everything a damaged file could use to reach outside a buffer is checked once here.
//
// Table file (.DBF)
// | offset             | size   | meaning                                                       |
// |--------------------|--------|---------------------------------------------------------------|
// | 0                  | 1      | version: 0x03 no memo, 0x83 memo (first layout), 0x8B memo      |
// |                    |        | (second layout), 0xF5 FoxPro with a .FPT memo file (the engine  |
// |                    |        | itself leaves its memos alone); read only, when the program asks
// | |                    |        | for them: 0x30, 0x31, 0x32 Visual FoxPro | | 1 | 3      | date
// of last update: year - 1900, month, day                  | | 4                  | 4      | number
// of records (rewritten from the file size on updates)   | | 8                  | 2      | HL,
// header length: 32 + 32 * fields + 1                        | | 10                 | 2      | RL,
// record length, deletion byte included                     | | 12                 | 20     |
// reserved; never read or written                               | | 32                 | 32 * n |
// field descriptors, n = (HL - 33) / 32 or fewer (see below)   | | HL - 1             | 1      |
// 0x0D, end of the descriptors (Visual FoxPro: 0x0D after the    | |                    |        |
// descriptors, then 263 bytes naming the table's database)      | | HL + (k - 1) * RL  | RL     |
// record k, k from 1                                             | | after the last one | 1      |
// 0x1A end-of-file byte (optional on reading, always written)   |
//
// Field descriptor (32 bytes)
// | offset | size | meaning                                                                    |
// |--------|------|----------------------------------------------------------------------------|
// | 0      | 11   | name, zero-padded; ends at the first zero byte or after 11 bytes            |
// | 11     | 1    | type: C character, N numeric, F float, D date (YYYYMMDD), L logical, M memo |
// | 12     | 4    | ignored                                                                    |
// | 16     | 1    | field length in bytes                                                      |
// | 17     | 1    | decimal count                                                              |
// | 18     | 1    | Visual FoxPro field flags: 0x01 system field (hidden), 0x02 may be null,   |
// |        |      | 0x04 binary; other versions: ignored                                       |
// | 19     | 13   | ignored                                                                    |
//
// Record: byte 0 is '*' for a deleted record, ' ' otherwise; the fields follow in descriptor order
// without gaps. C, D and L contents are left-aligned, N, F and M right-aligned, space-padded.
//
// Memo file (.DBT), blocks of 512 bytes; a memo field holds the first block number, 0 for none.
// First layout (tables of version 0x83):
// | place                | size     | meaning                                                |
// |----------------------|----------|--------------------------------------------------------|
// | block 0, bytes 0-3   | 4        | next free block: where the next new memo goes          |
// | block 0, bytes 4-511 | 508      | not interpreted; rewritten unchanged                    |
// | memo                 | n blocks | lines, each + tag byte + 0x0A; then 0x1A 0x1A; zeros    |
// Second layout (tables of version 0x8B):
// | place                          | size | meaning                                          |
// |--------------------------------|------|--------------------------------------------------|
// | block 0, bytes 0-3             | 4    | first run of the free chain                      |
// | block 0, bytes 4-7             | 4    | 0 after a run was put at the head of the chain   |
// | memo block 1, bytes 0-1        | 2    | 0xFFFF                                           |
// | bytes 2-3                      | 2    | offset of the text in the block: 8               |
// | bytes 4-7                      | 4    | memo length including these 8 bytes              |
// | from byte 8                    |      | lines, each + tag byte + 0x0A; no end marker     |
// | free run, bytes 0-3            | 4    | next run; the chain ends at the file size        |
// | free run, bytes 4-7            | 4    | length of the run in blocks                      |
// Line tags: 0x0D ends a paragraph, 0x8D ends a line made by wrapping; a 0x0A behind a tag is a
// filler, and one anywhere else (other programs end their lines so) ends a paragraph as well.
//
// Visual FoxPro fields beyond C N F D L: I integer (4 bytes), Y currency (8-byte integer of
// ten-thousandths), T date and time (4-byte Julian day, 4-byte milliseconds since midnight), B
// double (8 bytes), M G W P memos as 4-byte block numbers, V Q text and bytes of varying length
// (when not full, the last byte holds the length), 0 the null flags: from bit 0 of its first
// byte on, each field in order takes a bit when it is V or Q (set: not full), then one when it
// may be null (set: null).
//
// FoxPro memo file (.FPT; all integers here are big-endian), read only:
// | place                 | size | meaning                                                      |
// |-----------------------|------|--------------------------------------------------------------|
// | bytes 0-3             | 4    | next free block                                              |
// | bytes 6-7             | 2    | block size in bytes; the first 512 bytes are the header      |
// | memo block, bytes 0-3 | 4    | type: 1 text, 0 picture, 2 object                            |
// | bytes 4-7             | 4    | length of the memo's bytes, which follow unchanged           |
//
// What the engine refuses (a damaged or hostile file must never make it read or write outside a
// buffer, loop or crash; a valid file never meets these checks):
// | code | where | meaning                                                                   |
// |------|-------|---------------------------------------------------------------------------|
// | 1009 | 1204  | table header damaged: shorter than 32 bytes, HL below 33, RL 0, or the     |
// |      |       | descriptors run past the end of the file                                  |
// | 1009 | 1203  | the field lengths add up to more than the record length                   |
// | 1009 | 1210  | the header length ends before the descriptors and their 0x0D end mark     |
// | 1009 | 1205  | append to a file whose size is not the header plus whole records (with or |
// |      |       | without the end mark): shorter than its header, a torn record at its end, |
// |      |       | or a header whose lengths contradict the file; nothing is written         |
// | 1009 | 1208  | record write into such a file, or to a record the file no longer holds    |
// | 1012 | 1112  | the disk is full (or the file-size limit reached): the append is undone    |
// | 1012 | 1102  | the same while a memo is written: every block of the memo is given back    |
// | 1005 | 6103  | a memo block lies beyond the end of the memo file (also: the text of a     |
// |      |       | memo runs past the end of the file)                                        |
// | 1005 | 6104  | second layout: the stored text offset or memo length cannot be right       |
// |      |       | (offset beyond the block, length below the offset or beyond the file)      |
// | 1005 | 6105  | second layout: the free chain loops, points outside the file, or names a  |
// |      |       | run that reaches past the file or whose first block carries a memo's mark  |
// |      |       | (0xFFFF, text offset 8); the memo is written at the end of the file and the |
// |      |       | chain is left as it was                                                    |
// | 1005 | 6106  | a memo holds more lines than a line list can (16380); reading stops there |
// | 1005 | 6107  | the next-free number (first layout) or the head of the free chain (second) |
// |      |       | in block 0 is 0 or beyond the file: nothing is written                      |
// | 1005 | 6108  | the memo file lacks its header block (shorter than 512 bytes): nothing is   |
// |      |       | written, since block 1 may belong to a memo a record still refers to        |
// | 1005 | 6111  | a memo field holds no block number (not digits and blanks, or negative)   |
// | 1005 | 6112  | first layout: the next-free number lies below the end of the file, where   |
// |      |       | memos lie: the memo is written at the end of the file instead               |
// | 1005 | 6109  | a .FPT memo file lacks its header or gives a block size of 0: no memo of    |
// |      |       | it is read                                                                 |
// | 1001 | 1209  | a record write into a table of a version the engine only reads             |
// | 1010 | 7101  | an index file's header contradicts itself or the file (tree_index.h)      |
// | 1010 | 7102  | an index page: a reference outside the file, a loop, a count or slot      |
// |      |       | beyond the page; the index then finds nothing and changes nothing          |
// | 1011 | 7101  | an index file's key expression does not fit the table's fields            |
// | 1011 | 7104  | a new index's key cannot be kept in that format (empty, too long)         |
// |  33  | 7103  | another program kept the index locked through every retry                 |
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// The engine's own error codes (DOS codes 1..88 share the same Error calls).
enum EngineError : uint16_t {
  erListIndex = 213,
  erMissingField = 220,
  erBadVersion = 1001,
  erBadRecordNumber = 1002,
  erNoSuchField = 1003,
  erWrongFieldType = 1004,
  erBadMemoBlock = 1005,
  erKeyNamesNoField = 1006,
  erNoTableInArea = 1008,
  erDamagedTable = 1009,
  erDamagedIndex = 1010,
  erIndexMismatch = 1011,
  erDiskFull = 1012,
};

// Where the table and memo layers report (file object locations are in data_file.h).
enum EngineLocation : uint16_t {
  elHeaderLock = 1201,
  elRecordLock = 1202,
  elFieldLayout = 1203,
  elTableOpen = 1204,
  elAppendSize = 1205,
  elAppendLock = 1206,
  elGo = 1207,
  elRecordWriteSize = 1208,
  elReadOnlyVersion = 1209,
  elHeaderLength = 1210,
  elTypedAccess = 1299,
  elMemoMissing = 6101,
  elMemoLock = 6102,
  elMemoBeyondFile = 6103,
  elMemoLength = 6104,
  elFreeChain = 6105,
  elMemoTooManyLines = 6106,
  elNextFree = 6107,
  elMemoNotWhole = 6108,
  elFoxMemoHeader = 6109,
  elFoxMemoMissing = 6110,
  elMemoPointer = 6111,
  elNextFreeInside = 6112,
  elMemoMark = 6199,
  elIndexOpen = 7101,
  elIndexPage = 7102,
  elIndexLock = 7103,
  elIndexCreate = 7104,
};

namespace dbf {

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr uint16_t kMinHeaderLength = 33;
inline constexpr uint8_t kDescriptorEnd = 0x0D;
inline constexpr uint8_t kEndOfFile = 0x1A;
inline constexpr char kDeletedMark = '*';
inline constexpr char kActiveMark = ' ';
inline constexpr std::size_t kMaxNameLength = 11;

enum Version : uint8_t {
  kPlain = 0x03,
  kMemoFirstLayout = 0x83,
  kMemoSecondLayout = 0x8B,
  kFoxProMemo = 0xF5,
  kVisualFoxPro = 0x30,
  kVisualFoxProAutoIncrement = 0x31,
  kVisualFoxProVarchar = 0x32,
};

// Field flags of Visual FoxPro descriptors.
inline constexpr uint8_t kSystemField = 0x01;
inline constexpr uint8_t kNullableField = 0x02;

// The versions the engine reads without being asked (table_kinds.h).
bool IsAcceptedVersion(uint8_t version);
// The versions read on request only (DbfTable::SetReadsVisualFoxPro), never written.
bool IsVisualFoxPro(uint8_t version);
bool VersionHasMemo(uint8_t version);
// Whether the memo file is a .DBT of the engine's two layouts (else a FoxPro .FPT, or none).
bool KeepsMemoInDbt(uint8_t version);
// Visual FoxPro memo fields (M G W P): 4-byte block numbers into the .FPT.
bool IsVisualFoxProMemoType(char type);

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline uint16_t GetBig16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t GetBig32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

struct HeaderInfo {
  uint8_t version = 0;
  uint8_t year = 0, month = 0, day = 0;  // year - 1900
  uint32_t recordCount = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
};
HeaderInfo ReadHeaderInfo(const uint8_t (&header)[kHeaderSize]);

// A header whose lengths the engine can work with: HL of at least 33, RL of at least 1.
bool HeaderLengthsUsable(const HeaderInfo& info);

struct FieldLayout {
  std::string name;  // up to 11 bytes, ending at the first zero byte
  char type = 0;
  uint16_t length = 0;  // a C field's may pass 255 (see LayFields)
  uint8_t decimals = 0;
  uint8_t flags = 0;    // descriptor byte 18 (meaningful for Visual FoxPro only)
  uint16_t offset = 0;  // first byte inside the record, after the deletion byte
  uint16_t number = 0;  // 1-based
};

// Lays out the fields of the descriptor area: the HL - 32 bytes behind the header, which hold the
// 32-byte descriptors and, at the start of the entry behind the last one, the 0x0D end mark (a
// header may be padded past it). Gives 0 for a sound layout, elHeaderLength when the area ends
// before the mark (the header length is too small for the descriptors the file holds), or
// elFieldLayout when the fields do not fit into a record of recordLength bytes. Either way fields
// holds the fields that lie inside both the area and the record, for readers that go on.
// A character field has no decimals; programs that store character fields longer than 255 bytes
// keep the length's high byte there, and it is read so - unless the fields then no longer fit
// the record where they fit with the low byte alone.
uint16_t LayFields(const uint8_t* area, std::size_t size, uint16_t recordLength,
                   std::vector<FieldLayout>& fields);

// Whether a table of version with fields has a memo file: by its version, and for Visual FoxPro
// (whose header flag other programs leave unset) by its memo fields.
bool TableHasMemo(uint8_t version, const std::vector<FieldLayout>& fields);

// The FoxPro memo file's header.
inline constexpr std::size_t kFoxMemoHeaderSize = 512;
inline constexpr std::size_t kFoxMemoBlockHeader = 8;
inline constexpr uint32_t kFoxMemoText = 1;

}  // namespace dbf
}  // namespace vx

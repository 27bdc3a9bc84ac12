/*
 * Turns an error code, and the place it was reported at, into words for the user.
 * DescribeEngineError builds the full line from ErrorString and ErrorPlaceString; ErrorString goes
 * through Meaning, which tries code and place together, then the cause FileFaultCause finds, then
 * the code alone. The tables are constant and nothing is stored here, but FileFaultCause reads
 * dos::LastHostError, so the words for a file error should be fetched before another failure
 * replaces that reason.
 */
#include "db/error_text.h"

#include <cerrno>

#include "db/data_file.h"
#include "db/dbf_format.h"
#include "platform/dos/dos.h"
#include "platform/rt/heap.h"

namespace vx {

namespace {

// The key is an error code in kCodeMeanings and a place in kPlaces; Find cannot tell the two
// apart, so the caller must pass the matching kind of number.
struct Text {
  uint16_t key;
  const char* text;
};

// Meanings that depend on where the code came from.
struct PairText {
  uint16_t code, where;
  const char* text;
};

// Meaning looks here first, so a row hides both the host's reason and the general text for its
// pair: code 5 at elRecordLock reads as a record another program kept locked, not as a file the
// user may not write.
constexpr PairText kPairMeanings[] = {
    {2, elTableOpen, "the table file does not exist"},
    {2, elMemoMissing, "the memo file (.DBT) beside the table does not exist"},
    {5, elHeaderLock, "another program kept the table header locked; every attempt failed"},
    {5, elRecordLock, "another program kept the record locked; every attempt failed"},
    {5, elAppendLock, "another program kept the end of the table locked; every attempt failed"},
    {5, elMemoLock, "another program kept the memo file locked"},
    {erDamagedTable, elTableOpen,
     "the table header is damaged (too short, impossible lengths, or descriptors past the end)"},
    {erDamagedTable, elFieldLayout, "the table is damaged: its fields do not fit into its records"},
    {erDamagedTable, elHeaderLength,
     "the table is damaged: its header length ends before its field descriptors and their end "
     "mark"},
    {erDamagedTable, elAppendSize,
     "the table is damaged: its file size is not its header plus whole records (a header that "
     "contradicts the file, or a torn last record); nothing was written"},
    {erDamagedTable, elRecordWriteSize,
     "the table is damaged: its file size does not fit its header, or the record is gone; nothing "
     "was written"},
    {erBadMemoBlock, elMemoNotWhole,
     "the memo file is damaged: it lacks its header block; nothing was written"},
    {erBadMemoBlock, elMemoBeyondFile, "a memo lies (or runs) beyond the end of the memo file"},
    {erBadMemoBlock, elMemoLength, "a memo's stored length or text offset is impossible"},
    {erBadMemoBlock, elFreeChain, "the memo file's free-block chain is damaged"},
    {erBadMemoBlock, elMemoTooManyLines, "a memo has more lines than can be read (16380)"},
    {erBadMemoBlock, elNextFree,
     "the memo file is damaged: the block number in its header points outside the file; nothing "
     "was written"},
    {erBadMemoBlock, elMemoMark, "a memo block lacks its 0xFFFF mark"},
    {erBadMemoBlock, elMemoPointer,
     "the memo field holds no memo block number (not digits, or negative); its memo cannot be "
     "shown"},
    {erBadMemoBlock, elNextFreeInside,
     "the memo file is damaged: the next-free block number in its header points at blocks memos "
     "use"},
    {2, elFoxMemoMissing, "the memo file (.FPT) beside the table does not exist"},
    {erBadMemoBlock, elFoxMemoHeader,
     "the memo file (.FPT) is damaged: it lacks its header or gives no block size; no memo of it "
     "was read"},
    {erBadVersion, elReadOnlyVersion,
     "a table of this version is only read, never written; nothing was written"},
};

// The last resort of Meaning and the only source of ErrorCodeString. Sharing and lock violations
// show these words through ErrorCodeString alone, because in Meaning FileFaultCause answers them
// earlier.
constexpr Text kCodeMeanings[] = {
    {1, "function not supported (no locking on this file system)"},
    {2, "file not found"},
    {3, "path not found"},
    {4, "too many open files"},
    {5, "access denied"},
    {6, "invalid handle"},
    {19, "the disk is write-protected"},
    {29, "write fault"},
    {30, "read fault"},
    {32, "sharing violation: another program has the file open in a conflicting way"},
    {33, "lock violation"},
    {erListIndex, "list index out of range"},
    {erBadVersion,
     "not a table this engine reads (version byte not 0x03, 0x83, 0x8B, 0xF5, 0x30, 0x31 or 0x32)"},
    {erBadRecordNumber, "bad record number"},
    {erNoSuchField, "no field of that name"},
    {erWrongFieldType, "the field has another type"},
    {erBadMemoBlock, "bad memo block"},
    {erDamagedTable, "the table is damaged"},
    {erDamagedIndex, "the index file is damaged"},
    {erIndexMismatch, "the index file does not fit the table"},
    {erDiskFull,
     "the disk is full or the file-size limit is reached; what was written has been taken back"},
    {rt::kHeapOverflowError, "out of memory"},
    {rt::kInvalidPointerError, "invalid pointer operation"},
};

// The phrases are worded to follow the colon in DescribeEngineError. Places may share one, as
// elMemoLength and elMemoMark do; the number printed before it tells them apart.
constexpr Text kPlaces[] = {
    {flReadAt, "reading"},
    {flWriteAt, "writing"},
    {flClose, "closing"},
    {flErase, "erasing"},
    {flFileSize, "taking the file size"},
    {flRename, "renaming"},
    {flReset, "opening"},
    {flRewrite, "creating"},
    {flTruncate, "truncating"},
    {flCommit, "committing to disk"},
    {flWriteAtEnd, "appending"},
    {elHeaderLock, "locking the table header"},
    {elRecordLock, "locking a record"},
    {elFieldLayout, "laying out the fields"},
    {elTableOpen, "opening the table"},
    {elAppendSize, "appending a record"},
    {elRecordWriteSize, "writing a record"},
    {elMemoNotWhole, "writing a memo"},
    {elAppendLock, "locking the end of the table"},
    {elGo, "moving to a record"},
    {elTypedAccess, "reading or storing a field"},
    {elMemoMissing, "opening the memo file"},
    {elMemoLock, "locking the memo file"},
    {elMemoBeyondFile, "reading a memo"},
    {elMemoLength, "reading a memo"},
    {elFreeChain, "finding room for a memo"},
    {elMemoTooManyLines, "reading a memo"},
    {elNextFree, "finding room for a memo"},
    {elMemoMark, "reading a memo"},
    {elMemoPointer, "reading a memo field"},
    {elNextFreeInside, "finding room for a memo"},
    {elHeaderLength, "reading the field descriptors"},
    {elFoxMemoMissing, "opening the memo file"},
    {elFoxMemoHeader, "opening the memo file"},
    {elReadOnlyVersion, "writing a record"},
    {elIndexOpen, "opening an index"},
    {elIndexPage, "reading an index page"},
    {elIndexLock, "locking an index"},
    {elIndexCreate, "writing an index"},
};

// Returns the first row with the key. N is deduced from the array, so a new row needs no count
// changed; the result is constant text or the caller's own fallback, and nothing has to be freed.
template <std::size_t N>
const char* Find(const Text (&table)[N], uint16_t key, const char* otherwise) {
  for (const Text& t : table) {
    if (t.key == key) return t.text;
  }
  return otherwise;
}

std::string Meaning(uint16_t code, uint16_t where) {
  for (const PairText& p : kPairMeanings) {
    if (p.code == code && p.where == where) return p.text;
  }
  // Code 2 at a place without a row above gets an empty cause here and ends as "file not found".
  if (std::string cause = FileFaultCause(code); !cause.empty()) {
    // The host's words do not say that the write was undone, so that is added: ENOSPC gives "the
    // disk is full; what was written has been taken back". With no host cause, the row in
    // kCodeMeanings already says both.
    return code == erDiskFull ? cause + "; what was written has been taken back" : cause;
  }
  return Find(kCodeMeanings, code, "unknown error");
}

// The host's reasons a user can act on, by errno.
struct HostCause {
  int error;
  const char* text;
};

constexpr HostCause kHostCauses[] = {
    {EROFS, "the file system is read-only"},
    {EACCES, "access denied: the file or its folder may not be written"},
    {EPERM, "access denied: the file or its folder may not be written"},
    {ENOSPC, "the disk is full"},
    {EDQUOT, "the disk quota is used up"},
    {EFBIG, "the file-size limit is reached"},
    {EBUSY, "another program has the file open"},
    {ETXTBSY, "another program has the file open"},
};

// The DOS codes whose cause the host's reason tells apart.
bool HostTellsCause(uint16_t code) {
  // The host's reason belongs to the last failed host call, which need not be the error being
  // described. Without this test a damaged table could be explained by an old "the disk is full".
  return code == dos::kAccessDenied || code == dos::kWriteProtected || code == dos::kWriteFault ||
         code == dos::kReadFault || code == erDiskFull;
}

}  // namespace

std::string FileFaultCause(uint16_t code) {
  // Sharing and lock violations are clear from the code alone, so they are answered before the
  // host's reason is asked for.
  if (code == dos::kSharingViolation)
    return "another program has the file open and keeps others from using it";
  if (code == dos::kLockViolation) return "another program holds a lock on the file";
  if (!HostTellsCause(code)) return {};
  const int error = dos::LastHostError();
  for (const HostCause& cause : kHostCauses) {
    if (cause.error == error) return cause.text;
  }
  // Reached when the errno is not in the table. Write protection still has one plain meaning; the
  // other codes return empty so that Meaning falls back to its own table.
  return code == dos::kWriteProtected ? "the file system is read-only" : std::string();
}

const char* ErrorCodeString(uint16_t code) { return Find(kCodeMeanings, code, "unknown error"); }

const char* ErrorPlaceString(uint16_t where) { return Find(kPlaces, where, "in the engine"); }

std::string ErrorString(uint16_t code, uint16_t where) { return Meaning(code, where); }

// For code 2 at elTableOpen the line starts "the table file does not exist (error 2 at " and ends
// with the place number and ": opening the table)".
std::string DescribeEngineError(uint16_t code, uint16_t where) {
  return ErrorString(code, where) + " (error " + std::to_string(code) + " at " +
         std::to_string(where) + ": " + ErrorPlaceString(where) + ")";
}

}  // namespace vx

#pragma once
// DOS services over the host file system: what INT 21h gave the original program. Calls take DOS
// paths ("C:\KORVA\DATA94\HAP.DBF", relative names, "C:NAME") and return DOS error codes, 0 for
// success, so callers test exactly what they tested on DOS. Drive letters map to host folders;
// a DOS path never reaches outside its drive's folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace dos {

// Error codes as DOS reports them.
enum ErrorCode : uint16_t {
  kOk = 0,
  kInvalidFunction = 1,  // also: no sharing service for region locks
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInsufficientMemory = 8,
  kInvalidAccessCode = 12,
  kInvalidDrive = 15,
  kRemoveCurrentDirectory = 16,
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kWriteProtected = 19,
  kSeekError = 25,
  kWriteFault = 29,
  kReadFault = 30,
  kGeneralFailure = 31,
  kSharingViolation = 32,
  kLockViolation = 33,
  kSharingBufferOverflow = 36,
  kFileExists = 80,
};

// File attribute bits.
enum Attribute : uint8_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSystem = 0x04,
  faVolumeId = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faAnyFile = 0x3F,
};

// Open mode byte: access in bits 0-2, sharing in bits 4-6, no-inherit in bit 7.
enum OpenMode : uint8_t {
  omRead = 0x00,
  omWrite = 0x01,
  omReadWrite = 0x02,
  omShareCompat = 0x00,
  omDenyAll = 0x10,
  omDenyWrite = 0x20,
  omDenyRead = 0x30,
  omDenyNone = 0x40,
  omNoInherit = 0x80,
};

using Handle = uint16_t;

enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

// --- Files -------------------------------------------------------------------------------------
// Sharing conflicts with other opens (in this process or another) give 32 after the sharing
// retries; a read-only file opened for writing gives 5; access or sharing bits DOS does not
// define give 12.
uint16_t Open(std::string_view path, uint8_t mode, Handle& handle);
// Creates the file, or truncates it to length 0 when it exists (function 3Ch); opened for reading
// and writing in compatibility mode. faReadOnly in attributes makes the host file read-only (the
// new handle stays writable); the other attribute bits have no host counterpart.
uint16_t Create(std::string_view path, uint8_t attributes, Handle& handle);
// Creates the file only if no file of that name exists (function 5Bh): error 80 otherwise.
uint16_t CreateNew(std::string_view path, uint8_t attributes, Handle& handle);
uint16_t Read(Handle handle, void* buffer, std::size_t count, std::size_t& done);
// Reads at position without moving the file pointer: one host call where a seek and a read would
// take two. A position beyond 4 GB - 1 gives 25 (seek error); a device reads as Read does.
uint16_t ReadAt(Handle handle, uint64_t position, void* buffer, std::size_t count,
                std::size_t& done);
// A count of 0 cuts the file at the current position.
uint16_t Write(Handle handle, const void* buffer, std::size_t count, std::size_t& done);
// Writes at position without moving the file pointer, as ReadAt reads; a count of 0 writes
// nothing (it cuts nothing).
uint16_t WriteAt(Handle handle, uint64_t position, const void* buffer, std::size_t count,
                 std::size_t& done);
// A position outside 0 .. 4 GB - 1 gives 25 (seek error) and leaves the position unchanged.
uint16_t Seek(Handle handle, int64_t offset, SeekOrigin origin, uint32_t& position);
uint16_t Close(Handle handle);
// Closing the duplicate forces the file's data to disk, as the commit idiom of DOS expects.
uint16_t Duplicate(Handle handle, Handle& duplicate);
// Forces the file's data to disk (function 68h).
uint16_t Commit(Handle handle);
uint16_t FileSize(Handle handle, uint32_t& size);
// Deleting or renaming a file that is open anywhere gives 5, as with DOS file sharing loaded.
uint16_t Delete(std::string_view path);
// Moves files between folders of one drive (17 across drives); folders are renamed in place only.
uint16_t Rename(std::string_view from, std::string_view to);
uint16_t GetAttributes(std::string_view path, uint8_t& attributes);
// Packed DOS date and time of the file's last write.
uint16_t GetFileDateTime(Handle handle, uint16_t& time, uint16_t& date);

// The host's reason (an errno value) for the last file call that failed or came up short, kept
// until the next such failure or ClearLastHostError; 0 when there was none. The DOS codes stay
// as DOS gave them, and they merge causes a user must tell apart: a read-only file system and a
// file without write permission are both 5, a full disk and a file-size limit both a short
// write. A tool words its messages with this. Per thread.
int LastHostError();
void ClearLastHostError();

// --- Region locks (function 5Ch) and the sharing retry setting (IOCTL 440Bh) ---------------------
// 33 when another open file holds an overlapping region (after the sharing retries), or when
// this file already holds one; 1 when the host file system has no locks. Regions may lie beyond
// the end of the file. Locks coordinate lockers only: reads and writes are not checked.
uint16_t LockRegion(Handle handle, uint32_t offset, uint32_t length);
// Offset and length must be those of an earlier lock.
uint16_t UnlockRegion(Handle handle, uint32_t offset, uint32_t length);
// retries 0 leaves the count unchanged; delay is counted in DOS's delay loops (about 1 ms each
// here). DOS defaults: 3 retries, delay 1.
void SetSharingRetry(uint16_t retries, uint16_t delay);

// --- Find first / find next (4Eh / 4Fh) ----------------------------------------------------------
struct SearchRec {
  uint8_t attr = 0;
  uint16_t time = 0;  // packed
  uint16_t date = 0;  // packed
  uint32_t size = 0;
  std::string name;  // "NAME.EXT", upper case, at most 12 characters
  // Search state for FindNext; opaque to callers.
  uint32_t searchId = 0;
};
uint16_t FindFirst(std::string_view pattern, uint8_t attributeMask, SearchRec& rec);
uint16_t FindNext(SearchRec& rec);
// Releases a search that was not run to its end (not a DOS call; DOS kept the state in the DTA).
void FindClose(SearchRec& rec);

// --- Directories and drives ----------------------------------------------------------------------
// drive: 0 = default, 1 = A. Gives the path without drive and leading backslash ("" at the root).
uint16_t GetCurrentDir(uint8_t drive, std::string& path);
// Sets the current directory of the path's drive; like DOS, it does not change the current drive.
uint16_t ChangeDir(std::string_view path);
uint16_t MakeDir(std::string_view path);
uint16_t RemoveDir(std::string_view path);
// 0 = A.
uint8_t GetCurrentDrive();
// drive 0 = A. Returns the number of potentially valid drive letters, as DOS does.
uint8_t SelectDrive(uint8_t drive);
// drive: 0 = default, 1 = A. -1 when the drive is not valid.
int64_t DiskSize(uint8_t drive);
int64_t DiskFree(uint8_t drive);
// Number of floppy drives (A and B) that are configured, for the BIOS equipment word.
int FloppyCount();

// --- Date, time, country, version ----------------------------------------------------------------
struct Date {
  uint16_t year;
  uint8_t month, day, dayOfWeek;  // dayOfWeek 0 = Sunday
};
struct Time {
  uint8_t hour, minute, second, hundredths;
};
Date GetDate();
Time GetTime();
// The country case map for characters 0x80 and above; other characters come back unchanged.
uint8_t CountryUpperCase(uint8_t ch);
struct Version {
  uint8_t major, minor;
};
Version GetVersion();

// --- Host mapping (not DOS calls: how our programs and tests set the drives up) ------------------
// Maps a drive letter to a host folder, replacing any earlier mapping. false if the folder does not
// exist or the letter is not A-Z.
bool MountDrive(char letter, const std::filesystem::path& hostFolder);
// Maps the host folder to the first free letter from C on; returns the letter or 0.
char MountFree(const std::filesystem::path& hostFolder);
void UnmountDrive(char letter);
// Makes the host file hostName in the root folder of the drive reachable as dosName there (an 8.3
// name, upper case), for tools that open a file a user names whatever its host name is; the
// program sees only the DOS name (listings show the file under it too). false if the drive is
// not mapped.
bool AliasHostFile(char letter, std::string_view dosName, std::string_view hostName);
// Keeps the drive's root folder open until the drive is unmapped: every path of the drive is
// then looked up from that folder, without opening it again by its host path (on a network file
// system each open is a round trip). For a program that works in one folder for a moment, as a
// command does; the folder stays the one held should another be put at its path meanwhile.
// false if the drive is not mapped or its folder cannot be opened.
bool HoldDriveRoot(char letter);
// Sets a drive's volume label (shown upper case, at most 11 characters; empty for none).
void SetVolumeLabel(char letter, std::string_view label);
// The host path a DOS path resolves to, for messages and tools: the existing entry, or the name a
// new file would get when only the last component is missing; empty when it cannot resolve.
std::filesystem::path HostPath(std::string_view dosPath);
// Checks the VELTIX_DRIVE_<L> and VELTIX_LABEL_<L> settings (and XDG_DATA_HOME or else HOME, which
// place C: when VELTIX_DRIVE_C is not set) before a program starts on them: L is a letter A to Z,
// each folder an absolute path of an existing folder, the folder of C:, where a program keeps its
// own files, writable (XDG_DATA_HOME and the default folder of C: in it are created when
// missing), a label at most 11 characters. False with a one-line message naming the variable
// otherwise.
bool CheckDriveSettings(std::string& problem);
// Checks VELTIX_PROGRAM, once the drives are checked: a full DOS path of 8.3 names on a drive the
// settings map. False with a one-line message naming the variable otherwise.
bool CheckProgramSetting(std::string& problem);
// Sets every drive, the current drive and directories and open handles back to the start-up state
// that the VELTIX_DRIVE_* settings describe. For tests.
void ResetForTests();

}  // namespace dos

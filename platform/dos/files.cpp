// Open, create, read, write, seek, close, duplicate, commit, delete, rename and attributes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/host_error.h"
#include "platform/dos/open_file.h"
#include "platform/dos/path_resolver.h"
#include "platform/dos/sharing.h"

namespace dos {
namespace {

using internal::OpenFile;
using internal::ResolvedPath;

constexpr uint64_t kLargestDosPosition = 0xFFFFFFFFu;

struct OpenRequest {
  uint8_t mode = 0;        // DOS open-mode byte
  bool create = false;     // create the file when it is missing
  bool mustBeNew = false;  // fail with 80 when it exists
  bool truncate = false;   // cut an existing file to length 0
  uint8_t attributes = 0;  // attributes of a created file
};

int AccessFlags(uint8_t access) {
  switch (access) {
    case omRead: return O_RDONLY;
    case omWrite: return O_WRONLY;
    default: return O_RDWR;
  }
}

// The descriptor is opened for reading and writing where the host allows it, whatever the DOS
// access: region locks need a writable descriptor, and DOS lets a reader lock regions too. The
// DOS access is enforced by Read and Write themselves.
bool IsWriteRefusal(int error) { return error == EACCES || error == EROFS || error == EPERM; }

// errno is left as the read-write open set it when that open was refused.
int OpenExisting(int folderFd, const std::string& hostName, uint8_t access, bool& writable) {
  const int common = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  int fd = ::openat(folderFd, hostName.c_str(), O_RDWR | common);
  writable = fd >= 0;
  if (fd < 0 && IsWriteRefusal(errno) && access != omReadWrite) {
    const int refusal = errno;
    fd = ::openat(folderFd, hostName.c_str(), AccessFlags(access) | common);
    writable = fd >= 0 && access == omWrite;
    if (fd >= 0) errno = refusal;
  }
  return fd;
}

bool ValidOpenMode(uint8_t mode) {
  return (mode & 0x07) <= omReadWrite && (mode & 0x70) <= omDenyNone && (mode & 0x08) == 0;
}

// The DOS sharing rules against this process's other opens, then against other processes'.
bool SharingRefused(OpenFile& file) {
  return internal::RetryWhileConflicting([&file] {
    for (const auto& other : internal::OpenFilesOfHostFile(file.device, file.inode)) {
      if (internal::SharingConflicts(other->share, file.share)) return true;
    }
    return internal::ClaimSharing(file.fd.Get(), file.share) == internal::ClaimResult::Conflict;
  });
}

uint16_t OpenOrCreateHostFile(ResolvedPath& target, const OpenRequest& request, OpenFile& file,
                              bool& readOnly, bool& created) {
  uint8_t access = request.mode & 0x07;
  created = false;
  readOnly = false;
  if (target.entry) {
    if (S_ISDIR(target.entry->info.st_mode)) return kAccessDenied;
    if (request.mustBeNew) return kFileExists;
    // The read-write open answers the host's access check itself (a call less, and on a network
    // file system a round trip less); the mode bits say read-only where the host's user may
    // write anyway.
    const bool modeReadOnly = (target.entry->info.st_mode & 0222) == 0;
    if (modeReadOnly && access != omRead) {
      file.writeRefusal = EACCES;
      internal::RecordHostError(EACCES);
      return kAccessDenied;
    }
    bool writable = false;
    int fd = OpenExisting(target.folder.Get(), target.entry->hostName, access, writable);
    const int refusal = writable ? 0 : errno;
    if (fd < 0 && !IsWriteRefusal(refusal)) return internal::DosErrorOfErrno(errno, kFileNotFound);
    file.fd.Reset(fd);
    file.writeRefusal = modeReadOnly ? EACCES : refusal;
    readOnly = file.writeRefusal != 0;
    if (readOnly && access != omRead) {
      internal::RecordHostError(file.writeRefusal);
      return kAccessDenied;
    }
    if (fd < 0) return internal::DosErrorOfErrno(errno, kFileNotFound);
    file.hostWritable = writable;
    return kOk;
  }
  if (!request.create) return kFileNotFound;
  if (internal::IsDeviceName(target.name)) return kAccessDenied;
  int fd = ::openat(target.folder.Get(), target.newHostName.c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  // An entry of that name the program cannot see (a symbolic link, say) is never followed.
  if (fd < 0) {
    if (errno == EEXIST && request.mustBeNew) return kFileExists;
    return internal::DosErrorOfErrno(errno, kPathNotFound);
  }
  file.fd.Reset(fd);
  file.hostWritable = true;
  created = true;
  return kOk;
}

// A file-size limit is a full disk to a DOS program: the write comes up short and the program
// carries on, where the signal's default would end the process in the middle of a write.
void TreatSizeLimitAsFullDisk() {
  static const bool once = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)once;
}

uint16_t OpenDosFile(std::string_view path, const OpenRequest& request, Handle& handle) {
  if (!ValidOpenMode(request.mode)) return kInvalidAccessCode;
  TreatSizeLimitAsFullDisk();
  if ((request.attributes & (faVolumeId | faDirectory)) != 0) return kAccessDenied;
  internal::DosPath parsed;
  auto use = request.create ? internal::NameUse::Create : internal::NameUse::Lookup;
  if (uint16_t error = internal::ParseDosPath(path, use, parsed)) return error;
  ResolvedPath target;
  if (uint16_t error = internal::ResolveDosPath(parsed, target)) return error;
  if (target.isRoot) return kAccessDenied;
  if (!internal::HasFreeHandle()) return kTooManyOpenFiles;

  auto file = std::make_shared<OpenFile>();
  bool readOnly = false, created = false;
  if (uint16_t error = OpenOrCreateHostFile(target, request, *file, readOnly, created))
    return error;
  struct stat info {};
  if (::fstat(file->fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return kAccessDenied;
  file->access = request.mode & 0x07;
  file->device = info.st_dev;
  file->inode = info.st_ino;
  file->share = internal::ShareModeOf(request.mode, readOnly);
  if (SharingRefused(*file)) {
    if (created) ::unlinkat(target.folder.Get(), target.newHostName.c_str(), 0);
    return kSharingViolation;
  }
  if (request.truncate && !created && ::ftruncate(file->fd.Get(), 0) != 0) {
    return internal::DosErrorOfErrno(errno, kFileNotFound);
  }
  if ((request.attributes & faReadOnly) != 0) {
    ::fchmod(file->fd.Get(), info.st_mode & 07555);  // the new handle itself stays writable
  }
  return internal::AllocateHandle(std::move(file), handle);
}

uint16_t ReadDevice(Handle handle, void* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  if (handle != 0 || count == 0) return kOk;
  ssize_t got = ::read(STDIN_FILENO, buffer, count);
  done = got > 0 ? static_cast<std::size_t>(got) : 0;
  return kOk;
}

uint16_t WriteDevice(Handle handle, const void* buffer, std::size_t count, std::size_t& done) {
  done = count;  // AUX and PRN swallow what they get
  if (handle == 1 || handle == 2) {
    std::size_t written = 0;
    while (written < count) {
      ssize_t put = ::write(handle, static_cast<const char*>(buffer) + written, count - written);
      if (put <= 0 && errno != EINTR) break;
      if (put > 0) written += static_cast<std::size_t>(put);
    }
    done = written;
  }
  return kOk;
}

uint16_t CurrentPosition(const OpenFile& file, uint64_t& position) {
  off_t at = ::lseek(file.fd.Get(), 0, SEEK_CUR);
  if (at < 0) return kSeekError;
  position = static_cast<uint64_t>(at);
  return kOk;
}

uint16_t TruncateAtPosition(OpenFile& file) {
  uint64_t position = 0;
  if (uint16_t error = CurrentPosition(file, position)) return error;
  if (::ftruncate(file.fd.Get(), static_cast<off_t>(position)) != 0) {
    internal::RecordHostError(errno);
    return kWriteFault;
  }
  file.dirty = true;
  return kOk;
}

uint16_t Sync(OpenFile& file) {
  if (::fsync(file.fd.Get()) != 0 && errno != EINVAL && errno != EROFS) {
    internal::RecordHostError(errno);
    return kWriteFault;
  }
  file.dirty = false;
  return kOk;
}

// A file that another open still refers to, in this process or another.
bool FileInUse(int folderFd, const internal::HostEntry& entry) {
  if (!internal::OpenFilesOfHostFile(entry.info.st_dev, entry.info.st_ino).empty()) return true;
  internal::UniqueFd probe(
      ::openat(folderFd, entry.hostName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  return probe.Valid() && internal::ClaimedByOtherOpen(probe.Get());
}

uint16_t ResolveExisting(std::string_view path, ResolvedPath& target) {
  internal::DosPath parsed;
  if (uint16_t error = internal::ParseDosPath(path, internal::NameUse::Lookup, parsed))
    return error;
  if (uint16_t error = internal::ResolveDosPath(parsed, target)) return error;
  if (!target.isRoot && !target.entry) return kFileNotFound;
  return kOk;
}

// A folder that is the current directory of its drive, or holds it.
bool HoldsCurrentDirectory(const internal::DosPath& folder) {
  const internal::Drive* drive = internal::DriveAt(folder.drive);
  const auto& current = drive->currentDir;
  if (current.size() < folder.components.size()) return false;
  return std::equal(folder.components.begin(), folder.components.end(), current.begin());
}

bool SameHostFolder(int a, int b) {
  struct stat first {
  }, second{};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

uint16_t RenameWithoutReplacing(const ResolvedPath& from, const ResolvedPath& to) {
  const std::string& toName = to.newHostName;
#ifdef RENAME_NOREPLACE
  if (::renameat2(from.folder.Get(), from.entry->hostName.c_str(), to.folder.Get(), toName.c_str(),
                  RENAME_NOREPLACE) == 0) {
    return kOk;
  }
  if (errno != EINVAL && errno != ENOSYS) return internal::DosErrorOfErrno(errno, kFileNotFound);
#endif
  // File systems (and C libraries) without RENAME_NOREPLACE: the target was checked to be absent
  // just before.
  if (::renameat(from.folder.Get(), from.entry->hostName.c_str(), to.folder.Get(),
                 toName.c_str()) == 0) {
    return kOk;
  }
  return internal::DosErrorOfErrno(errno, kFileNotFound);
}

// Both create calls open for reading and writing in compatibility mode; they differ only in what
// an existing file means: cut to length 0, or a refusal.
OpenRequest CreateRequest(uint8_t attributes, bool failIfExists) {
  OpenRequest request;
  request.mode = omReadWrite | omShareCompat;
  request.create = true;
  request.mustBeNew = failIfExists;
  request.truncate = !failIfExists;
  request.attributes = attributes;
  return request;
}

}  // namespace

uint16_t Open(std::string_view path, uint8_t mode, Handle& handle) {
  OpenRequest request;
  request.mode = mode & 0x7F;  // the no-inherit bit means nothing without child processes
  return OpenDosFile(path, request, handle);
}

uint16_t Create(std::string_view path, uint8_t attributes, Handle& handle) {
  return OpenDosFile(path, CreateRequest(attributes, false), handle);
}

uint16_t CreateNew(std::string_view path, uint8_t attributes, Handle& handle) {
  return OpenDosFile(path, CreateRequest(attributes, true), handle);
}

namespace {

// The reads of Read and ReadAt: from the file pointer (position < 0) or from position, until
// count bytes or the end of the file.
uint16_t ReadFile(Handle handle, int64_t position, void* buffer, std::size_t count,
                  std::size_t& done) {
  done = 0;
  if (internal::IsDeviceHandle(handle)) return ReadDevice(handle, buffer, count, done);
  std::shared_ptr<OpenFile> file = internal::FileOfHandle(handle);
  if (file == nullptr) return kInvalidHandle;
  if (file->access == omWrite) return kAccessDenied;
  while (done < count) {
    char* into = static_cast<char*>(buffer) + done;
    const std::size_t wanted = count - done;
    const ssize_t got =
        position < 0 ? ::read(file->fd.Get(), into, wanted)
                     : ::pread(file->fd.Get(), into, wanted, static_cast<off_t>(position + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      internal::RecordHostError(errno);
      return done > 0 ? kOk : kReadFault;
    }
    done += static_cast<std::size_t>(got);
    // A short read of a file is its end as it was then. Reading on would join what lay before
    // that end to what a writer appended since: the old end mark and the new record's rest.
    if (static_cast<std::size_t>(got) < wanted) break;
  }
  return kOk;
}

}  // namespace

uint16_t Read(Handle handle, void* buffer, std::size_t count, std::size_t& done) {
  return ReadFile(handle, -1, buffer, count, done);
}

uint16_t ReadAt(Handle handle, uint64_t position, void* buffer, std::size_t count,
                std::size_t& done) {
  done = 0;
  if (position > kLargestDosPosition) return kSeekError;
  return ReadFile(handle, static_cast<int64_t>(position), buffer, count, done);
}

namespace {

// The writes of Write and WriteAt: count bytes at the file pointer (position < 0), or at position
// without moving the pointer: one host call where a seek, a look at the pointer and a write took
// three.
uint16_t WriteFile(Handle handle, int64_t position, const void* buffer, std::size_t count,
                   std::size_t& done) {
  done = 0;
  if (internal::IsDeviceHandle(handle)) return WriteDevice(handle, buffer, count, done);
  std::shared_ptr<OpenFile> file = internal::FileOfHandle(handle);
  if (file == nullptr) return kInvalidHandle;
  if (file->access == omRead) {
    internal::RecordHostError(file->writeRefusal != 0 ? file->writeRefusal : EBADF);
    return kAccessDenied;
  }
  if (count == 0 && position < 0) return TruncateAtPosition(*file);
  uint64_t start = static_cast<uint64_t>(position);
  if (position < 0) {
    if (uint16_t error = CurrentPosition(*file, start)) return error;
  }
  // A DOS file ends at 4 GB - 1; what lies beyond is not written, as on a full disk.
  uint64_t room = start <= kLargestDosPosition ? kLargestDosPosition - start : 0;
  if (count > room) {
    count = static_cast<std::size_t>(room);
    internal::RecordHostError(EFBIG);
  }
  while (done < count) {
    const char* from = static_cast<const char*>(buffer) + done;
    const ssize_t put = position < 0 ? ::write(file->fd.Get(), from, count - done)
                                     : ::pwrite(file->fd.Get(), from, count - done,
                                                static_cast<off_t>(start + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      internal::RecordHostError(errno);
      // A full disk is a short write, not an error, as on DOS; callers compare the count.
      if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT || done > 0) break;
      return kWriteFault;
    }
    done += static_cast<std::size_t>(put);
    file->dirty = true;
  }
  return kOk;
}

}  // namespace

uint16_t Write(Handle handle, const void* buffer, std::size_t count, std::size_t& done) {
  return WriteFile(handle, -1, buffer, count, done);
}

uint16_t WriteAt(Handle handle, uint64_t position, const void* buffer, std::size_t count,
                 std::size_t& done) {
  done = 0;
  if (position > kLargestDosPosition) return kSeekError;
  return WriteFile(handle, static_cast<int64_t>(position), buffer, count, done);
}

uint16_t Seek(Handle handle, int64_t offset, SeekOrigin origin, uint32_t& position) {
  position = 0;
  if (internal::IsDeviceHandle(handle)) return kOk;
  std::shared_ptr<OpenFile> file = internal::FileOfHandle(handle);
  if (file == nullptr) return kInvalidHandle;
  int64_t base = 0;
  if (origin == SeekOrigin::Current) {
    base = ::lseek(file->fd.Get(), 0, SEEK_CUR);
  } else if (origin == SeekOrigin::End) {
    base = ::lseek(file->fd.Get(), 0, SEEK_END);
  } else if (origin != SeekOrigin::Begin) {
    return kInvalidFunction;
  }
  if (base < 0) return kSeekError;
  // Positions outside 0 .. 4 GB - 1 cannot be expressed in DOS's 32-bit file pointer.
  if ((offset < 0 && base + offset < 0) ||
      (offset > 0 &&
       static_cast<uint64_t>(offset) > kLargestDosPosition - static_cast<uint64_t>(base))) {
    return kSeekError;
  }
  off_t target = static_cast<off_t>(base + offset);
  if (::lseek(file->fd.Get(), target, SEEK_SET) < 0) return kSeekError;
  position = static_cast<uint32_t>(target);
  return kOk;
}

uint16_t Close(Handle handle) {
  if (internal::IsDeviceHandle(handle)) return kOk;
  std::shared_ptr<OpenFile> file = internal::FileOfHandle(handle);
  if (file == nullptr) return kInvalidHandle;
  internal::ReleaseHandle(handle);
  // Another handle still open on the same file: this is the commit idiom of DOS (duplicate the
  // handle, close the duplicate), which forced the data to disk.
  if (file.use_count() > 1 && file->dirty) return Sync(*file);
  return kOk;
}

uint16_t Duplicate(Handle handle, Handle& duplicate) {
  std::shared_ptr<OpenFile> file = internal::FileOfHandle(handle);
  if (file == nullptr) return kInvalidHandle;
  return internal::AllocateHandle(std::move(file), duplicate);
}

uint16_t Commit(Handle handle) {
  if (internal::IsDeviceHandle(handle)) return kOk;
  std::shared_ptr<OpenFile> file = internal::FileOfHandle(handle);
  if (file == nullptr) return kInvalidHandle;
  return Sync(*file);
}

uint16_t FileSize(Handle handle, uint32_t& size) {
  size = 0;
  if (internal::IsDeviceHandle(handle)) return kOk;
  std::shared_ptr<OpenFile> file = internal::FileOfHandle(handle);
  if (file == nullptr) return kInvalidHandle;
  struct stat info {};
  if (::fstat(file->fd.Get(), &info) != 0) return kGeneralFailure;
  uint64_t length = static_cast<uint64_t>(info.st_size);
  size = static_cast<uint32_t>(length > kLargestDosPosition ? kLargestDosPosition : length);
  return kOk;
}

uint16_t Delete(std::string_view path) {
  ResolvedPath target;
  if (uint16_t error = ResolveExisting(path, target)) return error;
  if (target.isRoot || S_ISDIR(target.entry->info.st_mode)) return kAccessDenied;
  if (const int refusal = internal::WriteRefusal(target.folder.Get(), *target.entry);
      refusal != 0) {
    internal::RecordHostError(refusal);
    return kAccessDenied;
  }
  if (FileInUse(target.folder.Get(), *target.entry)) {
    internal::RecordHostError(EBUSY);
    return kAccessDenied;
  }
  if (::unlinkat(target.folder.Get(), target.entry->hostName.c_str(), 0) != 0) {
    return internal::DosErrorOfErrno(errno, kFileNotFound);
  }
  return kOk;
}

uint16_t Rename(std::string_view from, std::string_view to) {
  internal::DosPath fromPath, toPath;
  if (uint16_t error = internal::ParseDosPath(from, internal::NameUse::Lookup, fromPath))
    return error;
  if (uint16_t error = internal::ParseDosPath(to, internal::NameUse::Create, toPath)) return error;
  if (fromPath.drive != toPath.drive) return kNotSameDevice;
  ResolvedPath source, target;
  if (uint16_t error = internal::ResolveDosPath(fromPath, source)) return error;
  if (source.isRoot) return kAccessDenied;
  if (!source.entry) return kFileNotFound;
  if (uint16_t error = internal::ResolveDosPath(toPath, target)) return error;
  if (target.isRoot || target.entry || internal::IsDeviceName(target.name)) return kAccessDenied;
  if (S_ISDIR(source.entry->info.st_mode)) {
    // DOS renames a folder only in place, and never one that holds a current directory.
    if (!SameHostFolder(source.folder.Get(), target.folder.Get())) return kAccessDenied;
    if (HoldsCurrentDirectory(fromPath)) return kAccessDenied;
  } else if (FileInUse(source.folder.Get(), *source.entry)) {
    return kAccessDenied;
  }
  return RenameWithoutReplacing(source, target);
}

uint16_t GetAttributes(std::string_view path, uint8_t& attributes) {
  attributes = 0;
  ResolvedPath target;
  if (uint16_t error = ResolveExisting(path, target)) return error;
  if (target.isRoot || S_ISDIR(target.entry->info.st_mode)) {
    attributes = faDirectory;
    return kOk;
  }
  attributes = faArchive;
  if (internal::ReadOnlyOnHost(target.folder.Get(), *target.entry)) {
    attributes |= faReadOnly;
  }
  return kOk;
}

uint16_t GetFileDateTime(Handle handle, uint16_t& time, uint16_t& date) {
  time = date = 0;
  std::shared_ptr<OpenFile> file = internal::FileOfHandle(handle);
  if (file == nullptr) return kInvalidHandle;
  struct stat info {};
  if (::fstat(file->fd.Get(), &info) != 0) return kGeneralFailure;
  internal::PackDosDateTime(info.st_mtime, time, date);
  return kOk;
}

}  // namespace dos

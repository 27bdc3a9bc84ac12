#pragma once
// One open DOS file: the host descriptor (an open file description of its own, so its region
// locks belong to it alone), the access and sharing it was opened with, and the regions it holds
// locked. Duplicated handles share one OpenFile, as DOS handles share one system file table entry.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/unique_fd.h"

namespace dos::internal {

// The sharing rules of an open, reduced to what the DOS sharing table compares.
struct ShareMode {
  bool compat = false;  // compatibility mode: mixes only with other compatibility-mode opens
  bool read = false;
  bool write = false;
  bool denyRead = false;
  bool denyWrite = false;
};

struct LockedRegion {
  uint64_t offset = 0;
  uint64_t length = 0;
};

struct OpenFile {
  UniqueFd fd;
  uint8_t access = omRead;  // omRead, omWrite or omReadWrite
  ShareMode share;
  dev_t device = 0;
  ino_t inode = 0;
  bool hostWritable = false;  // the descriptor was opened for writing
  int writeRefusal = 0;       // errno: why the host refuses writes (0 when it would take them)
  bool dirty = false;         // written since the last fsync
  std::vector<LockedRegion> locks;
};

// Handles 0-4 are the standard devices; files get 5 and up.
constexpr Handle kFirstFileHandle = 5;
constexpr int kHandleLimit = 255;

bool IsDeviceHandle(Handle handle);
std::shared_ptr<OpenFile> FileOfHandle(Handle handle);
bool HasFreeHandle();
// 4 when every handle is taken.
uint16_t AllocateHandle(std::shared_ptr<OpenFile> file, Handle& handle);
void ReleaseHandle(Handle handle);
// Other open DOS files of this process on the same host file.
std::vector<std::shared_ptr<OpenFile>> OpenFilesOfHostFile(dev_t device, ino_t inode);
void ReleaseAllHandles();

}  // namespace dos::internal

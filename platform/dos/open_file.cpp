/*
 * Maps DOS handle numbers to OpenFile objects through one process-wide slot table. AllocateHandle
 * fills the lowest free slot, FileOfHandle gives out a further reference, and ReleaseHandle only
 * empties the slot, so an OpenFile lives until its last handle and last borrower let go.
 */
#include "platform/dos/open_file.h"

#include <algorithm>
#include <array>

namespace dos::internal {
namespace {

std::array<std::shared_ptr<OpenFile>, kHandleLimit>& Slots() {
  // Never destroyed: exit procedures close files after static destruction has begun.
  static auto& slots = *new std::array<std::shared_ptr<OpenFile>, kHandleLimit>;
  return slots;
}

}  // namespace

bool IsDeviceHandle(Handle handle) { return handle < kFirstFileHandle; }

std::shared_ptr<OpenFile> FileOfHandle(Handle handle) {
  if (handle < kFirstFileHandle || handle >= kHandleLimit) return nullptr;
  return Slots()[handle];
}

bool HasFreeHandle() {
  auto& slots = Slots();
  // Slots 0 to 4 are never filled, so counting them would report a free handle even in a full
  // table.
  return std::any_of(slots.begin() + kFirstFileHandle, slots.end(),
                     [](const auto& slot) { return slot == nullptr; });
}

uint16_t AllocateHandle(std::shared_ptr<OpenFile> file, Handle& handle) {
  auto& slots = Slots();
  for (int index = kFirstFileHandle; index < kHandleLimit; ++index) {
    if (slots[index] == nullptr) {
      slots[index] = std::move(file);
      handle = static_cast<Handle>(index);
      return kOk;
    }
  }
  // Slots 5 to 254 are all taken; handle is left unchanged.
  return kTooManyOpenFiles;
}

void ReleaseHandle(Handle handle) {
  if (handle >= kFirstFileHandle && handle < kHandleLimit) Slots()[handle].reset();
}

std::vector<std::shared_ptr<OpenFile>> OpenFilesOfHostFile(dev_t device, ino_t inode) {
  std::vector<std::shared_ptr<OpenFile>> files;
  for (const auto& slot : Slots()) {
    if (slot == nullptr || slot->device != device || slot->inode != inode) continue;
    // Duplicated handles put one OpenFile in several slots; it is listed once.
    if (std::find(files.begin(), files.end(), slot) == files.end()) files.push_back(slot);
  }
  return files;
}

void ReleaseAllHandles() {
  for (auto& slot : Slots()) slot.reset();
}

}  // namespace dos::internal

/*
 * Saves a rectangle of the screen and draws it back later, at the same or another position.
 * SaveRegion cuts the rectangle to the screen, plans it as one image or several strips, and tries
 * the heap before falling back to a swap file; SaveRegionInMemory stops at the heap. Both fill a
 * local store and move it to the caller's only when the work is done. RestoreRegion follows the
 * store's Mode. A swap file stays tied to its store by an open descriptor as well as by name, and
 * each read or delete first checks that the two still agree.
 */
#include "gfx/screen_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/file_names.h"
#include "base/strings.h"
#include "gfx/graphics.h"
#include "gfx/popups.h"
#include "platform/dos/dos.h"
#include "platform/graph/graph.h"
#include "platform/rt/test_reset.h"

namespace vx {
namespace {

// Wraps from 255 to 0, so the 256 attempts in CreateSwapFile try each number exactly once.
uint8_t g_swapCounter = 0;

// --- Geometry ------------------------------------------------------------------------------------

// The saved rectangle cut to the screen, in absolute coordinates; origin is the corner the caller
// gave, which offsets are measured from.
struct Area {
  int originX = 0, originY = 0;
  // Both corners are inclusive, so x2 = -1 makes a default Area empty.
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool empty() const { return x1 > x2 || y1 > y2; }
  // One less than the number of rows: a one-row area has height 0.
  int height() const { return y2 - y1; }
};

// A rectangle at x = -10 with w = 50 gives originX -10, x1 0 and x2 40. A negative size returns
// the default, empty area.
Area ClipToScreen(int x, int y, int w, int h) {
  Area a;
  a.originX = x;
  a.originY = y;
  if (w < 0 || h < 0) return a;
  a.x1 = std::max(x, 0);
  a.y1 = std::max(y, 0);
  a.x2 = std::min(x + w, graph::GetMaxX());
  a.y2 = std::min(y + h, graph::GetMaxY());
  return a;
}

int StripTop(const Area& a, int i) { return a.y1 + i * kStripPitch; }

// Each strip but the last ends on the row where the next begins. With a pitch of 50 and rows 0 to
// 120, the strips would be 0-50, 50-100 and 100-120.
int StripBottom(const Area& a, int i, int count) {
  return i == count - 1 ? a.y2 : StripTop(a, i) + kStripPitch;
}

// Measured from the corner the caller gave, not the clipped one. A rectangle saved at x = -10 has
// DX 10, so restoring it at x = 100 puts its first saved column at 110.
StripOffset OffsetOf(const Area& a, int top) {
  return StripOffset{static_cast<int16_t>(a.x1 - a.originX), static_cast<int16_t>(top - a.originY)};
}

// The layout chosen for an area: one image when it fits with reserve bytes to spare, else strips.
struct Plan {
  int count = 0;
  unsigned stripSize = 0;  // bytes of the largest strip image
};

Plan PlanStrips(const Area& a, int64_t reserve) {
  unsigned whole = graph::ImageSize(a.x1, a.y1, a.x2, a.y2);
  if (whole == 0) graph::GraphResult();      // too large is an answer here, not an error to leave
  if (whole > rt::kMaxHeapBlock) whole = 0;  // no single heap block could hold it
  if (whole > 0 && rt::MaxAvail() > static_cast<int64_t>(whole) + reserve) return Plan{1, whole};
  const int h = a.height();
  // A one-row rectangle still needs its one strip.
  const int count = std::max(1, h / kStripPitch + (h % kStripPitch != 0 ? 1 : 0));
  // The bottom row is inclusive, so this measures kStripPitch + 1 rows, the same span StripBottom
  // gives a full strip.
  return Plan{count, graph::ImageSize(a.x1, a.y1, a.x2, a.y1 + kStripPitch)};
}

// Counts every strip at the largest size, so a short last strip makes the estimate high, never
// low. The product is taken in 64 bits so it cannot overflow.
bool HeapHolds(const Plan& plan) {
  return rt::MaxAvail() > static_cast<int64_t>(plan.count) * plan.stripSize + kHeapReserve;
}

// --- Drawing with the whole screen as viewport ---------------------------------------------------

class WholeScreenView {
 public:
  // Areas are kept in absolute coordinates, so GetImage and PutImage must run with the whole
  // screen as viewport. The destructor brings the caller's viewport back on every return path.
  WholeScreenView() {
    graph::GetViewSettings(saved_);
    UseWholeScreen(false);
  }
  ~WholeScreenView() {
    graph::SetViewPort(saved_.X1, saved_.Y1, saved_.X2, saved_.Y2, saved_.Clip);
  }
  WholeScreenView(const WholeScreenView&) = delete;
  WholeScreenView& operator=(const WholeScreenView&) = delete;

 private:
  graph::ViewPortType saved_;
};

// --- Swap files ----------------------------------------------------------------------------------

// True while the name still leads to the very file this store created.
bool StillOurFile(const ScreenStore& store) {
  if (!store.SwapFile.Held() || store.FileName.empty()) return false;
  return store.SwapFile.IsAt(dos::HostPath(store.FileName).c_str());
}

// Takes the next free swap name. A name that is already taken, by anything, is never opened:
// the next number is tried, each at most once.
bool CreateSwapFile(ScreenStore& work, dos::Handle& handle) {
  for (int attempt = 0; attempt < 256; ++attempt) {
    const ShortString name = NewSwapName();
    if (name.size() > kSwapNameMax) return false;  // a cut name would be some other file
    const uint16_t err = dos::CreateNew(name, 0, handle);
    // Only a taken name moves on to the next number; any other error ends the search.
    if (err == dos::kFileExists) continue;
    if (err != dos::kOk) return false;
    work.FileName = name;
    if (work.SwapFile.TakeHold(dos::HostPath(name).c_str())) return true;
    dos::Close(handle);
    return false;
  }
  return false;
}

// The check and the delete must come before Release, because StillOurFile is false once the
// descriptor is gone. If the name now leads elsewhere, only the hold is dropped.
void DiscardSwapFile(ScreenStore& store) {
  if (StillOurFile(store)) dos::Delete(store.FileName);
  store.SwapFile.Release();
}

bool WriteAll(dos::Handle handle, const uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  // A DOS write to a full disk can report success with fewer bytes written, so the count is
  // checked too.
  return dos::Write(handle, data, size, done) == dos::kOk && done == size;
}

bool ReadAll(dos::Handle handle, uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  return dos::Read(handle, data, size, done) == dos::kOk && done == size;
}

// --- Saving --------------------------------------------------------------------------------------

bool SaveToHeap(const Area& a, const Plan& plan, ScreenStore& work) {
  for (int i = 0; i < plan.count; ++i) {
    const int top = StripTop(a, i);
    const int bottom = StripBottom(a, i, plan.count);
    const unsigned size = graph::ImageSize(a.x1, top, a.x2, bottom);
    rt::HeapBlock image = rt::HeapBlock::Allocate(size);
    if (size == 0 || !image) return false;  // fragmented after all: the swap file takes it
    graph::GetImage(a.x1, top, a.x2, bottom, image.data());
    const auto index = static_cast<std::size_t>(i);
    work.Images[index] = std::move(image);
    work.Sizes[index] = static_cast<uint16_t>(size);
    work.Offsets[index] = OffsetOf(a, top);
  }
  work.Mode = smHeap;
  work.Count = static_cast<uint16_t>(plan.count);
  return true;
}

// One buffer serves all strips and is written at full size each time, so the file is a run of
// equal records that can be read back in order without seeking.
bool WriteStrips(const Area& a, const Plan& plan, dos::Handle handle, ScreenStore& work) {
  rt::HeapBlock buffer = rt::HeapBlock::Allocate(plan.stripSize);
  if (!buffer) return false;
  for (int i = 0; i < plan.count; ++i) {
    const int top = StripTop(a, i);
    const int bottom = StripBottom(a, i, plan.count);
    std::memset(buffer.data(), 0, buffer.size());  // the short last strip leaves no old pixels
    graph::GetImage(a.x1, top, a.x2, bottom, buffer.data());
    if (!WriteAll(handle, buffer.data(), buffer.size())) return false;
    const auto index = static_cast<std::size_t>(i);
    work.Sizes[index] = static_cast<uint16_t>(plan.stripSize);
    work.Offsets[index] = OffsetOf(a, top);
  }
  return true;
}

// Leaves work empty on every failure; the file of a failed save does not stay behind.
void SaveToSwapFile(const Area& a, const Plan& plan, ScreenStore& work) {
  dos::Handle handle = 0;
  if (!CreateSwapFile(work, handle)) {
    FlashMessage(kSwapFileError);
    // CreateSwapFile may have set the name before it failed to take hold of the file.
    work.FileName.clear();
    return;
  }
  const bool roomForBuffer = rt::MaxAvail() > static_cast<int64_t>(plan.stripSize);
  const bool written = roomForBuffer && WriteStrips(a, plan, handle, work);
  // The handle is closed even after a failed write, and a failed close also fails the save.
  const bool closed = dos::Close(handle) == dos::kOk;
  if (!written || !closed) {
    DiscardSwapFile(work);
    work.FileName.clear();
    work.Sizes.fill(0);
    work.Offsets.fill(StripOffset{});
    FlashMessage(roomForBuffer ? kSwapFileError : kStoreMemoryError);
    return;
  }
  // Set only after a complete write, since smSwap is what makes FreeRegion look for a file to
  // delete.
  work.Mode = smSwap;
  work.Count = static_cast<uint16_t>(plan.count);
}

// --- Restoring -----------------------------------------------------------------------------------

void PutStrip(int x, int y, const StripOffset& offset, const uint8_t* image) {
  graph::PutImage(x + offset.DX, y + offset.DY, image, graph::NormalPut);
}

// The images stay in the store, so a heap region can be restored repeatedly until it is freed.
void RestoreFromHeap(int x, int y, const ScreenStore& store) {
  for (std::size_t i = 0; i < store.Count; ++i) {
    if (store.Images[i]) PutStrip(x, y, store.Offsets[i], store.Images[i].data());
  }
}

// Once reading is attempted, the file is deleted whether or not it succeeds. The store keeps its
// Mode but loses its hold, so a further restore stops at the first check with a message.
void RestoreFromSwapFile(int x, int y, ScreenStore& store) {
  dos::Handle handle = 0;
  if (!StillOurFile(store) || dos::Open(store.FileName, dos::omRead, handle) != dos::kOk) {
    FlashMessage(kSwapFileError);
    return;
  }
  if (rt::MaxAvail() <= static_cast<int64_t>(store.Sizes[0])) {
    dos::Close(handle);
    FlashMessage(kStoreMemoryError);  // the file stays, so a later restore may still succeed
    return;
  }
  // WriteStrips records the same size for every strip, so the first size serves for all of them.
  rt::HeapBlock buffer = rt::HeapBlock::Allocate(store.Sizes[0]);
  bool complete = static_cast<bool>(buffer);
  for (std::size_t i = 0; complete && i < store.Count; ++i) {
    complete = store.Sizes[i] <= buffer.size() && ReadAll(handle, buffer.data(), store.Sizes[i]);
    // Strips are drawn as they are read, so a file that ends early leaves the earlier ones on the
    // screen.
    if (complete) PutStrip(x, y, store.Offsets[i], buffer.data());
  }
  dos::Close(handle);
  DiscardSwapFile(store);
  if (!complete) FlashMessage(kSwapFileError);
}

// --- Moving stores -------------------------------------------------------------------------------

void TakeOver(ScreenStore& to, ScreenStore& from) {
  // The target must already be free of its own region. Emptying the source's Mode keeps its
  // destructor from deleting the file that now belongs to the target.
  to.Mode = std::exchange(from.Mode, smEmpty);
  to.FileName = from.FileName;
  from.FileName.clear();
  to.Count = std::exchange(from.Count, uint16_t{0});
  to.Offsets = std::exchange(from.Offsets, {});
  to.Sizes = std::exchange(from.Sizes, {});
  for (std::size_t i = 0; i < to.Images.size(); ++i) to.Images[i] = std::move(from.Images[i]);
  to.SwapFile = std::move(from.SwapFile);
}

}  // namespace

SwapFileHandle::~SwapFileHandle() { Release(); }

SwapFileHandle::SwapFileHandle(SwapFileHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

SwapFileHandle& SwapFileHandle::operator=(SwapFileHandle&& other) noexcept {
  // Without this test a self-assignment would close the descriptor it is meant to keep.
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

// Any earlier hold is dropped first, even when the new one then fails.
bool SwapFileHandle::TakeHold(const char* hostPath) {
  Release();
  if (hostPath == nullptr || *hostPath == '\0') return false;
  // O_NOFOLLOW refuses a symbolic link as the last part of the path; O_CLOEXEC keeps the
  // descriptor out of programs started later.
  const int fd = ::open(hostPath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  // Accepts only a regular file owned by the effective user and having a single name, then limits
  // it to owner read and write. Working through the descriptor makes every step apply to the file
  // just opened.
  const bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    info.st_uid == ::geteuid() && info.st_nlink == 1 &&
                    ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  if (!ours) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

// Device and inode together identify a file, and the inode cannot be reused while the descriptor
// is open. lstat looks at the name itself, so a link put in its place does not match.
bool SwapFileHandle::IsAt(const char* hostPath) const {
  struct stat held, named;
  if (fd_ < 0 || hostPath == nullptr || ::fstat(fd_, &held) != 0) return false;
  if (::lstat(hostPath, &named) != 0 || !S_ISREG(named.st_mode)) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void SwapFileHandle::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

ScreenStore::~ScreenStore() { FreeRegion(*this); }

ScreenStore::ScreenStore(ScreenStore&& other) noexcept { TakeOver(*this, other); }

ScreenStore& ScreenStore::operator=(ScreenStore&& other) noexcept {
  if (this != &other) {
    FreeRegion(*this);
    TakeOver(*this, other);
  }
  return *this;
}

void SaveRegion(int x, int y, int w, int h, ScreenStore& store) {
  // Freed before planning, so the old images' memory counts as available; an empty area therefore
  // leaves the store empty.
  FreeRegion(store);
  const Area area = ClipToScreen(x, y, w, h);
  if (area.empty()) return;
  WholeScreenView view;
  ScreenStore work;
  const Plan plan = PlanStrips(area, kHeapReserve);
  if (!HeapHolds(plan) || !SaveToHeap(area, plan, work)) {
    // Gives back strips from a half-finished heap save before the swap file needs memory for its
    // buffer.
    work = ScreenStore();
    SaveToSwapFile(area, plan, work);
  }
  store = std::move(work);
}

// Plans with no reserve and shows no message. False means an empty area or too little heap, and
// the store is then empty.
bool SaveRegionInMemory(int x, int y, int w, int h, ScreenStore& store) {
  FreeRegion(store);
  const Area area = ClipToScreen(x, y, w, h);
  if (area.empty()) return false;
  WholeScreenView view;
  ScreenStore work;
  if (!SaveToHeap(area, PlanStrips(area, 0), work)) return false;
  store = std::move(work);
  return true;
}

// An empty store takes the swap branch and gets the swap file message.
void RestoreRegion(int x, int y, ScreenStore& store) {
  WholeScreenView view;
  if (store.Mode == smHeap) {
    RestoreFromHeap(x, y, store);
  } else {
    RestoreFromSwapFile(x, y, store);
  }
}

void FreeRegion(ScreenStore& store) {
  for (rt::HeapBlock& image : store.Images) image.Release();
  // Must come before the name is cleared and the hold released, as the deletion needs both.
  // Calling this on an already empty store changes nothing.
  if (store.Mode == smSwap) DiscardSwapFile(store);
  store.Mode = smEmpty;
  store.FileName.clear();
  store.Count = 0;
  store.Offsets.fill(StripOffset{});
  store.Sizes.fill(0);
  store.SwapFile.Release();
}

// Counter 7 gives $VX00007.SWP in the program's directory. The number is used up by every call,
// whether or not a file is created.
ShortString NewSwapName() {
  ShortString name = ProgramDir();
  name += "$VX";
  name += PadLeft(IntToStr(g_swapCounter), 5, '0');
  name += ".SWP";
  ++g_swapCounter;
  return name;
}

void ResetSwapCounterForTests() { g_swapCounter = 0; }

const rt::TestReset kTestReset(rt::kGfxLevel, &ResetSwapCounterForTests);

}  // namespace vx

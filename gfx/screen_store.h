#pragma once
// Saved screen rectangles, so that windows, menus and the screen saver can put back exactly what
// they covered. A small rectangle is one image on the heap; a larger one is cut into strips of 16
// rows (each below the 64 KB limit of one image); and when the heap is short the strips go to a
// swap file in the program's directory and come back from it, once, when the area is restored.
//
// Heap decisions keep kHeapReserve bytes free for the rest of the program, so saving the screen
// never starves it. The caller hides the mouse cursor around SaveRegion and RestoreRegion.
//
// Swap files hold what was on the screen, in a folder other programs may share: each is created
// anew (never over an existing file or link), readable and writable by its owner only, and the
// store remembers which file it made, so it never reads back or deletes a file that is not its own.
#include <array>
#include <cstdint>
#include <string_view>

#include "base/short_string.h"
#include "platform/rt/heap.h"

namespace vx {

inline constexpr int kMaxStrips = 32;
inline constexpr int kStripPitch = 15;  // neighbouring strips share one row
inline constexpr int64_t kHeapReserve = 131072;
inline constexpr std::size_t kSwapNameMax = 80;

inline constexpr std::string_view kSwapFileError = "error in swapfile";
inline constexpr std::string_view kStoreMemoryError = "not enoght memory!";

enum StoreMode : uint8_t { smEmpty = 0, smHeap = 1, smSwap = 2 };

struct StripOffset {
  int16_t DX = 0;
  int16_t DY = 0;
};

// The swap file a store created, held open for as long as the store owns it: the name alone could
// come to mean another file (deleted and created anew by someone else), the open file cannot.
class SwapFileHandle {
 public:
  SwapFileHandle() = default;
  ~SwapFileHandle();
  SwapFileHandle(SwapFileHandle&& other) noexcept;
  SwapFileHandle& operator=(SwapFileHandle&& other) noexcept;
  SwapFileHandle(const SwapFileHandle&) = delete;
  SwapFileHandle& operator=(const SwapFileHandle&) = delete;

  // Takes hold of the file just created at hostPath and makes it private to its owner; false
  // when the path does not lead to a plain file of ours (a link, for one).
  bool TakeHold(const char* hostPath);
  // Whether hostPath still leads to the held file.
  bool IsAt(const char* hostPath) const;
  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

// Strips count from 0 here. Offsets are relative to the saved rectangle's top-left corner; only
// a rectangle reaching past the left or top screen edge gets a non-zero DX or first DY.
// A store owns its images and its swap file: destroying it releases them as FreeRegion does.
struct ScreenStore {
  ScreenStore() = default;
  ~ScreenStore();
  ScreenStore(ScreenStore&& other) noexcept;
  ScreenStore& operator=(ScreenStore&& other) noexcept;
  ScreenStore(const ScreenStore&) = delete;
  ScreenStore& operator=(const ScreenStore&) = delete;

  uint8_t Mode = smEmpty;
  BoundedString<kSwapNameMax> FileName;
  uint16_t Count = 0;
  std::array<StripOffset, kMaxStrips> Offsets{};
  std::array<uint16_t, kMaxStrips> Sizes{};
  std::array<rt::HeapBlock, kMaxStrips> Images;
  SwapFileHandle SwapFile;
};

// Saves x..x+w by y..y+h (the part on the screen), releasing what the store held first. On a
// swap-file failure the store stays empty after a flash message.
void SaveRegion(int x, int y, int w, int h, ScreenStore& store);
// Saves on the heap only, without keeping the reserve free, for a small image that is put back
// many times (a swap store could be put back once). False, and the store empty, when even that
// does not fit; no message is shown, so the caller decides what to do instead.
bool SaveRegionInMemory(int x, int y, int w, int h, ScreenStore& store);
// Puts the saved area back with its top-left corner at (x, y). A heap store may be restored any
// number of times; a swap store once (its file is deleted), later restores report
// kSwapFileError, as does restoring an empty store.
void RestoreRegion(int x, int y, ScreenStore& store);
// Releases the images or deletes the swap file; the store is empty afterwards.
void FreeRegion(ScreenStore& store);

// ProgramDir + "$VX" + five-digit counter + ".SWP"; the counter counts up per call and wraps
// after 255.
ShortString NewSwapName();
void ResetSwapCounterForTests();

}  // namespace vx

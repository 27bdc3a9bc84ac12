/*
 * Tests saving a screen rectangle into a ScreenStore and putting it back. The heap budget decides
 * where the pixels go: into one image, into strips on the heap, or into a swap file in the
 * program's directory, so most tests set the budget first. SaveRegion fills a store, RestoreRegion
 * draws from it, and FreeRegion or the destructor gives back its heap or file. A heap store can be
 * restored repeatedly, while a successful restore from a swap file uses the file up. Errors appear
 * as a flash message, which the tests read from the recorded waits.
 */
#include "gfx/screen_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/popups.h"
#include "platform/dos/dos.h"
#include "platform/graph/graph.h"
#include "platform/rt/heap.h"
#include "platform/rt/program_info.h"
#include "tests/ui/program_drive.h"
#include "tests/ui/screen_pixels.h"
#include "tests/ui/toolkit/toolkit_screen_test.h"
#include "tests/ui/wait_recorder.h"

namespace {

namespace fs = std::filesystem;
using ui_test::PaintNoise;
using ui_test::PixelsChangedSince;
using ui_test::Scribble;
using ui_test::Snapshot;
using ui_test::WaitRecorder;
using vx::ScreenStore;

// Holds 32 full-width strips, 32 * 5126 = 164032 bytes, with the reserve still free, so even the
// full screen stays on the heap.
constexpr int64_t kPlenty = 400 * 1024;
// Less than 32 full-width strips plus the reserve: the full screen goes to the swap file.
constexpr int64_t kShort = 200000;
// Below the reserve: every split rectangle goes to the swap file.
constexpr int64_t kTiny = 100000;
// One full-width strip of 16 rows.
constexpr unsigned kFullStrip = 6 + 4 * 80 * 16;

// Drive C: on a fresh folder, the program in C:\VELTIX.
class ScreenStoreTest : public ui_test::ToolkitScreenTest {
 protected:
  // A failed assertion here keeps the test body from running without its drive.
  void SetUp() override { ASSERT_TRUE(drive.Mounted()); }

  fs::path programDir() const { return drive.ProgramDir(); }

  // Lists whatever is in the program directory, not just names that look like swap files. An empty
  // result therefore proves that nothing at all was left behind.
  std::vector<std::string> SwapFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(programDir())) {
      names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Saves, covers the area, restores; true when the screen is exactly as before.
  ::testing::AssertionResult RoundTrip(int x, int y, int w, int h, ScreenStore& store) {
    PaintNoise();
    const auto before = Snapshot();
    vx::SaveRegion(x, y, w, h, store);
    // Painting over the area makes sure that a restore which does nothing is caught.
    Cover(x, y, w, h);
    vx::RestoreRegion(x, y, store);
    const int changed = PixelsChangedSince(before);
    if (changed == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << changed << " pixels differ after the restore";
  }

  static void Cover(int x, int y, int w, int h) {
    // Clips to the screen with an inclusive far corner: 200 x 200 at (600, 400) becomes columns
    // 600 to 639 and rows 400 to 479.
    Scribble(std::max(x, 0), std::max(y, 0), std::min(x + w, 639), std::min(y + h, 479), 6);
  }

  // What the flash message said while it was shown, from a recorded wait.
  std::string FlashText(const WaitRecorder& recorder) {
    // A flash message makes two waits, the beep and the display time. Any other number is returned
    // as text such as "(0 waits)", which then shows up in the failed comparison.
    if (recorder.waits().size() != 2)
      return "(" + std::to_string(recorder.waits().size()) + " waits)";
    // Keeps the present screen and puts it back after reading, because callers go on to compare
    // its pixels.
    const auto now = Snapshot();
    ui_test::LoadSnapshot(recorder.waits()[1].screen);
    // Eighteen characters is the length of the longer expected message, "not enoght memory!"; the
    // shorter one comes back with a trailing blank that is trimmed below.
    std::string text = screen.TextAt(10, 479 - 45 + 7, 18, 15);
    ui_test::LoadSnapshot(now);
    // For a blank text the search returns npos, and npos + 1 wraps to 0, which yields an empty
    // string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  ui_test::ProgramDrive drive{"vx_screen_store"};
};

// --- Layout -------------------------------------------------------------------------------------

struct LayoutCase {
  const char* name;
  int x, y, w, h;
  int64_t heap;
  uint8_t mode;
  int count;
  // Distance of the last strip from the requested y. It is 31 * 15 = 465 for the full screen, and
  // 20 for the single image whose first 20 rows lie above the screen.
  int lastDY;
};

// Strips are 16 rows high but start 15 rows apart, so neighbours share a row. Height h covers h +
// 1 rows: h = 15 fits one strip, h = 16 needs a second with rows 15 and 16, and h = 31 needs a
// third. Height 0 is still one row and gets one strip.
const LayoutCase kLayouts[] = {
    {"100 x 50: one image", 20, 30, 100, 50, kPlenty, vx::smHeap, 1, 0},
    {"full screen: 32 strips on the heap", 0, 0, 639, 479, kPlenty, vx::smHeap, 32, 465},
    {"full screen, heap short: swap file", 0, 0, 639, 479, kShort, vx::smSwap, 32, 465},
    {"height 15 split: one strip of 16 rows", 10, 10, 100, 15, kTiny, vx::smSwap, 1, 0},
    {"height 16 split: the second strip is rows 15-16", 10, 10, 100, 16, kTiny, vx::smSwap, 2, 15},
    {"height 0 split: still one strip", 10, 10, 100, 0, kTiny, vx::smSwap, 1, 0},
    {"height 30 split: two strips", 10, 10, 100, 30, kTiny, vx::smSwap, 2, 15},
    {"height 31 split: three strips", 10, 10, 100, 31, kTiny, vx::smSwap, 3, 30},
    {"off the top-left corner", -50, -20, 200, 100, kPlenty, vx::smHeap, 1, 20},
    {"off the bottom-right corner", 600, 400, 200, 200, kPlenty, vx::smHeap, 1, 0},
};

TEST_F(ScreenStoreTest, Store_ChoosesImageStripsOrSwapAndRestoresEveryPixel) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    // Comes before the save, which is when the store picks its mode. The store lives inside the
    // loop, so its destructor frees the area before the next budget is set.
    rt::SetHeapBudget(c.heap);
    ScreenStore store;
    EXPECT_TRUE(RoundTrip(c.x, c.y, c.w, c.h, store));
    EXPECT_EQ(store.Mode, c.mode);
    EXPECT_EQ(store.Count, c.count);
    // Keeps the index at 0 should a case expect no strips.
    const auto last = static_cast<std::size_t>(std::max(c.count - 1, 0));
    EXPECT_EQ(store.Offsets[last].DY, c.lastDY);
    // DX is the number of columns cut off on the left: x = -50 gives 50, and an x on the screen
    // gives 0.
    EXPECT_EQ(store.Offsets[0].DX, std::max(0, -c.x));
  }
}

TEST_F(ScreenStoreTest, Store_HeapStripsAreChargedAtTheirOwnSizes) {
  const int64_t free = rt::MemAvail();
  ScreenStore store;
  vx::SaveRegion(0, 0, 639, 479, store);
  ASSERT_EQ(store.Count, 32);
  int64_t charged = 0;
  for (int i = 0; i < 32; ++i) {
    // Strip i covers rows 15 * i to 15 * i + 15. The last one would run to row 480, so it ends at
    // 479 and is one row shorter.
    const int top = 15 * i, bottom = i == 31 ? 479 : top + 15;
    EXPECT_EQ(store.Sizes[static_cast<std::size_t>(i)], graph::ImageSize(0, top, 639, bottom));
    // The charge is summed strip by strip, as each one is a heap block of its own.
    charged += static_cast<int64_t>(rt::HeapChargeFor(store.Sizes[static_cast<std::size_t>(i)]));
  }
  EXPECT_EQ(free - rt::MemAvail(), charged);
  vx::FreeRegion(store);
  EXPECT_EQ(rt::MemAvail(), free);
  EXPECT_EQ(store.Mode, vx::smEmpty);
  EXPECT_EQ(store.Count, 0);
}

TEST_F(ScreenStoreTest, Store_SwapFileHoldsOneFullStripRecordPerStripAndIsPrivate) {
  rt::SetHeapBudget(kShort);
  ScreenStore store;
  PaintNoise();
  vx::SaveRegion(0, 0, 639, 479, store);
  ASSERT_EQ(store.Mode, vx::smSwap);
  EXPECT_EQ(store.FileName, "C:\\VELTIX\\$VX00000.SWP");
  const fs::path file = programDir() / "$VX00000.SWP";
  ASSERT_TRUE(fs::exists(file));
  // Records have a fixed size, 32 * 5126 = 164032 bytes in total, so strip i can be found at i *
  // 5126 even though the last strip has fewer rows.
  EXPECT_EQ(fs::file_size(file), 32u * kFullStrip);
  struct stat info;
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // Readable and writable by the owner alone, since the file holds a copy of what was on the
  // screen.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (uint16_t size : store.Sizes) EXPECT_EQ(size, kFullStrip);

  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  // Reads a 16-bit value with the low byte first. An image begins with its width - 1 and its
  // height - 1 in this form.
  auto word = [&bytes](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  EXPECT_EQ(word(0), 639) << "width - 1 of strip 1";
  EXPECT_EQ(word(2), 15) << "16 rows";
  EXPECT_EQ(word(31 * kFullStrip + 2), 14) << "the last strip has 15 rows, at its record's start";
}

// RoundTrip has already restored once, so the loop performs the second and third restore, and the
// labels count from 2.
TEST_F(ScreenStoreTest, Store_HeapStoreRestoresAnyNumberOfTimes) {
  ScreenStore store;
  ASSERT_TRUE(RoundTrip(30, 30, 300, 200, store));
  const auto saved = Snapshot();
  for (int i = 0; i < 2; ++i) {
    Cover(30, 30, 300, 200);
    vx::RestoreRegion(30, 30, store);
    EXPECT_EQ(PixelsChangedSince(saved), 0) << "restore " << i + 2;
  }
}

// Below the reserve a plain save would go to the swap file; the in-memory save stays on the heap
// and so can be put back again and again, until the heap cannot hold the image at all.
TEST_F(ScreenStoreTest, Store_InMemorySaveIgnoresTheReserveButNotAnEmptyHeap) {
  rt::SetHeapBudget(kTiny);
  ScreenStore store;
  PaintNoise();
  const auto before = Snapshot();
  ASSERT_TRUE(vx::SaveRegionInMemory(100, 100, 140, 37, store));
  EXPECT_EQ(store.Mode, vx::smHeap);
  EXPECT_TRUE(SwapFiles().empty());
  for (int i = 0; i < 3; ++i) {
    Cover(100, 100, 140, 37);
    vx::RestoreRegion(100, 100, store);
    EXPECT_EQ(PixelsChangedSince(before), 0) << "restore " << i + 1;
  }
  // Gives the image back before the budget shrinks, so that the whole 1024 bytes are free for the
  // next attempt.
  vx::FreeRegion(store);
  rt::SetHeapBudget(1024);
  WaitRecorder recorder;
  // The image needs 6 + 4 * 18 * 38 = 2742 bytes, more than the 1024 available. The failure is
  // reported by the return value alone, and no heap stays charged.
  EXPECT_FALSE(vx::SaveRegionInMemory(100, 100, 140, 37, store));
  EXPECT_EQ(store.Mode, vx::smEmpty);
  EXPECT_TRUE(recorder.waits().empty()) << "no message: the caller decides";
  EXPECT_EQ(rt::MemAvail(), 1024);
}

TEST_F(ScreenStoreTest, Store_SwapStoreRestoresOnceThenReportsTheSwapFileError) {
  rt::SetHeapBudget(kShort);
  ScreenStore store;
  ASSERT_TRUE(RoundTrip(0, 0, 639, 300, store));
  ASSERT_EQ(store.Mode, vx::smSwap);
  EXPECT_TRUE(SwapFiles().empty()) << "the file is deleted once read back";

  Cover(0, 0, 639, 300);
  const auto covered = Snapshot();
  WaitRecorder recorder;
  // The first restore deleted the file, yet the store still counts as a swap store, so this one
  // finds nothing to read and must report it without touching the pixels.
  vx::RestoreRegion(0, 0, store);
  EXPECT_EQ(FlashText(recorder), "error in swapfile");
  EXPECT_EQ(PixelsChangedSince(covered), 0) << "nothing drawn";
}

TEST_F(ScreenStoreTest, Store_RestoringAnEmptyStoreReportsTheSwapFileError) {
  ScreenStore store;
  WaitRecorder recorder;
  vx::RestoreRegion(0, 0, store);
  EXPECT_EQ(FlashText(recorder), "error in swapfile");
}

// Reusing a store must not leak. On the heap just the second image remains charged; with a swap
// file the first file disappears and the second save gets the next number.
TEST_F(ScreenStoreTest, Store_SavingOverASavedStoreReleasesTheOldArea) {
  const int64_t free = rt::MemAvail();
  ScreenStore store;
  vx::SaveRegion(0, 0, 300, 200, store);
  vx::SaveRegion(10, 10, 100, 50, store);
  EXPECT_EQ(free - rt::MemAvail(),
            static_cast<int64_t>(rt::HeapChargeFor(graph::ImageSize(10, 10, 110, 60))));

  rt::SetHeapBudget(kShort);
  ScreenStore swapped;
  vx::SaveRegion(0, 0, 639, 479, swapped);
  EXPECT_EQ(SwapFiles(), (std::vector<std::string>{"$VX00000.SWP"}));
  vx::SaveRegion(0, 0, 639, 479, swapped);
  EXPECT_EQ(SwapFiles(), (std::vector<std::string>{"$VX00001.SWP"}));
  vx::FreeRegion(swapped);
  EXPECT_TRUE(SwapFiles().empty());
  EXPECT_EQ(swapped.Mode, vx::smEmpty);
  EXPECT_TRUE(swapped.FileName.empty());
}

TEST_F(ScreenStoreTest, Store_MovingHandsTheAreaOverAndDestroyingReleasesIt) {
  const int64_t free = rt::MemAvail();
  {
    ScreenStore first;
    vx::SaveRegion(0, 0, 300, 200, first);
    ScreenStore second(std::move(first));
    // The source is left empty, so its destructor does not release the area that the second store
    // now owns.
    EXPECT_EQ(first.Mode, vx::smEmpty);
    Cover(0, 0, 300, 200);
    vx::RestoreRegion(0, 0, second);
    EXPECT_EQ(graph::GetPixel(0, 0), 0) << "the saved black screen is back";
  }
  EXPECT_EQ(rt::MemAvail(), free);
  rt::SetHeapBudget(kShort);
  {
    ScreenStore swapped;
    vx::SaveRegion(0, 0, 639, 479, swapped);
    // The area is never restored here, so the destructor is what has to delete the file.
    ASSERT_EQ(SwapFiles().size(), 1u);
  }
  EXPECT_TRUE(SwapFiles().empty());
}

// --- Swap names and files ------------------------------------------------------------------------

TEST_F(ScreenStoreTest, NewSwapName_CountsUpInTheProgramDirectoryAndWrapsAfter255) {
  EXPECT_EQ(vx::NewSwapName(), "C:\\VELTIX\\$VX00000.SWP");
  EXPECT_EQ(vx::NewSwapName(), "C:\\VELTIX\\$VX00001.SWP");
  // Two names have been used above and the loop uses numbers 2 to 254, which leaves 255 for the
  // next call.
  for (int i = 2; i < 255; ++i) vx::NewSwapName();
  EXPECT_EQ(vx::NewSwapName(), "C:\\VELTIX\\$VX00255.SWP");
  EXPECT_EQ(vx::NewSwapName(), "C:\\VELTIX\\$VX00000.SWP") << "the 257th name";
  // In the DOS code page 0x84 is the small a-umlaut and 0x8E the capital one, so the path is put
  // in upper case by DOS rules. The counter runs on from 0 to 1 although the directory has
  // changed.
  rt::SetProgramPath("c:\\m\x84use\\demo.exe");
  EXPECT_EQ(vx::NewSwapName(), "C:\\M\x8EUSE\\$VX00001.SWP");
}

// The first two names are taken, one by a file and one by a link. The store must step on to number
// 2; writing through the link would have changed the file outside the directory.
TEST_F(ScreenStoreTest, Store_SwapFileNeverReplacesAnExistingFileOrLink) {
  std::ofstream(programDir() / "$VX00000.SWP") << "precious";
  std::ofstream(drive.Root() / "outside.txt") << "outside";
  fs::create_symlink(drive.Root() / "outside.txt", programDir() / "$VX00001.SWP");
  rt::SetHeapBudget(kShort);
  ScreenStore store;
  EXPECT_TRUE(RoundTrip(0, 0, 639, 479, store));
  EXPECT_EQ(store.FileName, "C:\\VELTIX\\$VX00002.SWP");
  auto contents = [](const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  EXPECT_EQ(contents(programDir() / "$VX00000.SWP"), "precious");
  EXPECT_EQ(contents(drive.Root() / "outside.txt"), "outside");
  // The store's own file is gone after the restore, while the two earlier entries remain.
  EXPECT_EQ(SwapFiles(), (std::vector<std::string>{"$VX00000.SWP", "$VX00001.SWP"}));
}

TEST_F(ScreenStoreTest, Store_ASwapFileReplacedByAnotherIsNeitherReadNorDeleted) {
  rt::SetHeapBudget(kShort);
  ScreenStore store;
  PaintNoise();
  vx::SaveRegion(0, 0, 639, 479, store);
  const fs::path file = programDir() / "$VX00000.SWP";
  // Removes the file and creates another under the same name, so the name alone cannot tell the
  // store that its data is gone.
  fs::remove(file);
  std::ofstream(file) << "someone else's";
  Cover(0, 0, 639, 300);
  const auto covered = Snapshot();
  WaitRecorder recorder;
  vx::RestoreRegion(0, 0, store);
  EXPECT_EQ(FlashText(recorder), "error in swapfile");
  EXPECT_EQ(PixelsChangedSince(covered), 0);
  // Releasing the store must leave the foreign file in place too.
  vx::FreeRegion(store);
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(ScreenStoreTest, Store_UnusableProgramDirectoryReportsTheSwapFileError) {
  fs::create_directories(drive.Root() / "LOCKED");
  fs::permissions(drive.Root() / "LOCKED", fs::perms::owner_read | fs::perms::owner_exec);
  std::vector<const char*> programs = {"C:\\NOWHERE\\VXDEMO.EXE"};
  // Permissions do not stop the superuser, so a read-only folder proves nothing then.
  if (::geteuid() != 0) programs.push_back("C:\\LOCKED\\VXDEMO.EXE");
  rt::SetHeapBudget(kShort);
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    // The swap directory is taken from the program path, so changing that path is enough to make
    // it unusable.
    rt::SetProgramPath(program);
    ScreenStore store;
    WaitRecorder recorder;
    vx::SaveRegion(0, 0, 639, 479, store);
    EXPECT_EQ(FlashText(recorder), "error in swapfile");
    EXPECT_EQ(store.Mode, vx::smEmpty);
    EXPECT_TRUE(store.FileName.empty());
  }
  fs::permissions(drive.Root() / "LOCKED", fs::perms::owner_all);
}

TEST_F(ScreenStoreTest, Store_TooLittleHeapForTheStripBufferLeavesTheStoreEmpty) {
  // A full strip needs 5126 bytes. The message box covers 165 x 19 pixels and needs 6 + 4 * 21 *
  // 19 = 1602, so it still fits.
  rt::SetHeapBudget(4096);  // room for the flash message, not for one strip
  ScreenStore store;
  WaitRecorder recorder;
  vx::SaveRegion(0, 0, 639, 479, store);
  EXPECT_EQ(FlashText(recorder), "not enoght memory!");
  EXPECT_EQ(store.Mode, vx::smEmpty);
  EXPECT_TRUE(SwapFiles().empty()) << "no half-written file stays behind";
}

TEST_F(ScreenStoreTest, Store_TooLittleHeapToReadBackKeepsTheFileForLater) {
  rt::SetHeapBudget(kShort);
  ScreenStore store;
  PaintNoise();
  const auto before = Snapshot();
  vx::SaveRegion(0, 0, 639, 479, store);
  Cover(0, 0, 639, 300);
  const auto covered = Snapshot();

  std::vector<rt::HeapBlock> ballast;
  // Takes up the heap until the largest free block is at most 4096 bytes. The loop is needed
  // because a single block cannot exceed kMaxHeapBlock.
  while (rt::MaxAvail() > 4096) {
    ballast.push_back(rt::HeapBlock::Allocate(
        static_cast<std::size_t>(std::min<int64_t>(rt::MaxAvail() - 4096, rt::kMaxHeapBlock))));
  }
  {
    WaitRecorder recorder;
    vx::RestoreRegion(0, 0, store);
    EXPECT_EQ(FlashText(recorder), "not enoght memory!");
  }
  EXPECT_EQ(PixelsChangedSince(covered), 0);
  // Running out of memory while reading is temporary, so the file has to survive for another try.
  EXPECT_EQ(SwapFiles().size(), 1u);

  // Frees the blocks, after which the same store restores completely and its file is deleted as
  // usual.
  ballast.clear();
  vx::RestoreRegion(0, 0, store);
  EXPECT_EQ(PixelsChangedSince(before), 0);
  EXPECT_TRUE(SwapFiles().empty());
}

}  // namespace

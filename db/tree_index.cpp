#include "db/tree_index.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "db/dbf_format.h"
#include "db/field_conversions.h"
#include "db/index_formats.h"
#include "db/indexed_table.h"
#include "platform/rt/host_services.h"

namespace vx {

namespace {

// The shared indexes of this program that keep their lock between lookups.
std::vector<TreeIndex*>& HeldIndexes() {
  // Never destroyed: an index that outlives it (a static table) still leaves it when it closes.
  static auto& held = *new std::vector<TreeIndex*>;
  return held;
}

// The header bytes that change when the tree changes.
constexpr uint32_t kHeaderStart = 12;
// Pages the writer of a new file gathers before one write.
constexpr std::size_t kWriteRunPages = 64;

std::string Ref(uint32_t ref) { return std::to_string(ref); }

// The bits of a double key as an integer of the same order (zero of either sign alike).
uint64_t OrderedBits(const uint8_t* key) {
  double value = 0;
  std::memcpy(&value, key, sizeof value);
  if (value == 0) value = 0;
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr uint64_t kSign = uint64_t{1} << 63;
  return (bits & kSign) ? ~bits : bits | kSign;
}

}  // namespace

// --- The file ------------------------------------------------------------------------------------

// The index's file reports its faults through the index, which names itself and passes them on
// to the table: one error reaction sees every failure of the table and its indexes.
class TreeIndex::PageFile : public DataFile {
 public:
  PageFile(TreeIndex& owner, std::string_view name)
      : DataFile(name, kSharedReadWrite), owner_(owner) {}
  ~PageFile() override { Close(); }
  void Error(uint16_t code, uint16_t where) override { owner_.FileFault(code, where); }
  uint32_t Bytes() { return FileBytes(); }
  // Undoes this program's own growth of the file, which a shared file allows.
  void CutBack(uint32_t bytes) { CutBackTo(bytes); }

 private:
  TreeIndex& owner_;
};

TreeIndex::TreeIndex(IndexedTable& owner, const KeyDescriptor& key, std::string_view fileName,
                     uint32_t pageSize, bool keysOnlyInLeaves, bool refsAreOffsets)
    : IndexFile(owner, key),
      file_(fileName.empty() ? nullptr : std::make_unique<PageFile>(*this, fileName)),
      pageSize_(pageSize),
      keysOnlyInLeaves_(keysOnlyInLeaves),
      refsAreOffsets_(refsAreOffsets) {}

TreeIndex::~TreeIndex() { Release(); }

const std::string& TreeIndex::FileName() const {
  static const std::string kInMemory = "the index in memory";
  return file_ ? file_->FileName() : kInMemory;
}

bool TreeIndex::Fail(uint16_t code, uint16_t where, const std::string& what) {
  const bool first = !damaged_;
  damaged_ = true;
  problem_ = FileName() + ": " + what;
  // A damaged file is reported once: every later call would only repeat it.
  if (first) Owner()->Error(code, where);
  return false;
}

std::string TreeIndex::EntryKeyOf(std::string_view keyValue) const {
  std::string key = FileKey(keyValue);
  for (const auto& [first, length] : upperRanges_) {
    if (first >= key.size()) break;
    const std::string upper = UpperStr(std::string_view(key).substr(first, length));
    key.replace(first, upper.size(), upper);
  }
  return key;
}

bool TreeIndex::Damage(uint16_t where, const std::string& what) {
  return Fail(erDamagedIndex, where, what);
}

bool TreeIndex::LoopFound() { return Damage(elIndexPage, LoopText()); }

std::string TreeIndex::LoopText() {
  return "the tree is deeper than " + std::to_string(kMaxDepth) + " levels: its pages form a loop";
}

bool TreeIndex::SharedPagesFound() {
  return Damage(elIndexPage, "the tree's pages are reached more than once");
}

void TreeIndex::FileFault(uint16_t code, uint16_t where) {
  const std::string what =
      code == dos::kFileNotFound && where == flReset
          ? "the index file does not exist"
          : "DOS error " + std::to_string(code) +
                (where == flReset ? " opening the index file" : " on the index file");
  Fail(code, where, what);
}

// --- One operation -------------------------------------------------------------------------------

bool TreeIndex::Begin() {
  if (!file_) return !damaged_;  // in memory: every page is at hand and no other program shares it
  if (damaged_ || !file_->IsOpen()) return false;
  EvictPages();
  if (!file_->Shared() || StillHeld()) return true;
  if (!TakeLock() || !Refresh()) return false;
  runLeft_ = kBatchRun;
  heldSince_ = std::chrono::steady_clock::now();
  return true;
}

// Whether the lock was kept since the run began: then the header read then still holds. A run
// used up, in operations or in time, gives the lock back here: its holder may have spent the time
// between operations, which the end of an operation cannot know.
bool TreeIndex::StillHeld() {
  if (!locked_) return false;
  if (runLeft_ == 0 || std::chrono::steady_clock::now() - heldSince_ >= kBatchHold) {
    Release();
    runUsedUp_ = true;
    return false;
  }
  --runLeft_;
  return true;
}

TreeIndex::Batch::Batch(TreeIndex& index) : index_(index) { ++index_.batches_; }

TreeIndex::Batch::~Batch() {
  if (--index_.batches_ == 0) index_.Release();
}

void ReleaseIndexLocks() {
  std::vector<TreeIndex*> held;
  held.swap(HeldIndexes());
  for (TreeIndex* index : held) index->Release();
}

bool TreeIndex::TakeLock() {
  if (!file_->Shared()) return true;
  // Waiting for this lock with another one kept between lookups could keep a program that waits
  // for that one from giving this one back (or refuse it outright, on another handle of the file).
  if (!locked_) ReleaseIndexLocks();
  if (!locked_) {
    // A run used up goes back to the queue: who waits for the lock gets it first.
    if (runUsedUp_) WaitWhileWanted();
    runUsedUp_ = false;
    locked_ = file_->Lock(kLockOffset, kLockLength) == dos::kOk;
  }
  if (!locked_) {
    // Refused: this program waits its turn, and says so, so that a program taking the lock run
    // after run lets it have one.
    const bool wanting = dos::LockRegion(file_->Handle(), kWantOffset, 1) == dos::kOk;
    for (uint32_t attempt = 0; attempt <= DbfTable::RetryLimit() && !locked_; ++attempt) {
      locked_ = file_->Lock(kLockOffset, kLockLength) == dos::kOk;
    }
    if (wanting) dos::UnlockRegion(file_->Handle(), kWantOffset, 1);
  }
  if (!locked_) {
    problem_ = FileName() + ": another program kept the index locked; every attempt failed";
    Owner()->Error(dos::kLockViolation, elIndexLock);
    return false;
  }
  NoteHeld();
  return true;
}

// While another program waits its turn for the lock (it holds the byte above the lock), until it
// had it; bounded as every wait for a lock is.
void TreeIndex::WaitWhileWanted() {
  for (uint32_t attempt = 0; attempt <= DbfTable::RetryLimit(); ++attempt) {
    if (dos::LockRegion(file_->Handle(), kWantOffset, 1) == dos::kOk) {
      dos::UnlockRegion(file_->Handle(), kWantOffset, 1);
      return;
    }
  }
}

// The end of a lookup: the lock stays for the rest of its run unless the run is used up.
void TreeIndex::End() {
  // Without a host nobody reports this program's waits, so only a Batch keeps the lock.
  if (runLeft_ == 0 || damaged_ || (batches_ == 0 && !rt::WaitsAreReported())) Release();
}

void TreeIndex::NoteHeld() {
  static const bool hooked = [] {
    // A lock kept between lookups never spans a wait: for the user, a delay, an idle turn.
    rt::SetBeforeWait(&ReleaseIndexLocks);
    // A child made by fork shares the open files, and so the locks, of its parent: giving them
    // back is the parent's business.
    pthread_atfork(nullptr, nullptr, [] { HeldIndexes().clear(); });
    return true;
  }();
  (void)hooked;
  std::vector<TreeIndex*>& held = HeldIndexes();
  if (std::find(held.begin(), held.end(), this) == held.end()) held.push_back(this);
}

void TreeIndex::Release() {
  runLeft_ = 0;
  if (!locked_) return;
  file_->Unlock();
  // With locking switched off since the lock was taken (SetExclusive), the file only forgets it:
  // the lock itself goes here, or it would refuse this file's next one.
  if (IsExclusive()) dos::UnlockRegion(file_->Handle(), kLockOffset, kLockLength);
  locked_ = false;
  std::vector<TreeIndex*>& held = HeldIndexes();
  held.erase(std::remove(held.begin(), held.end(), this), held.end());
}

bool TreeIndex::Refresh() {
  // Root, page count, free page and change counter all lie in the first bytes of either header:
  // when those are as this program last saw them, so is the rest of the file.
  uint8_t start[kHeaderStart] = {};
  file_->ReadAt(0, start, kHeaderStart);
  if (damaged_) {
    Release();
    return false;
  }
  if (file_->BytesDone() == kHeaderStart && headerBytes_.size() >= kHeaderStart &&
      std::memcmp(start, headerBytes_.data(), kHeaderStart) == 0) {
    return true;
  }
  Header now;
  if (!LoadHeader(now)) {
    Release();
    return false;
  }
  if (now.expression != header_.expression || now.keyLength != header_.keyLength ||
      now.unique != header_.unique) {
    // Rebuilt by another program on another key: this program's keys would no longer fit.
    Fail(erIndexMismatch, elIndexOpen,
         "another program rebuilt the index on the key expression " + now.expression +
             "; open it again");
    Release();
    return false;
  }
  if (now.root != header_.root || now.pageCount != header_.pageCount ||
      now.changes != header_.changes || now.freePage != header_.freePage) {
    ForgetPages();
    StartWalk();
    recordKeysFresh_ = false;  // what another program changed is unknown here
  }
  header_ = now;
  return true;
}

bool TreeIndex::LoadHeader(Header& h) {
  std::vector<uint8_t> bytes(pageSize_, 0);
  file_->ReadAt(0, bytes.data(), pageSize_);
  if (damaged_) return false;
  std::string problem = ParseHeader(bytes.data(), file_->Bytes(), h);
  // A header without a root is what a rebuild leaves while it copies the new tree in.
  if (!problem.empty() && h.root == 0 && FinishInterruptedBuild()) {
    file_->ReadAt(0, bytes.data(), pageSize_);
    h = Header{};
    problem = ParseHeader(bytes.data(), file_->Bytes(), h);
  }
  if (damaged_) return false;
  if (!problem.empty()) return Damage(elIndexOpen, problem);
  headerBytes_ = std::move(bytes);
  return true;
}

void TreeIndex::WriteHeader() {
  if (!file_) return;
  headerBytes_.resize(pageSize_, 0);
  FormatHeader(header_, headerBytes_.data());
  file_->WriteAt(0, headerBytes_.data(), pageSize_);
  Wrote(pageSize_);
}

// A write that came up short: the disk is full or the file may grow no further.
bool TreeIndex::Wrote(uint32_t bytes) {
  if (damaged_) return false;
  if (file_->BytesDone() >= bytes) return true;
  return Fail(erDiskFull, elIndexCreate, "the disk is full or the file-size limit is reached");
}

// --- Pages ---------------------------------------------------------------------------------------

// Beyond the cache's budget the pages read longest ago leave first; the root stays.
void TreeIndex::EvictPages() {
  // Only between operations: while one runs, the pages it holds must stay where they are.
  while (cache_.size() * pageSize_ > cacheBytes_ && !cacheOrder_.empty()) {
    const uint32_t ref = cacheOrder_.front();
    cacheOrder_.pop_front();
    if (ref == header_.root) {
      cacheOrder_.push_back(ref);
      if (cacheOrder_.size() == 1) break;
      continue;
    }
    cache_.erase(ref);
    pathFresh_ = false;
  }
}

void TreeIndex::ForgetPages() {
  cache_.clear();
  cacheOrder_.clear();
  pathFresh_ = false;
}

bool TreeIndex::ValidRef(uint32_t ref) const {
  const int64_t offset = PageOffset(ref);
  return ref != 0 && offset % pageSize_ == 0 && offset >= pageSize_ &&
         offset / pageSize_ < header_.pageCount;
}

const IndexPage* TreeIndex::Page(uint32_t ref) {
  if (damaged_) return nullptr;
  if (auto known = cache_.find(ref); known != cache_.end()) return &known->second;
  if (!file_ || !ValidRef(ref)) {
    Damage(elIndexPage, "a page reference (" + Ref(ref) + ") points outside the tree's " +
                            std::to_string(header_.pageCount) + " pages");
    return nullptr;
  }
  std::vector<uint8_t> bytes(pageSize_, 0);
  file_->ReadAt(PageOffset(ref), bytes.data(), pageSize_);
  if (damaged_) return nullptr;
  if (file_->BytesDone() != pageSize_) {
    Damage(elIndexPage, "page " + Ref(ref) + " lies beyond the end of the file");
    return nullptr;
  }
  IndexPage page(ref, header_.keyLength);
  const std::string problem = DecodePage(bytes.data(), page);
  if (!problem.empty()) {
    Damage(elIndexPage, "page " + Ref(ref) + ": " + problem);
    return nullptr;
  }
  cacheOrder_.push_back(ref);
  return &cache_.emplace(ref, std::move(page)).first->second;
}

void TreeIndex::Store(const IndexPage& page) {
  if (file_) {
    std::vector<uint8_t> bytes(pageSize_, 0);
    EncodePage(page, bytes.data());
    file_->WriteAt(PageOffset(page.ref), bytes.data(), pageSize_);
    Wrote(pageSize_);
  }
  auto [at, added] = cache_.insert_or_assign(page.ref, page);
  if (added) cacheOrder_.push_back(page.ref);
}

uint32_t TreeIndex::NewPage() {
  if (header_.freePage != 0) {
    const uint32_t ref = header_.freePage;
    uint8_t next[4] = {};
    if (!ValidRef(ref)) {
      Damage(elIndexPage, "the free page chain points outside the file (" + Ref(ref) + ")");
      return 0;
    }
    file_->ReadAt(PageOffset(ref), next, 4);
    header_.freePage = dbf::Get32(next);
    cache_.erase(ref);
    return ref;
  }
  return RefOfPage(header_.pageCount++);
}

int TreeIndex::Compare(const uint8_t* a, const uint8_t* b) const {
  if (header_.numberKeys) {
    double x = 0;
    double y = 0;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return std::memcmp(a, b, header_.keyLength);
}

int TreeIndex::CompareEntry(const uint8_t* key, uint32_t recNo, const IndexPage& page,
                            int i) const {
  if (const int c = Compare(key, page.Key(i)); c != 0) return c;
  const uint32_t other = page.rec[static_cast<std::size_t>(i)];
  return recNo < other ? -1 : recNo > other ? 1 : 0;
}

// The first entry of page at or after (key, recNo); by key alone where entries carry no record.
int TreeIndex::LowerBoundIn(const IndexPage& page, const uint8_t* key, uint32_t recNo,
                            bool withRecNo) const {
  int low = 0;
  int high = page.Count();
  while (low < high) {
    const int mid = (low + high) / 2;
    const int c = withRecNo ? CompareEntry(key, recNo, page, mid) : Compare(key, page.Key(mid));
    if (c > 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

// --- The cursor ----------------------------------------------------------------------------------
// path_ runs from the root to the entry the cursor stands on. In an inner page pos is the child
// gone down through; in the last page it is the entry itself.

bool TreeIndex::SettleAt(Place place) {
  place_ = place;
  if (place != Place::kOnEntry) path_.clear();
  return !damaged_;
}

const uint8_t* TreeIndex::EntryKey() {
  const IndexPage* page = Page(path_.back().ref);
  return page ? page->Key(path_.back().pos) : nullptr;
}

uint32_t TreeIndex::EntryRecord() {
  const IndexPage* page = Page(path_.back().ref);
  return page ? page->rec[static_cast<std::size_t>(path_.back().pos)] : 0;
}

void TreeIndex::StartWalk() {
  walkPages_ = 0;
  walkEntries_ = 0;
}

bool TreeIndex::EnterPage(uint32_t ref) {
  if (++walkPages_ <= header_.pageCount) return true;
  const bool onPath = std::any_of(path_.begin(), path_.end(),
                                  [ref](const Level& level) { return level.ref == ref; });
  return onPath ? LoopFound() : SharedPagesFound();
}

// After a step: the entry stood on must not lie before previous (after it, going backwards),
// and the walk must not have given more entries than the file's pages can hold.
bool TreeIndex::NextInOrder(const uint8_t* previous, bool forward) {
  if (place_ != Place::kOnEntry) return true;
  if (++walkEntries_ > uint64_t{header_.pageCount} * header_.maxKeys) return SharedPagesFound();
  if (!previous) return true;
  const uint8_t* key = EntryKey();
  if (!key) return false;
  const int c = Compare(key, previous);
  return (forward ? c >= 0 : c <= 0) || SharedPagesFound();
}

bool TreeIndex::Descend(uint32_t ref, bool rightmost) {
  while (true) {
    if (path_.size() >= kMaxDepth) return LoopFound();
    if (!EnterPage(ref)) return false;
    const IndexPage* page = Page(ref);
    if (!page) return false;
    if (page->Leaf()) {
      path_.push_back({ref, rightmost ? page->Count() - 1 : 0});
      return true;
    }
    const int pos = rightmost ? page->Count() : 0;
    path_.push_back({ref, pos});
    ref = page->child[static_cast<std::size_t>(pos)];
  }
}

// From a position that may lie past the end of its page, on to the next entry in order.
bool TreeIndex::SettleForward() {
  // Each page is passed at most once per entry it holds; more turns mean pages shared by parents.
  uint64_t turns = (uint64_t{header_.pageCount} + 1) * (header_.maxKeys + 2u) * 2u;
  while (turns-- > 0) {
    if (path_.empty()) return SettleAt(Place::kPastEnd);
    Level& at = path_.back();
    const IndexPage* page = Page(at.ref);
    if (!page) return false;
    if (keysOnlyInLeaves_ && !page->Leaf()) {
      if (at.pos > page->Count()) {
        path_.pop_back();
        if (!path_.empty()) ++path_.back().pos;
        continue;
      }
      if (!Descend(page->child[static_cast<std::size_t>(at.pos)], false)) return false;
      continue;
    }
    if (at.pos < page->Count()) return SettleAt(Place::kOnEntry);
    path_.pop_back();
    // Back in the parent: past the child just finished. Where inner entries are keys, the
    // parent's entry at that place is the next one; otherwise the next child is.
    if (keysOnlyInLeaves_ && !path_.empty()) ++path_.back().pos;
  }
  return SharedPagesFound();
}

bool TreeIndex::SettleBackward() {
  uint64_t turns = (uint64_t{header_.pageCount} + 1) * (header_.maxKeys + 2u) * 2u;
  while (turns-- > 0) {
    if (path_.empty()) return SettleAt(Place::kBeforeBegin);
    Level& at = path_.back();
    const IndexPage* page = Page(at.ref);
    if (!page) return false;
    if (keysOnlyInLeaves_ && !page->Leaf()) {
      if (at.pos < 0) {
        path_.pop_back();
        if (!path_.empty()) --path_.back().pos;
        continue;
      }
      if (!Descend(page->child[static_cast<std::size_t>(at.pos)], true)) return false;
      continue;
    }
    if (at.pos >= 0 && at.pos < page->Count()) return SettleAt(Place::kOnEntry);
    path_.pop_back();
    if (!path_.empty()) --path_.back().pos;
  }
  return SharedPagesFound();
}

bool TreeIndex::StepForward() {
  const Level at = path_.back();
  const IndexPage* page = Page(at.ref);
  if (!page) return false;
  path_.back().pos = at.pos + 1;
  if (!keysOnlyInLeaves_ && !page->Leaf()) {
    // After an inner key come the keys of the subtree right of it, from its leftmost leaf.
    if (!Descend(page->child[static_cast<std::size_t>(at.pos + 1)], false)) return false;
  }
  return SettleForward();
}

bool TreeIndex::StepBackward() {
  const Level at = path_.back();
  const IndexPage* page = Page(at.ref);
  if (!page) return false;
  if (!keysOnlyInLeaves_ && !page->Leaf()) {
    // Before an inner key come the keys of the subtree left of it, from its rightmost leaf.
    return Descend(page->child[static_cast<std::size_t>(at.pos)], true) && SettleBackward();
  }
  path_.back().pos = at.pos - 1;
  return SettleBackward();
}

// Stands on the first entry at or after (key, recNo), or past the end. A search, not a step of
// the walk: the pages it passes count against a bound of its own, since a cursor seated again
// after its pages left the cache passes pages its walk has already been through.
bool TreeIndex::Seat(const uint8_t* key, uint32_t recNo) {
  const uint64_t walked = walkPages_;
  walkPages_ = 0;
  const bool seated = SeatFromRoot(key, recNo);
  walkPages_ = walked;
  return seated;
}

// Stands past the last entry, in the last leaf. A search too, with a bound of its own: the change
// it serves may come after a walk of the whole tree in the same operation (learning the keys).
bool TreeIndex::SeatPastLastEntry() {
  const uint64_t walked = walkPages_;
  walkPages_ = 0;
  path_.clear();
  const bool seated = Descend(header_.root, true);
  if (seated) ++path_.back().pos;
  walkPages_ = walked;
  return seated;
}

bool TreeIndex::SeatFromRoot(const uint8_t* key, uint32_t recNo) {
  path_.clear();
  uint32_t ref = header_.root;
  while (true) {
    if (path_.size() >= kMaxDepth) return LoopFound();
    const IndexPage* page = Page(ref);
    if (!page) return false;
    const bool leaf = page->Leaf();
    const int pos = LowerBoundIn(*page, key, recNo, leaf || !keysOnlyInLeaves_);
    path_.push_back({ref, pos});
    if (leaf) return SettleInLeaves(key, recNo);
    if (!keysOnlyInLeaves_ && pos < page->Count() && CompareEntry(key, recNo, *page, pos) == 0) {
      return SettleAt(Place::kOnEntry);
    }
    ref = page->child[static_cast<std::size_t>(pos)];
  }
}

// Inner keys that carry no record lead to the first leaf that may hold the key; equal keys can
// run on over the next leaves, so the search goes on leaf by leaf until an entry is not below.
bool TreeIndex::SettleInLeaves(const uint8_t* key, uint32_t recNo) {
  while (SettleForward()) {
    if (place_ != Place::kOnEntry || !keysOnlyInLeaves_) return true;
    const IndexPage* page = Page(path_.back().ref);
    if (!page) return false;
    const int pos = LowerBoundIn(*page, key, recNo, true);
    if (pos < page->Count()) {
      path_.back().pos = pos;
      return true;
    }
    path_.back().pos = pos;
  }
  return false;
}

// The cursor's entry may have moved (another program's change, or one of ours): find it again.
// moved is set when the entry is gone and the cursor now stands on the next one.
bool TreeIndex::RestorePath(bool& moved) {
  moved = false;
  if (pathFresh_) return true;
  const std::string key = currentKey_;
  const uint32_t recNo = currentRecord_;
  if (!Seat(reinterpret_cast<const uint8_t*>(key.data()), recNo)) return false;
  pathFresh_ = true;
  moved = place_ != Place::kOnEntry || EntryRecord() != recNo ||
          std::memcmp(EntryKey(), key.data(), header_.keyLength) != 0;
  return true;
}

// The result of a move: the entry landed on becomes the cursor's, else the given edge is set.
uint32_t TreeIndex::Report(bool landed, bool pastEnd) {
  if (!landed || place_ != Place::kOnEntry) return pastEnd ? Edge(false, true) : Edge(true, false);
  currentKey_.assign(reinterpret_cast<const char*>(EntryKey()), header_.keyLength);
  currentRecord_ = EntryRecord();
  pathFresh_ = true;
  SetEdges(false, false);
  return currentRecord_;
}

uint32_t TreeIndex::Edge(bool atBegin, bool atEnd) {
  // An index without entries is at both ends at once, as an empty table is.
  const auto root = cache_.find(header_.root);
  if (damaged_ || (root != cache_.end() && root->second.Leaf() && root->second.Count() == 0))
    atBegin = atEnd = true;
  SetEdges(atBegin, atEnd);
  return 0;
}

uint32_t TreeIndex::Navigate(int64_t code) {
  if (!Begin()) return Edge(true, true);
  uint32_t result = 0;
  bool moved = false;
  const bool onEntry = place_ == Place::kOnEntry;
  switch (code) {
    case inFirst:
      path_.clear();
      StartWalk();
      result = Report(Descend(header_.root, false) && SettleForward(), false);
      break;
    case inLast:
      path_.clear();
      StartWalk();
      result = Report(Descend(header_.root, true) && SettleBackward(), true);
      break;
    case inCurrent:
      result = onEntry && RestorePath(moved) ? Report(true, true) : Edge(false, true);
      break;
    case inNext:
    case inPrevious: {
      const bool forward = code == inNext;
      // Turning back passes pages again: the walk starts anew.
      if (forward != walkForward_) StartWalk();
      walkForward_ = forward;
      if (!onEntry) {
        // Past the end (a failed Find, or nothing yet): backwards the last entry comes first.
        path_.clear();
        StartWalk();
        result = forward ? Edge(false, true)
                         : Report(Descend(header_.root, true) && SettleBackward(), true);
        break;
      }
      if (!RestorePath(moved)) {
        result = Edge(true, true);
        break;
      }
      if (forward && moved) {
        result =
            Report(true, true);  // the entry left and the cursor already stands on its successor
        break;
      }
      if (place_ != Place::kOnEntry) {
        // The entry left and nothing follows it: backwards the last entry is next.
        result = forward ? Edge(false, true)
                         : Report(Descend(header_.root, true) && SettleBackward(), true);
        break;
      }
      const bool landed =
          (forward ? StepForward() : StepBackward()) &&
          NextInOrder(reinterpret_cast<const uint8_t*>(currentKey_.data()), forward);
      if (landed && place_ == Place::kOnEntry) {
        result = Report(true, forward);
      } else {
        // Running past an end keeps the cursor on the end entry, as a table keeps its last record.
        place_ = Place::kOnEntry;
        pathFresh_ = false;
        result = forward ? Edge(false, true) : Edge(true, false);
      }
      break;
    }
    default: result = Edge(false, true); break;
  }
  End();
  return result;
}

uint32_t TreeIndex::Find(std::string_view key) {
  if (!Begin()) return Edge(true, true);
  const std::string sought = EntryKeyOf(key);
  StartWalk();
  // A text longer than the key, with more than blanks beyond it, sorts after every key it begins
  // with and equals none.
  const bool beyond = Key().KeyType == 'C' && key.size() > header_.keyLength &&
                      key.find_first_not_of(' ', header_.keyLength) != std::string_view::npos;
  uint32_t result = 0;
  if (Seat(reinterpret_cast<const uint8_t*>(sought.data()), beyond ? UINT32_MAX : 0) &&
      place_ == Place::kOnEntry) {
    const bool equal =
        !beyond && Compare(EntryKey(), reinterpret_cast<const uint8_t*>(sought.data())) == 0;
    const uint32_t landed = Report(true, true);
    result = equal ? landed : 0;
  } else {
    place_ = Place::kPastEnd;
    result = Edge(false, true);
  }
  End();
  return result;
}

// --- Changes -------------------------------------------------------------------------------------

void TreeIndex::UpdateKey(uint32_t recNo, std::string_view key, bool isNew) {
  if (recNo == 0 || !Begin()) return;
  StartWalk();
  const std::string wanted = EntryKeyOf(key);
  std::string old;
  bool changed = false;
  if (!isNew && KnownKeyOf(recNo, old)) {
    if (old == wanted) {
      Release();
      return;
    }
    changed = RemoveEntry(old, recNo);
    if (changed && header_.unique) GiveKeyToNextHolder(old, recNo);
  }
  changed = InsertEntry(wanted, recNo) || changed;
  // A rewritten record takes the cursor with it to its new place.
  if (changed && place_ == Place::kOnEntry && currentRecord_ == recNo) currentKey_ = wanted;
  if (changed && !damaged_) {
    header_.changes = (header_.changes + 1) & header_.changeMask;
    WriteHeader();
  }
  pathFresh_ = false;  // the working path served the change, not the cursor
  StartWalk();         // and the tree the cursor walks may have changed
  Release();           // a change ends the run: the next lookup looks at the header again
}

// In a unique index the first record of a key holds its entry; when that record's key changes,
// the next record with the old key (if any) takes the entry over, so every key of the table
// stays findable. The search reads the table, and then returns to the record just written.
void TreeIndex::GiveKeyToNextHolder(const std::string& key, uint32_t leaving) {
  IndexedTable& table = *Owner();
  const uint32_t standing = table.RecNo();
  for (uint32_t n = 1; n <= table.RecCount(); ++n) {
    if (n == leaving) continue;
    table.Go(n);
    if (table.RecNo() != n) break;
    if (EntryKeyOf(table.KeyValue(Key())) == key) {
      InsertEntry(key, n);
      break;
    }
  }
  if (standing > 0) table.Go(standing);
}

// The key under which a record has its entry, found through what this program learnt of the
// file; the whole file is read only when that knowledge proves stale.
bool TreeIndex::KnownKeyOf(uint32_t recNo, std::string& key) {
  auto verified = [&](const std::string& k) {
    return Seat(reinterpret_cast<const uint8_t*>(k.data()), recNo) && place_ == Place::kOnEntry &&
           EntryRecord() == recNo && std::memcmp(EntryKey(), k.data(), header_.keyLength) == 0;
  };
  if (recordKeysLearnt_) {
    const auto known = recordKeys_.find(recNo);
    if (known != recordKeys_.end() && verified(known->second)) {
      key = known->second;
      return true;
    }
    // Nobody else changed the file since it was learnt: the record has no entry (its key was
    // taken in a unique index).
    if (known == recordKeys_.end() && recordKeysFresh_) return false;
  }
  if (!LearnKeys()) return false;
  const auto known = recordKeys_.find(recNo);
  if (known == recordKeys_.end() || !verified(known->second)) return false;
  key = known->second;
  return true;
}

bool TreeIndex::LearnKeys() {
  recordKeys_.clear();
  path_.clear();
  StartWalk();
  bool ok = Descend(header_.root, false) && SettleForward() && NextInOrder(nullptr, true);
  while (ok && place_ == Place::kOnEntry) {
    const uint8_t* key = EntryKey();
    recordKeys_[EntryRecord()].assign(reinterpret_cast<const char*>(key), header_.keyLength);
    ok = StepForward() && NextInOrder(key, true);
  }
  recordKeysLearnt_ = recordKeysFresh_ = ok;
  return ok;
}

bool TreeIndex::PathToLeafFor(const uint8_t* key, uint32_t recNo) {
  path_.clear();
  uint32_t ref = header_.root;
  while (true) {
    if (path_.size() >= kMaxDepth) return LoopFound();
    const IndexPage* page = Page(ref);
    if (!page) return false;
    int pos = LowerBoundIn(*page, key, recNo, true);
    path_.push_back({ref, pos});
    if (page->Leaf()) return true;
    ref = page->child[static_cast<std::size_t>(pos)];
  }
}

bool TreeIndex::InsertEntry(const std::string& key, uint32_t recNo) {
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  if (!Seat(k, header_.unique ? 0 : recNo)) return false;
  if (place_ == Place::kOnEntry && Compare(EntryKey(), k) == 0 &&
      (header_.unique || EntryRecord() == recNo)) {
    return false;  // already there, or the key belongs to an earlier record of a unique index
  }
  if (!keysOnlyInLeaves_) {
    if (!PathToLeafFor(k, recNo)) return false;
  } else if (place_ != Place::kOnEntry && !SeatPastLastEntry()) {
    return false;
  }
  IndexPage leaf = *Page(path_.back().ref);
  leaf.Insert(path_.back().pos, k, recNo, 0);
  std::vector<IndexPage> pages;
  pages.push_back(std::move(leaf));
  if (!SplitUpwards(pages)) return false;
  for (const IndexPage& page : pages) Store(page);
  if (recordKeysLearnt_) recordKeys_[recNo] = key;
  ++entryCount_;
  return true;
}

// pages holds the page that just got one entry more; splits it and its parents while they
// overflow. Afterwards pages holds every page to write, new ones first.
bool TreeIndex::SplitUpwards(std::vector<IndexPage>& pages) {
  std::vector<IndexPage> fresh;
  IndexPage current = std::move(pages.back());
  pages.pop_back();
  std::size_t level = path_.size() - 1;
  while (current.Count() > header_.maxKeys) {
    // A leaf whose keys live only in leaves keeps its highest key and hands a copy up; every
    // other page hands its middle entry itself up. The new page takes the lower half, so the
    // parent's pointer to this page stays right.
    const bool copyUp = keysOnlyInLeaves_ && current.Leaf();
    const int n = current.Count();
    const int half = n / 2;
    const uint32_t leftRef = NewPage();
    if (leftRef == 0) return false;
    const int sep = copyUp ? half - 1 : half;
    std::string sepKey(reinterpret_cast<const char*>(current.Key(sep)), header_.keyLength);
    const uint32_t sepRec = keysOnlyInLeaves_ ? 0 : current.rec[static_cast<std::size_t>(sep)];
    fresh.push_back(current.Slice(leftRef, 0, half));
    IndexPage right = current.Slice(current.ref, copyUp ? half : half + 1, n);
    const auto* sk = reinterpret_cast<const uint8_t*>(sepKey.data());
    if (level == 0) {
      const uint32_t rootRef = NewPage();
      if (rootRef == 0) return false;
      IndexPage root(rootRef, header_.keyLength);
      root.child[0] = right.ref;
      root.Insert(0, sk, sepRec, leftRef);
      pages.push_back(std::move(right));
      header_.root = rootRef;
      current = std::move(root);
      break;
    }
    pages.push_back(std::move(right));
    --level;
    const IndexPage* parent = Page(path_[level].ref);
    if (!parent) return false;
    current = *parent;
    current.Insert(path_[level].pos, sk, sepRec, leftRef);
  }
  pages.push_back(std::move(current));
  pages.insert(pages.begin(), fresh.begin(), fresh.end());
  return true;
}

bool TreeIndex::RemoveEntry(const std::string& key, uint32_t recNo) {
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  if (!Seat(k, recNo) || place_ != Place::kOnEntry || EntryRecord() != recNo ||
      Compare(EntryKey(), k) != 0)
    return false;
  const bool removed = keysOnlyInLeaves_ ? RemoveFromLeaves() : RemoveFromTree();
  if (removed) {
    recordKeys_.erase(recNo);
    --entryCount_;
  }
  return removed;
}

// Pages are never merged: an emptied leaf stays in the tree, as the format keeps no free list.
bool TreeIndex::RemoveFromLeaves() {
  IndexPage leaf = *Page(path_.back().ref);
  const int pos = path_.back().pos;
  const bool wasLast = pos == leaf.Count() - 1;
  leaf.Erase(pos);
  Store(leaf);
  if (!wasLast || leaf.Count() == 0) return true;
  // The leaf's highest key changed: the one inner key that copies it is the first ancestor
  // entry on the way up that is not a rightmost pointer.
  for (std::size_t level = path_.size() - 1; level-- > 0;) {
    const IndexPage* parent = Page(path_[level].ref);
    if (!parent) return false;
    if (path_[level].pos < parent->Count()) {
      IndexPage changed = *parent;
      changed.SetKey(path_[level].pos, leaf.Key(leaf.Count() - 1));
      Store(changed);
      break;
    }
  }
  return true;
}

// An inner entry gives way to its predecessor, which leaves its own page.
bool TreeIndex::RemoveFromTree() {
  const std::size_t depth = path_.size();
  const Level at = path_.back();
  IndexPage page = *Page(at.ref);
  if (page.Leaf()) {
    page.Erase(at.pos);
    Store(page);
    return true;
  }
  if (!StepBackward()) return false;
  if (place_ != Place::kOnEntry || path_.size() <= depth) {
    page.Erase(at.pos);  // nothing lies left of it: its left subtree holds no key
    Store(page);
    return true;
  }
  const Level pred = path_.back();
  IndexPage holder = *Page(pred.ref);
  page.SetKey(at.pos, holder.Key(pred.pos));
  page.rec[static_cast<std::size_t>(at.pos)] = holder.rec[static_cast<std::size_t>(pred.pos)];
  // A predecessor in an inner page has only empty pages right of it.
  if (holder.Leaf()) {
    holder.Erase(pred.pos);
  } else {
    holder.EraseWithRight(pred.pos);
  }
  Store(holder);
  Store(page);
  return true;
}

// --- Walking and checking ------------------------------------------------------------------------

bool TreeIndex::ForEachEntry(const std::function<bool(const uint8_t* key, uint32_t recNo)>& visit) {
  if (!Begin()) return false;
  path_.clear();
  StartWalk();
  bool ok = Descend(header_.root, false) && SettleForward() && NextInOrder(nullptr, true);
  while (ok && place_ == Place::kOnEntry) {
    const uint8_t* key = EntryKey();
    if (!visit(key, EntryRecord())) break;
    ok = StepForward() && NextInOrder(key, true);
  }
  pathFresh_ = false;
  End();
  return ok;
}

std::vector<std::string> TreeIndex::Check(std::size_t limit) {
  std::vector<std::string> problems;
  if (!Begin()) {
    problems.push_back(problem_);
    return problems;
  }
  std::vector<uint32_t> seen;
  int leafDepth = -1;
  CheckPage(header_.root, 0, nullptr, nullptr, problems, seen, leafDepth, limit);
  End();
  if (damaged_) {
    problems.push_back(problem_);
    return problems;
  }
  if (problems.empty()) CheckRecords(problems, limit);
  return problems;
}

void TreeIndex::CheckPage(uint32_t ref, int depth, const uint8_t* low, const uint8_t* high,
                          std::vector<std::string>& problems, std::vector<uint32_t>& seen,
                          int& leafDepth, std::size_t limit) {
  if (problems.size() >= limit) return;
  if (depth >= kMaxDepth) {
    problems.push_back(LoopText());
    return;
  }
  if (std::find(seen.begin(), seen.end(), ref) != seen.end()) {
    problems.push_back("page " + Ref(ref) + " is reached twice");
    return;
  }
  seen.push_back(ref);
  const IndexPage* found = Page(ref);
  if (!found) return;
  const IndexPage page = *found;  // deeper pages may push this one out of the cache
  const std::string where = "page " + Ref(ref);
  for (int i = 0; i < page.Count(); ++i) {
    if (i > 0) {
      const int c = page.Leaf() || !keysOnlyInLeaves_
                        ? CompareEntry(page.Key(i - 1), page.rec[i - 1], page, i)
                        : Compare(page.Key(i - 1), page.Key(i));
      if (c > 0 || (c == 0 && (page.Leaf() || !keysOnlyInLeaves_))) {
        problems.push_back(where + ": entry " + std::to_string(i + 1) + " is out of order");
      }
    }
    if ((low && Compare(page.Key(i), low) < 0) || (high && Compare(page.Key(i), high) > 0)) {
      problems.push_back(where + ": entry " + std::to_string(i + 1) +
                         " lies outside the range its parent gives");
    }
  }
  if (page.Leaf()) {
    if (leafDepth < 0) leafDepth = depth;
    if (leafDepth != depth) problems.push_back(where + ": a leaf at another depth than the others");
    return;
  }
  for (int i = 0; i <= page.Count() && problems.size() < limit; ++i) {
    const uint8_t* childLow = i == 0 ? low : page.Key(i - 1);
    const uint8_t* childHigh = i < page.Count() ? page.Key(i) : high;
    CheckPage(page.child[static_cast<std::size_t>(i)], depth + 1, childLow, childHigh, problems,
              seen, leafDepth, limit);
  }
}

// The entries are read in one walk under the index lock; the table's records are counted only
// afterwards, so a record other programs appended meanwhile is in the table before its entry can
// be in the index. Those programs enter a record's key only after writing the record: a record
// without its entry (or with its old key) may be one whose writer waits for the lock, so such a
// record is looked up again, a few times, before it counts as a fault.
void TreeIndex::CheckRecords(std::vector<std::string>& problems, std::size_t limit) {
  IndexedTable& table = *Owner();
  std::vector<std::string> entryKey;
  std::vector<bool> hasEntry;
  std::vector<uint32_t> strangers;  // records the entries name that the table may not have
  std::string previous;
  uint32_t previousRec = 0;
  auto note = [&](std::string text) {
    if (problems.size() < limit) problems.push_back(std::move(text));
  };
  // Records the table gains during the walk wait in later until it has been counted again.
  std::vector<std::pair<uint32_t, std::string>> later;
  auto enter = [&](uint32_t recNo, std::string key) {
    if (hasEntry[recNo]) {
      note("record " + std::to_string(recNo) + " is in the index more than once");
    } else {
      hasEntry[recNo] = true;
      entryKey[recNo] = std::move(key);
    }
  };
  const uint32_t before = table.CountRecords();
  hasEntry.assign(std::size_t{before} + 1, false);
  entryKey.resize(std::size_t{before} + 1);
  ForEachEntry([&](const uint8_t* key, uint32_t recNo) {
    std::string k(reinterpret_cast<const char*>(key), header_.keyLength);
    if (!previous.empty()) {
      const int c = Compare(reinterpret_cast<const uint8_t*>(previous.data()), key);
      if (c > 0 || (c == 0 && (header_.unique || previousRec >= recNo))) {
        note("the entry of record " + std::to_string(recNo) + " is out of order");
      }
    }
    previous = k;
    previousRec = recNo;
    if (recNo == 0) {
      strangers.push_back(recNo);
    } else if (recNo > before) {
      later.emplace_back(recNo, std::move(k));
    } else {
      enter(recNo, std::move(k));
    }
    return problems.size() < limit;
  });
  if (damaged_) {
    note(problem_);
    return;
  }
  const uint32_t records = std::max(before, table.CountRecords());
  hasEntry.resize(std::size_t{records} + 1, false);
  entryKey.resize(std::size_t{records} + 1);
  for (auto& [recNo, key] : later) {
    if (recNo > records) {
      strangers.push_back(recNo);
    } else {
      enter(recNo, std::move(key));
    }
  }
  for (uint32_t n : strangers)
    note("an entry names record " + std::to_string(n) + ", which the table does not have");
  std::vector<std::string> present;
  if (header_.unique) {
    for (uint32_t n = 1; n <= records; ++n) {
      if (hasEntry[n]) present.push_back(entryKey[n]);
    }
    std::sort(present.begin(), present.end());
  }
  const uint32_t standing = table.RecNo();
  std::vector<uint32_t> suspects;
  for (uint32_t n = 1; n <= records; ++n) {
    table.Go(n);
    if (table.RecNo() != n) break;
    const std::string expected = EntryKeyOf(table.KeyValue(Key()));
    const bool sound = hasEntry[n] ? entryKey[n] == expected
                                   : header_.unique && std::binary_search(present.begin(),
                                                                          present.end(), expected);
    if (!sound) suspects.push_back(n);
  }
  LookAgain(suspects);
  for (uint32_t n : suspects) {
    note(hasEntry[n] ? "record " + std::to_string(n) +
                           " is in the index under another key than its record gives"
                     : "record " + std::to_string(n) + " is missing from the index");
  }
  if (standing > 0) table.Go(standing);
}

// Keeps those of records whose key the index still lacks after the programs that may be writing
// them had their turn; alone on the file, nobody else can be writing them.
void TreeIndex::LookAgain(std::vector<uint32_t>& records) {
  if (!file_ || !file_->Shared()) return;
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds && !records.empty() && !damaged_; ++round) {
    Release();  // the writers waited for are waiting for it
    std::this_thread::sleep_for(std::chrono::milliseconds(5 << round));
    std::vector<uint32_t> still;
    for (uint32_t n : records) {
      Owner()->Go(n);
      const std::string key = EntryKeyOf(Owner()->KeyValue(Key()));
      if (!Begin()) return;
      const auto* k = reinterpret_cast<const uint8_t*>(key.data());
      const bool found = Seat(k, header_.unique ? 0 : n) && place_ == Place::kOnEntry &&
                         Compare(EntryKey(), k) == 0 && (header_.unique || EntryRecord() == n);
      pathFresh_ = false;
      End();
      if (!found) still.push_back(n);
    }
    records = std::move(still);
  }
}

namespace {

std::size_t buildMemory = TreeIndex::kDefaultBuildMemory;

// Sorted by the keys' first 24 bytes as three integers, which settles almost every comparison
// without touching the keys; the rest of a longer key and the order of gathering settle the others.
constexpr std::size_t kSortWords = 3;
struct SortEntry {
  uint64_t words[kSortWords];
  uint32_t index;
};

// Bytes of memory one gathered key takes: itself, its sort entry and its place in the order.
std::size_t BytesPerKey(std::size_t length) {
  return length + sizeof(SortEntry) + sizeof(uint32_t);
}

// The smallest run, so that a tiny budget still gathers keys in useful amounts.
constexpr std::size_t kMinRunKeys = 1024;
// What the merge reads of each run at once, and what a level of the tree writes at once to the
// sort file: at most 64 KiB, less for a small build memory.
std::size_t ChunkBytes() { return std::clamp<std::size_t>(buildMemory / 64, 1, 64u << 10); }

}  // namespace

void TreeIndex::SetBuildMemory(std::size_t bytes) { buildMemory = bytes; }
std::size_t TreeIndex::BuildMemory() { return buildMemory; }

// The entries of a build in key order (record order among equal keys; for a unique index only
// the first record of each key). Keys are gathered in runs of at most the build memory; when
// there is more than one run, each goes sorted to the sort file beside the index and the runs
// are merged while the pages are written, so memory stays bounded whatever the table's size.
class TreeIndex::SortedEntries {
 public:
  SortedEntries(TreeIndex& index, uint32_t records)
      : index_(index),
        length_(index.header_.keyLength),
        runLimit_(index.file_ ? std::max(kMinRunKeys, buildMemory / BytesPerKey(length_))
                              : SIZE_MAX) {
    keys_.reserve(std::min<std::size_t>(records, runLimit_) * length_);
  }
  ~SortedEntries() { Release(); }
  SortedEntries(const SortedEntries&) = delete;
  SortedEntries& operator=(const SortedEntries&) = delete;

  // Gathering, in record order from record 1 on.
  bool Add(const void* key) {
    const auto* bytes = static_cast<const uint8_t*>(key);
    keys_.insert(keys_.end(), bytes, bytes + length_);
    ++collected_;
    return keys_.size() / length_ < runLimit_ || SpillRun();
  }
  bool Finish() {
    if (runs_.empty()) {
      order_ = SortedOrder();
      count_ = order_.size();
      return true;
    }
    if (!keys_.empty() && !SpillRun()) return false;
    keys_ = {};
    if (!index_.header_.unique) {
      for (const Run& run : runs_) count_ += run.entries;
    } else {
      StartMerge();
      const uint8_t* key = nullptr;
      uint32_t recNo = 0;
      for (std::size_t n = 0; MergeNext(key, recNo); ++n) count_ = n + 1;
    }
    StartMerge();
    return !index_.damaged_;
  }

  // Frees the memory and the sort file once the pages are written.
  void Release() {
    keys_ = {};
    order_ = {};
    readers_ = {};
    if (!sortFile_) return;
    sortFile_->Close();
    dos::Delete(sortFile_->FileName());
    sortFile_.reset();
  }

  // Whether the keys went to the sort file; the levels of the tree then go there too.
  bool Spilled() const { return !runs_.empty(); }
  // Bytes put at the end of the sort file and read back from it; the offset, or -1 on a fault.
  int64_t Store(const std::vector<uint8_t>& bytes) {
    const int64_t at = end_;
    return WriteOut(bytes) ? at : -1;
  }
  bool Load(int64_t at, std::vector<uint8_t>& bytes) {
    const auto size = static_cast<uint32_t>(bytes.size());
    if (at < 0 || index_.damaged_) return false;
    sortFile_->ReadAt(at, bytes.data(), size);
    return !index_.damaged_ && sortFile_->BytesDone() == size;
  }

  uint32_t Collected() const { return collected_; }
  std::size_t Count() const { return count_; }
  // The next entry; key stays valid until the next call. Only Count() times.
  void Next(const uint8_t*& key, uint32_t& recNo) {
    if (runs_.empty()) {
      const uint32_t i = order_[next_++];
      key = keys_.data() + std::size_t{i} * length_;
      recNo = i + 1;
      return;
    }
    if (!MergeNext(key, recNo)) {
      // A sort file that changed under the build: the pages get blank entries and the index
      // reports the fault.
      index_.Damage(elIndexCreate, "the sort file " + SortFileName() + " ended early");
      current_.assign(length_ + 4, 0);
      key = current_.data();
      recNo = 1;
    }
  }

 private:
  struct Run {
    int64_t at;
    std::size_t entries;
  };
  // Where the merge stands in one run: a buffer of its entries read ahead.
  struct Reader {
    int64_t at = 0;
    std::size_t left = 0;
    std::vector<uint8_t> buffer;
    std::size_t pos = 0;
  };

  std::size_t EntryBytes() const { return length_ + 4; }
  std::string SortFileName() const { return TreeIndex::SortFileName(index_.file_->FileName()); }

  // The gathered keys' places in key order, among equal keys in the order gathered; for a unique
  // index the first of each key only.
  std::vector<uint32_t> SortedOrder() const {
    const auto count = static_cast<uint32_t>(keys_.size() / length_);
    const bool numbers = index_.header_.numberKeys;
    std::vector<SortEntry> entries(count);
    for (uint32_t i = 0; i < count; ++i) {
      SortEntry& entry = entries[i];
      entry = {{0, 0, 0}, i};
      const uint8_t* key = keys_.data() + std::size_t{i} * length_;
      if (numbers) {
        entry.words[0] = OrderedBits(key);
        continue;
      }
      for (std::size_t b = 0; b < std::min<std::size_t>(length_, 8 * kSortWords); ++b) {
        entry.words[b / 8] |= uint64_t{key[b]} << (8 * (7 - b % 8));
      }
    }
    const std::size_t rest = numbers || length_ <= 8 * kSortWords ? 0 : length_ - 8 * kSortWords;
    std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
      for (std::size_t w = 0; w < kSortWords; ++w) {
        if (a.words[w] != b.words[w]) return a.words[w] < b.words[w];
      }
      if (rest > 0) {
        const int c =
            std::memcmp(keys_.data() + std::size_t{a.index} * length_ + 8 * kSortWords,
                        keys_.data() + std::size_t{b.index} * length_ + 8 * kSortWords, rest);
        if (c != 0) return c < 0;
      }
      return a.index < b.index;
    });
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i) order[i] = entries[i].index;
    if (index_.header_.unique) {
      auto same = [&](uint32_t a, uint32_t b) {
        return index_.Compare(keys_.data() + std::size_t{a} * length_,
                              keys_.data() + std::size_t{b} * length_) == 0;
      };
      order.erase(std::unique(order.begin(), order.end(), same), order.end());
    }
    return order;
  }

  // The gathered keys sorted into the sort file, each with its record, and the memory free again.
  bool SpillRun() {
    if (!sortFile_) {
      sortFile_ = std::make_unique<PageFile>(index_, SortFileName());
      sortFile_->Rewrite(1);
      if (index_.damaged_) return false;
    }
    const std::vector<uint32_t> order = SortedOrder();
    const uint32_t first = collected_ - static_cast<uint32_t>(keys_.size() / length_);
    const Run run{end_, order.size()};
    std::vector<uint8_t> out;
    out.reserve(ChunkBytes() + EntryBytes());
    for (std::size_t i = 0; i < order.size(); ++i) {
      out.insert(out.end(), keys_.data() + std::size_t{order[i]} * length_,
                 keys_.data() + std::size_t{order[i] + 1} * length_);
      out.resize(out.size() + 4);
      dbf::Put32(out.data() + out.size() - 4, first + order[i] + 1);
      if (out.size() >= ChunkBytes() || i + 1 == order.size()) {
        if (!WriteOut(out)) return false;
        out.clear();
      }
    }
    runs_.push_back(run);
    keys_.clear();
    return true;
  }

  bool WriteOut(const std::vector<uint8_t>& bytes) {
    const auto size = static_cast<uint32_t>(bytes.size());
    sortFile_->WriteAt(end_, bytes.data(), size);
    if (index_.damaged_) return false;
    if (sortFile_->BytesDone() < size)
      return index_.Fail(erDiskFull, elIndexCreate,
                         "the disk is full or the file-size limit is reached");
    end_ += size;
    return true;
  }

  const uint8_t* Head(const Reader& r) const { return r.buffer.data() + r.pos; }
  uint32_t HeadRecord(const Reader& r) const { return dbf::Get32(Head(r) + length_); }

  // Moves a run on by one entry, reading its next part when the buffer is spent; false at its end.
  bool Advance(Reader& r) {
    r.pos += EntryBytes();
    if (r.pos < r.buffer.size()) return true;
    return Fill(r);
  }
  bool Fill(Reader& r) {
    const std::size_t entries =
        std::min(r.left, std::max<std::size_t>(1, ChunkBytes() / EntryBytes()));
    r.buffer.resize(entries * EntryBytes());
    r.pos = 0;
    if (entries == 0 || index_.damaged_) return false;
    const auto bytes = static_cast<uint32_t>(r.buffer.size());
    sortFile_->ReadAt(r.at, r.buffer.data(), bytes);
    if (index_.damaged_ || sortFile_->BytesDone() != bytes) return false;
    r.at += bytes;
    r.left -= entries;
    return true;
  }

  // Whether run a's head comes after run b's: by key, then by record.
  bool After(const Reader& a, const Reader& b) const {
    const uint8_t* ka = Head(a);
    const uint8_t* kb = Head(b);
    if (index_.header_.numberKeys) {
      const uint64_t x = OrderedBits(ka);
      const uint64_t y = OrderedBits(kb);
      if (x != y) return x > y;
    } else if (const int c = std::memcmp(ka, kb, length_); c != 0) {
      return c > 0;
    }
    return HeadRecord(a) > HeadRecord(b);
  }

  auto HeapOrder() const {
    return [this](std::size_t a, std::size_t b) { return After(readers_[a], readers_[b]); };
  }

  void StartMerge() {
    readers_.assign(runs_.size(), Reader{});
    heap_.clear();
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      readers_[i].at = runs_[i].at;
      readers_[i].left = runs_[i].entries;
      if (Fill(readers_[i])) heap_.push_back(i);
    }
    std::make_heap(heap_.begin(), heap_.end(), HeapOrder());
    current_.clear();
  }

  bool MergeNext(const uint8_t*& key, uint32_t& recNo) {
    while (!heap_.empty()) {
      std::pop_heap(heap_.begin(), heap_.end(), HeapOrder());
      Reader& r = readers_[heap_.back()];
      const bool repeated = index_.header_.unique && !current_.empty() &&
                            index_.Compare(Head(r), current_.data()) == 0;
      if (!repeated) current_.assign(Head(r), Head(r) + EntryBytes());
      if (Advance(r)) {
        std::push_heap(heap_.begin(), heap_.end(), HeapOrder());
      } else {
        heap_.pop_back();
      }
      if (repeated) continue;
      key = current_.data();
      recNo = dbf::Get32(current_.data() + length_);
      return true;
    }
    return false;
  }

  TreeIndex& index_;
  const std::size_t length_;
  const std::size_t runLimit_;
  std::vector<uint8_t> keys_;
  uint32_t collected_ = 0;
  std::vector<uint32_t> order_;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::unique_ptr<PageFile> sortFile_;
  int64_t end_ = 0;
  std::vector<Run> runs_;
  std::vector<Reader> readers_;
  std::vector<std::size_t> heap_;
  std::vector<uint8_t> current_;
};

// The key of every record, in the file's form.
bool TreeIndex::CollectKeys(const KeyDescriptor& d, SortedEntries& entries) {
  IndexedTable& table = *Owner();
  const uint32_t standing = table.RecNo();
  const bool cacheWasOn = table.CacheOn();
  table.SetReadCache(true);
  const std::size_t length = header_.keyLength;
  bool ok = true;
  for (uint32_t n = 1; n <= table.RecCount() && ok; ++n) {
    table.Go(n);
    if (table.Eof() || table.RecNo() != n) break;
    const std::string value = table.KeyValue(d);
    // A character key of the full length is already in the file's form.
    if (d.KeyType == 'C' && value.size() == length && upperRanges_.empty()) {
      ok = entries.Add(value.data());
      continue;
    }
    ok = entries.Add(EntryKeyOf(value).data());
  }
  if (!cacheWasOn) table.SetReadCache(false);
  if (standing > 0) table.Go(standing);
  return ok && entries.Finish();
}

// --- Opening and building ------------------------------------------------------------------------

bool TreeIndex::OpenExisting() {
  if (!file_->Reset(1)) return false;
  if (!LoadHeader(header_)) return false;
  // What a killed build left beside a whole index is of no use; one still being written is open
  // in its builder, and the host refuses to remove it.
  dos::Delete(BuildFileName(file_->FileName()));
  dos::Delete(SortFileName(file_->FileName()));
  KeyDescriptor d;
  Owner()->ParseKey(header_.expression, d);
  Header planned;
  const std::string problem = PlanKeys(d, planned);
  if (!problem.empty() || d.FieldCount() == 0 || planned.keyLength != header_.keyLength ||
      planned.numberKeys != header_.numberKeys) {
    return Fail(
        erIndexMismatch, elIndexOpen,
        "its key expression " + header_.expression + " does not fit the table's fields (" +
            (problem.empty() ? "the file's key has " + std::to_string(header_.keyLength) +
                                   " bytes, the fields give " + std::to_string(planned.keyLength)
                             : problem) +
            ")");
  }
  SetKey(d);
  return true;
}

bool TreeIndex::StartEmpty() {
  header_ = Header{};
  if (const std::string problem = PlanKeys(Key(), header_); !problem.empty())
    return Fail(erIndexMismatch, elIndexCreate, problem);
  SortedEntries none(*this, 0);
  return none.Finish() && WriteTree(none);
}

bool TreeIndex::CreateNew(std::string_view expression, bool unique) {
  ReleaseIndexLocks();  // reading every record takes long: none is kept meanwhile
  header_ = Header{};
  // A file must stand for its expression; an index in memory takes whatever key the table gives.
  std::string problem = file_ && Key().FieldCount() == 0
                            ? "the key expression names no field of the table"
                            : PlanKeys(Key(), header_);
  if (!problem.empty()) return Fail(erIndexMismatch, elIndexCreate, problem);
  header_.expression = std::string(expression);
  header_.unique = unique;
  if (file_ && !OpenTarget()) return false;
  SortedEntries entries(*this, Owner()->RecCount());
  if (!CollectKeys(Key(), entries)) return false;
  if (!file_) return WriteTree(entries);
  const uint32_t collected = entries.Collected();
  // The old index stays as it was until the new one is whole beside it: a full disk, a size
  // limit or a kill meets the build file first.
  std::unique_ptr<PageFile> build;
  const bool built = BuildBeside(build, entries);
  entries.Release();
  bool started = false;
  const bool copied = built && CopyIn(*build, started, collected);
  Release();
  build->Close();
  // A copy that stopped half way is finished from the build file when the index is next opened.
  if (copied || !started) dos::Delete(build->FileName());
  if (!copied) return false;
  file_->Close();
  if (!file_->Reset(1) || !LoadHeader(header_)) return false;
  CatchUp(collected);
  return !damaged_;
}

bool TreeIndex::OpenTarget() {
  dos::SearchRec found;
  if (FindFileEntry(file_->FileName(), found)) return file_->Reset(1);
  file_->Rewrite(1);
  return !damaged_;
}

bool TreeIndex::BuildBeside(std::unique_ptr<PageFile>& build, SortedEntries& entries) {
  build = std::make_unique<PageFile>(*this, BuildFileName(file_->FileName()));
  build->Rewrite(1);
  if (damaged_) return false;
  std::swap(file_, build);
  bool ok = WriteTree(entries);
  if (ok) {
    // The pages on disk before the header that makes the file a complete copy.
    file_->Commit();
    headerBytes_.assign(pageSize_, 0);
    WriteHeader();
    if (!damaged_) file_->Commit();
    ok = !damaged_;
  }
  std::swap(file_, build);
  return ok;
}

// Writes the build, which holds the first collected records, into the index's own file, whose
// handles and locks other programs keep, under the index lock (the caller ends it). Pages beyond
// the old file's end go first: they touch nothing of the old index, so a full disk there leaves
// it whole. Then the header without a root (started is set), the other pages, and the header
// with its root once those are on disk.
bool TreeIndex::CopyIn(PageFile& build, bool& started, uint32_t collected) {
  started = false;
  if (!TakeLock()) return false;
  const uint32_t newBytes = build.Bytes();
  const uint32_t oldBytes = file_->Bytes();
  std::vector<uint8_t> header(pageSize_, 0);
  build.ReadAt(0, header.data(), pageSize_);
  Header h;
  if (damaged_ || build.BytesDone() != pageSize_ ||
      !ParseHeader(header.data(), newBytes, h).empty()) {
    return damaged_ ||
           Damage(elIndexCreate, "the new index in " + build.FileName() + " is not whole");
  }
  // A counter the old file never showed, so that programs holding it open drop their cached
  // pages; a header without a root, left by a copy that was cut short, already holds it.
  std::vector<uint8_t> oldHeader(pageSize_, 0);
  file_->ReadAt(0, oldHeader.data(), pageSize_);
  Header old;
  const bool readable = !damaged_ && file_->BytesDone() == pageSize_;
  const bool sound = readable && ParseHeader(oldHeader.data(), oldBytes, old).empty();
  if (sound || (readable && old.root == 0)) {
    h.changes = (old.changes + (sound ? 1 : 0)) & h.changeMask;
    FormatHeader(h, header.data());
  }
  const uint32_t oldPages = oldBytes / pageSize_ * pageSize_;
  if (newBytes > oldPages && !CopyPages(build, std::max(oldPages, pageSize_), newBytes)) {
    file_->CutBack(oldBytes);
    return false;
  }
  started = true;
  std::vector<uint8_t> marker = header;
  h.root = 0;
  FormatHeader(h, marker.data());
  // The records the build holds, for whoever finishes the copy to enter those appended since.
  uint8_t* noted = marker.data() + pageSize_ - 4;
  if (collected != kUnknownRecords &&
      std::all_of(noted, noted + 4, [](uint8_t b) { return b == 0; })) {
    dbf::Put32(noted, collected + 1);
  }
  file_->WriteAt(0, marker.data(), pageSize_);
  if (!Wrote(pageSize_) || !CopyPages(build, pageSize_, std::min(oldPages, newBytes))) return false;
  if (oldBytes > newBytes) file_->CutBack(newBytes);
  file_->Commit();
  if (damaged_) return false;
  file_->WriteAt(0, header.data(), pageSize_);
  if (!Wrote(pageSize_)) return false;
  file_->Commit();
  return !damaged_;
}

bool TreeIndex::CopyPages(PageFile& build, uint32_t from, uint32_t to) {
  std::vector<uint8_t> run(kWriteRunPages * pageSize_);
  for (uint32_t at = from; at < to && !damaged_;) {
    const uint32_t bytes = std::min<uint32_t>(static_cast<uint32_t>(run.size()), to - at);
    build.ReadAt(at, run.data(), bytes);
    if (damaged_) return false;
    if (build.BytesDone() != bytes)
      return Damage(elIndexCreate, "the new index in " + build.FileName() + " is not whole");
    file_->WriteAt(at, run.data(), bytes);
    if (!Wrote(bytes)) return false;
    at += bytes;
  }
  return !damaged_;
}

// The index's header names no root: a rebuild was killed while it copied the new tree in. Its
// build file, complete since its header is written, is copied in again under the lock (unless
// the program that waited for the lock finds the copy done). False when there is none.
bool TreeIndex::FinishInterruptedBuild() {
  const std::string name = BuildFileName(file_->FileName());
  dos::SearchRec found;
  if (!FindFileEntry(name, found)) return false;
  const bool hadLock = locked_;
  if (!TakeLock()) return false;
  std::vector<uint8_t> bytes(pageSize_, 0);
  file_->ReadAt(0, bytes.data(), pageSize_);
  Header now;
  bool finished = !damaged_ && ParseHeader(bytes.data(), file_->Bytes(), now).empty();
  if (!finished && !damaged_) {
    const uint32_t noted = dbf::Get32(bytes.data() + pageSize_ - 4);
    const uint32_t collected = noted == 0 ? kUnknownRecords : noted - 1;
    PageFile build(*this, name);
    bool started = false;
    finished = build.Reset(1) && CopyIn(build, started, collected);
    build.Close();
    if (finished) {
      dos::Delete(name);
      recoveredRecords_ = collected;
    }
  }
  if (!hadLock) Release();
  return finished;
}

// After a copy finished for a build that was killed: its builder never entered the records
// appended while it built, and the old entries of those are gone with the old tree.
void TreeIndex::CatchUpAfterRecovery() {
  const uint32_t collected = recoveredRecords_;
  recoveredRecords_ = kUnknownRecords;
  if (collected != kUnknownRecords) CatchUp(collected);
}

// Records other programs appended while the build read the table get their entries now.
void TreeIndex::CatchUp(uint32_t collected) {
  IndexedTable& table = *Owner();
  const uint32_t standing = table.RecNo();
  for (uint32_t n = collected + 1; n <= table.CountRecords() && !damaged_; ++n) {
    table.Go(n);
    if (table.RecNo() != n) break;
    UpdateKey(n, table.KeyValue(Key()), true);
  }
  if (standing > 0) table.Go(standing);
}

// Writes pages one after another from page 1 on, gathering them into runs.
class TreeIndex::PageWriter {
 public:
  explicit PageWriter(TreeIndex& index) : index_(index) {}
  ~PageWriter() { Flush(); }
  uint32_t NextRef() const { return index_.RefOfPage(next_); }
  void Write(const IndexPage& page) {
    if (!index_.file_) {
      index_.cache_.emplace(page.ref, page);
      ++next_;
      return;
    }
    const std::size_t at = buffer_.size();
    buffer_.resize(at + index_.pageSize_, 0);
    index_.EncodePage(page, buffer_.data() + at);
    ++next_;
    if (buffer_.size() >= kWriteRunPages * index_.pageSize_) Flush();
  }
  uint32_t PageCount() const { return next_; }
  void Flush() {
    if (buffer_.empty()) return;
    const uint32_t pages = static_cast<uint32_t>(buffer_.size() / index_.pageSize_);
    index_.file_->WriteAt(int64_t{next_ - pages} * index_.pageSize_, buffer_.data(),
                          static_cast<uint32_t>(buffer_.size()));
    index_.Wrote(static_cast<uint32_t>(buffer_.size()));
    buffer_.clear();
  }

 private:
  TreeIndex& index_;
  std::vector<uint8_t> buffer_;
  uint32_t next_ = 1;
};

namespace {

// Splits count items into parts pieces as even as can be: the size of piece i.
std::size_t PieceSize(std::size_t count, std::size_t parts, std::size_t i) {
  return count / parts + (i < count % parts ? 1 : 0);
}

}  // namespace

// The items of one level of a tree being written, each of the same size, read back once in the
// order written: in memory, or for a build whose keys went to the sort file, there as well, so
// that no level of however many records takes more than a buffer.
class TreeIndex::LevelItems {
 public:
  LevelItems(SortedEntries& entries, std::size_t itemBytes)
      : entries_(entries), itemBytes_(itemBytes) {}

  void Append(const uint8_t* item) {
    buffer_.insert(buffer_.end(), item, item + itemBytes_);
    ++count_;
    if (entries_.Spilled() && buffer_.size() >= ChunkBytes()) StoreBuffer();
  }
  std::size_t Count() const { return count_; }
  // The next item; it stays valid until the next call.
  const uint8_t* Next() {
    if (!reading_ && !chunks_.empty() && !buffer_.empty()) StoreBuffer();
    reading_ = true;
    if (pos_ >= buffer_.size() && !LoadChunk()) {
      // A sort file that failed: the build is damaged already and reports it.
      buffer_.assign(itemBytes_, 0);
      pos_ = 0;
    }
    const uint8_t* item = buffer_.data() + pos_;
    pos_ += itemBytes_;
    return item;
  }

 private:
  struct Chunk {
    int64_t at;
    std::size_t bytes;
  };
  void StoreBuffer() {
    chunks_.push_back({entries_.Store(buffer_), buffer_.size()});
    buffer_.clear();
  }
  bool LoadChunk() {
    if (next_ >= chunks_.size()) return false;
    buffer_.resize(chunks_[next_].bytes);
    pos_ = 0;
    return entries_.Load(chunks_[next_++].at, buffer_);
  }

  SortedEntries& entries_;
  const std::size_t itemBytes_;
  std::vector<uint8_t> buffer_;
  std::vector<Chunk> chunks_;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::size_t pos_ = 0;
  bool reading_ = false;
};

namespace {

// An item of a level: a key and a number after it (a record or a page reference).
void PutItem(std::vector<uint8_t>& item, const uint8_t* key, std::size_t length, uint32_t number) {
  item.assign(key, key + length);
  item.resize(length + 4);
  dbf::Put32(item.data() + length, number);
}

}  // namespace

// Records only in the leaves: full leaves side by side, then inner levels whose keys copy the
// highest key of each child but the last.
uint32_t TreeIndex::WriteLeafLevel(PageWriter& out, SortedEntries& entries) {
  const std::size_t length = header_.keyLength;
  const std::size_t perPage = header_.maxKeys;
  // The pages of one level, each as the highest key below it and its reference.
  auto level = std::make_unique<LevelItems>(entries, length + 4);
  std::vector<uint8_t> item;
  const std::size_t leaves = std::max<std::size_t>(1, (entries.Count() + perPage - 1) / perPage);
  const std::vector<uint8_t> none(length, 0);
  for (std::size_t i = 0; i < leaves; ++i) {
    IndexPage page(out.NextRef(), header_.keyLength);
    const std::size_t size = PieceSize(entries.Count(), leaves, i);
    const uint8_t* key = none.data();
    uint32_t recNo = 0;
    for (std::size_t j = 0; j < size; ++j) {
      entries.Next(key, recNo);
      page.Insert(page.Count(), key, recNo, 0);
    }
    PutItem(item, key, length, page.ref);
    level->Append(item.data());
    out.Write(page);
  }
  while (level->Count() > 1) {
    auto upper = std::make_unique<LevelItems>(entries, length + 4);
    const std::size_t parents = (level->Count() + perPage) / (perPage + 1);
    for (std::size_t i = 0; i < parents; ++i) {
      IndexPage page(out.NextRef(), header_.keyLength);
      const std::size_t size = PieceSize(level->Count(), parents, i);
      for (std::size_t j = 0; j + 1 < size; ++j) {
        const uint8_t* child = level->Next();
        page.Insert(page.Count(), child, 0, dbf::Get32(child + length));
      }
      const uint8_t* last = level->Next();
      page.child.back() = dbf::Get32(last + length);
      PutItem(item, last, length, page.ref);
      upper->Append(item.data());
      out.Write(page);
    }
    level = std::move(upper);
  }
  return dbf::Get32(level->Next() + length);
}

// Every entry a key with its record: leaves separated by single entries that go up one level,
// and so on until one page holds what is left.
uint32_t TreeIndex::WriteBTreeLevels(PageWriter& out, SortedEntries& entries) {
  const std::size_t length = header_.keyLength;
  const std::size_t perPage = header_.maxKeys;
  // The entries of a level above the leaves, each a key and its record, and the pages below
  // them, one more; none while the leaves are written.
  std::unique_ptr<LevelItems> items;
  std::unique_ptr<LevelItems> children;
  std::size_t count = entries.Count();
  std::vector<uint8_t> item;
  while (true) {
    const std::size_t pages = count <= perPage ? 1 : (count + 1 + perPage) / (perPage + 1);
    const std::size_t kept = count - (pages - 1);
    auto upItems = std::make_unique<LevelItems>(entries, length + 4);
    auto upChildren = std::make_unique<LevelItems>(entries, 4);
    auto next = [&](const uint8_t*& key, uint32_t& recNo) {
      if (!items) return entries.Next(key, recNo);
      key = items->Next();
      recNo = dbf::Get32(key + length);
    };
    auto nextChild = [&] { return children ? dbf::Get32(children->Next()) : 0; };
    const uint8_t* key = nullptr;
    uint32_t recNo = 0;
    uint32_t written = 0;
    for (std::size_t i = 0; i < pages; ++i) {
      IndexPage page(out.NextRef(), header_.keyLength);
      const std::size_t size = PieceSize(kept, pages, i);
      for (std::size_t j = 0; j < size; ++j) {
        next(key, recNo);
        page.Insert(page.Count(), key, recNo, nextChild());
      }
      if (children) page.child.back() = nextChild();
      uint8_t ref[4];
      dbf::Put32(ref, page.ref);
      upChildren->Append(ref);
      written = page.ref;
      out.Write(page);
      if (i + 1 < pages) {
        next(key, recNo);
        PutItem(item, key, length, recNo);
        upItems->Append(item.data());
      }
    }
    if (pages == 1) return written;
    items = std::move(upItems);
    children = std::move(upChildren);
    count = items->Count();
  }
}

bool TreeIndex::WriteTree(SortedEntries& entries) {
  ForgetPages();
  PageWriter out(*this);
  const uint32_t root =
      keysOnlyInLeaves_ ? WriteLeafLevel(out, entries) : WriteBTreeLevels(out, entries);
  out.Flush();
  header_.root = root;
  header_.pageCount = out.PageCount();
  header_.freePage = 0;
  header_.changes = 1;
  entryCount_ = entries.Count();
  if (file_) ForgetPages();
  place_ = Place::kNowhere;
  pathFresh_ = false;
  return !damaged_;
}

}  // namespace vx

namespace vx {

std::string TreeIndex::Padded(std::string_view text, std::size_t length) {
  std::string key(text.substr(0, length));
  key.resize(length, ' ');
  return key;
}

std::string TreeIndex::BuildFileName(std::string_view indexName) {
  return NameBeside(indexName, '$');
}
std::string TreeIndex::SortFileName(std::string_view indexName) {
  return NameBeside(indexName, '~');
}

std::string TreeIndex::NameBeside(std::string_view indexName, char mark) {
  std::string name(indexName);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot + 1 >= name.size() ||
      name.find_first_of("\\:/", dot) != std::string::npos) {
    return name + '.' + mark;
  }
  name[dot + 1] = mark;
  return name;
}

bool TreeIndex::ReadText(const uint8_t* bytes, std::size_t room, std::string& text) {
  const auto* end = static_cast<const uint8_t*>(std::memchr(bytes, 0, room));
  if (!end) return false;
  text.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(end - bytes));
  return true;
}

void TreeIndex::WriteText(uint8_t* bytes, std::size_t room, std::string_view text) {
  std::memset(bytes, 0, room);
  std::memcpy(bytes, text.data(), std::min(text.size(), room - 1));
}

// --- Choosing the format -------------------------------------------------------------------------

namespace {

// The terms of an expression as the key parser splits it, upper-cased and without blanks around.
std::vector<std::string> Terms(std::string_view expression) {
  std::vector<std::string> terms;
  for (std::size_t start = 0; start <= expression.size();) {
    const std::size_t plus = std::min(expression.find('+', start), expression.size());
    std::string term = UpperStr(Trim(expression.substr(start, plus - start)).str());
    if (!term.empty()) terms.push_back(std::move(term));
    start = plus + 1;
  }
  return terms;
}

// Other programs upper-case what UPPER() names when they build a key: the byte ranges of such
// terms in the key, so that a file's keys are what every program sharing it computes.
std::vector<std::pair<std::size_t, std::size_t>> UpperRanges(DbfTable& table,
                                                             std::string_view expression,
                                                             const KeyDescriptor& d) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  const std::vector<std::string> terms = Terms(expression);
  std::size_t at = 0;
  for (int i = 0; i < d.FieldCount() && static_cast<std::size_t>(i) < terms.size(); ++i) {
    const std::size_t length = table.FieldLength(d.KeyFields[static_cast<std::size_t>(i)]);
    if (terms[static_cast<std::size_t>(i)].starts_with("UPPER(")) ranges.emplace_back(at, length);
    at += length;
  }
  return ranges;
}

// Why a parsed key cannot stand for its expression in a file other programs read, or empty.
std::string KeyFitProblem(std::string_view expression, const KeyDescriptor& d) {
  const auto terms = static_cast<int>(Terms(expression).size());
  if (d.FieldCount() == 0) return "it names no field of the table";
  if (d.KeyType != 'C' && terms > 1) {
    return "a number, date or logical field is a key only on its own; join it to others with STR() "
           "or DTOS()";
  }
  if (d.FieldCount() != terms) return "it names a field the table does not have";
  return {};
}

std::unique_ptr<TreeIndex> MakeByName(IndexedTable& table, std::string_view fileName,
                                      const KeyDescriptor& d, std::string* problem) {
  if (const IndexFormat* format = IndexFormatOf(fileName)) return format->make(table, d, fileName);
  if (problem) {
    *problem = std::string(fileName) + ": an index file's name ends in " + IndexExtensionsText();
  }
  return nullptr;
}

}  // namespace

bool IsIndexFileName(std::string_view fileName) { return IndexFormatOf(fileName) != nullptr; }

std::unique_ptr<TreeIndex> OpenIndexFile(IndexedTable& table, std::string_view fileName,
                                         std::string* problem) {
  std::unique_ptr<TreeIndex> index = MakeByName(table, fileName, KeyDescriptor{}, problem);
  if (!index) return nullptr;
  if (!index->OpenExisting()) {
    if (problem) *problem = index->Problem();
    return nullptr;
  }
  if (const std::string misfit = KeyFitProblem(index->Expression(), index->Key());
      !misfit.empty()) {
    index->Fail(erIndexMismatch, elIndexOpen,
                "its key expression " + index->Expression() + " does not fit the table: " + misfit);
    if (problem) *problem = index->Problem();
    return nullptr;
  }
  index->upperRanges_ = UpperRanges(table, index->Expression(), index->Key());
  index->CatchUpAfterRecovery();
  if (index->Damaged()) {
    if (problem) *problem = index->Problem();
    return nullptr;
  }
  return index;
}

std::unique_ptr<TreeIndex> CreateIndexFile(IndexedTable& table, std::string_view fileName,
                                           std::string_view expression, bool unique,
                                           std::string* problem) {
  KeyDescriptor d;
  table.ParseKey(expression, d);
  std::unique_ptr<TreeIndex> index = MakeByName(table, fileName, d, problem);
  if (!index) return nullptr;
  if (const std::string misfit = KeyFitProblem(expression, d); !misfit.empty()) {
    index->Fail(
        erIndexMismatch, elIndexCreate,
        "the key expression " + std::string(expression) + " does not fit the table: " + misfit);
    if (problem) *problem = index->Problem();
    return nullptr;
  }
  index->upperRanges_ = UpperRanges(table, expression, d);
  if (!index->CreateNew(expression, unique)) {
    if (problem) *problem = index->Problem();
    return nullptr;
  }
  return index;
}

}  // namespace vx

#pragma once
// TreeIndex: an index kept in a file of fixed-size pages that hold one search tree, shared with
// other programs that open the same table. It is the common part of the two classic xBase index
// files: the tree walk, search, insertion with page splits, removal, the page cache, the lock and
// refresh that let several programs use one index at once, and the checks that turn a damaged
// file into an engine error instead of a crash or a hang. A derived class supplies the byte
// layout of the header and the pages, and the form its keys take in the file.
//
// Two shapes of tree are handled: one where records live only in the leaves and an inner key is
// a copy of the highest key below it, and one where every entry, inner or leaf, is a key with its
// record. Entries are ordered by key and, among equal keys, by record number, so every entry has
// exactly one place; that is what lets a cursor find its place again after another program
// changed the file.
//
// Sharing: when the file is opened shared, an operation takes the index lock (a byte region
// above the file's data, so it never blocks reading) and then re-reads the header; a changed
// root, page count or change counter empties the page cache, which otherwise stays good. The
// lock is then kept for a short run of lookups, so the run pays for one lock and one header
// read: it goes back after kBatchRun operations or kBatchHold of holding it, at a change to the
// index, when the index closes, and before this program waits (ReleaseIndexLocks, which every
// delay and empty input poll calls), writes its table or takes another lock; a program without
// a host, whose waits nobody reports, keeps it only inside a Batch. Whether the
// file changed is known only from its bytes read under the lock, never from its size or times,
// which network file systems cache. Changes are written page by page, new pages first and the
// header last, all while the lock is held, so no program ever reads a half-split tree.
//
// Building: a new index never costs the old one. Its tree is written whole into a build file
// beside the index (a full disk or a size limit stops there, error 1012 at 7104, and the build
// file goes), then copied into the index's own file in place, under the index lock, since other
// programs keep that file open. A kill during the copy leaves a header without a root and the
// whole build file: whoever opens the index next (or takes its lock) finishes the copy.
//
// Walks are bounded by the file: one walk enters no page more often than the file has pages,
// gives no more entries than those pages hold and never goes back in key order; a file whose
// pages are shared by several parents (no loop, but an exponential walk) is damage, error 1010.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/data_file.h"
#include "db/index_file.h"
#include "db/index_page.h"

namespace vx {

class TreeIndex : public IndexFile {
 public:
  // Deeper trees do not occur in files of any size a DBF can have: a deeper walk is a loop.
  static constexpr int kMaxDepth = 32;
  // Byte region every program using this engine locks while it reads or changes the index.
  static constexpr uint32_t kLockOffset = 0x40000000;
  static constexpr uint32_t kLockLength = 1;
  // The byte a program holds while it waits for the index lock: one that has just used up a run
  // under the lock waits until it is free before it takes the lock again.
  static constexpr uint32_t kWantOffset = kLockOffset + kLockLength;

  // A run of lookups under one take of the index lock and one look at the header, which ends
  // (the lock goes back) when the last Batch alive ends. Every run of lookups keeps the lock from
  // one operation to the next: what other programs changed before the lock was taken is seen,
  // and nobody can change the file while it is held, so the page cache stays good throughout.
  // The lock goes back after kBatchRun operations or kBatchHold of holding it, whichever comes
  // first, and is taken again (with a fresh look at the header) by the next operation: a long
  // batch keeps others waiting for no longer than a short run of lookups. A Batch marks where a
  // run ends, so that the lock goes back then rather than at the next wait. Batches nest; on a
  // file not shared they change nothing.
  class Batch {
   public:
    explicit Batch(TreeIndex& index);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    TreeIndex& index_;
  };
  static constexpr int kBatchRun = 64;
  static constexpr std::chrono::microseconds kBatchHold{2000};

  ~TreeIndex() override;

  uint32_t Find(std::string_view key) override;
  uint32_t Navigate(int64_t code) override;
  void UpdateKey(uint32_t recNo, std::string_view key, bool isNew) override;

  const std::string& FileName() const;
  const std::string& Expression() const { return header_.expression; }
  bool Unique() const { return header_.unique; }
  uint16_t KeyLength() const { return header_.keyLength; }
  // Set for good after the first fault the index found in its file; the index then finds
  // nothing and changes nothing until it is opened again (or rebuilt).
  bool Damaged() const { return damaged_; }
  // "FILE: what is wrong", the text of the last error the index reported.
  const std::string& Problem() const { return problem_; }

  // The entries this program's build wrote, with those it entered and removed since (the records
  // other programs appended while it built among them); 0 for an index opened, not built.
  std::size_t EntryCount() const { return entryCount_; }

  // Memory the page cache may take (4 MB unless set): a program that wants every page of a large
  // index in memory gives the file's size.
  void SetCacheBytes(std::size_t bytes) { cacheBytes_ = bytes; }
  static constexpr std::size_t kDefaultCacheBytes = 4u << 20;

  // The key an entry holds for a key value (or a sought text): the format's form of it, with
  // what the expression names in UPPER() upper-cased, as every program sharing the file has it.
  std::string EntryKeyOf(std::string_view keyValue) const;
  // The format's form of a key value.
  virtual std::string FileKey(std::string_view keyValue) const = 0;

  // The file a new index is built in before it goes into its own file, beside that file: the
  // name with '$' for the first letter of its extension. While the build is copied into the
  // index, the index's header names no root; the next program to open the index (or take its
  // lock) then finishes the copy from this file, which is complete once its header is written.
  static std::string BuildFileName(std::string_view indexName);
  // The file a build that outgrows its memory sorts its keys in, beside the index: the name with
  // '~' for the first letter of its extension. It lives only for the build.
  static std::string SortFileName(std::string_view indexName);

  // Memory a build of a file index gathers keys in (all builds of this program): beyond it the
  // keys go in sorted runs to a sort file beside the index, the name with '~' for the first
  // letter of its extension, and are merged from there into the pages.
  static constexpr std::size_t kDefaultBuildMemory = 32u << 20;
  static void SetBuildMemory(std::size_t bytes);
  static std::size_t BuildMemory();

  // Every entry in order; visit returns false to stop. False when the walk met damage.
  bool ForEachEntry(const std::function<bool(const uint8_t* key, uint32_t recNo)>& visit);
  // Everything wrong with the tree's shape and with its entries against the owner's records
  // (each record in it exactly once, with the key its record gives; for a unique index each key
  // once). Empty when the index is sound. At most limit lines.
  std::vector<std::string> Check(std::size_t limit = 20);

 protected:
  // What the header says, in the terms both layouts share.
  struct Header {
    uint32_t root = 0;                 // reference of the root page
    uint32_t pageCount = 0;            // pages in the file, the header included
    uint32_t freePage = 0;             // reference of the first free page, 0 when none
    uint32_t changes = 0;              // raised by every change
    uint32_t changeMask = 0xFFFFFFFF;  // the counter's width in the file
    uint16_t keyLength = 0;
    uint16_t maxKeys = 0;  // keys a page holds at most
    uint8_t decimals = 0;
    bool numberKeys = false;  // keys are doubles, compared as numbers
    bool unique = false;
    std::string expression;
  };

  // refsAreOffsets: child pointers are byte offsets (otherwise page numbers). Without a file name
  // the pages live in memory only, for one program, and no page is ever dropped.
  TreeIndex(IndexedTable& owner, const KeyDescriptor& key, std::string_view fileName,
            uint32_t pageSize, bool keysOnlyInLeaves, bool refsAreOffsets);

  // Opens the file and checks its header and its key against the owner's fields. False (after
  // an error was reported) when the index cannot be used.
  bool OpenExisting();
  // Writes a new file holding every record of the owner (deleted ones too) under expression.
  bool CreateNew(std::string_view expression, bool unique);
  // An index in memory without entries yet.
  bool StartEmpty();
  friend std::unique_ptr<TreeIndex> OpenIndexFile(IndexedTable&, std::string_view, std::string*);
  friend std::unique_ptr<TreeIndex> CreateIndexFile(IndexedTable&, std::string_view,
                                                    std::string_view, bool, std::string*);

  // --- The layout, supplied by the format ---
  // Fills the key fields of h (length, keys per page, number keys) for a new index on d; the
  // problem text when the format cannot hold such a key.
  virtual std::string PlanKeys(const KeyDescriptor& d, Header& h) const = 0;
  // Reads a header page; the problem text when it contradicts itself or the file.
  virtual std::string ParseHeader(const uint8_t* bytes, uint32_t fileBytes, Header& h) const = 0;
  // Writes h into a header page: over a file's own header page only the fields h describes
  // change, so bytes other programs keep there survive.
  virtual void FormatHeader(const Header& h, uint8_t* bytes) const = 0;
  // Reads a tree page (ref already set in page); the problem text when it cannot be right.
  virtual std::string DecodePage(const uint8_t* bytes, IndexPage& page) const = 0;
  virtual void EncodePage(const IndexPage& page, uint8_t* bytes) const = 0;

  // Helpers of both layouts: a key text blank-padded or cut to length; a NUL-ended text of a
  // header field of room bytes (false when no NUL ends it); such a field written.
  static std::string Padded(std::string_view text, std::size_t length);
  static bool ReadText(const uint8_t* bytes, std::size_t room, std::string& text);
  static void WriteText(uint8_t* bytes, std::size_t room, std::string_view text);
  // Whether the keys of d are one number or date field, in its own type.
  static bool IsTypedKey(const KeyDescriptor& d) { return d.KeyType != 'C'; }

  const Header& CurrentHeader() const { return header_; }
  uint32_t PageSize() const { return pageSize_; }
  int64_t PageOffset(uint32_t ref) const {
    return refsAreOffsets_ ? int64_t{ref} : int64_t{ref} * pageSize_;
  }
  uint32_t RefOfPage(uint32_t n) const { return refsAreOffsets_ ? n * pageSize_ : n; }

 private:
  class PageFile;
  enum class Place { kNowhere, kOnEntry, kPastEnd, kBeforeBegin };
  struct Level {
    uint32_t ref;
    int pos;
  };
  static constexpr int kLastPosition = 1 << 30;

  // Reporting.
  bool Fail(uint16_t code, uint16_t where, const std::string& what);
  bool Damage(uint16_t where, const std::string& what);
  bool LoopFound();
  static std::string LoopText();
  bool SharedPagesFound();
  void FileFault(uint16_t code, uint16_t where);

  // One operation: the lock and a fresh look at the header when shared.
  bool Begin();
  bool StillHeld();
  void End();
  void Release();
  bool Refresh();
  bool LoadHeader(Header& h);
  void WriteHeader();

  // Pages.
  void EvictPages();
  void ForgetPages();
  const IndexPage* Page(uint32_t ref);
  bool ValidRef(uint32_t ref) const;
  void Store(const IndexPage& page);
  uint32_t NewPage();
  int Compare(const uint8_t* a, const uint8_t* b) const;
  int CompareEntry(const uint8_t* key, uint32_t recNo, const IndexPage& page, int i) const;
  int LowerBoundIn(const IndexPage& page, const uint8_t* key, uint32_t recNo, bool withRecNo) const;

  // The bound of one walk: a sound tree is walked entering each page once and giving each
  // entry once, so a walk that enters more pages than the file has, gives more entries than its
  // pages hold, or goes back in key order meets pages shared by several parents.
  void StartWalk();
  bool EnterPage(uint32_t ref);
  bool NextInOrder(const uint8_t* previous, bool forward);

  // The cursor.
  bool Seat(const uint8_t* key, uint32_t recNo);
  bool SeatFromRoot(const uint8_t* key, uint32_t recNo);
  bool SeatPastLastEntry();
  bool SettleInLeaves(const uint8_t* key, uint32_t recNo);
  bool Descend(uint32_t ref, bool rightmost);
  bool SettleForward();
  bool SettleBackward();
  bool StepForward();
  bool StepBackward();
  bool SettleAt(Place place);
  bool RestorePath(bool& moved);
  const uint8_t* EntryKey();
  uint32_t EntryRecord();
  uint32_t Report(bool landed, bool pastEnd);
  uint32_t Edge(bool atBegin, bool atEnd);

  // Changes.
  bool InsertEntry(const std::string& key, uint32_t recNo);
  bool PathToLeafFor(const uint8_t* key, uint32_t recNo);
  bool SplitUpwards(std::vector<IndexPage>& pages);
  bool RemoveEntry(const std::string& key, uint32_t recNo);
  bool RemoveFromLeaves();
  bool RemoveFromTree();
  bool KnownKeyOf(uint32_t recNo, std::string& key);
  void GiveKeyToNextHolder(const std::string& key, uint32_t leaving);
  bool LearnKeys();

  // Building.
  class PageWriter;
  class SortedEntries;
  class LevelItems;
  static std::string NameBeside(std::string_view indexName, char mark);
  bool Wrote(uint32_t bytes);
  bool BuildBeside(std::unique_ptr<PageFile>& build, SortedEntries& entries);
  bool OpenTarget();
  bool TakeLock();
  void NoteHeld();
  void WaitWhileWanted();
  friend void ReleaseIndexLocks();
  static constexpr uint32_t kUnknownRecords = UINT32_MAX;
  bool CopyIn(PageFile& build, bool& started, uint32_t collected);
  bool CopyPages(PageFile& build, uint32_t from, uint32_t to);
  bool FinishInterruptedBuild();
  void CatchUp(uint32_t collected);
  void CatchUpAfterRecovery();
  bool CollectKeys(const KeyDescriptor& d, SortedEntries& entries);
  bool WriteTree(SortedEntries& entries);
  uint32_t WriteLeafLevel(PageWriter& out, SortedEntries& entries);
  uint32_t WriteBTreeLevels(PageWriter& out, SortedEntries& entries);

  // Checking.
  void CheckPage(uint32_t ref, int depth, const uint8_t* low, const uint8_t* high,
                 std::vector<std::string>& problems, std::vector<uint32_t>& seen, int& leafDepth,
                 std::size_t limit);
  void CheckRecords(std::vector<std::string>& problems, std::size_t limit);
  void LookAgain(std::vector<uint32_t>& records);

  std::unique_ptr<PageFile> file_;
  uint32_t pageSize_;
  bool keysOnlyInLeaves_;
  bool refsAreOffsets_;
  Header header_;
  std::vector<uint8_t> headerBytes_;
  bool damaged_ = false;
  bool locked_ = false;
  std::string problem_;
  int batches_ = 0;                                  // Batch objects alive
  int runLeft_ = 0;                                  // operations the held lock may still serve
  bool runUsedUp_ = false;                           // the last run ended at its bound
  std::chrono::steady_clock::time_point heldSince_;  // when the lock kept for a run was taken

  std::unordered_map<uint32_t, IndexPage> cache_;
  std::deque<uint32_t> cacheOrder_;  // the cached pages, read longest ago first
  std::size_t cacheBytes_ = kDefaultCacheBytes;
  std::vector<Level> path_;
  bool pathFresh_ = false;
  Place place_ = Place::kNowhere;
  std::string currentKey_;
  uint32_t currentRecord_ = 0;

  uint64_t walkPages_ = 0;  // pages entered and entries given since the walk began
  uint64_t walkEntries_ = 0;
  bool walkForward_ = true;
  uint32_t recoveredRecords_ = UINT32_MAX;  // records of a build this program finished copying

  std::size_t entryCount_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>>
      upperRanges_;  // (first byte, length) of UPPER() terms
  std::unordered_map<uint32_t, std::string> recordKeys_;
  bool recordKeysLearnt_ = false;  // recordKeys_ was read from the file once
  bool recordKeysFresh_ = false;   // and nobody else changed the file since
};

// The index file of a name, by the format its extension names (index_formats.h, any case);
// null for another.
// Opening checks the file's key expression against table; creating reads every record of table.
// Errors go to the table's Error; null when the index cannot be used, with what was wrong in
// problem ("FILE: what").
std::unique_ptr<TreeIndex> OpenIndexFile(IndexedTable& table, std::string_view fileName,
                                         std::string* problem = nullptr);
std::unique_ptr<TreeIndex> CreateIndexFile(IndexedTable& table, std::string_view fileName,
                                           std::string_view expression, bool unique,
                                           std::string* problem = nullptr);
// Whether a file name has an index extension this engine writes.
bool IsIndexFileName(std::string_view fileName);

}  // namespace vx

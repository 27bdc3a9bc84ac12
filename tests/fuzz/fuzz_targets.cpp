/*
 * Feeds raw bytes to the table, memo, index and help code as files a program would open. A target
 * strips its control bytes, if it has any, puts the file on the shared scratch drive under a fixed
 * name, then opens that name and works through it. The database objects are Quiet ones, whose
 * Error does nothing, so later calls still run after a refusal. Crashes and hangs are the
 * findings; the help source target also aborts when the compiled file does not match its source.
 */
#include "tests/fuzz/fuzz_targets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "db/dbf_format.h"
#include "db/dbf_table.h"
#include "db/indexed_table.h"
#include "db/memo_file.h"
#include "db/tree_index.h"
#include "services/help_compiler.h"
#include "services/help_topic_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace vx::fuzz {

namespace {

using QuietTable = Quiet<DbfTable>;
using QuietMemo = Quiet<MemoFile>;
using QuietIndexed = Quiet<IndexedTable>;

constexpr uint32_t kMostRecordsRead = 2000;

// Asks one number below the first field and one past the last: with 3 fields, n runs from 0 to 4.
void ReadEveryField(DbfTable& table) {
  for (int n = 0; n <= table.FieldCount() + 1; ++n) {
    (void)table.GetTextN(n);
    (void)table.GetRawN(n);
    (void)table.GetNumberN(n);
    (void)table.GetDateN(n);
    (void)table.GetLogicalN(n);
    (void)table.FieldName(n);
  }
}

}  // namespace

void RunTableInput(const uint8_t* data, std::size_t size) {
  const ScratchDrive& drive = Drive();
  drive.Put("FUZZ.DBF", data, size);
  auto table = Create<QuietTable>(drive.Prefix() + "FUZZ");
  if (!table) return;
  table->Open();
  uint32_t read = 0;
  for (table->Go(goTop); !table->Eof() && read < kMostRecordsRead; table->Go(goNext), ++read)
    ReadEveryField(*table);
  table->Go(goBottom);
  table->Go(goPrevious);
  // Widened before the + 1, so a 32-bit count of 0xFFFFFFFF asks for record 4294967296 and does
  // not wrap to 0.
  table->Go(static_cast<int64_t>(table->RecCount()) + 1);
  // Writing uses the same layout: a put and a post on the first record, then an append.
  table->Go(1);
  // Eight digits can pass as text, as a number and as a yyyymmdd date, so one value suits fields
  // of several types.
  for (int n = 1; n <= table->FieldCount(); ++n) table->PutTextN(n, "19950131");
  table->Post();
  table->BlankRecord();
  table->Append();
  table->Close();
}

void RunMemoInput(const uint8_t* data, std::size_t size) {
  if (size < 5) return;
  const ScratchDrive& drive = Drive();
  // Bit 0 picks the kind and the other seven bits the width set below: 0x51 gives 0x8B and a width
  // of 40.
  const uint8_t kind = (data[0] & 1) ? 0x8B : 0x83;
  const uint32_t block = uint32_t{data[1]} | uint32_t{data[2]} << 8 | uint32_t{data[3]} << 16 |
                         uint32_t{data[4]} << 24;
  drive.Put("FUZZ.DBT", data + 5, size - 5);
  auto memo = Create<QuietMemo>(drive.Prefix() + "FUZZ", kind);
  memo->Open();
  memo->SetWidth(static_cast<uint16_t>(data[0] >> 1));
  memo->ReadMemo(block);
  for (int i = 0; i < memo->LineCount(); ++i) (void)memo->GetLine(i);
  (void)memo->CountBlocks(block);
  // Rewriting walks the free chain or the next-free number, whatever the file says they are.
  memo->PutLine(-1, "appended line");
  (void)memo->WriteMemo(block);
  memo->ReadMemo(1);
  memo->Close();
}

std::vector<uint8_t> IndexTableBytes() {
  constexpr uint32_t kRecords = 100;
  constexpr uint16_t kHeaderLength = 32 + 32 + 1;
  constexpr uint16_t kRecordLength = 1 + 8;
  std::vector<uint8_t> bytes(kHeaderLength, 0);
  bytes[0] = 0x03;
  bytes[1] = 95;
  bytes[2] = 1;
  bytes[3] = 31;
  dbf::Put32(bytes.data() + 4, kRecords);
  dbf::Put16(bytes.data() + 8, kHeaderLength);
  dbf::Put16(bytes.data() + 10, kRecordLength);
  std::memcpy(bytes.data() + 32, "NAME", 4);
  bytes[32 + 11] = 'C';
  bytes[32 + 16] = 8;
  bytes[64] = dbf::kDescriptorEnd;
  for (uint32_t n = 1; n <= kRecords; ++n) {
    char record[kRecordLength + 1];
    // 41 is prime, so the numbers run through all of 0 to 40 before repeating: records 1 and 42
    // are both K37, and each name occurs two or three times. The leading blank marks the record as
    // not deleted.
    std::snprintf(record, sizeof record, " K%-7u", (n * 37) % 41);
    bytes.insert(bytes.end(), record, record + kRecordLength);
  }
  bytes.push_back(dbf::kEndOfFile);
  return bytes;
}

void RunIndexInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return;
  const ScratchDrive& drive = Drive();
  static const std::vector<uint8_t> table = IndexTableBytes();
  // Written for every input because the changes below alter the file, and RunTableInput uses the
  // same name.
  drive.Put("FUZZ.DBF", table.data(), table.size());
  const char* file = (data[0] & 1) ? "FUZZ.NTX" : "FUZZ.NDX";
  drive.Put(file, data + 1, size - 1);
  auto owner = Create<QuietIndexed>(drive.Prefix() + "FUZZ");
  owner->Open();
  std::unique_ptr<TreeIndex> opened = OpenIndexFile(*owner, drive.Prefix() + file);
  if (!opened) return;
  // Taken before the move: afterwards opened is null, while Check below still needs the object.
  TreeIndex& index = *opened;
  owner->SetMasterIndex(owner->AttachIndex(std::move(opened)));
  // Walks are cut off well past the size of any sound tree of this table: an endless walk is a
  // finding (libFuzzer's timeout), not something to wait for here.
  constexpr int kMostSteps = 5000;
  int steps = 0;
  for (owner->Go(goTop); !owner->Eof() && steps < kMostSteps; owner->Skip(1)) ++steps;
  // steps carries on from the first walk, so the limit covers both: after 100 steps forward, 9900
  // are left.
  for (owner->Go(goBottom); !owner->Bof() && steps < 2 * kMostSteps; owner->Skip(-1)) ++steps;
  for (const char* key : {"K1", "K20", "K40", "K", "Z"}) {
    owner->Seek(key);
    owner->SoftSeek(key);
  }
  // Changes: an append (which may split pages) and a rewrite that moves a key.
  owner->BlankRecord();
  owner->PutText("NAME", "K25");
  owner->Append();
  owner->Go(7);
  // Record 7 is K13 (7 * 37 = 259, 259 % 41 = 13); A0 sorts before every K name, so its key has to
  // move to the front.
  owner->PutText("NAME", "A0");
  owner->Post();
  (void)index.Check();
  owner->Close();
}

void RunHelpSourceInput(const uint8_t* data, std::size_t size) {
  const std::vector<HelpLine> lines =
      SplitHelpSource(std::string_view(reinterpret_cast<const char*>(data), size));
  const HelpSourceSurvey survey = SurveyHelpSource(lines);
  const std::vector<uint8_t> file = BuildHelpFile(lines);
  const std::optional<HelpIndex> index = DecodeHelpHeader(file.data(), file.size());
  // Even a source the survey rejects must yield a file whose header decodes.
  if (!index) std::abort();
  if (!survey.Compilable()) return;
  const ScratchDrive& drive = Drive();
  drive.Put("FUZZSRC.HLP", file.data(), file.size());
  for (int k = 0; k < survey.Topics; ++k) {
    const HelpIndexEntry& entry = (*index)[static_cast<std::size_t>(k)];
    HelpTopicFile topic;
    if (topic.Open(drive.Prefix() + "FUZZSRC", static_cast<uint16_t>(entry.Topic)) != hoFound)
      std::abort();
  }
}

void RunHelpFileInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const ScratchDrive& drive = Drive();
  drive.Put("FUZZ.HLP", data + 2, size - 2);
  for (const uint16_t asked : {static_cast<uint16_t>(data[0] | data[1] << 8), uint16_t{0}}) {
    HelpTopicFile topic;
    if (topic.Open(drive.Prefix() + "FUZZ", asked) != hoFound) continue;
    // Goes two numbers past BodyLines: a body of 10 lines is asked for 0 to 12.
    for (uint32_t n = 0; n <= topic.BodyLines + 2u; ++n) (void)topic.Line(n);
  }
}

}  // namespace vx::fuzz

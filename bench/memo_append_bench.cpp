// What a table's layout check and the memo allocator's checks cost beside the work they guard:
// appends of records with a memo in both memo layouts, a memo rewritten through the free chain
// (second layout: its blocks are given back and taken again), and a table opened, appended to and
// closed once per iteration (the layout is checked at every opening, as a vxdbf process does).
// The same source builds against an older engine, so both figures come from one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>

#include "bench/scratch_drive.h"
#include "db/data_file.h"
#include "db/dbf_format.h"
#include "db/dbf_table.h"
#include "db/memo_file.h"

namespace {

std::filesystem::path Folder() { return bench::Scratch().folder; }

const std::string& DosFolder() {
  static const std::string prefix = std::string(1, bench::Scratch().drive) + ":\\";
  return prefix;
}

// An empty table of version with NAME C20 and NOTES M10, and its memo file of one header block.
void WriteNotes(uint8_t version) {
  std::string header(32, '\0');
  header[0] = static_cast<char>(version);
  vx::dbf::Put16(reinterpret_cast<uint8_t*>(&header[8]), 32 * 2 + 33);
  vx::dbf::Put16(reinterpret_cast<uint8_t*>(&header[10]), 31);
  for (const auto& [name, type, length] :
       {std::tuple{"NAME", 'C', 20}, std::tuple{"NOTES", 'M', 10}}) {
    std::string d(32, '\0');
    d.replace(0, std::char_traits<char>::length(name), name);
    d[11] = type;
    d[16] = static_cast<char>(length);
    header += d;
  }
  std::ofstream(Folder() / "NOTES.DBF", std::ios::binary | std::ios::trunc)
      << header << '\x0D' << '\x1A';
  std::string block0(512, '\0');
  vx::dbf::Put32(reinterpret_cast<uint8_t*>(block0.data()), 1);
  std::ofstream(Folder() / "NOTES.DBT", std::ios::binary | std::ios::trunc) << block0;
}

constexpr const char* kMemoLine = "A memo of one short paragraph, as a note field holds it.";

void AppendWithMemo(benchmark::State& state, uint8_t version) {
  WriteNotes(version);
  auto table = vx::Create<vx::DbfTable>(DosFolder() + "NOTES");
  auto memo = vx::Create<vx::MemoFile>(DosFolder() + "NOTES", version);
  table->Open();
  memo->Open();
  for (auto _ : state) {
    memo->ClearLines();
    memo->PutLine(-1, kMemoLine);
    const uint32_t block = memo->WriteMemo(0);
    table->BlankRecord();
    table->PutText("NAME", "Person");
    table->PutRaw("NOTES", std::to_string(block));
    table->Append();
  }
  memo->Close();
  table->Close();
  state.SetItemsProcessed(state.iterations());
}

void BM_AppendWithMemoFirstLayout(benchmark::State& state) {
  AppendWithMemo(state, vx::dbf::kMemoFirstLayout);
}
void BM_AppendWithMemoSecondLayout(benchmark::State& state) {
  AppendWithMemo(state, vx::dbf::kMemoSecondLayout);
}

// One memo written again and again, each time a line longer or shorter: every write gives its
// blocks back to the chain and walks it for room.
void BM_RewriteMemoSecondLayout(benchmark::State& state) {
  WriteNotes(vx::dbf::kMemoSecondLayout);
  auto memo = vx::Create<vx::MemoFile>(DosFolder() + "NOTES", vx::dbf::kMemoSecondLayout);
  memo->Open();
  uint32_t block = 0;
  int64_t n = 0;
  for (auto _ : state) {
    memo->ClearLines();
    for (int i = 0; i <= n % 12; ++i) memo->PutLine(-1, kMemoLine);
    block = memo->WriteMemo(block);
    ++n;
  }
  memo->Close();
  state.SetItemsProcessed(state.iterations());
}

void BM_OpenAppendClose(benchmark::State& state) {
  WriteNotes(vx::dbf::kPlain);
  for (auto _ : state) {
    auto table = vx::Create<vx::DbfTable>(DosFolder() + "NOTES");
    table->Open();
    table->BlankRecord();
    table->PutText("NAME", "Person");
    table->Append();
    table->Close();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_AppendWithMemoFirstLayout);
BENCHMARK(BM_AppendWithMemoSecondLayout);
BENCHMARK(BM_RewriteMemoSecondLayout)->Iterations(20000);  // the chain changes as the memo does
BENCHMARK(BM_OpenAppendClose);

}  // namespace

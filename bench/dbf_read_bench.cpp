// Sequential reading of a table through the engine: what a dump or a report costs per record,
// with one system call pair per record (plain Go) and with the read-ahead buffer, with and
// without turning every field into display text. And the memos of a table read one after the
// other, as lines straight from the file and as text through the memo file's read-ahead window.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_table.h"
#include "db/dbf_table.h"
#include "db/memo_file.h"

namespace {

constexpr int kRecords = 100000;

// The benchmark table with kRecords records.
std::string TableBytes() {
  std::string bytes = bench::TableHeader(kRecords);
  char record[64];
  for (int i = 0; i < kRecords; ++i) {
    std::snprintf(record, sizeof record, " %-20s%10.2f%04d%02d%02d%c",
                  ("Person " + std::to_string(i)).c_str(), i / 7.0, 1900 + i % 120, 1 + i % 12,
                  1 + i % 28, i % 2 ? 'T' : 'F');
    bytes.append(record, 40);
  }
  return bytes + '\x1A';
}

// A first-layout memo file with kRecords memos of one or two lines, a block each.
std::string MemoBytes() {
  std::string bytes(vx::MemoFile::kBlockSize, '\0');
  vx::dbf::Put32(reinterpret_cast<uint8_t*>(bytes.data()), kRecords + 1);
  for (int i = 0; i < kRecords; ++i) {
    std::string memo = "Note " + std::to_string(i) + " for Person " + std::to_string(i) +
                       ": alpha beta gamma delta";
    if (i % 3 == 0) memo += "\r\nSecond line of the note.";
    memo += "\x1A\x1A";
    memo.resize(vx::MemoFile::kBlockSize, '\0');
    bytes += memo;
  }
  return bytes;
}

struct Fixture {
  std::filesystem::path folder;
  std::string name;
  Fixture() {
    folder = std::filesystem::temp_directory_path() / ("vxbench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "BENCH.DBF", std::ios::binary) << TableBytes();
    std::ofstream(folder / "BENCH.DBT", std::ios::binary) << MemoBytes();
    name = std::string(1, dos::MountFree(folder)) + ":\\BENCH";
  }
  ~Fixture() { std::filesystem::remove_all(folder); }
};

const Fixture& Table() {
  static const Fixture fixture;
  return fixture;
}

void ReadAll(benchmark::State& state, bool readAhead, bool displayText) {
  auto table = vx::Create<vx::DbfTable>(Table().name);
  table->Open();
  table->SetReadAhead(readAhead);
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (table->Go(vx::goTop); !table->Eof(); table->Go(vx::goNext)) {
      if (!displayText) continue;
      for (int n = 1; n <= table->FieldCount(); ++n) bytes += table->GetTextN(n).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_GoEveryRecord(benchmark::State& state) { ReadAll(state, false, false); }
void BM_GoEveryRecordReadAhead(benchmark::State& state) { ReadAll(state, true, false); }
void BM_DisplayTextOfEveryField(benchmark::State& state) { ReadAll(state, false, true); }
void BM_DisplayTextOfEveryFieldReadAhead(benchmark::State& state) { ReadAll(state, true, true); }

void ReadMemos(benchmark::State& state, bool asText) {
  auto memo = vx::Create<vx::MemoFile>(Table().name, vx::dbf::kMemoFirstLayout);
  memo->Open();
  memo->SetReadAhead(asText);
  std::string text;
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (uint32_t block = 1; block <= kRecords; ++block) {
      if (asText) {
        memo->ReadMemoText(block, text);
        bytes += text.size();
      } else {
        memo->ReadMemo(block);
        for (int i = 0; i < memo->LineCount(); ++i) bytes += memo->GetLine(i).size();
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_MemoLinesFromTheFile(benchmark::State& state) { ReadMemos(state, false); }
void BM_MemoTextReadAhead(benchmark::State& state) { ReadMemos(state, true); }

BENCHMARK(BM_GoEveryRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoLinesFromTheFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoTextReadAhead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoEveryRecordReadAhead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayTextOfEveryField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayTextOfEveryFieldReadAhead)->Unit(benchmark::kMillisecond);

}  // namespace

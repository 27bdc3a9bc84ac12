// What keeping indexes true costs inside one process: appends to a shared table with no, one and
// two index files attached (each append enters its key in every one, under the index's lock), and
// a seek that holds the record found to the key sought against the engine's Seek alone. The
// tables go to a scratch folder mounted as a DOS drive.
//   build/bench/index_upkeep_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/scratch_drive.h"
#include "db/indexed_table.h"
#include "db/new_table.h"
#include "db/tree_index.h"
#include "tools/vxdbf/index_entries.h"

namespace {

constexpr int kSeekRecords = 50000;
const char* const kExtension[] = {".NDX", ".NTX"};

std::string NameOf(uint32_t n) {
  std::string name = "N" + std::to_string((n * 2654435761u) % 1000003u);
  name.resize(12, ' ');
  return name;
}

// A new empty table NAME C12, AMOUNT N10.2 under base; its DOS name.
std::string NewTable(const std::string& base) {
  const std::string name = std::string(1, bench::Scratch().drive) + ":\\" + base;
  if (vx::CreateTableFiles(name, 0x03, {{"NAME", 'C', 12}, {"AMOUNT", 'N', 10, 2}},
                           {2024, 1, 1, 1}) != 0)
    std::abort();
  return name;
}

void PutRecord(vx::IndexedTable& table, uint32_t n) {
  table.BlankRecord();
  table.PutText("NAME", NameOf(n));
  table.PutText("AMOUNT", std::to_string(n % 100000) + ".25");
  table.Append();
}

std::unique_ptr<vx::IndexedTable> OpenWithIndexes(const std::string& name, int kind, int indexes) {
  auto table = vx::Create<vx::IndexedTable>(name);
  table->Open();
  const char* expressions[] = {"NAME", "AMOUNT"};
  for (int i = 0; i < indexes; ++i) {
    auto index = vx::CreateIndexFile(*table, name + std::to_string(i) + kExtension[kind],
                                     expressions[i], false);
    if (!index) std::abort();
    table->AttachIndex(std::move(index));
  }
  return table;
}

// Args: format (0 NDX, 1 NTX), indexes attached (0, 1, 2).
void BM_Append(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int indexes = static_cast<int>(state.range(1));
  const std::string name = NewTable("A" + std::to_string(kind) + std::to_string(indexes));
  auto table = OpenWithIndexes(name, kind, indexes);
  uint32_t n = 0;
  for (auto _ : state) PutRecord(*table, ++n);
  state.SetItemsProcessed(state.iterations());
}

struct SeekTable {
  std::unique_ptr<vx::IndexedTable> table;
  vx::TreeIndex* index = nullptr;
  std::vector<std::string> keys;
};

SeekTable& ReadySeekTable(int kind) {
  static SeekTable tables[2];
  SeekTable& t = tables[kind];
  if (t.table) return t;
  const std::string name = NewTable("S" + std::to_string(kind));
  {
    auto filling = vx::Create<vx::IndexedTable>(name);
    filling->Open();
    for (uint32_t n = 1; n <= kSeekRecords; ++n) PutRecord(*filling, n);
  }
  t.table = vx::Create<vx::IndexedTable>(name);
  t.table->Open();
  auto index = vx::CreateIndexFile(*t.table, name + kExtension[kind], "NAME", false);
  if (!index) std::abort();
  t.index = index.get();
  t.table->SetMasterIndex(t.table->AttachIndex(std::move(index)));
  for (uint32_t n = 1; n <= kSeekRecords; ++n) t.keys.push_back(NameOf(n));
  std::shuffle(t.keys.begin(), t.keys.end(), std::mt19937(7));
  return t;
}

// The engine's Seek: the entry's record, read.
void BM_SeekEngine(benchmark::State& state) {
  SeekTable& t = ReadySeekTable(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    if (!t.table->Seek(t.keys[i++ % t.keys.size()]))
      state.SkipWithError("a key of the table was not found");
  }
  state.SetItemsProcessed(state.iterations());
}

// vxdbf's seek: the same, and the record's key held to the key sought.
void BM_SeekChecked(benchmark::State& state) {
  SeekTable& t = ReadySeekTable(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  std::string fault;
  for (auto _ : state) {
    if (vxdbf::SeekRecord(*t.table, *t.index, t.keys[i++ % t.keys.size()], false, fault) !=
        vxdbf::SeekResult::kFound) {
      state.SkipWithError("a key of the table was not found");
    }
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Append)->ArgsProduct({{0, 1}, {0, 1, 2}})->ArgNames({"ntx", "indexes"});
BENCHMARK(BM_SeekEngine)->Arg(0)->Arg(1)->ArgName("ntx");
BENCHMARK(BM_SeekChecked)->Arg(0)->Arg(1)->ArgName("ntx");

}  // namespace

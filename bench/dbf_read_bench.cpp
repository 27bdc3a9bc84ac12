// Sequential reading of a table through the engine: what a dump or a report costs per record,
// with one system call pair per record (plain Go) and with the read-ahead buffer, with and
// without turning every field into display text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_table.h"
#include "db/dbf_table.h"

namespace {

constexpr int kRecords = 100000;

// The benchmark table with kRecords records.
std::string TableBytes() {
  std::string bytes = bench::TableHeader(kRecords);
  char record[64];
  for (int i = 0; i < kRecords; ++i) {
    std::snprintf(record, sizeof record, " %-20s%10.2f%04d%02d%02d%c", ("Person " + std::to_string(i)).c_str(),
                  i / 7.0, 1900 + i % 120, 1 + i % 12, 1 + i % 28, i % 2 ? 'T' : 'F');
    bytes.append(record, 40);
  }
  return bytes + '\x1A';
}

struct Fixture {
  std::filesystem::path folder;
  std::string name;
  Fixture() {
    folder = std::filesystem::temp_directory_path() / ("vxbench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "BENCH.DBF", std::ios::binary) << TableBytes();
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

BENCHMARK(BM_GoEveryRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoEveryRecordReadAhead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayTextOfEveryField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayTextOfEveryFieldReadAhead)->Unit(benchmark::kMillisecond);

}  // namespace

// The index files (.NDX, .NTX) against the in-memory index, on tables of 100,000 and 1,000,000
// records keyed by a 20-character name of which many repeat, as real names do: building the
// index, Seek of a name, ordered Skip(1), and 10,000 appends that keep the index current. The
// tables are written once per size into a scratch folder outside the source tree (TMPDIR).
//
//   build/bench/index_file_bench --benchmark_counters_tabular=true
//
// A file index is built whole in a build file beside the index and then copied into the index's
// own file under its lock, so that a kill, a full disk or a size limit never costs the old index.
// Against a build written straight into the index file (a binary from before that change), in
// one run on one machine:
//
// Shared lookups one by one (BM_Find, BM_Seek, kinds 0 and 1), in batches (BM_FindInBatches,
// BM_SeekInBatches) and each followed by a wait (BM_FindBetweenWaits) against exclusive ones
// (kinds 2 and 3). A run of lookups keeps the index lock and its look at the header from one
// lookup to the next, batch or not; before that a lookup outside a batch took both for itself.
// Medians of 3, ns a lookup at 1M records, old binary then new in one run on one (busy) machine:
//
//   for b in OLD/bench/index_file_bench build/bench/index_file_bench; do
//     $b --benchmark_filter='BM_(Find|Seek)(InBatches|BetweenWaits)?/kind:[0-3]/records:1000000'
//        --benchmark_repetitions=3 --benchmark_report_aggregates_only=true; done
//
//                  shared NDX  shared NTX  exclusive NDX  exclusive NTX  shared / exclusive
//   Find, before         3903        3282           1891           1612  2.06  2.04
//   Find, after          1608        1421           1353           1299  1.19  1.09
//   Seek, before         4233        4094           2365           2133  1.79  1.92
//   Seek, after          1855        1903           2133           1831  0.87  1.04
//   Find between waits   3148        3161     (a lone lookup: one lock, one header read)
//
//   for b in OLD/bench/index_file_bench build/bench/index_file_bench; do
//     $b --benchmark_filter='BM_Build/kind:[01]|BM_OrderedSkip|BM_Find'; done
//
// Counters: bytes_per_key is the heap the index holds per entry after it was built (the page
// cache of a file index included); a file index's file size is file_bytes_per_key; build_mib is
// how far the resident memory rose above where it stood while the index was built (a build
// gathers its keys in runs of TreeIndex::BuildMemory(), spilling beyond that to a sort file).
// BM_BuildNumeric keys by the number field, an NTX key being its text and an NDX key its double.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/scratch_drive.h"
#include "db/dbf_format.h"
#include "db/indexed_table.h"
#include "db/memory_index.h"
#include "db/tree_index.h"
#include "platform/dos/dos.h"
#include "platform/rt/host_services.h"

namespace {

constexpr int kNameLength = 20;
constexpr int kDistinctNames = 20000;
constexpr int kAppends = 10000;

// The file kinds come twice: shared, as several programs use a table (every step takes the index
// lock and looks at the header), and exclusive (SetExclusive), where the page cache is trusted.
// The last kind has the whole file in its page cache instead of the default 4 MB.
enum Kind { kNdx, kNtx, kNdxExclusive, kNtxExclusive, kMemory, kNdxExclusiveCached };
const char* const kExtension[] = {".NDX", ".NTX", ".NDX", ".NTX", "", ".NDX"};
bool Exclusive(Kind kind) {
  return kind == kNdxExclusive || kind == kNtxExclusive || kind == kNdxExclusiveCached;
}

const std::filesystem::path& ScratchFolder() { return bench::Scratch().folder; }
char Drive() { return bench::Scratch().drive; }

// Names as a town's register has them: a surname and a first name from short lists, so that
// every name comes back about records / kDistinctNames times.
std::vector<std::string> NamePool() {
  std::vector<std::string> pool;
  const char* surnames[] = {"Meyer", "Schmidt", "Adams",  "Koch",   "Zorn",
                            "Baker", "Nguyen",  "Garcia", "Okafor", "Larsen"};
  std::mt19937 random(20);
  std::uniform_int_distribution<int> letter('a', 'z');
  for (int i = 0; i < kDistinctNames; ++i) {
    std::string name = surnames[i % 10];
    name += ", ";
    name += static_cast<char>('A' + (i / 10) % 26);
    for (int k = 0; k < 5; ++k) name += static_cast<char>(letter(random));
    name.resize(kNameLength, ' ');
    pool.push_back(name);
  }
  return pool;
}

const std::vector<std::string>& Names() {
  static const std::vector<std::string> pool = NamePool();
  return pool;
}

std::string NameOfRecord(uint32_t n) { return Names()[(n * 2654435761u) % kDistinctNames]; }

// Amounts of both signs up to the field's width, two decimals.
std::string AmountOfRecord(uint32_t n) {
  char text[16];
  const int64_t cents = static_cast<int64_t>((n * 2246822519u) % 199999999u) - 99999999;
  std::snprintf(text, sizeof text, "%10.2f", static_cast<double>(cents) / 100);
  return text;
}

void WriteTable(const std::filesystem::path& file, uint32_t records) {
  constexpr uint16_t kHeaderLength = 32 + 2 * 32 + 1;
  constexpr uint16_t kRecordLength = 1 + kNameLength + 10;
  std::vector<uint8_t> header(kHeaderLength, 0);
  header[0] = vx::dbf::kPlain;
  header[1] = 95, header[2] = 1, header[3] = 31;
  vx::dbf::Put32(&header[4], records);
  vx::dbf::Put16(&header[8], kHeaderLength);
  vx::dbf::Put16(&header[10], kRecordLength);
  const struct {
    const char* name;
    char type;
    uint8_t length, decimals;
  } fields[] = {{"NAME", 'C', kNameLength, 0}, {"AMOUNT", 'N', 10, 2}};
  for (int f = 0; f < 2; ++f) {
    uint8_t* d = &header[32 + 32 * f];
    for (std::size_t i = 0; fields[f].name[i] != 0; ++i)
      d[i] = static_cast<uint8_t>(fields[f].name[i]);
    d[11] = static_cast<uint8_t>(fields[f].type);
    d[16] = fields[f].length;
    d[17] = fields[f].decimals;
  }
  header[kHeaderLength - 1] = vx::dbf::kDescriptorEnd;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header.data()), kHeaderLength);
  std::string run;
  for (uint32_t n = 1; n <= records; ++n) {
    run += ' ';
    run += NameOfRecord(n);
    run += AmountOfRecord(n);
    if (run.size() > (1u << 20)) {
      out.write(run.data(), static_cast<std::streamsize>(run.size()));
      run.clear();
    }
  }
  run += static_cast<char>(vx::dbf::kEndOfFile);
  out.write(run.data(), static_cast<std::streamsize>(run.size()));
}

// "D:\T100000": the table of that many records, written on first use.
std::string TableName(uint32_t records) {
  static std::map<uint32_t, std::string> written;
  auto& name = written[records];
  if (name.empty()) {
    const std::string base = "T" + std::to_string(records);
    const char drive = Drive();
    WriteTable(ScratchFolder() / (base + ".DBF"), records);
    name = std::string(1, drive) + ":\\" + base;
  }
  return name;
}

std::unique_ptr<vx::IndexedTable> OpenTable(const std::string& name) {
  auto table = vx::Create<vx::IndexedTable>(name);
  table->Open();
  return table;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// A line "Name:   N kB" of /proc/self/status, in bytes.
std::size_t StatusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(name + ":")) return std::stoull(line.substr(name.size() + 1)) * 1024;
  }
  return 0;
}

// The resident memory's high mark set back to what is resident now, the heap's free memory
// given back first so that what an earlier build left is not counted as resident.
void ResetPeakMemory() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Builds the index of kind over the table and makes it controlling.
vx::IndexFile* AttachIndex(vx::IndexedTable& table, const std::string& tableName, Kind kind) {
  if (kind == kMemory) return vx::AttachMemoryIndex(table, "NAME", true);
  auto index = vx::CreateIndexFile(table, tableName + kExtension[kind], "NAME", false);
  if (!index) std::abort();
  vx::IndexFile* kept = index.get();
  table.SetMasterIndex(table.AttachIndex(std::move(index)));
  return kept;
}

void BuildOn(benchmark::State& state, const char* expression) {
  const auto kind = static_cast<Kind>(state.range(0));
  const auto records = static_cast<uint32_t>(state.range(1));
  const std::string name = TableName(records);
  auto table = OpenTable(name);
  std::size_t heap = 0;
  std::size_t risen = 0;
  for (auto _ : state) {
    ResetPeakMemory();
    const std::size_t resident = StatusBytes("VmRSS");
    const std::size_t before = HeapInUse();
    if (kind == kMemory) {
      auto index = vx::MemoryIndex::Build(*table, expression);
      heap = HeapInUse() - before;
      benchmark::DoNotOptimize(index->Count());
    } else {
      auto index = vx::CreateIndexFile(*table, name + kExtension[kind], expression, false);
      if (!index) state.SkipWithError("the index was not written");
      heap = HeapInUse() - before;
    }
    risen = std::max(risen, StatusBytes("VmHWM") - std::min(resident, StatusBytes("VmHWM")));
  }
  state.counters["build_mib"] = static_cast<double>(risen) / (1 << 20);
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["bytes_per_key"] = static_cast<double>(heap) / records;
  if (kind != kMemory) {
    const auto file = ScratchFolder() / ("T" + std::to_string(records) + kExtension[kind]);
    state.counters["file_bytes_per_key"] =
        static_cast<double>(std::filesystem::file_size(file)) / records;
  }
}

void BM_Build(benchmark::State& state) { BuildOn(state, "NAME"); }
// Keyed by the number field: an NTX key is the number's text, an NDX key its double.
void BM_BuildNumeric(benchmark::State& state) { BuildOn(state, "AMOUNT"); }

// The table with its index, opened once per size and kind for the reading benchmarks.
vx::IndexedTable& ReadyTable(Kind kind, uint32_t records) {
  static std::map<std::pair<int, uint32_t>, std::unique_ptr<vx::IndexedTable>> ready;
  auto& table = ready[{kind, records}];
  if (!table) {
    std::string name = TableName(records);
    if (Exclusive(kind)) {
      // A file open for exclusive use is open nowhere else: each such kind has its own copy.
      const std::string copy = "X" + std::to_string(kind) + "_" + std::to_string(records / 1000);
      std::filesystem::copy_file(ScratchFolder() / ("T" + std::to_string(records) + ".DBF"),
                                 ScratchFolder() / (copy + ".DBF"),
                                 std::filesystem::copy_options::overwrite_existing);
      name = std::string(1, Drive()) + ":\\" + copy;
    }
    vx::SetExclusive(Exclusive(kind));
    table = OpenTable(name);
    if (kind == kMemory) {
      AttachIndex(*table, name, kind);
    } else {
      // The file is opened as a program opens it: written before, by this or another program.
      if (!vx::CreateIndexFile(*table, name + kExtension[kind], "NAME", false)) std::abort();
      std::unique_ptr<vx::TreeIndex> index = vx::OpenIndexFile(*table, name + kExtension[kind]);
      if (kind == kNdxExclusiveCached) index->SetCacheBytes(SIZE_MAX);
      table->SetMasterIndex(table->AttachIndex(std::move(index)));
    }
    vx::SetExclusive(false);
  }
  return *table;
}

// Every name once, in random order: lookups all over the index, as a user's are.
std::vector<std::string> SoughtNames() {
  std::vector<std::string> keys = Names();
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  return keys;
}

void BM_Seek(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  vx::IndexedTable& table = ReadyTable(kind, static_cast<uint32_t>(state.range(1)));
  const std::vector<std::string> keys = SoughtNames();
  std::size_t i = 0;
  for (auto _ : state) {
    if (!table.Seek(keys[i++ % keys.size()]))
      state.SkipWithError("a name of the table was not found");
    benchmark::DoNotOptimize(table.RecNo());
  }
  state.SetItemsProcessed(state.iterations());
}

// The lookups measured are those of a program on a host, which reports its waits (a program of
// the engine alone keeps the index lock only inside a Batch).
const bool kOnAHost = [] {
  static rt::HostServices host;
  rt::SetHostServices(&host);
  return true;
}();

// Finds the sought names one after another, without reading their records; after each,
// between() runs.
template <typename Between>
void FindNames(benchmark::State& state, Between between) {
  const auto kind = static_cast<Kind>(state.range(0));
  vx::IndexFile& index = *ReadyTable(kind, static_cast<uint32_t>(state.range(1))).MasterIndex();
  const std::vector<std::string> keys = SoughtNames();
  std::size_t i = 0;
  for (auto _ : state) {
    if (index.Find(keys[i++ % keys.size()]) == 0)
      state.SkipWithError("a name of the table was not found");
    between();
  }
  state.SetItemsProcessed(state.iterations());
}

// The index alone: Find of a name.
void BM_Find(benchmark::State& state) {
  FindNames(state, [] {});
}

// Find with a wait after each (the host's idle turn, which gives back the index lock a run of
// lookups keeps): what a lone lookup costs, one take of the lock and one look at the header.
void BM_FindBetweenWaits(benchmark::State& state) {
  FindNames(state, [] { rt::BeforeWait(); });
}

// Seek and Find on a shared index in batches (TreeIndex::Batch): one take of the index lock and
// one look at the header for a run of lookups instead of one for each, as `vxdbf seek` has it.
void BM_SeekInBatches(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  vx::IndexedTable& table = ReadyTable(kind, static_cast<uint32_t>(state.range(1)));
  const vx::TreeIndex::Batch batch(static_cast<vx::TreeIndex&>(*table.MasterIndex()));
  BM_Seek(state);
}

void BM_FindInBatches(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  vx::IndexedTable& table = ReadyTable(kind, static_cast<uint32_t>(state.range(1)));
  const vx::TreeIndex::Batch batch(static_cast<vx::TreeIndex&>(*table.MasterIndex()));
  BM_Find(state);
}

void BM_OrderedSkip(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  vx::IndexedTable& table = ReadyTable(kind, static_cast<uint32_t>(state.range(1)));
  table.Go(vx::goTop);
  for (auto _ : state) {
    table.Skip(1);
    if (table.Eof()) table.Go(vx::goTop);
    benchmark::DoNotOptimize(table.RecNo());
  }
  state.SetItemsProcessed(state.iterations());
}

// 10,000 appends with the index kept, on a fresh copy of the table and its index each time.
void BM_Appends(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const auto records = static_cast<uint32_t>(state.range(1));
  const std::string base = "T" + std::to_string(records);
  TableName(records);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(ScratchFolder() / (base + ".DBF"), ScratchFolder() / "COPY.DBF",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string copy = std::string(1, Drive()) + ":\\COPY";
    auto table = OpenTable(copy);
    AttachIndex(*table, copy, kind);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, kDistinctNames - 1);
    state.ResumeTiming();
    for (int i = 0; i < kAppends; ++i) {
      table->BlankRecord();
      table->PutRaw("NAME", Names()[static_cast<std::size_t>(pick(random))]);
      table->Append();
    }
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
}

// kind: 0 NDX, 1 NTX, 2 NDX exclusive, 3 NTX exclusive, 4 in memory, 5 NDX exclusive with every
// page cached.
void Sizes(benchmark::internal::Benchmark* b, std::initializer_list<int> kinds,
           std::initializer_list<int> sizes) {
  for (int kind : kinds) {
    for (int records : sizes) b->Args({kind, records});
  }
  b->ArgNames({"kind", "records"});
}
// Builds also at 10,000 records, to show how the cost per record grows.
void Building(benchmark::internal::Benchmark* b) {
  Sizes(b, {kNdx, kNtx, kMemory}, {10000, 100000, 1000000});
}
void BuildingNumbers(benchmark::internal::Benchmark* b) {
  Sizes(b, {kNdx, kNtx}, {100000, 1000000});
}
void Writing(benchmark::internal::Benchmark* b) {
  Sizes(b, {kNdx, kNtx, kMemory}, {100000, 1000000});
}
void Reading(benchmark::internal::Benchmark* b) {
  Sizes(b, {kNdx, kNtx, kNdxExclusive, kNtxExclusive, kMemory, kNdxExclusiveCached},
        {100000, 1000000});
}

void SharedReading(benchmark::internal::Benchmark* b) { Sizes(b, {kNdx, kNtx}, {100000, 1000000}); }

BENCHMARK(BM_Build)->Apply(Building)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildNumeric)->Apply(BuildingNumbers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Find)->Apply(Reading);
BENCHMARK(BM_Seek)->Apply(Reading);
BENCHMARK(BM_OrderedSkip)->Apply(Reading);
BENCHMARK(BM_FindInBatches)->Apply(SharedReading);
BENCHMARK(BM_FindBetweenWaits)->Apply(SharedReading);
BENCHMARK(BM_SeekInBatches)->Apply(SharedReading);
BENCHMARK(BM_Appends)->Apply(Writing)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

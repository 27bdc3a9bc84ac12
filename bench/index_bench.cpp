// Seeks and ordered moves over a 100,000-record table with the in-memory index: the figures a
// browse window paging through a large table, or a program looking up keys one by one, depends on.
// The table is written once into a scratch folder mounted as a DOS drive.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/scratch_drive.h"
#include "db/dbf_format.h"
#include "db/indexed_table.h"
#include "db/memory_index.h"
#include "platform/dos/dos.h"

namespace {

constexpr int kRecords = 100000;
// RandomName fills exactly this many characters, and WriteTable appends the names without padding,
// so the NAME column and the names must both take their width from here.
constexpr int kNameLength = 10;

// WriteTable copies the name with no length limit and puts the type at descriptor byte 11, so a
// name has to fit in the bytes before that.
struct Fields {
  const char* name;
  char type;
  uint8_t length;
  uint8_t decimals;
};
constexpr Fields kFields[] = {
    {"NAME", 'C', kNameLength, 0}, {"CITY", 'C', 10, 0}, {"AMOUNT", 'N', 10, 2}};

std::string RandomName(std::mt19937& random) {
  std::uniform_int_distribution<int> letter('A', 'Z');
  std::string name(kNameLength, ' ');
  for (char& c : name) c = static_cast<char>(letter(random));
  return name;
}

// Builds the whole file image in memory and writes it in one go. The header is 32 bytes, 32 for
// each field and an end byte: 32 * 3 + 33 = 129.
void WriteTable(const std::filesystem::path& file, const std::vector<std::string>& names) {
  const uint16_t headerLength = 32 * std::size(kFields) + 33;
  // Starts at 1 for the flag byte that leads each record, the space in the record text below; with
  // the three fields that makes 1 + 10 + 10 + 10 = 31.
  uint16_t recordLength = 1;
  for (const Fields& f : kFields) recordLength = static_cast<uint16_t>(recordLength + f.length);
  std::vector<uint8_t> bytes(32, 0);
  bytes[0] = vx::dbf::kPlain;
  bytes[1] = 95, bytes[2] = 1, bytes[3] = 31;
  vx::dbf::Put32(&bytes[4], static_cast<uint32_t>(names.size()));
  vx::dbf::Put16(&bytes[8], headerLength);
  vx::dbf::Put16(&bytes[10], recordLength);
  for (const Fields& f : kFields) {
    uint8_t d[32] = {};
    for (std::size_t i = 0; f.name[i] != 0; ++i) d[i] = static_cast<uint8_t>(f.name[i]);
    d[11] = static_cast<uint8_t>(f.type);
    d[16] = f.length;
    d[17] = f.decimals;
    bytes.insert(bytes.end(), d, d + 32);
  }
  bytes.push_back(vx::dbf::kDescriptorEnd);
  for (std::size_t n = 0; n < names.size(); ++n) {
    // The two literals are padded by hand to the widths in kFields, 10 characters each; changing a
    // width there without changing these would shift every later record.
    const std::string record = " " + names[n] + "Bonn      " + "    123.45";
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  bytes.push_back(vx::dbf::kEndOfFile);
  // The stream is a temporary, so it is flushed and closed when this statement ends, before a
  // caller can open the table.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct Setup {
  std::vector<std::string> names;  // in record order
  std::string tableName;
};

// Built once for all benchmarks; the table lives until the program ends.
const Setup& TableSetup() {
  static const Setup* setup = [] {
    auto* s = new Setup;
    const char drive = bench::Scratch().drive;
    // A fixed seed gives the same names on each run, so that timings can be compared.
    std::mt19937 random(1995);
    for (int i = 0; i < kRecords; ++i) s->names.push_back(RandomName(random));
    WriteTable(bench::Scratch().folder / "BIG.DBF", s->names);
    s->tableName = std::string(1, drive) + ":\\BIG";
    return s;
  }();
  return *setup;
}

// Each call gives the caller its own table object over the same file; the first call also has the
// file written, through TableSetup.
std::unique_ptr<vx::IndexedTable> OpenIndexedTable() {
  auto table = vx::Create<vx::IndexedTable>(TableSetup().tableName);
  table->Open();
  return table;
}

// One table shared by BM_Seek and BM_OrderedSkip, so its record position carries over from one to
// the other. It is released from its owner and never destroyed.
vx::IndexedTable& IndexedBigTable() {
  static vx::IndexedTable* table = [] {
    vx::IndexedTable* t = OpenIndexedTable().release();
    if (!vx::AttachMemoryIndex(*t, "NAME", true)) std::abort();
    return t;
  }();
  return *table;
}

void BM_BuildIndex(benchmark::State& state) {
  auto table = OpenIndexedTable();
  for (auto _ : state) {
    auto index = vx::MemoryIndex::Build(*table, "NAME");
    benchmark::DoNotOptimize(index->Count());
  }
  // Counts records rather than builds, so the reported rate is records indexed per second.
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

void BM_Seek(benchmark::State& state) {
  vx::IndexedTable& table = IndexedBigTable();
  const std::vector<std::string>& names = TableSetup().names;
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, names.size() - 1);
  // The picks are drawn before the loop to keep the random generator out of the timing; after 4096
  // seeks the same order repeats.
  std::vector<std::size_t> order(4096);
  for (std::size_t& n : order) n = pick(random);
  std::size_t i = 0;
  for (auto _ : state) {
    const bool found = table.Seek(names[order[i++ % order.size()]]);
    if (!found) state.SkipWithError("a key of the table was not found");
    benchmark::DoNotOptimize(table.RecNo());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Seek);

void BM_OrderedSkip(benchmark::State& state) {
  vx::IndexedTable& table = IndexedBigTable();
  // The shared table may stand anywhere after earlier seeks.
  table.Go(vx::goTop);
  for (auto _ : state) {
    table.Skip(1);
    // Wraps around so the loop can run for any number of iterations; the extra Go comes about once
    // in 100,000 steps.
    if (table.Eof()) table.Go(vx::goTop);
    benchmark::DoNotOptimize(table.RecNo());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OrderedSkip);

// For comparison: the same step in record order, where the read cache serves most records.
void BM_RecordOrderSkipWithReadCache(benchmark::State& state) {
  // A table of its own, with no index attached here, so the moves follow record order and the read
  // cache setting does not reach the shared table.
  auto table = OpenIndexedTable();
  table->SetReadCache(true);
  table->Go(vx::goTop);
  for (auto _ : state) {
    table->Skip(1);
    if (table->Eof()) table->Go(vx::goTop);
    benchmark::DoNotOptimize(table->RecNo());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordOrderSkipWithReadCache);

}  // namespace

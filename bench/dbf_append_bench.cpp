// Appending records one by one inside one process: the engine on a shared table (each append
// locks the end of the file and the header bytes and recounts from the file size) and on an
// exclusive one, beside shapelib's DBFWrite...Attribute calls on the same four fields in the
// same run. Each append puts the four fields and writes the record; shapelib writes a record when
// the next one is started and the header only when the file is closed, so its figure is the
// floor of what buffered writing costs.
#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_table.h"
#include "db/data_file.h"
#include "db/day_number.h"
#include "db/dbf_table.h"
#include "platform/dos/dos.h"

namespace {

// The benchmark table without records, ending in its end-of-file byte.
std::string EmptyTable() { return bench::TableHeader(0) + '\x1A'; }

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::filesystem::path f = base / ("vxappend-" + std::to_string(getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

const std::string& DosFolder() {
  static const std::string prefix = std::string(1, dos::MountFree(Folder())) + ":\\";
  return prefix;
}

void EngineAppend(benchmark::State& state, bool exclusive) {
  vx::SetExclusive(exclusive);
  std::ofstream(Folder() / "APPEND.DBF", std::ios::binary | std::ios::trunc) << EmptyTable();
  auto table = vx::Create<vx::DbfTable>(DosFolder() + "APPEND");
  table->Open();
  const vx::DayNumber born = vx::DateToDay(6, 15, 1995);
  int64_t n = 0;
  for (auto _ : state) {
    table->BlankRecord();
    table->PutText("NAME", "Person");
    table->PutNumber("AMOUNT", static_cast<long double>(n % 1000) / 7);
    table->PutDate("BORN", born);
    table->PutLogical("MEMBER", n % 2 == 0);
    table->Append();
    ++n;
  }
  table->Close();
  state.SetItemsProcessed(state.iterations());
  vx::SetExclusive(false);
}

void BM_EngineAppendShared(benchmark::State& state) { EngineAppend(state, false); }
void BM_EngineAppendExclusive(benchmark::State& state) { EngineAppend(state, true); }

void BM_ShapelibAppend(benchmark::State& state) {
  const std::string path = (Folder() / "shp.dbf").string();
  DBFHandle dbf = DBFCreate(path.c_str());
  DBFAddField(dbf, "NAME", FTString, 20, 0);
  DBFAddField(dbf, "AMOUNT", FTDouble, 10, 2);
  DBFAddNativeFieldType(dbf, "BORN", 'D', 8, 0);
  DBFAddNativeFieldType(dbf, "MEMBER", 'L', 1, 0);
  int n = 0;
  for (auto _ : state) {
    DBFWriteStringAttribute(dbf, n, 0, "Person");
    DBFWriteDoubleAttribute(dbf, n, 1, static_cast<double>(n % 1000) / 7);
    DBFWriteStringAttribute(dbf, n, 2, "19950615");
    DBFWriteLogicalAttribute(dbf, n, 3, n % 2 == 0 ? 'T' : 'F');
    ++n;
  }
  DBFClose(dbf);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_EngineAppendShared);
BENCHMARK(BM_EngineAppendExclusive);
BENCHMARK(BM_ShapelibAppend);

}  // namespace

// What the browse grid costs on a table of 1,000,000 records: opening it (the record count
// included), drawing the first page, End, and PgUp/PgDn near the end; next to it a plain scan that
// reads every record once, which the count should come close to. A page is one keystroke's work
// and should stay under one 60 Hz frame (16 ms). In index order the rows of a page near the end
// are found from the row before (as the grid does) and, for comparison, each from the top.
//
// The table (the demo's sample table stretched to 1,000,000 orders, without notes, 163 MB) is
// written once into the system's temporary folder and reused while its size is right:
//   build/bench/browse_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "bench/headless_screen.h"
#include "controls/browse_control.h"
#include "db/data_file.h"
#include "db/dbf_table.h"
#include "db/memory_index.h"
#include "db/row_locator.h"
#include "db/work_areas.h"
#include "platform/dos/dos.h"
#include "tools/sample_table/sample_table.h"
#include "views/event.h"

namespace {

constexpr uint32_t kRecords = 1'000'000;
constexpr uint64_t kRecordLength = 163;
constexpr uint64_t kTableBytes = 513 + kRecords * kRecordLength + 1;

// The headless screen with graphics on and the mouse module started, and the large table on a
// drive of its own.
class Setting {
 public:
  Setting() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "veltix-browse-bench";
    std::filesystem::create_directories(folder);
    const char drive = dos::MountFree(folder);
    table = std::string(1, drive) + ":\\HAP";
    std::error_code ec;
    if (std::filesystem::file_size(folder / "HAP.DBF", ec) != kTableBytes) {
      vx::SetExclusive(true);
      vx::WriteSampleTable(table, {kRecords, false});
      vx::SetExclusive(false);
    }
  }
  ~Setting() { vx::CloseAllAreas(); }

  bench::HeadlessScreen screen;
  std::string table;
};

Setting& TheSetting() {
  static Setting setting;
  return setting;
}

vx::Event Key(uint16_t code) {
  vx::Event e;
  vx::MakeKeyEvent(e, code);
  return e;
}

void Press(vx::DBEdit& grid, uint16_t code) {
  vx::Event e = Key(code);
  grid.HandleEvent(e);
}

// The demo's grid: 25 rows of 65 characters.
std::unique_ptr<vx::DBEdit> OpenGrid() {
  auto grid = std::make_unique<vx::DBEdit>(40, 100, 25, 65, TheSetting().table, vx::DefaultColors,
                                           vx::vfSunken | vx::vfNoSaveUnder);
  grid->Draw();
  grid->SetFocus(true);
  return grid;
}

void BM_OpenGridWithCount(benchmark::State& state) {
  TheSetting();
  for (auto _ : state) {
    auto grid = std::make_unique<vx::DBEdit>(40, 100, 25, 65, TheSetting().table, vx::DefaultColors,
                                             vx::vfSunken | vx::vfNoSaveUnder);
    if (grid->Count != kRecords) state.SkipWithError("the grid did not count every record");
    benchmark::DoNotOptimize(grid->Count);
  }
}
BENCHMARK(BM_OpenGridWithCount)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every record read once in file order, through the table's read-ahead buffer.
void BM_PlainScan(benchmark::State& state) {
  TheSetting();
  for (auto _ : state) {
    auto table = vx::Create<vx::DbfTable>(TheSetting().table);
    table->Open();
    table->SetReadAhead(true);
    uint32_t read = 0;
    for (uint32_t r = 1; r <= table->RecCount(); ++r) {
      table->Go(r);
      read += table->Eof() ? 0 : 1;
    }
    if (read != kRecords) state.SkipWithError("the scan did not read every record");
  }
}
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstPage(benchmark::State& state) {
  auto grid = OpenGrid();
  for (auto _ : state) grid->Draw();
}
BENCHMARK(BM_FirstPage)->Unit(benchmark::kMicrosecond);

// From the first page to the last record.
void BM_End(benchmark::State& state) {
  auto grid = OpenGrid();
  for (auto _ : state) {
    state.PauseTiming();
    Press(*grid, vx::kbHome);
    state.ResumeTiming();
    Press(*grid, vx::kbEnd);
    if (grid->CurrentItem != kRecords) state.SkipWithError("End did not reach the last record");
  }
}
BENCHMARK(BM_End)->Unit(benchmark::kMicrosecond);

// PgUp and PgDn in turn at the end of the table.
void BM_PageNearEnd(benchmark::State& state) {
  auto grid = OpenGrid();
  Press(*grid, vx::kbEnd);
  bool up = true;
  for (auto _ : state) {
    Press(*grid, up ? vx::kbPgUp : vx::kbPgDn);
    up = !up;
  }
  if (grid->TopItem < kRecords - 50) state.SkipWithError("the pages left the end of the table");
}
BENCHMARK(BM_PageNearEnd)->Unit(benchmark::kMicrosecond);

// The table in the order of an index on the customer number, counted once.
struct IndexedRows {
  IndexedRows() : table(vx::Create<vx::IndexedTable>(TheSetting().table)) {
    table->Open();
    vx::AttachMemoryIndex(*table, "KUNDE", true);
    for (table->Go(vx::goTop); !table->Eof(); table->Skip(1)) ++rows;
    locator.Reset(table.get());
    locator.SetRowCount(rows);
  }
  std::unique_ptr<vx::IndexedTable> table;
  vx::RowLocator locator;
  uint32_t rows = 0;
};

IndexedRows& TheIndexedRows() {
  static IndexedRows rows;
  return rows;
}

// The 25 rows of the last page and of the page before it in turn, as PgUp and PgDn draw them.
void BM_IndexOrderPageNearEnd(benchmark::State& state) {
  IndexedRows& indexed = TheIndexedRows();
  bool up = true;
  for (auto _ : state) {
    const uint32_t top = indexed.rows - (up ? 49 : 24);
    for (uint32_t n = top; n < top + 25; ++n) indexed.locator.GoToRow(n);
    benchmark::DoNotOptimize(indexed.table->RecNo());
    up = !up;
  }
}
BENCHMARK(BM_IndexOrderPageNearEnd)->Unit(benchmark::kMicrosecond);

// One row near the end found from the top, as the grid would without the locator (a page is 25).
void BM_IndexOrderRowFromTheTop(benchmark::State& state) {
  IndexedRows& indexed = TheIndexedRows();
  for (auto _ : state) {
    indexed.table->Go(vx::goTop);
    indexed.table->Skip(static_cast<int32_t>(indexed.rows - 25));
    benchmark::DoNotOptimize(indexed.table->RecNo());
  }
}
BENCHMARK(BM_IndexOrderRowFromTheTop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

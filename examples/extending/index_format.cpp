// A program that adds an index format of its own (flat_index.cpp) with one line, then builds and
// reads such an index through the work areas, as it would a .NDX or a .NTX file.
//
//   index_format TABLE.DBF FIELD   prints the record numbers in the order of FIELD, twice: from
//                                  the index just written, and from the same file opened again.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <veltix/db/error_text.h>
#include <veltix/db/index_formats.h>
#include <veltix/db/work_areas.h>
#include <veltix/platform/dos/dos.h>

const vx::IndexFormat& FlatIndexFormat();  // flat_index.cpp

namespace {

void PrintOrder(const char* how) {
  std::printf("%s:", how);
  for (vx::GoTop(); !vx::AreaEof(); vx::Skip(1)) std::printf(" %u", vx::CurrentTable()->RecNo());
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: index_format TABLE.DBF FIELD\n");
    return 2;
  }
  vx::RegisterIndexFormat(FlatIndexFormat());  // the one line that adds the format

  const std::filesystem::path table = std::filesystem::absolute(argv[1]);
  const char drive = dos::MountFree(table.parent_path());
  if (drive == 0) return 1;
  const std::string dosTable = std::string(1, drive) + ":\\" + table.stem().string();
  const std::string dosIndex = dosTable + std::string(FlatIndexFormat().extension);
  vx::SetErrorHook([](uint16_t code, uint16_t where) {
    std::fprintf(stderr, "index_format: %s\n", vx::DescribeEngineError(code, where).c_str());
    std::exit(1);
  });
  vx::SelectArea(1);
  if (!vx::UseTable(dosTable) || !vx::CreateIndex(dosIndex, argv[2], false)) return 1;
  PrintOrder("built");
  vx::UseTable(dosTable);
  if (!vx::UseIndex(dosIndex)) return 1;
  PrintOrder("read");
  return 0;
}

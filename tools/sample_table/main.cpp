// veltix-sample-table FOLDER [RECORDS]: writes the demo's sample table HAP.DBF and its memo file
// HAP.DBT into FOLDER (made when missing). With RECORDS, a table of that many orders without
// notes, for trying the engine on large tables.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos/dos.h"
#include "tools/sample_table/sample_table.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: veltix-sample-table FOLDER [RECORDS]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "veltix-sample-table: cannot make %s: %s\n", argv[1],
                 ec.message().c_str());
    return 1;
  }
  vx::SampleTableOptions options;
  if (argc == 3) {
    char* end = nullptr;
    const unsigned long records = std::strtoul(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || records == 0 || records > 100'000'000) {
      std::fprintf(stderr, "veltix-sample-table: RECORDS must be a number from 1 to 100000000\n");
      return 2;
    }
    options.records = static_cast<uint32_t>(records);
    options.memos = false;
  }
  const char drive = dos::MountFree(std::filesystem::absolute(folder));
  if (drive == 0) {
    std::fprintf(stderr, "veltix-sample-table: no free DOS drive letter for %s\n", argv[1]);
    return 1;
  }
  const std::string name = std::string(1, drive) + ":\\HAP";
  if (const uint16_t code = vx::WriteSampleTable(name, options)) {
    std::fprintf(stderr, "veltix-sample-table: writing the table failed with error %u\n", code);
    return 1;
  }
  return 0;
}

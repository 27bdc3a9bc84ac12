/*
 * Reports what a table's header, its records and the file system under it say, as aligned text or
 * as one JSON object. InfoCommand opens the table and hands it to JsonInfo when JSON is wanted;
 * otherwise it prints the text itself, line by line. Both ways count the deleted records by
 * walking the table, get the file-system facts through FileSystemOf, turn field names into UTF-8
 * by the location's code page, and return what EndOfReading makes of success.
 */
#include <cstdio>
#include <string>

#include "db/dbf_format.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/file_system_report.h"
#include "tools/vxdbf/json_text.h"
#include "tools/vxdbf/output_file.h"
#include "tools/vxdbf/table_kind.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

// The field's notes beyond its type: whether it may be null, whether users see it.
std::string FieldNotes(uint8_t version, const vx::FieldDescriptor& field) {
  // A field that is both nullable and hidden reads as its type's meaning followed by ", may be
  // null, hidden"; the JSON form keeps the three facts in separate members.
  std::string notes = FieldTypeMeaning(version, field.type);
  if (IsNullableField(version, field)) notes += ", may be null";
  if (IsHiddenField(version, field)) notes += ", hidden";
  return notes;
}

// Visits the records one by one, so the cost grows with the table. It leaves the table at Eof with
// read-ahead still on; the callers here read only the header and field descriptors afterwards.
uint32_t DeletedCount(vx::DbfTable& table) {
  uint32_t count = 0;
  table.SetReadAhead(true);
  for (table.Go(vx::goTop); !table.Eof(); table.Go(vx::goNext)) count += table.Deleted() ? 1 : 0;
  return count;
}

// Where the table lives, and whether machines can share it there; a setting that breaks that is
// also said on standard error, where a script that only reads the output still shows it.
FileSystemReport FileSystemOf(const TableLocation& location) {
  FileSystemReport report = ReportFileSystem(location.hostFile);
  if (!report.warning.empty()) Warn(location.hostFile.string(), report.warning);
  return report;
}

// The warning is JSON null when there is none, so a script can tell that from a text; the other
// members are strings even when empty.
std::string JsonFileSystem(const FileSystemReport& fs) {
  std::string text = "{\"type\": " + JsonString(fs.type);
  text += ", \"mount_point\": " + JsonString(fs.mountPoint);
  text += ", \"source\": " + JsonString(fs.source);
  text += ", \"options\": " + JsonString(fs.options);
  text += ", \"sharing\": " + JsonString(fs.verdict);
  text += ", \"warning\": " + (fs.warning.empty() ? std::string("null") : JsonString(fs.warning));
  return text + "}";
}

void PrintFileSystem(const FileSystemReport& fs) {
  std::printf("file system  %s", fs.type.c_str());
  // The source is shown only beside a mount point; without one the line ends after the type.
  if (!fs.mountPoint.empty()) std::printf(" at %s (%s)", fs.mountPoint.c_str(), fs.source.c_str());
  if (!fs.options.empty()) std::printf("\n  options    %s", fs.options.c_str());
  // The newline in front ends whichever line came before, so leaving out the options leaves no
  // gap.
  std::printf("\n  sharing    %s\n", fs.verdict.c_str());
  if (!fs.warning.empty()) std::printf("  warning    %s\n", fs.warning.c_str());
}

// The same facts as one JSON object, for scripts.
int JsonInfo(const TableLocation& location, ToolTable& table) {
  const uint8_t* header = table.Header();
  char date[16];
  // Header bytes 1 to 3 hold the year less 1900, the month and the day, printed without a check:
  // 124, 3, 9 gives 2024-03-09 and three zeros give 1900-00-00. Even three bytes of 255 give 12
  // characters, which fit in date.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1900 + header[1], header[2], header[3]);
  std::string text = "{\"table\": " + JsonString(location.hostFile.string());
  text += ", \"version\": " + std::to_string(table.Version());
  text += ", \"records\": " + std::to_string(table.RecCount());
  // The header's own count is given even when it equals records, so a script can compare the two;
  // the text form shows it only when they differ.
  text += ", \"header_records\": " + std::to_string(vx::dbf::Get32(header + 4));
  text += ", \"deleted\": " + std::to_string(DeletedCount(table));
  text += ", \"header_length\": " + std::to_string(table.HeaderLength());
  text += ", \"record_length\": " + std::to_string(table.RecordLength());
  text += ", \"code_page\": " + JsonString(location.codePage->Name());
  text += ", \"language_driver\": " + std::to_string(header[29]);
  text += ", \"code_page_rule\": " + JsonString(RuleToken(location.codePageRule));
  text += ", \"last_update\": " + JsonString(date);
  text += ", \"file_system\": " + JsonFileSystem(FileSystemOf(location)) + ", \"fields\": [";
  for (int n = 1; n <= table.FieldCount(); ++n) {
    const vx::FieldDescriptor* field = table.Field(n);
    if (n > 1) text += ", ";
    text += "{\"name\": " + JsonString(location.codePage->ToUtf8(field->name));
    text += ", \"type\": " + JsonString(location.codePage->ToUtf8(std::string(1, field->type)));
    text += ", \"length\": " + std::to_string(field->length);
    text += ", \"decimals\": " + std::to_string(field->decimals);
    text += ", \"meaning\": " + JsonString(FieldTypeMeaning(table.Version(), field->type));
    // The std::string is needed because a literal and the pointer from the conditional cannot be
    // added.
    text += std::string(", \"nullable\": ") +
            (IsNullableField(table.Version(), *field) ? "true" : "false");
    text += std::string(", \"hidden\": ") +
            (IsHiddenField(table.Version(), *field) ? "true" : "false") + "}";
  }
  text += "]}\n";
  // The object is written in one piece once complete; fputs takes it as it is, where printf would
  // read a % in a path or name as a conversion.
  std::fputs(text.c_str(), stdout);
  return EndOfReading(kSuccess);
}

}  // namespace

int InfoCommand(const TableLocation& location, bool json) {
  auto table = vx::Create<ToolTable>(location.dosName, location.hostFile.string());
  table->Open();
  if (json) return JsonInfo(location, *table);
  const uint8_t* header = table->Header();
  const uint32_t headerCount = vx::dbf::Get32(header + 4);
  std::printf("table        %s\n", location.hostFile.c_str());
  std::printf("version      0x%02X (%s)\n", table->Version(), VersionMeaning(table->Version()));
  std::printf("records      %u", table->RecCount());
  if (headerCount != table->RecCount()) std::printf(" (the header says %u)", headerCount);
  std::printf("\ndeleted      %u\n", DeletedCount(*table));
  std::printf("header       %u bytes\n", table->HeaderLength());
  std::printf("record       %u bytes\n", table->RecordLength());
  std::printf("code page    %s (language driver 0x%02X; %s)\n", location.codePage->Name().c_str(),
              header[29], RuleText(location.codePageRule));
  std::printf("last update  %04d-%02d-%02d\n", 1900 + header[1], header[2], header[3]);
  PrintFileSystem(FileSystemOf(location));
  std::printf("fields       %u\n", table->FieldCount());
  std::printf("  %-4s %-11s %-4s %6s %8s  %s\n", "#", "name", "type", "length", "decimals",
              "meaning");
  // Fields are numbered from 1 to FieldCount inclusive, and the number printed is the one Field
  // takes.
  for (int n = 1; n <= table->FieldCount(); ++n) {
    const vx::FieldDescriptor* field = table->Field(n);
    const std::string name = location.codePage->ToUtf8(field->name);
    const std::string type = location.codePage->ToUtf8(std::string(1, field->type));
    std::printf("  %-4d %-11s %-4s %6u %8u  %s\n", n, name.c_str(), type.c_str(), field->length,
                field->decimals, FieldNotes(table->Version(), *field).c_str());
  }
  return EndOfReading(kSuccess);
}

}  // namespace vxdbf

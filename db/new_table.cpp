/*
 * Writes the files of an empty table and changes the date in an existing one. CreateTableFiles
 * checks version, fields and record length before it touches the disk, then has TableHeader lay
 * out the whole .DBF in memory and WriteNewFile store it, followed by the .DBT for a version with
 * memos. Each file goes through a PlainFile, whose failure field carries the first error code back
 * to the caller.
 */
#include "db/new_table.h"

#include <algorithm>

#include "db/data_file.h"
#include "db/dbf_format.h"
#include "db/field_conversions.h"

namespace vx {

namespace {

constexpr std::size_t kMaxFieldName = 10;
constexpr uint32_t kMemoBlockSize = 512;

// A byte file whose failures come back as a code instead of ending the program.
class PlainFile : public DataFile {
 public:
  explicit PlainFile(std::string_view name) : DataFile(name, kSharedReadWrite) {}
  void Error(uint16_t code, uint16_t /*where*/) override {
    // The first code wins, so a later failure, such as one from Close, does not hide the cause.
    if (failure == 0) failure = code;
  }
  uint16_t failure = 0;
};

bool FieldUsable(const NewField& field) {
  static constexpr std::string_view kTypes = "CNFDLM";
  return !field.name.empty() && field.name.size() <= kMaxFieldName && field.length > 0 &&
         kTypes.find(field.type) != std::string_view::npos;
}

void PutDate(uint8_t* header, const dos::Date& date) {
  // The year is one byte counted from 1900: 2024 is stored as 124, and years outside 1900 to 2155
  // are held at 0 or 255.
  header[1] = static_cast<uint8_t>(std::clamp<int>(date.year - 1900, 0, 255));
  header[2] = date.month;
  header[3] = date.day;
}

std::vector<uint8_t> TableHeader(uint8_t version, const std::vector<NewField>& fields,
                                 const dos::Date& date, uint32_t recordLength) {
  const std::size_t headerLength = dbf::kHeaderSize + dbf::kDescriptorSize * fields.size() + 1;
  // The extra byte is the end-of-file mark, which the header length does not count. The zero fill
  // also ends each name: FieldUsable allows 10 characters, so byte 10 of a descriptor stays 0.
  std::vector<uint8_t> bytes(headerLength + 1, 0);
  bytes[0] = version;
  PutDate(bytes.data(), date);
  dbf::Put16(&bytes[8], static_cast<uint16_t>(headerLength));
  dbf::Put16(&bytes[10], static_cast<uint16_t>(recordLength));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    uint8_t* descriptor = &bytes[dbf::kHeaderSize + dbf::kDescriptorSize * i];
    const std::string name = UpperStr(fields[i].name);
    std::copy(name.begin(), name.end(), descriptor);
    descriptor[11] = static_cast<uint8_t>(fields[i].type);
    descriptor[16] = fields[i].length;
    descriptor[17] = fields[i].decimals;
  }
  bytes[headerLength - 1] = dbf::kDescriptorEnd;
  bytes[headerLength] = dbf::kEndOfFile;
  return bytes;
}

// A short write (a full disk, a file-size limit) is a failure too: a file cut short is no table.
uint16_t WriteNewFile(std::string_view name, const std::vector<uint8_t>& bytes) {
  PlainFile file(name);
  file.Rewrite(1);
  if (file.failure == 0) file.WriteAt(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (file.failure == 0 && file.BytesDone() < bytes.size()) file.failure = erDiskFull;
  file.Close();
  return file.failure;
}

}  // namespace

uint16_t CreateTableFiles(std::string_view name, uint8_t version,
                          const std::vector<NewField>& fields, const dos::Date& date) {
  const bool memo = version == dbf::kMemoFirstLayout;
  if ((version != dbf::kPlain && !memo) || fields.empty() ||
      fields.size() > (UINT16_MAX - dbf::kMinHeaderLength) / dbf::kDescriptorSize ||
      !std::all_of(fields.begin(), fields.end(), FieldUsable)) {
    return erDamagedTable;
  }
  uint32_t recordLength = 1;  // the deletion byte
  // Summed in 32 bits, so a total above 65535 is seen here and not cut when TableHeader stores it
  // in 16. Fields of 20 and 8 bytes give 29.
  for (const NewField& field : fields) recordLength += field.length;
  if (recordLength > UINT16_MAX) return erDamagedTable;

  const std::string base(name);
  if (const uint16_t code =
          WriteNewFile(base + ".DBF", TableHeader(version, fields, date, recordLength))) {
    return code;
  }
  if (!memo) return 0;
  // Block 0 holds the number of the block the first memo will take.
  std::vector<uint8_t> block(kMemoBlockSize, 0);
  dbf::Put32(block.data(), 1);
  return WriteNewFile(base + ".DBT", block);
}

uint16_t StampTableDate(std::string_view name, const dos::Date& date) {
  PlainFile file(std::string(name) + ".DBF");
  if (!file.Reset(1)) return file.failure;
  uint8_t header[4] = {};
  // Reading the first four bytes and writing them back keeps byte 0, the version; PutDate changes
  // only bytes 1 to 3.
  file.ReadAt(0, header, sizeof header);
  if (file.failure == 0 && file.BytesDone() == sizeof header) {
    PutDate(header, date);
    file.WriteAt(0, header, sizeof header);
  } else if (file.failure == 0) {
    file.failure = erDamagedTable;
  }
  file.Close();
  return file.failure;
}

}  // namespace vx

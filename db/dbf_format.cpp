/*
 * Answers questions about table versions from the TableKindOf entry, and decodes the table header
 * and field descriptors from byte buffers without touching a file. A version with no entry gets
 * false from each version test. ReadHeaderInfo only copies numbers out, so HeaderLengthsUsable
 * should pass before LayFields is given an area sized from them.
 */
#include "db/dbf_format.h"

#include <utility>

#include "db/table_kinds.h"

namespace vx::dbf {

bool IsAcceptedVersion(uint8_t version) {
  const TableKind* kind = TableKindOf(version);
  return kind && !kind->readOnRequest;
}

bool IsVisualFoxPro(uint8_t version) {
  const TableKind* kind = TableKindOf(version);
  return kind && kind->family == TableFamily::kVisualFoxPro;
}

bool VersionHasMemo(uint8_t version) {
  const TableKind* kind = TableKindOf(version);
  return kind && (kind->memo == TableMemo::kDbt || kind->memo == TableMemo::kFpt);
}

bool KeepsMemoInDbt(uint8_t version) {
  const TableKind* kind = TableKindOf(version);
  return kind && kind->memo == TableMemo::kDbt;
}

bool IsVisualFoxProMemoType(char type) {
  return type == 'M' || type == 'G' || type == 'W' || type == 'P';
}

bool TableHasMemo(uint8_t version, const std::vector<FieldLayout>& fields) {
  if (!IsVisualFoxPro(version)) return VersionHasMemo(version);
  for (const FieldLayout& field : fields) {
    if (IsVisualFoxProMemoType(field.type)) return true;
  }
  return false;
}

HeaderInfo ReadHeaderInfo(const uint8_t (&header)[kHeaderSize]) {
  HeaderInfo info;
  info.version = header[0];
  info.year = header[1];
  info.month = header[2];
  info.day = header[3];
  info.recordCount = Get32(header + 4);
  info.headerLength = Get16(header + 8);
  info.recordLength = Get16(header + 10);
  return info;
}

bool HeaderLengthsUsable(const HeaderInfo& info) {
  return info.headerLength >= kMinHeaderLength && info.recordLength >= 1;
}

namespace {

uint16_t LaidOut(const uint8_t* area, std::size_t size, uint16_t recordLength, bool longCharacters,
                 std::vector<FieldLayout>& fields) {
  fields.clear();
  std::size_t offset = 1;  // behind the deletion byte
  for (std::size_t at = 0; at < size; at += kDescriptorSize) {
    const uint8_t* d = area + at;
    // Tested before the size check because the mark may be the area's last byte: two fields with
    // HL 97 leave 65 bytes, and only one remains at offset 64.
    if (d[0] == kDescriptorEnd) return 0;
    if (size - at < kDescriptorSize) break;  // a descriptor cut off by the header's end
    FieldLayout field;
    for (std::size_t k = 0; k < kMaxNameLength && d[k] != 0; ++k)
      field.name.push_back(static_cast<char>(d[k]));
    field.type = static_cast<char>(d[11]);
    field.length = d[16];
    field.decimals = d[17];
    if (longCharacters && field.type == 'C' && field.decimals != 0) {
      // Bytes 0x2C and 0x01 make a length of 300.
      field.length = static_cast<uint16_t>(d[16] | d[17] << 8);
      field.decimals = 0;
    }
    field.flags = d[18];
    field.offset = static_cast<uint16_t>(offset);
    field.number = static_cast<uint16_t>(fields.size() + 1);
    offset += field.length;
    // Checked before the field is stored, so fields holds only those inside the record. It also
    // keeps the 16-bit offset above from wrapping, since offset never passes recordLength when a
    // field is begun.
    if (offset > recordLength) return elFieldLayout;
    fields.push_back(std::move(field));
  }
  return elHeaderLength;
}

}  // namespace

uint16_t LayFields(const uint8_t* area, std::size_t size, uint16_t recordLength,
                   std::vector<FieldLayout>& fields) {
  const uint16_t found = LaidOut(area, size, recordLength, true, fields);
  if (found != elFieldLayout) return found;
  // The second try has its own list, so if it fails too, the caller keeps the fields of the first.
  // With RL 11, a C field of length 10 and decimals 2 reads as 522 bytes and fails, then fits as
  // 10.
  std::vector<FieldLayout> shortOnes;
  if (LaidOut(area, size, recordLength, false, shortOnes) != 0) return found;
  fields = std::move(shortOnes);
  return 0;
}

}  // namespace vx::dbf

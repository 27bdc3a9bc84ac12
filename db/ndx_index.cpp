/*
 * Maps the tree kept by TreeIndex onto the pages of an NDX file and back. A new index gets its key
 * layout from PlanKeys, an existing one from ParseHeader, which checks the header's fields against
 * each other and against the file size. DecodePage, EncodePage and, for text keys, FileKey then
 * take the key length from CurrentHeader, so a header has to be in place before they run.
 * Planning, parsing and decoding return an empty text on success and otherwise a phrase that says
 * what is wrong.
 */
#include "db/ndx_index.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "db/day_number.h"
#include "db/dbf_format.h"
#include "db/field_conversions.h"

namespace vx {

namespace {

constexpr uint32_t kEntriesStart = 4;
constexpr std::size_t kExpressionAt = 24;

// An entry: child page, record, key, padded to a multiple of 4 bytes.
uint32_t EntryLength(uint32_t keyLength) { return (keyLength + 8 + 3) / 4 * 4; }
// The division leaves room for the child pointer that follows the last key: 508 is no multiple of
// an entry length that fits a page twice, so at least 4 bytes remain. Key length 10 gives entries
// of 20 bytes and 508 / 20 = 25 keys, which end at byte 504.
uint16_t KeysPerPage(uint32_t keyLength) {
  return static_cast<uint16_t>((NdxIndex::kPageSize - kEntriesStart) / EntryLength(keyLength));
}

}  // namespace

NdxIndex::NdxIndex(IndexedTable& owner, const KeyDescriptor& key, std::string_view fileName)
    : TreeIndex(owner, key, fileName, kPageSize, true, false) {}

std::string NdxIndex::FileKey(std::string_view keyValue) const {
  // A logical key is typed too, but is stored as padded text. PlanKeys draws the same line, and
  // the two must agree or the key bytes would not match the key length.
  if (!IsTypedKey(Key()) || Key().KeyType == 'L')
    return Padded(keyValue, CurrentHeader().keyLength);
  double value = 0;
  const std::string text = Trim(keyValue).str();
  if (Key().KeyType == 'D') {
    const DayNumber day = FieldDate(text);
    value = day > 0 ? day : 0;  // a blank date sorts before every date
  } else {
    // The double nearest to the decimal text, as other programs compute it.
    value = text.empty() ? 0 : std::strtod(text.c_str(), nullptr);
    if (std::isnan(value)) value = 0;  // a text such as "nan" is no number, and would sort nowhere
  }
  std::string key(sizeof value, '\0');
  std::memcpy(key.data(), &value, sizeof value);
  return key;
}

std::string NdxIndex::PlanKeys(const KeyDescriptor& d, Header& h) const {
  h.numberKeys = IsTypedKey(d) && d.KeyType != 'L';
  h.keyLength = h.numberKeys ? 8 : d.KeyLength;
  h.decimals = d.KeyDecimals;
  h.changeMask = 0xFFFFFFFF;
  if (h.keyLength == 0) return "the key is empty";
  if (h.keyLength > kMaxKeyLength) {
    return "an NDX key holds at most " + std::to_string(kMaxKeyLength) + " bytes; this one has " +
           std::to_string(h.keyLength);
  }
  h.maxKeys = KeysPerPage(h.keyLength);
  return {};
}

std::string NdxIndex::ParseHeader(const uint8_t* b, uint32_t fileBytes, Header& h) const {
  if (fileBytes < kPageSize)
    return "the file is shorter than its header page (" + std::to_string(fileBytes) + " bytes)";
  h.root = dbf::Get32(b);
  h.pageCount = dbf::Get32(b + 4);
  h.changes = dbf::Get32(b + 8);
  h.changeMask = 0xFFFFFFFF;
  h.keyLength = dbf::Get16(b + 12);
  h.maxKeys = dbf::Get16(b + 14);
  const uint16_t type = dbf::Get16(b + 16);
  // Some writers put a second word at 20-21: only the low word counts.
  const uint16_t entry = dbf::Get16(b + 18);
  h.unique = b[23] != 0;
  h.numberKeys = type == 1;
  h.freePage = 0;
  if (!ReadText(b + kExpressionAt, kPageSize - kExpressionAt, h.expression))
    return "the key expression has no end";
  if (Trim(h.expression).str().empty()) return "the key expression is empty";
  // A page must have room for two entries. Length 244 passes (252 bytes each, 504 together), 245
  // fails (256 each, 512 against 508), so an existing file may have longer keys than PlanKeys
  // grants a new one.
  if (h.keyLength == 0 || EntryLength(h.keyLength) * 2 > kPageSize - kEntriesStart) {
    return "the key length " + std::to_string(h.keyLength) + " is 0 or does not fit a page";
  }
  if (entry != EntryLength(h.keyLength)) {
    return "the entry length " + std::to_string(entry) + " does not fit the key length " +
           std::to_string(h.keyLength);
  }
  // Fewer keys than would fit are accepted, more are not, since DecodePage relies on this limit to
  // stay inside the page.
  if (h.maxKeys < 2 || h.maxKeys > KeysPerPage(h.keyLength)) {
    return "the keys per page (" + std::to_string(h.maxKeys) + ") do not fit the entry length " +
           std::to_string(entry);
  }
  if (type > 1 || (h.numberKeys && h.keyLength != 8)) {
    return "the key type " + std::to_string(type) + " does not fit the key length " +
           std::to_string(h.keyLength);
  }
  // Two pages are the least: the header and a root. The division drops a page cut short, and a
  // file longer than its count passes.
  if (h.pageCount < 2 || h.pageCount > fileBytes / kPageSize) {
    return "the header counts " + std::to_string(h.pageCount) + " pages, the file holds " +
           std::to_string(fileBytes / kPageSize);
  }
  if (h.root == 0 || h.root >= h.pageCount) {
    return "the root page " + std::to_string(h.root) + " lies outside the file's " +
           std::to_string(h.pageCount) + " pages";
  }
  return {};
}

void NdxIndex::FormatHeader(const Header& h, uint8_t* b) const {
  dbf::Put32(b, h.root);
  dbf::Put32(b + 4, h.pageCount);
  dbf::Put32(b + 8, h.changes);
  dbf::Put16(b + 12, h.keyLength);
  dbf::Put16(b + 14, h.maxKeys);
  dbf::Put16(b + 16, h.numberKeys ? 1 : 0);
  dbf::Put16(b + 18, static_cast<uint16_t>(EntryLength(h.keyLength)));
  b[23] = h.unique ? 1 : 0;
  WriteText(b + kExpressionAt, kPageSize - kExpressionAt, h.expression);
}

std::string NdxIndex::DecodePage(const uint8_t* b, IndexPage& page) const {
  const Header& h = CurrentHeader();
  const uint32_t count = dbf::Get32(b);
  if (count > h.maxKeys) {
    return "it holds " + std::to_string(count) + " keys, more than the " +
           std::to_string(h.maxKeys) + " a page can";
  }
  const uint32_t entry = EntryLength(h.keyLength);
  const int n = static_cast<int>(count);
  page.child.assign(count + 1, 0);
  page.rec.assign(count, 0);
  page.keys.resize(std::size_t{count} * h.keyLength);
  for (int i = 0; i <= n; ++i) {
    const uint8_t* at = b + kEntriesStart + static_cast<std::size_t>(i) * entry;
    page.child[static_cast<std::size_t>(i)] = dbf::Get32(at);
    // The slot after the last key holds only a child pointer, so n keys come with n + 1 children.
    if (i == n) break;
    page.rec[static_cast<std::size_t>(i)] = dbf::Get32(at + 4);
    std::memcpy(page.keys.data() + static_cast<std::size_t>(i) * h.keyLength, at + 8, h.keyLength);
  }
  const char* problem = page.SettleLeafOrInner();
  return problem ? problem : std::string();
}

void NdxIndex::EncodePage(const IndexPage& page, uint8_t* b) const {
  const uint16_t keyLength = CurrentHeader().keyLength;
  const uint32_t entry = EntryLength(keyLength);
  const int n = page.Count();
  dbf::Put32(b, static_cast<uint32_t>(n));
  for (int i = 0; i <= n; ++i) {
    uint8_t* at = b + kEntriesStart + static_cast<std::size_t>(i) * entry;
    dbf::Put32(at, page.child[static_cast<std::size_t>(i)]);
    if (i == n) break;
    dbf::Put32(at + 4, page.rec[static_cast<std::size_t>(i)]);
    // Only the key's own bytes are written; the padding after it and the space past the last child
    // keep what the buffer held.
    std::memcpy(at + 8, page.Key(i), keyLength);
  }
}

}  // namespace vx

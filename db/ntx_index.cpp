/*
 * Converts keys, header and pages between the forms TreeIndex works with and the bytes of an NTX
 * index file. A page starts with a key count and a table of offsets to its item slots; where the
 * slots begin depends on the capacity in the header, so PlanKeys or ParseHeader must have filled
 * the header before pages are decoded or encoded. FileKey gives keys of all types a text form
 * whose byte order is the order of the index. Methods that can refuse return a message, or an
 * empty text on success.
 */
#include "db/ntx_index.h"

#include <cstring>

#include "db/dbf_format.h"
#include "db/field_conversions.h"

namespace vx {

namespace {

constexpr std::size_t kExpressionAt = 22;
constexpr std::size_t kExpressionRoom = 256;
constexpr std::size_t kUniqueAt = 278;
constexpr std::size_t kDescendingAt = 280;
constexpr uint16_t kSignature = 6;
constexpr uint16_t kConditionalBit = 0x01;

// The most keys a page of this key length holds: an even number, so a split leaves two halves.
uint16_t KeysPerPage(uint16_t keyLength) {
  // Each key costs its item and a 2-byte offset, keyLength + 10 in all, and one more slot is kept
  // back for the last child pointer. With 10-byte keys 1022 / 20 is 51, less one 50; with 8-byte
  // keys 56 less one is 55, rounded down to 54.
  const int most = static_cast<int>(NtxIndex::kPageSize - 2) / (keyLength + 10) - 1;
  return static_cast<uint16_t>(most < 0 ? 0 : most & ~1);
}

uint16_t ItemLength(uint16_t keyLength) { return static_cast<uint16_t>(keyLength + 8); }
std::size_t SlotsStart(uint16_t maxKeys) { return 2 + 2 * (std::size_t{maxKeys} + 1); }

// Page 0 is the header and no valid target: in a file of 4 pages only the offsets 1024, 2048 and
// 3072 pass.
bool PageAligned(uint32_t offset, uint32_t pageCount) {
  return offset % NtxIndex::kPageSize == 0 && offset >= NtxIndex::kPageSize && offset / NtxIndex::kPageSize < pageCount;
}

// Numbers sort as text: the fixed-point text with zeros for the leading blanks; a negative
// number's digits turned into 44 - digit, so that it sorts below every positive number and a
// greater magnitude lower.
std::string NumberKey(std::string_view keyValue, uint16_t length, uint8_t decimals) {
  const long double value = TextToReal(TrimRight(keyValue).str());
  std::string text = RealToText(value, length, decimals);
  // A number too wide for the key becomes all asterisks, which the loop leaves alone, so such
  // numbers share one key.
  if (text.size() > length) text.assign(length, '*');
  // Noted before the loop, because the loop overwrites the minus sign.
  const bool negative = text.find('-') != std::string::npos;
  for (char& c : text) {
    // Blanks and the sign must become zeros before the digits are mirrored. With length 8 and 2
    // decimals, 12.5 gives 00012.50 and -12.5 gives ,,,+*.', and the comma (44) sorts below 0
    // (48).
    if (c == ' ' || (negative && c == '-')) c = '0';
    if (negative && c >= '0' && c <= '9') c = static_cast<char>(44 - (c - '0'));
  }
  return text;
}

}  // namespace

NtxIndex::NtxIndex(IndexedTable& owner, const KeyDescriptor& key, std::string_view fileName)
    : TreeIndex(owner, key, fileName, kPageSize, false, true) {}

std::string NtxIndex::FileKey(std::string_view keyValue) const {
  const Header& h = CurrentHeader();
  switch (Key().KeyType) {
    case 'N':
    case 'F':
      return NumberKey(keyValue, h.keyLength, h.decimals);
    case 'L':
      return Padded(TextToBool(Trim(keyValue).str()) ? "T" : "F", h.keyLength);
    default:
      return Padded(keyValue, h.keyLength);
  }
}

std::string NtxIndex::PlanKeys(const KeyDescriptor& d, Header& h) const {
  h.numberKeys = false;
  h.keyLength = d.KeyLength;
  h.decimals = d.KeyDecimals;
  // The header has only 16 bits for the change counter.
  h.changeMask = 0xFFFF;
  if (h.keyLength == 0) return "the key is empty";
  if (h.keyLength > kMaxKeyLength) {
    return "an NTX key holds at most " + std::to_string(kMaxKeyLength) + " bytes; this one has " +
           std::to_string(h.keyLength);
  }
  h.maxKeys = KeysPerPage(h.keyLength);
  return {};
}

std::string NtxIndex::ParseHeader(const uint8_t* b, uint32_t fileBytes, Header& h) const {
  if (fileBytes < kPageSize) return "the file is shorter than its header page (" + std::to_string(fileBytes) + " bytes)";
  const uint16_t signature = dbf::Get16(b);
  const uint16_t kind = signature & 0xFF & ~0x09;
  if (kind != 3 && kind != 6) return "the signature " + std::to_string(signature) + " is not that of an NTX index";
  if (signature & kConditionalBit) return "a conditional (FOR) index, which this engine does not keep";
  if (b[kDescendingAt] != 0) return "a descending index, which this engine does not keep";
  h.changes = dbf::Get16(b + 2);
  h.changeMask = 0xFFFF;
  h.root = dbf::Get32(b + 4);
  h.freePage = dbf::Get32(b + 8);
  const uint16_t item = dbf::Get16(b + 12);
  h.keyLength = dbf::Get16(b + 14);
  h.decimals = static_cast<uint8_t>(dbf::Get16(b + 16));
  h.maxKeys = dbf::Get16(b + 18);
  h.unique = b[kUniqueAt] != 0;
  h.numberKeys = false;
  // The header stores no page count, so the file size gives it, without a partial last page: 5000
  // bytes make 4 pages.
  h.pageCount = fileBytes / kPageSize;
  if (!ReadText(b + kExpressionAt, kExpressionRoom, h.expression)) return "the key expression has no end";
  if (Trim(h.expression).str().empty()) return "the key expression is empty";
  if (h.keyLength == 0 || h.keyLength > kMaxKeyLength) {
    return "the key length " + std::to_string(h.keyLength) + " is 0 or does not fit a page";
  }
  if (item != ItemLength(h.keyLength)) {
    return "the item length " + std::to_string(item) + " does not fit the key length " + std::to_string(h.keyLength);
  }
  // A page needs room for one item more than maxKeys. For 10-byte keys 50 fits, with 104 + 18 * 51
  // = 1022 bytes, while 51 would need 1042. Smaller and odd capacities are accepted too.
  if (h.maxKeys < 2 || SlotsStart(h.maxKeys) + std::size_t{item} * (h.maxKeys + 1u) > kPageSize) {
    return "the keys per page (" + std::to_string(h.maxKeys) + ") do not fit a page";
  }
  if (!PageAligned(h.root, h.pageCount)) {
    return "the root offset " + std::to_string(h.root) + " is no page of the file's " + std::to_string(h.pageCount);
  }
  if (h.freePage != 0 && !PageAligned(h.freePage, h.pageCount)) {
    return "the free page offset " + std::to_string(h.freePage) + " is no page of the file";
  }
  return {};
}

void NtxIndex::FormatHeader(const Header& h, uint8_t* b) const {
  // A signature already in the buffer stays; only a zero one is replaced by the default.
  if (dbf::Get16(b) == 0) dbf::Put16(b, kSignature);
  dbf::Put16(b + 2, static_cast<uint16_t>(h.changes));
  dbf::Put32(b + 4, h.root);
  dbf::Put32(b + 8, h.freePage);
  dbf::Put16(b + 12, ItemLength(h.keyLength));
  dbf::Put16(b + 14, h.keyLength);
  dbf::Put16(b + 16, h.decimals);
  dbf::Put16(b + 18, h.maxKeys);
  dbf::Put16(b + 20, static_cast<uint16_t>(h.maxKeys / 2));
  WriteText(b + kExpressionAt, kExpressionRoom, h.expression);
  b[kUniqueAt] = h.unique ? 1 : 0;
}

std::string NtxIndex::DecodePage(const uint8_t* b, IndexPage& page) const {
  const Header& h = CurrentHeader();
  const uint16_t count = dbf::Get16(b);
  if (count > h.maxKeys) {
    return "it holds " + std::to_string(count) + " keys, more than the " + std::to_string(h.maxKeys) + " a page can";
  }
  const uint16_t item = ItemLength(h.keyLength);
  page.child.assign(count + 1u, 0);
  page.rec.assign(count, 0);
  page.keys.resize(std::size_t{count} * h.keyLength);
  for (int i = 0; i <= count; ++i) {
    const uint16_t offset = dbf::Get16(b + 2 + 2 * i);
    // Slots may stand in any order within the page, so each offset is checked before its item is
    // read. With 50 keys of 10 bytes per page it must lie between 104 and 1006.
    if (offset < SlotsStart(h.maxKeys) || offset + std::size_t{item} > kPageSize) {
      return "item " + std::to_string(i + 1) + " lies outside the page's item slots";
    }
    page.child[static_cast<std::size_t>(i)] = dbf::Get32(b + offset);
    if (i == count) break;
    page.rec[static_cast<std::size_t>(i)] = dbf::Get32(b + offset + 4);
    if (page.rec[static_cast<std::size_t>(i)] == 0) return "an entry names record 0";
    std::memcpy(page.keys.data() + static_cast<std::size_t>(i) * h.keyLength, b + offset + 8, h.keyLength);
  }
  const bool leaf = page.child[0] == 0;
  for (uint32_t c : page.child) {
    // The pointer after the last key counts too: in a leaf all pointers are zero, in an inner page
    // none is.
    if ((c == 0) != leaf) return "it mixes leaf and inner entries";
  }
  return {};
}

void NtxIndex::EncodePage(const IndexPage& page, uint8_t* b) const {
  const Header& h = CurrentHeader();
  const uint16_t item = ItemLength(h.keyLength);
  const int n = page.Count();
  dbf::Put16(b, static_cast<uint16_t>(n));
  // Offsets are written for every slot, used or not, so the table is complete even on a page with
  // few keys. Items go out in key order, whatever order the slots had when read: with 50 keys of
  // 10 bytes per page, slot 2 starts at 104 + 36 = 140.
  for (int slot = 0; slot <= h.maxKeys; ++slot) {
    const std::size_t offset = SlotsStart(h.maxKeys) + static_cast<std::size_t>(slot) * item;
    dbf::Put16(b + 2 + 2 * slot, static_cast<uint16_t>(offset));
    if (slot > n) continue;
    dbf::Put32(b + offset, page.child[static_cast<std::size_t>(slot)]);
    if (slot == n) continue;
    dbf::Put32(b + offset + 4, page.rec[static_cast<std::size_t>(slot)]);
    std::memcpy(b + offset + 8, page.Key(slot), h.keyLength);
  }
}

}  // namespace vx

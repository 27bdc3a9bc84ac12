/*
 * Maps the tree kept by TreeIndex onto the pages of an NTX file and back. Pages are named by byte
 * offset, and a page reaches its items through a table of offsets at its start, so the items may
 * lie in any order. Keys are stored as text, so NumberKey rewrites numbers into a form whose byte
 * order is their numeric order; it builds the text from the digits where it can and goes through a
 * real otherwise. PlanKeys or ParseHeader must have set the key length and keys per page before
 * pages are coded or FileKey is called.
 */
#include "db/ntx_index.h"

#include <algorithm>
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
  // Each key takes its item (key length + 8) and a 2-byte offset; one more of both holds the last
  // child, hence the - 1. With pages of 1024 bytes and keys of 8, 1022 / 18 = 56, less 1 is 55,
  // made even 54.
  const int most = static_cast<int>(NtxIndex::kPageSize - 2) / (keyLength + 10) - 1;
  return static_cast<uint16_t>(most < 0 ? 0 : most & ~1);
}

uint16_t ItemLength(uint16_t keyLength) { return static_cast<uint16_t>(keyLength + 8); }
// The item area follows the 2-byte key count and maxKeys + 1 offsets of 2 bytes: with 54 keys it
// starts at byte 112.
std::size_t SlotsStart(uint16_t maxKeys) { return 2 + 2 * (std::size_t{maxKeys} + 1); }

bool PageAligned(uint32_t offset, uint32_t pageCount) {
  return offset % NtxIndex::kPageSize == 0 && offset >= NtxIndex::kPageSize &&
         offset / NtxIndex::kPageSize < pageCount;
}

// A number in the plain form a numeric field holds: blanks, a sign, digits and decimals.
struct PlainNumber {
  bool negative = false;
  // Both views point into the text given to ReadPlainNumber, which must outlive them.
  std::string_view whole;     // without leading zeros
  std::string_view fraction;  // without the zeros that end it
};

std::size_t CountDigits(std::string_view s, std::size_t i) {
  const std::size_t start = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i - start;
}

std::string_view WithoutLeading(std::string_view s, char c) {
  while (!s.empty() && s.front() == c) s.remove_prefix(1);
  return s;
}

std::string_view WithoutTrailing(std::string_view s, char c) {
  while (!s.empty() && s.back() == c) s.remove_suffix(1);
  return s;
}

// False for a text with an exponent (or one too long for the general reading's text), the one form
// of number this reading leaves to the general one. Every other text that is no number stands for
// zero, as the value of such a field does.
bool ReadPlainNumber(std::string_view text, PlainNumber& n) {
  // n starts as zero, so the early returns of true below mean the number zero. "12x" takes that
  // way, since a character is left after the digits.
  n = PlainNumber{};
  text = WithoutTrailing(text, ' ');
  if (text.size() > kShortStringMax || text.find_first_of("eE") != std::string_view::npos)
    return false;
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return true;
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  const std::size_t wholeDigits = CountDigits(text, i);
  const std::string_view whole = text.substr(i, wholeDigits);
  i += wholeDigits;
  std::string_view fraction;
  if (i < text.size() && text[i] == '.') {
    fraction = text.substr(i + 1, CountDigits(text, i + 1));
    i += 1 + fraction.size();
  }
  if (i != text.size() || whole.size() + fraction.size() == 0) return true;
  // "-007.50" becomes negative, whole "7", fraction "5"; a zero leaves both views empty.
  n = {negative, WithoutLeading(whole, '0'), WithoutTrailing(fraction, '0')};
  return true;
}

// Whether the fixed-point text of n with that many decimals is n's own digits: a real that holds
// a number of at most 18 significant digits exactly enough to print it back unchanged.
bool PrintsExactly(const PlainNumber& n, uint8_t decimals) {
  constexpr std::size_t kExactDigits = 18;
  // More fraction digits than decimals would need rounding, which is left to the real: 12.345 with
  // 2 decimals fails here.
  return n.fraction.size() <= decimals && n.whole.size() + decimals <= kExactDigits;
}

// The fixed-point text of a real right-aligned in length, or stars when it needs more room.
std::string FixedPointText(std::string_view keyValue, uint16_t length, uint8_t decimals) {
  const long double value = TextToReal(TrimRight(keyValue).str());
  std::string text = RealToText(value, length, decimals);
  if (text.size() > length) text.assign(length, '*');
  return text;
}

// The same text built from the digits: [-]whole[.fraction], zeros where digits are missing.
std::string FixedPointText(const PlainNumber& n, uint16_t length, uint8_t decimals) {
  const std::size_t whole = std::max<std::size_t>(n.whole.size(), 1);
  // For -7.5 in length 8 with 2 decimals the size is 1 + 1 + 3 = 5, so the text starts at 3: three
  // blanks, then -7.50.
  const std::size_t size =
      (n.negative ? 1 : 0) + whole + (decimals > 0 ? 1 + std::size_t{decimals} : 0);
  if (size > length) return std::string(length, '*');
  std::string text(length, ' ');
  std::size_t at = length - size;
  if (n.negative) text[at++] = '-';
  if (n.whole.empty()) {
    text[at++] = '0';
  } else {
    n.whole.copy(text.data() + at, n.whole.size());
    at += n.whole.size();
  }
  if (decimals == 0) return text;
  text[at++] = '.';
  std::memset(text.data() + at, '0', decimals);
  n.fraction.copy(text.data() + at, n.fraction.size());
  return text;
}

// The plain numbers a field holds are read digit by digit; only those a real would round go
// through one.
}  // namespace

std::string NtxIndex::NumberKey(std::string_view keyValue, uint16_t length, uint8_t decimals) {
  PlainNumber plain;
  std::string text = ReadPlainNumber(keyValue, plain) && PrintsExactly(plain, decimals)
                         ? FixedPointText(plain, length, decimals)
                         : FixedPointText(keyValue, length, decimals);
  const bool negative = text.find('-') != std::string::npos;
  for (char& c : text) {
    // Blanks and the sign become zeros first, so the next line turns them along with the digits of
    // a negative number.
    if (c == ' ' || (negative && c == '-')) c = '0';
    // Digits 0 to 9 become the codes 44 down to 35, all below '0' (48), so negative numbers sort
    // before positive ones and a larger digit sorts lower. In length 6 with 2 decimals, -10 starts
    // with the codes 44 43 44 and -7.5 with 44 44 37, so -10 comes first.
    if (negative && c >= '0' && c <= '9') c = static_cast<char>(44 - (c - '0'));
  }
  return text;
}

NtxIndex::NtxIndex(IndexedTable& owner, const KeyDescriptor& key, std::string_view fileName)
    : TreeIndex(owner, key, fileName, kPageSize, false, true) {}

std::string NtxIndex::FileKey(std::string_view keyValue) const {
  const Header& h = CurrentHeader();
  switch (Key().KeyType) {
    case 'N':
    case 'F': return NumberKey(keyValue, h.keyLength, h.decimals);
    case 'L': return Padded(TextToBool(Trim(keyValue).str()) ? "T" : "F", h.keyLength);
    default: return Padded(keyValue, h.keyLength);
  }
}

std::string NtxIndex::PlanKeys(const KeyDescriptor& d, Header& h) const {
  h.numberKeys = false;
  h.keyLength = d.KeyLength;
  h.decimals = d.KeyDecimals;
  // The change counter has two bytes in the file, so only its low 16 bits count.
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
  if (fileBytes < kPageSize)
    return "the file is shorter than its header page (" + std::to_string(fileBytes) + " bytes)";
  const uint16_t signature = dbf::Get16(b);
  const uint16_t kind = signature & 0xFF & ~0x09;
  if (kind != 3 && kind != 6)
    return "the signature " + std::to_string(signature) + " is not that of an NTX index";
  if (signature & kConditionalBit)
    return "a conditional (FOR) index, which this engine does not keep";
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
  // The header stores no page count; it follows from the file size, and a page cut short at the
  // end is not counted.
  h.pageCount = fileBytes / kPageSize;
  if (!ReadText(b + kExpressionAt, kExpressionRoom, h.expression))
    return "the key expression has no end";
  if (Trim(h.expression).str().empty()) return "the key expression is empty";
  if (h.keyLength == 0 || h.keyLength > kMaxKeyLength) {
    return "the key length " + std::to_string(h.keyLength) + " is 0 or does not fit a page";
  }
  if (item != ItemLength(h.keyLength)) {
    return "the item length " + std::to_string(item) + " does not fit the key length " +
           std::to_string(h.keyLength);
  }
  // The offsets and items of a full page, the extra one for the last child included, must fit, as
  // EncodePage writes offsets for them all.
  if (h.maxKeys < 2 || SlotsStart(h.maxKeys) + std::size_t{item} * (h.maxKeys + 1u) > kPageSize) {
    return "the keys per page (" + std::to_string(h.maxKeys) + ") do not fit a page";
  }
  if (!PageAligned(h.root, h.pageCount)) {
    return "the root offset " + std::to_string(h.root) + " is no page of the file's " +
           std::to_string(h.pageCount);
  }
  if (h.freePage != 0 && !PageAligned(h.freePage, h.pageCount)) {
    return "the free page offset " + std::to_string(h.freePage) + " is no page of the file";
  }
  return {};
}

void NtxIndex::FormatHeader(const Header& h, uint8_t* b) const {
  // A signature already in the buffer is kept; only a header without one gets the default.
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
    return "it holds " + std::to_string(count) + " keys, more than the " +
           std::to_string(h.maxKeys) + " a page can";
  }
  const uint16_t item = ItemLength(h.keyLength);
  page.child.assign(count + 1u, 0);
  page.rec.assign(count, 0);
  page.keys.resize(std::size_t{count} * h.keyLength);
  for (int i = 0; i <= count; ++i) {
    const uint16_t offset = dbf::Get16(b + 2 + 2 * i);
    // Checked before the item is read, since the offset comes from the file and may point
    // anywhere.
    if (offset < SlotsStart(h.maxKeys) || offset + std::size_t{item} > kPageSize) {
      return "item " + std::to_string(i + 1) + " lies outside the page's item slots";
    }
    page.child[static_cast<std::size_t>(i)] = dbf::Get32(b + offset);
    if (i == count) break;
    page.rec[static_cast<std::size_t>(i)] = dbf::Get32(b + offset + 4);
    // Inner entries carry a record too, so this holds for them as well as for leaves.
    if (page.rec[static_cast<std::size_t>(i)] == 0) return "an entry names record 0";
    std::memcpy(page.keys.data() + static_cast<std::size_t>(i) * h.keyLength, b + offset + 8,
                h.keyLength);
  }
  const bool leaf = page.child[0] == 0;
  for (uint32_t c : page.child) {
    if ((c == 0) != leaf) return "it mixes leaf and inner entries";
  }
  return {};
}

void NtxIndex::EncodePage(const IndexPage& page, uint8_t* b) const {
  const Header& h = CurrentHeader();
  const uint16_t item = ItemLength(h.keyLength);
  const int n = page.Count();
  dbf::Put16(b, static_cast<uint16_t>(n));
  // Offsets are written for unused slots too, so the table is complete whatever the count. With
  // keys of 8 and 54 per page, slot 0 is at 112, slot 1 at 128 and slot 54 at 976. The page must
  // not hold more than maxKeys keys, as the loop would leave out the rest.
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

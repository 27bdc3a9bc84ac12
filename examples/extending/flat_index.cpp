// An index format of a program's own: a .VXI file, one search tree in pages of 512 bytes, its
// character keys stored as they are. The engine does the rest (the tree walk, page splits,
// sharing with other programs, the checks of a damaged file); the format says where its bytes go.
//
// Header page: "VXIX", root page, page count, change counter, key length, keys a page holds, the
// unique flag, and from byte 24 the key expression, NUL-ended. A tree page: the entry count (2
// bytes), then entries of child page, record and key; records only in the leaves, an inner key the
// highest key below its child.
#include <cstring>
#include <string>
#include <string_view>

#include <veltix/db/dbf_format.h>
#include <veltix/db/index_formats.h>
#include <veltix/db/tree_index.h>

namespace {

using vx::dbf::Get16;
using vx::dbf::Get32;
using vx::dbf::Put16;
using vx::dbf::Put32;

constexpr uint32_t kPageSize = 512;
constexpr std::size_t kExpressionAt = 24;
constexpr std::size_t kEntriesAt = 2;
constexpr char kMagic[] = "VXIX";

uint32_t EntryLength(uint32_t keyLength) { return 8 + keyLength; }
uint16_t KeysPerPage(uint32_t keyLength) {
  return static_cast<uint16_t>((kPageSize - kEntriesAt - 4) / EntryLength(keyLength));
}

class FlatIndex : public vx::TreeIndex {
 public:
  FlatIndex(vx::IndexedTable& owner, const vx::KeyDescriptor& key, std::string_view fileName)
      : TreeIndex(owner, key, fileName, kPageSize, /*keysOnlyInLeaves=*/true,
                  /*refsAreOffsets=*/false) {}

  std::string FileKey(std::string_view keyValue) const override {
    return Padded(keyValue, CurrentHeader().keyLength);
  }

 protected:
  std::string PlanKeys(const vx::KeyDescriptor& d, Header& h) const override {
    if (IsTypedKey(d)) return "a .VXI file keeps character keys only";
    h.keyLength = d.KeyLength;
    h.decimals = d.KeyDecimals;
    h.numberKeys = false;
    h.changeMask = 0xFFFFFFFF;
    if (h.keyLength == 0 || KeysPerPage(h.keyLength) < 2) return "the key does not fit a page";
    h.maxKeys = KeysPerPage(h.keyLength);
    return {};
  }

  std::string ParseHeader(const uint8_t* b, uint32_t fileBytes, Header& h) const override {
    if (fileBytes < kPageSize || std::memcmp(b, kMagic, 4) != 0) return "it is no .VXI file";
    h.root = Get32(b + 4);
    h.pageCount = Get32(b + 8);
    h.changes = Get32(b + 12);
    h.keyLength = Get16(b + 16);
    h.maxKeys = Get16(b + 18);
    h.unique = b[20] != 0;
    h.numberKeys = false;
    h.freePage = 0;
    h.changeMask = 0xFFFFFFFF;
    if (!ReadText(b + kExpressionAt, kPageSize - kExpressionAt, h.expression))
      return "the key expression has no end";
    if (h.keyLength == 0 || h.maxKeys < 2 || h.maxKeys > KeysPerPage(h.keyLength))
      return "the key length and keys per page do not fit a page";
    if (h.pageCount < 2 || h.pageCount > fileBytes / kPageSize || h.root == 0 ||
        h.root >= h.pageCount)
      return "the root or the page count lies outside the file";
    return {};
  }

  void FormatHeader(const Header& h, uint8_t* b) const override {
    std::memcpy(b, kMagic, 4);
    Put32(b + 4, h.root);
    Put32(b + 8, h.pageCount);
    Put32(b + 12, h.changes);
    Put16(b + 16, h.keyLength);
    Put16(b + 18, h.maxKeys);
    b[20] = h.unique ? 1 : 0;
    WriteText(b + kExpressionAt, kPageSize - kExpressionAt, h.expression);
  }

  std::string DecodePage(const uint8_t* b, vx::IndexPage& page) const override {
    const uint16_t keyLength = CurrentHeader().keyLength;
    const uint16_t count = Get16(b);
    if (count > CurrentHeader().maxKeys) return "it holds more keys than a page can";
    page.child.assign(count + 1u, 0);
    page.rec.assign(count, 0);
    page.keys.resize(std::size_t{count} * keyLength);
    for (std::size_t i = 0; i <= count; ++i) {
      const uint8_t* at = b + kEntriesAt + i * EntryLength(keyLength);
      page.child[i] = Get32(at);
      if (i == count) break;
      page.rec[i] = Get32(at + 4);
      std::memcpy(page.keys.data() + i * keyLength, at + 8, keyLength);
    }
    const char* problem = page.SettleLeafOrInner();
    return problem ? problem : std::string();
  }

  void EncodePage(const vx::IndexPage& page, uint8_t* b) const override {
    const uint16_t keyLength = CurrentHeader().keyLength;
    const auto count = static_cast<std::size_t>(page.Count());
    Put16(b, static_cast<uint16_t>(count));
    for (std::size_t i = 0; i <= count; ++i) {
      uint8_t* at = b + kEntriesAt + i * EntryLength(keyLength);
      Put32(at, page.child[i]);
      if (i == count) break;
      Put32(at + 4, page.rec[i]);
      std::memcpy(at + 8, page.Key(static_cast<int>(i)), keyLength);
    }
  }
};

}  // namespace

// The format's row: extension, name, how one is made, and where its header keeps the key
// expression and the unique flag (for what a damaged file still says about itself).
const vx::IndexFormat& FlatIndexFormat() {
  static const vx::IndexFormat format{
      ".VXI", "Veltix example", &vx::MakeIndexOf<FlatIndex>, kExpressionAt, 256, 20};
  return format;
}

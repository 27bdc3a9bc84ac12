#include "db/memory_index.h"

#include <cmath>
#include <cstring>

#include "db/field_conversions.h"
#include "db/indexed_table.h"

namespace vx {

namespace {

bool IsNumericKey(const KeyDescriptor& d) { return d.KeyType == 'N' || d.KeyType == 'F'; }

// The page size only sets how much of the budget a page counts; memory pages are never dropped.
constexpr uint32_t kNominalPageSize = 1024;

}  // namespace

MemoryIndex::MemoryIndex(IndexedTable& owner, const KeyDescriptor& key)
    : TreeIndex(owner, key, {}, kNominalPageSize, true, false) {
  StartEmpty();
}

std::unique_ptr<MemoryIndex> MemoryIndex::Build(IndexedTable& table, std::string_view expression) {
  KeyDescriptor d;
  table.ParseKey(expression, d);
  auto index = std::make_unique<MemoryIndex>(table, d);
  index->CreateNew(expression, false);
  index->Navigate(inFirst);
  return index;
}

std::string MemoryIndex::FileKey(std::string_view keyValue) const {
  if (!IsNumericKey(Key())) return Padded(keyValue, CurrentHeader().keyLength);
  double value = static_cast<double>(TextToReal(TrimRight(keyValue)));
  if (std::isnan(value)) value = 0;
  std::string key(sizeof value, '\0');
  std::memcpy(key.data(), &value, sizeof value);
  return key;
}

std::string MemoryIndex::PlanKeys(const KeyDescriptor& d, Header& h) const {
  h.numberKeys = IsNumericKey(d);
  // A key of no field still needs one byte to compare: every record then has the same key.
  h.keyLength = h.numberKeys
                    ? 8
                    : static_cast<uint16_t>(std::clamp<std::size_t>(d.KeyLength, 1, kMaxKeyText));
  h.decimals = d.KeyDecimals;
  h.maxKeys = kKeysPerPage;
  return {};
}

MemoryIndex* AttachMemoryIndex(IndexedTable& table, std::string_view expression, bool controlling) {
  std::unique_ptr<MemoryIndex> index = MemoryIndex::Build(table, expression);
  MemoryIndex* kept = index.get();
  const int slot = table.AttachIndex(std::move(index));
  if (slot == 0) return nullptr;
  if (controlling) table.SetMasterIndex(slot);
  return kept;
}

}  // namespace vx

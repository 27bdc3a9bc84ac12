#pragma once
// Key expressions: what an index sorts on, and the key text of the current record.
//
//   expression = term { "+" term }
//   term       = field | STR(field[, ...]) | DTOC(field) | DTOS(field) | UPPER(field)
//
// Names are matched without regard to case. The function names only unwrap their field: the key
// is always built from the stored field bytes (a date contributes its eight digits, a number its
// right-aligned text, a character field its text as stored, not upper-cased), so a key computed
// later from a record always equals the key computed when the index was built.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

class DbfTable;

inline constexpr int kMaxKeyFields = 32;
inline constexpr std::size_t kMaxKeyText = 255;

// Where key expressions report (a term that names no field is erKeyNamesNoField).
inline constexpr uint16_t elKeyExpression = 2101;

struct KeyDescriptor {
  // 'C' unless the key is a single non-character field named plainly as the first term; such a
  // key then sorts as that type and has no further fields.
  char KeyType = 'C';
  uint8_t KeyDecimals = 0;
  // Sum of the key fields' lengths.
  uint16_t KeyLength = 0;
  // Field numbers in key order, ended by 0.
  std::array<uint16_t, kMaxKeyFields + 1> KeyFields{};

  int FieldCount() const;
};

// Fills d from expression with the fields of table. A term naming no field is reported through
// table.Error(erKeyNamesNoField, elKeyExpression) and left out; the other terms still count.
void ParseKeyExpression(DbfTable& table, std::string_view expression, KeyDescriptor& d);

// The stored texts of d's fields in the table's record buffer, joined, at most kMaxKeyText bytes.
std::string KeyText(DbfTable& table, const KeyDescriptor& d);

}  // namespace vx

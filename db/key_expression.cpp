/*
 * Turns an index key expression into a list of field numbers, then builds a record's key from that
 * list. ParseKeyExpression splits the text at plus signs, reduces each term to a field name and
 * adds up the field lengths; KeyText joins the raw text of those fields in the same order. A
 * function around a field decides only whether the key may take that field's type.
 */
#include "db/key_expression.h"

#include "db/dbf_format.h"
#include "db/dbf_table.h"
#include "db/field_conversions.h"

namespace vx {

namespace {

struct Term {
  std::string fieldName;
  bool function = false;
};

std::string TrimSpaces(std::string_view s) { return Trim(s).str(); }

// The length up to and including the opening parenthesis, 0 for a plain field name.
std::size_t FunctionPrefix(std::string_view term) {
  if (term.starts_with("STR(")) return 4;
  if (term.starts_with("DTOC(") || term.starts_with("DTOS(")) return 5;
  if (term.starts_with("UPPER(")) return 6;
  return 0;
}

// STR's width and decimals select nothing: the key is the stored text, already right-aligned.
std::string DropArguments(std::string term) {
  // STR(AGE,5,0) loses the 4 characters from the first comma up to the closing parenthesis and
  // becomes STR(AGE).
  const std::size_t comma = term.find(',');
  if (comma == std::string::npos) return term;
  const std::size_t close = term.find(')', comma);
  term.erase(comma, close == std::string::npos ? std::string::npos : close - comma);
  return term;
}

// An upper-cased, non-empty term: its field name, unwrapped from a function call.
Term ReadTerm(std::string term) {
  const std::size_t prefix = FunctionPrefix(term);
  if (prefix == 0) return {std::move(term), false};
  term = DropArguments(std::move(term)).substr(prefix);
  return {TrimSpaces(term.substr(0, term.find(')'))), true};
}

}  // namespace

int KeyDescriptor::FieldCount() const {
  int n = 0;
  while (n < kMaxKeyFields && KeyFields[static_cast<std::size_t>(n)] != 0) ++n;
  return n;
}

void ParseKeyExpression(DbfTable& table, std::string_view expression, KeyDescriptor& d) {
  d = KeyDescriptor{};
  std::size_t slot = 0;
  std::string rest(expression);
  for (int i = 0; !rest.empty() && i < kMaxKeyFields && d.KeyType == 'C'; ++i) {
    const std::size_t plus = rest.find('+');
    const std::string raw = UpperStr(TrimSpaces(std::string_view(rest).substr(0, plus)));
    rest = plus == std::string::npos ? std::string()
                                     : TrimLeft(std::string_view(rest).substr(plus + 1)).str();
    if (raw.empty()) continue;
    const Term term = ReadTerm(raw);
    const FieldDescriptor* field = table.FieldByName(term.fieldName);
    if (!field) {
      // The term is left out without leaving a gap, so the terms after it still reach the key.
      table.Error(erKeyNamesNoField, elKeyExpression);
      continue;
    }
    // A bare first field that is not character gives the key its type, and that ends the loop:
    // such a key is this one field. STR(AGE) leaves the type alone, so further terms can follow.
    if (!term.function && field->type != 'C' && i == 0) {
      d.KeyType = field->type;
      d.KeyDecimals = field->decimals;
    }
    d.KeyLength = static_cast<uint16_t>(d.KeyLength + field->length);
    d.KeyFields[slot++] = field->number;
  }
}

std::string KeyText(DbfTable& table, const KeyDescriptor& d) {
  std::string key;
  for (int k = 0; k < d.FieldCount() && key.size() < kMaxKeyText; ++k) {
    key += table.GetRawN(d.KeyFields[static_cast<std::size_t>(k)]);
  }
  // The last field added can overshoot the limit, so the loop's own stop is not enough.
  if (key.size() > kMaxKeyText) key.resize(kMaxKeyText);
  return key;
}

}  // namespace vx

/*
 * Chooses the columns of a new table from the values an import has read, then creates that table.
 * InferredFields passes each value present to See, which narrows one ColumnShape per column;
 * FieldType turns the finished shape into a type and FieldName makes a fitting name.
 * CreateForImport refuses a table that exists, hands the field texts to CreateCommand and then
 * registers the files for removal on failure. The rows are only measured here, not stored.
 */
#include "tools/vxdbf/import_fields.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "tools/vxdbf/cell_text.h"
#include "tools/vxdbf/commands.h"
#include "tools/vxdbf/tool_error.h"

namespace vxdbf {

namespace {

constexpr std::size_t kWidestText = 254;
constexpr std::size_t kWidestNumber = 20;

// What every value of a column seen so far could be.
struct ColumnShape {
  // The guesses start true and are only ever cleared, so one unfitting value rules a type out for
  // the whole column. A column without values keeps them all, which is why FieldType also asks for
  // any.
  bool number = true, date = true, logical = true;
  std::size_t integerDigits = 0, decimals = 0, width = 0;
  bool sign = false, lineBreak = false, any = false;
};

bool IsIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// A plain decimal number (no exponent): append stores it as written.
bool PlainNumber(std::string_view text, ColumnShape& shape) {
  if (!IsDecimalNumber(text) || text.find_first_of("eE") != std::string_view::npos) return false;
  const bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+') text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::size_t whole = point == std::string_view::npos ? text.size() : point;
  // A lone zero before the point passes: 0.5 has whole 1, while 02134 has whole 5 and makes the
  // column text.
  if (whole > 1 && text[0] == '0') return false;  // a code such as 02134, which a number loses
  shape.integerDigits = std::max(shape.integerDigits, std::max<std::size_t>(whole, 1));
  if (point != std::string_view::npos)
    shape.decimals = std::max(shape.decimals, text.size() - point - 1);
  shape.sign = shape.sign || negative;
  return true;
}

void See(ColumnShape& shape, std::string_view value, const CodePage& codePage) {
  // For a value of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so trimmed
  // is empty.
  const std::string_view trimmed = value.substr(0, value.find_last_not_of(' ') + 1);
  std::string stored, why;
  // Width counts the untrimmed value in bytes of the table's code page, where é may take one byte
  // instead of the two of UTF-8. A value that cannot be converted counts with its UTF-8 length.
  shape.width =
      std::max(shape.width, codePage.FromUtf8(value, stored, why) ? stored.size() : value.size());
  shape.lineBreak = shape.lineBreak || value.find('\n') != std::string_view::npos;
  if (trimmed.empty()) return;
  shape.any = true;
  // Once number is false PlainNumber is no longer called and the digit counts stop growing;
  // FieldType reads them only while number holds.
  shape.number = shape.number && PlainNumber(trimmed, shape);
  shape.date = shape.date && IsIsoDate(trimmed);
  shape.logical = shape.logical && trimmed.size() == 1 &&
                  std::string_view("TtFfYyNn").find(trimmed[0]) != std::string_view::npos;
}

std::string FieldType(const ColumnShape& shape) {
  if (shape.any && shape.logical) return "L";
  if (shape.any && shape.date) return "D";
  if (shape.any && shape.number) {
    // The sign, the most integer digits and the most decimals may come from different values:
    // -12.5 and 3.25 give 1 + 2 + (2 + 1) = 6, so N:6:2. A number too wide or with over 15
    // decimals falls through to the text types.
    const std::size_t width =
        shape.sign + shape.integerDigits + (shape.decimals > 0 ? shape.decimals + 1 : 0);
    if (width <= kWidestNumber && shape.decimals <= 15)
      return "N:" + std::to_string(width) + ":" + std::to_string(shape.decimals);
  }
  if (shape.lineBreak || shape.width > kWidestText) return "M";
  return "C:" + std::to_string(std::max<std::size_t>(shape.width, 1));
}

std::string FieldName(const std::string& column, std::set<std::string>& taken) {
  std::string name;
  for (const char c : column) {
    const auto u = static_cast<unsigned char>(c);
    name += std::isalnum(u) && u < 0x80 ? static_cast<char>(std::toupper(u)) : '_';
  }
  // The prefix goes on before the cut to 10, so 2nd becomes F2ND and the result still fits.
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) name = "F" + name;
  name.resize(std::min<std::size_t>(name.size(), 10));
  const std::string base = name;
  // The suffix replaces the end of base, not of the last attempt: after CUSTOMER_N come CUSTOMER_2
  // and, at the tenth, CUSTOMER10.
  for (int repeat = 2; taken.contains(name); ++repeat) {
    const std::string suffix = std::to_string(repeat);
    name = base.substr(0, 10 - suffix.size()) + suffix;
  }
  taken.insert(name);
  return name;
}

}  // namespace

std::vector<std::string> InferredFields(const ImportRows& rows, const CodePage& codePage) {
  std::vector<ColumnShape> shapes(rows.Names().size());
  for (std::size_t r = 0; r < rows.RowCount(); ++r) {
    for (std::size_t c = 0; c < shapes.size(); ++c) {
      if (rows.Has(r, c)) See(shapes[c], rows.Value(r, c), codePage);
    }
  }
  std::vector<std::string> fields;
  std::set<std::string> taken;
  for (std::size_t c = 0; c < shapes.size(); ++c)
    fields.push_back(FieldName(rows.Names()[c], taken) + ":" + FieldType(shapes[c]));
  return fields;
}

void CreateForImport(const TableLocation& location, const ImportRows& rows,
                     const std::string& input) {
  std::error_code error;
  if (std::filesystem::exists(location.hostFile, error))
    Fail(location.hostFile.string(),
         "already exists; --create makes a new table (leave it out to import into this one)");
  if (rows.Names().empty()) Fail(input, "names no fields to create; nothing was imported");
  CreateCommand(location, InferredFields(rows, *location.codePage),
                location.codePageRule == CodePageRule::kOption);
  // This has to follow CreateCommand, as a file not there yet would be passed over.
  for (const std::filesystem::path& file :
       {location.hostFile, location.memoFile, location.cpgFile}) {
    if (std::filesystem::exists(file, error)) RemoveOnFailure(file);
  }
}

}  // namespace vxdbf

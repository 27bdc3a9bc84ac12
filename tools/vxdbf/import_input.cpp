/*
 * Turns the text of an import into rows of cells, each cell a start and a length in one shared
 * buffer. Parse strips a byte order mark and hands the text to ParseDelimited, which drives a
 * DelimitedReader row by row, or to ParseNdjson, which gives each line to a JsonLine. Both readers
 * append unescaped values to the buffer, and the parsing method cuts it back when a row is
 * rejected. A rejected row is noted in badLines_ and reading goes on; an unusable header or an
 * unclosed CSV quote ends it.
 */
#include "tools/vxdbf/import_input.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

namespace vxdbf {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Names are compared in this form, so Id and ID count as one. The cast matters because tolower is
// undefined for negative char values.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// One line of delimited text cut into fields; quotes (CSV) and escapes (TSV) undone.
class DelimitedReader {
 public:
  DelimitedReader(std::string_view input, char separator) : in_(input), separator_(separator) {}

  bool AtEnd() const { return at_ >= in_.size(); }
  uint64_t Line() const { return line_; }
  // The fields of the next row appended to text, their places in fields. False with problem
  // when the row is no row (a stray quote); the reader then stands at the next line. fatal is
  // set for a quote never closed, after which nothing can be read.
  bool Row(std::string& text, std::vector<std::pair<uint32_t, uint32_t>>& fields,
           std::string& problem, bool& fatal) {
    fields.clear();
    // Each pass reads one field and then looks at the byte that stopped it. A separator forces
    // another pass even at the end of the line, so "a," yields two fields, the second empty.
    while (true) {
      const std::size_t start = text.size();
      bool ok = true;
      // A quote opens a quoted value only as the first byte of a CSV field; elsewhere, and in TSV,
      // it is ordinary text.
      if (separator_ == ',' && at_ < in_.size() && in_[at_] == '"') {
        ok = Quoted(text, problem, fatal);
      } else {
        Plain(text);
      }
      fields.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(text.size() - start));
      // The place is recorded even for a failed field, and what was appended stays in text; the
      // caller cuts it off.
      if (!ok) {
        SkipLine();
        return false;
      }
      if (at_ < in_.size() && in_[at_] == separator_) {
        ++at_;
        continue;
      }
      EndLine();
      return true;
    }
  }

 private:
  void Plain(std::string& text) {
    while (at_ < in_.size() && in_[at_] != separator_ && in_[at_] != '\n') {
      // A carriage return ends the field only before a line feed or at the end of input; any other
      // one is data.
      if (in_[at_] == '\r' && (at_ + 1 == in_.size() || in_[at_ + 1] == '\n')) break;
      if (separator_ == '\t' && in_[at_] == '\\' && at_ + 1 < in_.size()) {
        const char next = in_[at_ + 1];
        const char made = next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        // The letters t, n and r change in the mapping, but a backslash maps to itself and needs
        // its own test. For an unknown escape such as \x the backslash is kept and x is read on
        // the next pass.
        if (made != next || next == '\\') {
          text += made;
          at_ += 2;
          continue;
        }
      }
      text += in_[at_++];
    }
  }
  // Goes from quote to quote: for "a""b" the first pass appends a, finds a second quote, adds one
  // quote and goes on at b. Line breaks inside the value are counted so that later rows report
  // their true line.
  bool Quoted(std::string& text, std::string& problem, bool& fatal) {
    const uint64_t opened = line_;
    ++at_;
    while (true) {
      const std::size_t quote = in_.find('"', at_);
      if (quote == std::string_view::npos) {
        problem = "line " + std::to_string(opened) + ": a quoted value is never closed";
        fatal = true;
        // Moving to the end makes AtEnd true and leaves SkipLine nothing to skip.
        at_ = in_.size();
        return false;
      }
      const std::string_view part = in_.substr(at_, quote - at_);
      line_ += static_cast<uint64_t>(std::count(part.begin(), part.end(), '\n'));
      text += part;
      at_ = quote + 1;
      if (at_ < in_.size() && in_[at_] == '"') {
        text += '"';
        ++at_;
        continue;
      }
      break;
    }
    if (at_ >= in_.size() || in_[at_] == ',' || in_[at_] == '\n' || in_[at_] == '\r') return true;
    problem = "line " + std::to_string(line_) + ": text follows a quoted value's closing quote";
    return false;
  }
  // Takes CRLF, a lone LF or, at the end of input, nothing.
  void EndLine() {
    if (at_ < in_.size() && in_[at_] == '\r') ++at_;
    if (at_ < in_.size() && in_[at_] == '\n') ++at_;
    ++line_;
  }
  // Skips from where reading stopped, not from the start of the row, so lines already passed
  // inside a quoted value are not read again.
  void SkipLine() {
    const std::size_t end = in_.find('\n', at_);
    at_ = end == std::string_view::npos ? in_.size() : end + 1;
    ++line_;
  }

  // A view of the caller's text, which must outlive the reader.
  std::string_view in_;
  char separator_;
  std::size_t at_ = 0;
  uint64_t line_ = 1;
};

// A small reader of one JSON object of scalar values.
class JsonLine {
 public:
  JsonLine(std::string_view line, std::string& text) : in_(line), text_(text) {}

  // The object's members: names, and their values' places in text (kAbsent for null). False
  // with problem for anything else.
  bool Members(std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>>& members,
               std::string& problem) {
    Blank();
    if (!Take('{')) return Wrong("no JSON object", problem);
    Blank();
    if (Take('}')) return End(problem);
    while (true) {
      Blank();
      std::string name;
      // The name is decoded through the shared buffer, copied out and cut off again, so that the
      // buffer keeps values only.
      const std::size_t before = text_.size();
      if (!String()) return Wrong("a member without a quoted name", problem);
      name = text_.substr(before);
      text_.resize(before);
      Blank();
      if (!Take(':')) return Wrong("no : after a member's name", problem);
      Blank();
      std::pair<uint32_t, uint32_t> value;
      if (!Value(value))
        return Wrong("the value of " + name + " is no text, number, true, false or null", problem);
      members.emplace_back(std::move(name), value);
      Blank();
      // After a comma the loop insists on another name, so {"a":1,} is refused.
      if (Take(',')) continue;
      if (Take('}')) return End(problem);
      return Wrong("no , or } after a value", problem);
    }
  }

 private:
  bool End(std::string& problem) {
    Blank();
    return at_ == in_.size() || Wrong("text after the object", problem);
  }
  static bool Wrong(const std::string& what, std::string& problem) {
    problem = what;
    return false;
  }
  void Blank() {
    while (at_ < in_.size() && (in_[at_] == ' ' || in_[at_] == '\t' || in_[at_] == '\r')) ++at_;
  }
  bool Take(char c) {
    if (at_ >= in_.size() || in_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool Value(std::pair<uint32_t, uint32_t>& value) {
    const std::size_t start = text_.size();
    // Places are offsets rather than views, because the buffer may still grow. A null gets length
    // kAbsent, which keeps it apart from "" with length 0.
    value = {static_cast<uint32_t>(start), 0};
    if (in_.substr(at_, 4) == "null") {
      at_ += 4;
      value.second = ImportRows::kAbsent;
      return true;
    }
    bool ok = true;
    if (in_.substr(at_, 4) == "true") {
      at_ += 4;
      // The single letters T and F are what See in import_fields.cpp accepts for a logical column.
      text_ += 'T';
    } else if (in_.substr(at_, 5) == "false") {
      at_ += 5;
      text_ += 'F';
    } else if (at_ < in_.size() && in_[at_] == '"') {
      ok = String();
    } else {
      // The run of number characters is taken as written. An empty run, as before [ or {, makes
      // the value fail.
      const std::size_t from = at_;
      while (at_ < in_.size() &&
             std::string_view("+-.0123456789eE").find(in_[at_]) != std::string_view::npos)
        ++at_;
      ok = at_ > from;
      text_ += in_.substr(from, at_ - from);
    }
    value.second = static_cast<uint32_t>(text_.size() - start);
    return ok;
  }
  bool Hex4(uint32_t& code) {
    if (at_ + 4 > in_.size()) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = in_[at_++];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      // Each digit moves the earlier ones up four bits: 00e9 goes 0, 0, 0xE, 0xE9.
      code = code << 4 | static_cast<uint32_t>(digit);
    }
    return true;
  }
  // Appends code as one to four bytes, six bits in each byte after the first: 0xE9 becomes 0xC0 |
  // 3 and 0x80 | 0x29, that is C3 A9. Escape has already joined or refused surrogates.
  void Utf8(uint32_t code) {
    if (code < 0x80) {
      text_ += static_cast<char>(code);
    } else if (code < 0x800) {
      text_ += static_cast<char>(0xC0 | code >> 6);
      text_ += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      text_ += static_cast<char>(0xE0 | code >> 12);
      text_ += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      text_ += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      text_ += static_cast<char>(0xF0 | code >> 18);
      text_ += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      text_ += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      text_ += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  bool Escape() {
    if (at_ >= in_.size()) return false;
    const char c = in_[at_++];
    switch (c) {
      case '"':
      case '\\':
      case '/': text_ += c; return true;
      case 'b': text_ += '\b'; return true;
      case 'f': text_ += '\f'; return true;
      case 'n': text_ += '\n'; return true;
      case 'r': text_ += '\r'; return true;
      case 't': text_ += '\t'; return true;
      case 'u': {
        uint32_t code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xD800 && code < 0xDC00) {
          uint32_t low = 0;
          if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low >= 0xE000)
            return false;
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code < 0xE000) {
          return false;
        }
        Utf8(code);
        return true;
      }
      default: return false;
    }
  }
  // Appends the text between the quotes to the buffer. On a bad escape or a missing closing quote
  // the part already read stays there until ParseNdjson cuts it off.
  bool String() {
    if (!Take('"')) return false;
    while (at_ < in_.size()) {
      const char c = in_[at_++];
      if (c == '"') return true;
      if (c == '\\') {
        if (!Escape()) return false;
      } else {
        text_ += c;
      }
    }
    return false;
  }

  std::string_view in_;
  std::string& text_;
  std::size_t at_ = 0;
};

}  // namespace

// Takes the names over only when all have passed, so a refused header leaves names_ as it was.
bool ImportRows::SetNames(std::vector<std::string> names, std::string& problem) {
  std::map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) {
      problem = "line 1: column " + std::to_string(i + 1) + " has no name";
      return false;
    }
    if (!seen.emplace(Lower(names[i]), i).second) {
      problem = "line 1: the name " + names[i] + " is given twice";
      return false;
    }
  }
  names_ = std::move(names);
  return true;
}

bool ImportRows::ParseDelimited(std::string_view input, char separator, std::string& problem) {
  DelimitedReader reader(input, separator);
  std::vector<std::pair<uint32_t, uint32_t>> fields;
  bool fatal = false;
  if (reader.AtEnd() || !reader.Row(text_, fields, problem, fatal)) {
    // Row explains its own failures; problem is still empty only when there was no input at all.
    if (problem.empty()) problem = "no header row naming the fields";
    return false;
  }
  std::vector<std::string> names;
  for (const auto& [start, length] : fields) names.push_back(text_.substr(start, length));
  // The names are copied out first, since clearing the buffer makes their places meaningless.
  // Values then start at offset 0.
  text_.clear();
  if (!SetNames(std::move(names), problem)) return false;
  while (!reader.AtEnd()) {
    // Noted before Row, because a quoted value can carry the reader over several lines.
    const uint64_t line = reader.Line();
    const std::size_t before = text_.size();
    std::string why;
    if (!reader.Row(text_, fields, why, fatal)) {
      if (fatal) {
        problem = why;
        return false;
      }
      badLines_.push_back(why);
      text_.resize(before);
      continue;
    }
    // An empty line is no row, but for a single column it is an empty value.
    if (fields.size() == 1 && fields[0].second == 0 && names_.size() > 1) continue;
    if (fields.size() != names_.size()) {
      badLines_.push_back("line " + std::to_string(line) + ": " + std::to_string(fields.size()) +
                          " values, the header names " + std::to_string(names_.size()));
      text_.resize(before);
      continue;
    }
    // lines_ and cells_ grow together, and only for a row of full width; Span relies on this when
    // it computes r * names + c.
    lines_.push_back(line);
    for (const auto& [start, length] : fields) cells_.push_back({start, length});
  }
  return true;
}

bool ImportRows::ParseNdjson(std::string_view input, std::string& problem) {
  std::map<std::string, std::size_t> columns;
  // Rows stay sparse lists at first, as a later line may still bring a new column and change the
  // width of every row.
  std::vector<std::vector<std::pair<std::size_t, Cell>>> rows;
  uint64_t line = 0;
  for (std::size_t at = 0; at < input.size();) {
    ++line;
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view text = input.substr(at, end - at);
    at = end + 1;
    if (text.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    const std::size_t before = text_.size();
    std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>> members;
    std::string why;
    if (!JsonLine(text, text_).Members(members, why)) {
      badLines_.push_back("line " + std::to_string(line) + ": " + why);
      text_.resize(before);
      continue;
    }
    std::vector<std::pair<std::size_t, Cell>> row;
    for (auto& [name, place] : members) {
      // The number of names so far is offered as the new column's index. If the key is known,
      // emplace keeps the old index, so Id and id share a column under the spelling seen first.
      const auto [found, added] = columns.emplace(Lower(name), names_.size());
      if (added) names_.push_back(name);
      row.emplace_back(found->second, Cell{place.first, place.second});
    }
    rows.push_back(std::move(row));
    lines_.push_back(line);
  }
  if (names_.empty()) {
    problem = badLines_.empty() ? "no JSON object names a field" : badLines_.front();
    return false;
  }
  // Now that the width is known, a grid is filled with absent cells and the given ones are put in:
  // with 3 names, row 2 column 1 is cell 7. If an object repeats a key, its last value stays.
  cells_.assign(rows.size() * names_.size(), Cell{});
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const auto& [column, cell] : rows[r]) cells_[r * names_.size() + column] = cell;
  }
  return true;
}

bool ImportRows::Parse(std::string_view input, ImportFormat format, std::string& problem) {
  // Offsets are 32 bits wide and kAbsent is reserved as a length, so the input must stay below
  // that value.
  if (input.size() >= kAbsent) {
    problem = "is larger than the 4 GB an import reads";
    return false;
  }
  if (input.starts_with(kByteOrderMark)) input.remove_prefix(kByteOrderMark.size());
  // Unescaping never lengthens a value, so this reservation holds the whole text without growing
  // again.
  text_.reserve(input.size());
  switch (format) {
    case ImportFormat::kCsv: return ParseDelimited(input, ',', problem);
    case ImportFormat::kTsv: return ParseDelimited(input, '\t', problem);
    case ImportFormat::kNdjson: return ParseNdjson(input, problem);
  }
  return false;
}

}  // namespace vxdbf

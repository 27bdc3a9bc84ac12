/*
 * Turns the stored bytes of one field into the text a dump shows, picking the conversion by field
 * type. CellText returns a view into the record or into the caller's scratch string, so the result
 * holds only until either of them changes. Styles other than ISO go through the engine's date
 * settings, so ApplyDateStyle has to run before CellText is used with one.
 */
#include "tools/vxdbf/cell_text.h"

#include <cstdio>

#include "db/day_number.h"

namespace vxdbf {

namespace {

struct NamedFormat {
  const char* name;
  int format;
};

constexpr NamedFormat kDateFormats[] = {
    {"iso", kIsoDates},           {"american", vx::dfAmerican}, {"ansi", vx::dfAnsi},   {"british", vx::dfBritish},
    {"french", vx::dfFrench},     {"german", vx::dfGerman},     {"italian", vx::dfItalian}, {"japan", vx::dfJapan},
    {"usa", vx::dfUsa},           {"mdy", vx::dfMdy},           {"dmy", vx::dfDmy},     {"ymd", vx::dfYmd},
};

std::string_view TrimmedRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

std::string_view Trimmed(std::string_view text) {
  text = TrimmedRight(text);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
  return text;
}

// Only the choice between ISO and engine text comes from style here; which engine format is used
// depends on what ApplyDateStyle set last.
std::string_view DateText(std::string_view stored, const DateStyle& style, std::string& scratch) {
  const std::string_view text = Trimmed(stored);
  const vx::DayNumber day = vx::FieldDate(text);
  if (day <= 0) return {};
  if (style.format != kIsoDates) {
    scratch = vx::DayToText(day);
    return scratch;
  }
  if (text.size() == 8) {  // a valid YYYYMMDD: the digits only need their dashes
    scratch.assign(text.substr(0, 4));
    scratch.push_back('-');
    scratch.append(text.substr(4, 2));
    scratch.push_back('-');
    scratch.append(text.substr(6, 2));
    return scratch;
  }
  // Text that FieldDate accepts at another length is rebuilt from its day number, so year 1995,
  // month 3, day 7 gives 1995-03-07.
  const vx::CalendarDate date = vx::DayToDate(day);
  char iso[32];
  const int length = std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", date.year, date.month, date.day);
  scratch.assign(iso, static_cast<std::size_t>(length));
  return scratch;
}

std::string_view LogicalText(std::string_view stored) {
  // The empty test comes first because front() on an empty view is undefined; the space it yields
  // falls to the default, as "?" does.
  switch (Trimmed(stored).empty() ? ' ' : Trimmed(stored).front()) {
    case 'T': case 't': case 'Y': case 'y': return "T";
    case 'F': case 'f': case 'N': case 'n': return "F";
    default: return {};
  }
}

// A number the field could not hold is stored as stars; it has no value to show.
std::string_view NumberText(std::string_view stored) {
  const std::string_view text = Trimmed(stored);
  return text.find('*') == std::string_view::npos ? text : std::string_view();
}

}  // namespace

int DateStyleNamed(const std::string& name) {
  for (const NamedFormat& named : kDateFormats) {
    if (name == named.name) return named.format;
  }
  return kNoDateStyle;
}

DateStyle DateStyleOf(const std::string& name, bool century) {
  DateStyle style;
  style.century = century;
  if (!name.empty()) {
    style.format = DateStyleNamed(name);
  } else if (century) {
    style.format = vx::dfAmerican;
  }
  return style;
}

void ApplyDateStyle(const DateStyle& style) {
  // Both kIsoDates (-1) and kNoDateStyle (-2) stop here, leaving the engine's format and century
  // setting untouched.
  if (style.format < 0) return;
  vx::SetDateFormat(static_cast<uint8_t>(style.format));
  vx::SetCenturyOn(style.century);
}

std::string_view CellText(const vx::FieldDescriptor& field, const uint8_t* record, const DateStyle& style,
                          std::string& scratch) {
  const std::string_view stored(reinterpret_cast<const char*>(record) + field.offset, field.length);
  switch (field.type) {
    case 'D': return DateText(stored, style, scratch);
    case 'L': return LogicalText(stored);
    // This compares text, not numbers: a blank field and "0" are not greater than "0", while "17"
    // is.
    case 'M': return Trimmed(stored) > "0" ? kMemoPlaceholder : "";
    case 'N':
    case 'F': return NumberText(stored);
    // Leading spaces are kept here, since in other field types they may be part of the value.
    default: return TrimmedRight(stored);
  }
}

}  // namespace vxdbf

#include "tools/vxdbf/code_page.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rt/cp437.h"
#include "tools/vxdbf/code_page_tables.h"

namespace vxdbf {

namespace {

// The language driver bytes of the dBase, FoxPro and Clipper families. Where several bytes name
// one page, the first is the one a new table gets.
struct Driver {
  uint8_t byte;
  const char* page;
};

constexpr Driver kDrivers[] = {
    {0x01, "437"},   {0x02, "850"},   {0x03, "1252"}, {0x04, "10000"}, {0x08, "865"},
    {0x09, "437"},   {0x0A, "850"},   {0x0B, "437"},  {0x0D, "437"},   {0x0E, "850"},
    {0x0F, "437"},   {0x10, "850"},   {0x11, "437"},  {0x12, "850"},   {0x13, "932"},
    {0x14, "850"},   {0x15, "437"},   {0x16, "850"},  {0x17, "865"},   {0x18, "437"},
    {0x19, "437"},   {0x1A, "850"},   {0x1B, "437"},  {0x1C, "863"},   {0x1D, "850"},
    {0x1F, "852"},   {0x22, "852"},   {0x23, "852"},  {0x24, "860"},   {0x25, "850"},
    {0x26, "866"},   {0x37, "850"},   {0x40, "852"},  {0x4D, "936"},   {0x4E, "949"},
    {0x4F, "950"},   {0x50, "874"},   {0x57, "1252"}, {0x58, "1252"},  {0x59, "1252"},
    {0x64, "852"},   {0x65, "866"},   {0x66, "865"},  {0x67, "861"},   {0x68, "895"},
    {0x69, "620"},   {0x6A, "737"},   {0x6B, "857"},  {0x6C, "863"},   {0x78, "950"},
    {0x79, "949"},   {0x7A, "936"},   {0x7B, "932"},  {0x7C, "874"},   {0x7D, "1255"},
    {0x7E, "1256"},  {0x86, "737"},   {0x87, "852"},  {0x88, "857"},   {0x96, "10007"},
    {0x97, "10029"}, {0x98, "10006"}, {0xC8, "1250"}, {0xC9, "1251"},  {0xCA, "1254"},
    {0xCB, "1253"},  {0xCC, "1257"},
};

// The pages vxdbf names by number, and the name iconv has for each; the own pages (Kamenický,
// Mazovia, Mac Greek, Mac Turkish) are in code_page_tables.cpp, 437 is the DOS layer's.
struct Numbered {
  const char* name;
  const char* iconv;
};

constexpr Numbered kNumbered[] = {
    {"737", "CP737"},       {"850", "IBM850"},         {"852", "IBM852"},
    {"855", "IBM855"},      {"857", "IBM857"},         {"860", "IBM860"},
    {"861", "IBM861"},      {"862", "IBM862"},         {"863", "IBM863"},
    {"864", "IBM864"},      {"865", "IBM865"},         {"866", "IBM866"},
    {"869", "IBM869"},      {"874", "CP874"},          {"932", "CP932"},
    {"936", "CP936"},       {"949", "CP949"},          {"950", "CP950"},
    {"1250", "CP1250"},     {"1251", "CP1251"},        {"1252", "CP1252"},
    {"1253", "CP1253"},     {"1254", "CP1254"},        {"1255", "CP1255"},
    {"1256", "CP1256"},     {"1257", "CP1257"},        {"1258", "CP1258"},
    {"10000", "MACINTOSH"}, {"10007", "MAC-CYRILLIC"}, {"10029", "MAC-CENTRALEUROPE"},
};

// Spellings that are not a page's number with a prefix: what .cpg files and users write.
struct Alias {
  const char* spelling;  // lower case, letters and digits only
  const char* name;
};

constexpr Alias kAliases[] = {
    {"utf8", "UTF-8"},
    {"65001", "UTF-8"},
    {"oem", "437"},
    {"ansi", "1252"},
    {"latin1", "ISO-8859-1"},
    {"latin2", "ISO-8859-2"},
    {"sjis", "932"},
    {"shiftjis", "932"},
    {"mskanji", "932"},
    {"windows31j", "932"},
    {"gbk", "936"},
    {"gb2312", "936"},
    {"euccn", "936"},
    {"big5", "950"},
    {"euckr", "949"},
    {"uhc", "949"},
    {"ksc5601", "949"},
    {"ksc56011987", "949"},
    {"tis620", "874"},
    {"mac", "10000"},
    {"macroman", "10000"},
    {"macintosh", "10000"},
    {"maccyrillic", "10007"},
    {"macce", "10029"},
    {"maccentraleurope", "10029"},
    {"macgreek", "10006"},
    {"macturkish", "10081"},
    {"kamenicky", "895"},
    {"keybcs2", "895"},
    {"mazovia", "620"},
    {"koi8r", "KOI8-R"},
    {"20866", "KOI8-R"},
    {"koi8u", "KOI8-U"},
    {"21866", "KOI8-U"},
};

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string LettersAndDigits(std::string_view name) {
  std::string text;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b)) text += static_cast<char>(std::tolower(b));
  }
  return text;
}

// The name vxdbf gives the page a spelling means, empty when it knows no such spelling (iconv
// may still know it).
std::string CanonicalName(std::string_view spelling) {
  std::string text = LettersAndDigits(spelling);
  for (const Alias& alias : kAliases) {
    if (text == alias.spelling) return alias.name;
  }
  for (const char* prefix :
       {"windows", "win", "ansi", "oem", "ibm", "cp", "dos", "ms", "codepage"}) {
    if (text.starts_with(prefix) && AllDigits(std::string_view(text).substr(std::strlen(prefix)))) {
      text.erase(0, std::strlen(prefix));
      break;
    }
  }
  if (text.starts_with("iso")) text.erase(0, 3);
  // ISO 8859 parts, also as Windows numbers them (28592).
  for (const char* prefix : {"8859", "2859"}) {
    const std::string_view part =
        std::string_view(text).substr(std::min<std::size_t>(4, text.size()));
    if (text.starts_with(prefix) && AllDigits(part) && part.size() <= 2 && part != "0" &&
        part[0] != '0') {
      return "ISO-8859-" + std::string(part);
    }
  }
  if (text == "65001") return "UTF-8";
  for (const Alias& alias : kAliases) {
    if (text == alias.spelling) return alias.name;
  }
  return AllDigits(text) ? text : std::string();
}

constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

std::size_t OwnPageIndex(std::string_view name) {
  for (std::size_t i = 0; i < kOwnPageCount; ++i) {
    if (name == kOwnPages[i].name) return i;
  }
  return kNoIndex;
}

// The iconv name of a page vxdbf names, or the name itself for one it does not.
std::string IconvName(const std::string& name) {
  for (const Numbered& page : kNumbered) {
    if (name == page.name) return page.iconv;
  }
  return AllDigits(name) ? "CP" + name : name;
}

// The character of each single byte through a conversion from the page to UTF-32; nothing when
// a byte starts a longer character (the page is no single-byte page) or ASCII is not itself.
std::optional<std::vector<char32_t>> SingleByteCharacters(iconv_t toUtf32, bool& multiByte) {
  std::vector<char32_t> chars(256);
  multiByte = false;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char32_t out[4] = {};
    char* from = &in;
    char* to = reinterpret_cast<char*>(out);
    std::size_t left = 1, room = sizeof out;
    iconv(toUtf32, nullptr, nullptr, nullptr, nullptr);
    std::size_t done = iconv(toUtf32, &from, &left, &to, &room);
    // Pages that combine a letter with the accent after it (1255, 1258) hold the letter back
    // until they see what follows: the end gives it.
    if (done != static_cast<std::size_t>(-1)) done = iconv(toUtf32, nullptr, nullptr, &to, &room);
    const std::size_t made = (sizeof out - room) / sizeof(char32_t);
    if (b < 0x80 &&
        (done == static_cast<std::size_t>(-1) || made != 1 || out[0] != static_cast<char32_t>(b))) {
      return std::nullopt;
    }
    if (done == static_cast<std::size_t>(-1) && errno == EINVAL) multiByte = true;
    // A byte the page leaves undefined reads as the C1 control of its number, or U+FFFD above.
    chars[b] = made == 1 ? out[0] : (b < 0xA0 ? static_cast<char32_t>(b) : U'\uFFFD');
  }
  return chars;
}

}  // namespace

// Makes the pages; a friend of CodePage, so pages are made here and nowhere else.
struct PageMaker {
  static std::unique_ptr<CodePage> Dos() {
    std::unique_ptr<CodePage> page(new CodePage("437", CodePage::Kind::kSingleByte));
    char32_t chars[256];
    for (int b = 0; b < 256; ++b) chars[b] = cp437::ToUnicode(static_cast<uint8_t>(b));
    page->SetCharacters(chars);
    return page;
  }

  static std::unique_ptr<CodePage> Utf8() {
    return std::unique_ptr<CodePage>(new CodePage("UTF-8", CodePage::Kind::kUtf8));
  }

  static std::unique_ptr<CodePage> Own(const OwnPage& own) {
    std::unique_ptr<CodePage> base = !own.base                             ? nullptr
                                     : std::string_view(own.base) == "437" ? Dos()
                                                                           : Converted(own.base);
    char32_t chars[256];
    for (int b = 0; b < 256; ++b) chars[b] = base ? base->chars_[b] : static_cast<char32_t>(b);
    for (std::size_t i = 0; i < own.changeCount; ++i) chars[own.changes[i].byte] = own.changes[i].c;
    std::unique_ptr<CodePage> page(new CodePage(own.name, CodePage::Kind::kSingleByte));
    page->SetCharacters(chars);
    return page;
  }

  // A page iconv converts; null when iconv does not know it or it does not keep ASCII.
  static std::unique_ptr<CodePage> Converted(const std::string& name) {
    const std::string iconvName = IconvName(name);
    const iconv_t toUtf32 = iconv_open("UTF-32LE", iconvName.c_str());
    if (toUtf32 == reinterpret_cast<iconv_t>(-1)) return nullptr;
    bool multiByte = false;
    const std::optional<std::vector<char32_t>> chars = SingleByteCharacters(toUtf32, multiByte);
    iconv_close(toUtf32);
    if (!chars) return nullptr;
    if (!multiByte) {
      std::unique_ptr<CodePage> page(new CodePage(name, CodePage::Kind::kSingleByte));
      page->SetCharacters(chars->data());
      return page;
    }
    std::unique_ptr<CodePage> page(new CodePage(name, CodePage::Kind::kMultiByte));
    page->toUtf8_ = iconv_open("UTF-8", iconvName.c_str());
    page->fromUtf8_ = iconv_open(iconvName.c_str(), "UTF-8");
    if (page->toUtf8_ == reinterpret_cast<iconv_t>(-1) ||
        page->fromUtf8_ == reinterpret_cast<iconv_t>(-1)) {
      return nullptr;
    }
    return page;
  }

  static std::unique_ptr<CodePage> Make(const std::string& name) {
    if (name == "437") return Dos();
    if (name == "UTF-8") return Utf8();
    if (const std::size_t own = OwnPageIndex(name); own != kNoIndex) return Own(kOwnPages[own]);
    return Converted(name);
  }

  // The page of that name, made when first asked for (a run that converts with one page builds
  // one); null when there is none. A name found wanting is remembered too.
  static const CodePage* Find(const std::string& name) {
    static std::vector<std::pair<std::string, std::unique_ptr<CodePage>>> made;
    for (const auto& [known, page] : made) {
      if (known == name) return page.get();
    }
    made.emplace_back(name, Make(name));
    return made.back().second.get();
  }
};

CodePage::CodePage(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {
  // UTF-8 and the multi-byte pages keep this table for their ASCII, and NUL as a space.
  char32_t ascii[256];
  for (int b = 0; b < 256; ++b) ascii[b] = static_cast<char32_t>(b);
  SetCharacters(ascii);
}

CodePage::~CodePage() {
  if (toUtf8_ != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf8_);
  if (fromUtf8_ != reinterpret_cast<iconv_t>(-1)) iconv_close(fromUtf8_);
}

void CodePage::SetCharacters(const char32_t* chars) {
  for (int b = 0; b < 256; ++b) {
    chars_[b] = b < 0x80 ? static_cast<char32_t>(b) : chars[b];
    std::string encoded;
    cp437::AppendUtf8(encoded, b == 0 ? U' ' : chars_[b]);
    utf8Length_[b] = static_cast<uint8_t>(encoded.size());
    std::memcpy(utf8Of_[b], encoded.data(), encoded.size());
  }
}

const CodePage* CodePage::Named(std::string_view name) {
  std::string wanted = CanonicalName(name);
  if (wanted.empty()) {
    // A name iconv may know as typed, blanks around it aside; upper case, as iconv lists them.
    for (char c : name) {
      if (!std::isspace(static_cast<unsigned char>(c)))
        wanted += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return wanted.empty() ? nullptr : PageMaker::Find(wanted);
}

const CodePage* CodePage::OfLanguageDriver(uint8_t driver) {
  for (const Driver& known : kDrivers) {
    if (known.byte == driver) return PageMaker::Find(known.page);
  }
  return nullptr;
}

const CodePage& CodePage::Dos() { return *PageMaker::Find("437"); }

const CodePage& CodePage::Utf8() { return *PageMaker::Find("UTF-8"); }

uint8_t CodePage::LanguageDriverOf(const CodePage& page) {
  for (const Driver& known : kDrivers) {
    if (page.Name() == known.page) return known.byte;
  }
  return 0;
}

std::string CodePage::CpgName() const { return name_; }

// The output grows once by the most the bytes can become and is cut back to what they became, so
// a byte costs a table look-up, not a string append. Every form is copied whole (4 bytes), which
// the spare bytes at the end leave room for.
std::size_t CodePage::AppendAsUtf8(std::string& out, std::string_view bytes) const {
  if (kind_ == Kind::kMultiByte) return AppendMultiByte(out, bytes);
  if (kind_ == Kind::kUtf8) return AppendUtf8Checked(out, bytes);
  const std::size_t start = out.size();
  out.resize(start + bytes.size() * kLongestForm + kLongestForm);
  char* to = PutSingleByteAsUtf8(out.data() + start, bytes);
  out.resize(static_cast<std::size_t>(to - out.data()));
  return 0;
}

namespace {

// Whether the bytes could begin one UTF-8 character that the end cut off.
bool IsCutUtf8(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4
                             : lead >= 0xE0               ? 3
                             : lead >= 0xC2               ? 2
                                                          : 0;
  if (length == 0 || lead > 0xF4 || rest.size() >= length) return false;
  return std::all_of(rest.begin() + 1, rest.end(),
                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

// Valid UTF-8, the common case, is copied as it is.
std::size_t CodePage::AppendUtf8Checked(std::string& out, std::string_view bytes) const {
  std::size_t pos = 0, replaced = 0;
  while (pos < bytes.size()) {
    const std::size_t start = pos;
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80 &&
           bytes[pos] != '\0')
      ++pos;
    out.append(bytes.substr(start, pos - start));
    if (pos == bytes.size()) break;
    if (bytes[pos] == '\0') {
      out.push_back(' ');
      ++pos;
      continue;
    }
    const std::size_t at = pos;
    if (cp437::DecodeUtf8(bytes, pos)) {
      out.append(bytes.substr(at, pos - at));
    } else if (IsCutUtf8(bytes.substr(at))) {
      break;
    } else {
      out.append(kReplacement);
      pos = at + 1;
      ++replaced;
    }
  }
  return replaced;
}

std::size_t CodePage::AppendMultiByte(std::string& out, std::string_view bytes) const {
  const std::size_t start = out.size();
  std::size_t replaced = 0;
  // A byte becomes at most 3 bytes of UTF-8 (U+FFFD, the half-width katakana), two at most 4.
  out.resize(start + bytes.size() * 3 + kLongestForm);
  char* from = const_cast<char*>(bytes.data());
  std::size_t left = bytes.size();
  char* to = out.data() + start;
  std::size_t room = out.size() - start;
  iconv(toUtf8_, nullptr, nullptr, nullptr, nullptr);
  while (left > 0) {
    if (iconv(toUtf8_, &from, &left, &to, &room) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ) break;  // EINVAL: a character cut off at the end, left out
    std::memcpy(to, kReplacement.data(), kReplacement.size());
    to += kReplacement.size();
    room -= kReplacement.size();
    ++from;
    --left;
    ++replaced;
    iconv(toUtf8_, nullptr, nullptr, nullptr, nullptr);
  }
  const std::size_t end = static_cast<std::size_t>(to - out.data());
  std::replace(out.begin() + static_cast<std::ptrdiff_t>(start),
               out.begin() + static_cast<std::ptrdiff_t>(end), '\0', ' ');
  out.resize(end);
  return replaced;
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
  std::string text;
  AppendAsUtf8(text, bytes);
  return text;
}

bool CodePage::Holds(std::string_view bytes) const {
  if (kind_ == Kind::kSingleByte) return true;  // every byte is a character
  std::string text;
  return (kind_ == Kind::kUtf8 ? AppendUtf8Checked(text, bytes) : AppendMultiByte(text, bytes)) ==
         0;
}

namespace {

std::string LacksCharacter(char32_t c, const std::string& page) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return std::string("the character ") + code + ", which code page " + page + " does not have";
}

}  // namespace

bool CodePage::FromUtf8(std::string_view utf8, std::string& bytes, std::string& why) const {
  bytes.clear();
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const std::optional<char32_t> c = cp437::DecodeUtf8(utf8, pos);
    if (!c) {
      why = "a byte sequence that is not UTF-8";
      bytes.clear();
      return false;
    }
    if (kind_ == Kind::kUtf8) {
      bytes.append(utf8.substr(start, pos - start));
      continue;
    }
    if (kind_ == Kind::kMultiByte) continue;  // checked here, converted below
    int found = *c < 0x80 ? static_cast<int>(*c) : -1;
    for (int b = 0x80; found < 0 && b < 256; ++b) {
      if (chars_[b] == *c) found = b;
    }
    if (found < 0) {
      why = LacksCharacter(*c, name_);
      bytes.clear();
      return false;
    }
    bytes.push_back(static_cast<char>(found));
  }
  return kind_ != Kind::kMultiByte || FromUtf8Through(utf8, bytes, why);
}

// utf8 is known to be valid UTF-8 here, so iconv fails only on a character the page lacks.
bool CodePage::FromUtf8Through(std::string_view utf8, std::string& bytes, std::string& why) const {
  bytes.assign(utf8.size() * 2 + kLongestForm, '\0');
  char* from = const_cast<char*>(utf8.data());
  std::size_t left = utf8.size();
  char* to = bytes.data();
  std::size_t room = bytes.size();
  iconv(fromUtf8_, nullptr, nullptr, nullptr, nullptr);
  const bool converted =
      iconv(fromUtf8_, &from, &left, &to, &room) != static_cast<std::size_t>(-1) &&
      iconv(fromUtf8_, nullptr, nullptr, &to, &room) != static_cast<std::size_t>(-1);
  if (!converted) {
    std::size_t pos = static_cast<std::size_t>(from - utf8.data());
    why = LacksCharacter(cp437::DecodeUtf8(utf8, pos).value_or(U'\uFFFD'), name_);
    bytes.clear();
    return false;
  }
  bytes.resize(static_cast<std::size_t>(to - bytes.data()));
  return true;
}

std::string CodePage::FitProblem(std::string_view stored, std::size_t length) const {
  if (!IsMultiByte() || stored.size() <= length) return {};
  return "too long: " + std::to_string(stored.size()) + " bytes in code page " + name_ +
         ", the field holds " + std::to_string(length) +
         " bytes (a value is stored whole, never cut inside a character)";
}

const char* RuleToken(CodePageRule rule) {
  switch (rule) {
    case CodePageRule::kOption: return "option";
    case CodePageRule::kCpgFile: return "cpg";
    case CodePageRule::kLanguageDriver: return "driver";
    case CodePageRule::kContent: return "content";
    case CodePageRule::kDefault: break;
  }
  return "default";
}

const char* RuleText(CodePageRule rule) {
  switch (rule) {
    case CodePageRule::kOption: return "from --encoding";
    case CodePageRule::kCpgFile: return "from the .cpg file";
    case CodePageRule::kLanguageDriver: return "from the language driver byte";
    case CodePageRule::kContent: return "from the text, which is UTF-8; nothing names a code page";
    case CodePageRule::kDefault: break;
  }
  return "by default; nothing names a code page";
}

namespace {

// Up to count bytes from offset in the file, fewer when it is shorter or cannot be read. One
// read, and no stream: a start per record pays for nothing it does not use.
std::string FileBytes(const std::filesystem::path& file, std::size_t count, off_t offset = 0) {
  std::string bytes(count, '\0');
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::size_t done = 0;
  while (done < count) {
    const std::size_t wanted = count - done;
    const ssize_t got = ::pread(fd, bytes.data() + done, wanted, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
    if (static_cast<std::size_t>(got) < wanted) break;  // a short read is the file's end
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

// The first line of a .cpg file, empty when there is none.
std::string CpgText(const std::filesystem::path& cpg) {
  constexpr std::size_t kLongestLine = 4096;  // far more than any code page's name
  std::error_code error;
  if (!std::filesystem::is_regular_file(cpg, error)) return {};
  std::string line = FileBytes(cpg, kLongestLine);
  line.resize(std::min(line.size(), line.find('\n')));
  if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.erase(0, 1);
  return line;
}

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kDescriptorBytes = 32;

// Where a character field lies in each record.
struct TextSpan {
  std::size_t offset, length;
};

// The character fields the descriptors after header declare, within recordLength; a descriptor
// past the header's end, or a field past the record's, ends the list.
std::vector<TextSpan> TextSpans(const std::string& header, std::size_t recordLength) {
  std::vector<TextSpan> spans;
  std::size_t offset = 1;  // the deletion flag
  for (std::size_t at = kHeaderBytes;
       at + kDescriptorBytes <= header.size() && header[at] != '\x0D'; at += kDescriptorBytes) {
    const char type = header[at + 11];
    std::size_t length = static_cast<unsigned char>(header[at + 16]);
    // Longer character fields keep the high byte of their length where the decimals go.
    if (type == 'C')
      length += static_cast<std::size_t>(static_cast<unsigned char>(header[at + 17])) << 8;
    if (offset + length > recordLength) break;
    if (type == 'C') spans.push_back({offset, length});
    offset += length;
  }
  return spans;
}

// What one field's bytes look like; a character cut off by a full field counts as UTF-8 (writers
// cut values to their fields byte by byte).
TextLook LookOfField(std::string_view bytes) {
  const std::size_t length = bytes.size();
  while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.remove_suffix(1);
  const bool full = bytes.size() == length;
  TextLook look = TextLook::kAscii;
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t at = pos;
    if (cp437::DecodeUtf8(bytes, pos)) {
      look = TextLook::kUtf8;
    } else {
      return full && IsCutUtf8(bytes.substr(at)) ? look : TextLook::kEightBit;
    }
  }
  return look;
}

// What TableCodePage reads of the table at once: its header and, for most tables, the records
// LookOfText samples (on a network file system every read is a round trip).
constexpr std::size_t kFirstRead = 64 * 1024;

// LookOfText from the first bytes of the file, read already; the rest of the sample is read when
// the file goes on beyond them.
TextLook LookOfStart(const std::filesystem::path& tableFile, const std::string& start) {
  constexpr std::size_t kSampleBytes = 256 * 1024;
  constexpr std::size_t kLongestHeader = 65535;
  if (start.size() < kHeaderBytes) return TextLook::kAscii;
  const std::size_t headerLength =
      static_cast<unsigned char>(start[8]) | static_cast<unsigned char>(start[9]) << 8;
  const std::size_t recordLength =
      static_cast<unsigned char>(start[10]) | static_cast<unsigned char>(start[11]) << 8;
  if (headerLength < kHeaderBytes || recordLength < 2) return TextLook::kAscii;
  const bool fileEndedInRead = start.size() < kFirstRead;
  const bool headerRead = headerLength <= start.size() || fileEndedInRead;
  const std::size_t headerBytes = std::min(headerLength, kLongestHeader);
  const std::vector<TextSpan> spans = TextSpans(
      headerRead ? start.substr(0, headerBytes) : FileBytes(tableFile, headerBytes), recordLength);
  if (spans.empty()) return TextLook::kAscii;
  const std::size_t records = std::max<std::size_t>(1, kSampleBytes / recordLength);
  const std::string sample =
      fileEndedInRead || headerLength + records * recordLength <= start.size()
          ? start.substr(std::min(headerLength, start.size()), records * recordLength)
          : FileBytes(tableFile, records * recordLength, static_cast<off_t>(headerLength));
  TextLook look = TextLook::kAscii;
  for (std::size_t record = 0; record + recordLength <= sample.size(); record += recordLength) {
    for (const TextSpan& span : spans) {
      const TextLook field =
          LookOfField(std::string_view(sample).substr(record + span.offset, span.length));
      if (field == TextLook::kEightBit) return field;
      if (field == TextLook::kUtf8) look = field;
    }
  }
  return look;
}

uint8_t LanguageDriverByte(const std::string& start) {
  return start.size() < kHeaderBytes ? 0 : static_cast<uint8_t>(start[29]);
}

// No byte and no file names the code page: the text decides between UTF-8 and 437.
CodePageChoice ChoiceByContent(const std::filesystem::path& tableFile, const std::string& start,
                               std::string& problem) {
  switch (LookOfStart(tableFile, start)) {
    case TextLook::kUtf8: return {&CodePage::Utf8(), CodePageRule::kContent};
    case TextLook::kEightBit:
      problem =
          "nothing names its code page (language driver byte 0, no .cpg file) and its text is not "
          "UTF-8; "
          "it is taken as code page 437 (give --encoding)";
      break;
    case TextLook::kAscii: break;
  }
  return {};
}

}  // namespace

TextLook LookOfText(const std::filesystem::path& tableFile) {
  return LookOfStart(tableFile, FileBytes(tableFile, kFirstRead));
}

bool TableCodePage(const std::filesystem::path& tableFile, const std::filesystem::path& cpgFile,
                   const std::string& override, CodePageChoice& choice, std::string& problem) {
  choice = {};
  if (!override.empty()) {
    choice = {CodePage::Named(override), CodePageRule::kOption};
    if (!choice.page) problem = "--encoding " + override + " names no code page vxdbf knows";
    return choice.page != nullptr;
  }
  if (const std::string cpg = CpgText(cpgFile); !cpg.empty()) {
    choice = {CodePage::Named(cpg), CodePageRule::kCpgFile};
    if (!choice.page)
      problem = "the .cpg file beside it names " + cpg +
                ", a code page vxdbf does not know (give --encoding)";
    return choice.page != nullptr;
  }
  const std::string start = FileBytes(tableFile, kFirstRead);
  const uint8_t driver = LanguageDriverByte(start);
  if (driver == 0) {
    choice = ChoiceByContent(tableFile, start, problem);
    return true;
  }
  if (const CodePage* page = CodePage::OfLanguageDriver(driver)) {
    choice = {page, CodePageRule::kLanguageDriver};
    return true;
  }
  // A table that names a code page vxdbf lacks would otherwise come out garbled without a word.
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", driver);
  problem = std::string("its language driver byte ") + byte +
            " names a code page vxdbf does not know; its text is taken as code page 437 (give "
            "--encoding)";
  return true;
}

}  // namespace vxdbf

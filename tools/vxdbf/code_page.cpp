#include "tools/vxdbf/code_page.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/rt/cp437.h"
#include "tools/vxdbf/code_page_tables.h"

namespace vxdbf {

namespace {

// The language driver bytes of dBase and FoxPro tables, for the code pages vxdbf has.
struct Driver {
  uint8_t byte;
  const char* page;
};

constexpr Driver kDrivers[] = {
    {0x01, "437"},  {0x02, "850"},  {0x03, "1252"}, {0x08, "865"},  {0x09, "437"},  {0x0A, "850"},
    {0x0B, "437"},  {0x0D, "437"},  {0x0E, "850"},  {0x0F, "437"},  {0x10, "850"},  {0x11, "437"},
    {0x12, "850"},  {0x14, "850"},  {0x15, "437"},  {0x16, "850"},  {0x17, "865"},  {0x18, "437"},
    {0x19, "437"},  {0x1A, "850"},  {0x1B, "437"},  {0x1D, "850"},  {0x1F, "852"},  {0x22, "852"},
    {0x23, "852"},  {0x25, "850"},  {0x26, "866"},  {0x37, "850"},  {0x40, "852"},  {0x57, "1252"},
    {0x58, "1252"}, {0x59, "1252"}, {0x64, "852"},  {0x65, "866"},  {0x66, "865"},  {0x6A, "737"},
    {0x6B, "857"},  {0x86, "737"},  {0x87, "852"},  {0x88, "857"},  {0xC8, "1250"}, {0xC9, "1251"},
    {0xCA, "1254"}, {0xCB, "1253"},
};

std::string Normalized(std::string_view name) {
  std::string text;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b)) text += static_cast<char>(std::tolower(b));
  }
  for (const char* prefix : {"windows", "ansi", "oem", "ibm", "cp", "dos"}) {
    const std::string p = prefix;
    if (text.starts_with(p) && text.size() > p.size() && std::isdigit(static_cast<unsigned char>(text[p.size()]))) {
      text.erase(0, p.size());
      break;
    }
  }
  if (text == "latin1" || text == "iso88591" || text == "88591") return "8859-1";
  if (text == "utf8") return "UTF-8";
  return text;
}


// The pages vxdbf knows: 437 first, the tables' pages, UTF-8 last. Each is built when it is first
// asked for, so a run that converts with one page (an append started per record) builds one.
constexpr std::size_t kPage437 = 0;
const std::size_t kPageUtf8 = kUpperHalfCount + 1;

std::string_view PageName(std::size_t index) {
  if (index == kPage437) return "437";
  if (index == kPageUtf8) return "UTF-8";
  return kUpperHalves[index - 1].name;
}

const CodePage& PageAt(std::size_t index) {
  static std::vector<std::unique_ptr<CodePage>> made(kPageUtf8 + 1);
  std::unique_ptr<CodePage>& page = made[index];
  if (page) return *page;
  if (index == kPage437) {
    char32_t dos[128];
    for (int b = 0x80; b <= 0xFF; ++b) dos[b - 0x80] = cp437::ToUnicode(static_cast<uint8_t>(b));
    page = std::make_unique<CodePage>("437", dos, false);
  } else if (index == kPageUtf8) {
    page = std::make_unique<CodePage>("UTF-8", nullptr, true);
  } else {
    page = std::make_unique<CodePage>(kUpperHalves[index - 1].name, kUpperHalves[index - 1].chars, false);
  }
  return *page;
}

}  // namespace

// UTF-8 tables keep their bytes as they are (a byte stands for itself), NUL aside.
CodePage::CodePage(std::string name, const char32_t* upperHalf, bool utf8) : name_(std::move(name)), utf8_(utf8) {
  for (int b = 0; b < 256; ++b) {
    chars_[b] = b < 0x80 || !upperHalf ? static_cast<char32_t>(b) : upperHalf[b - 0x80];
    std::string encoded;
    if (utf8 && b != 0) {
      encoded.push_back(static_cast<char>(b));
    } else {
      cp437::AppendUtf8(encoded, b == 0 ? U' ' : chars_[b]);
    }
    utf8Length_[b] = static_cast<uint8_t>(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) utf8Of_[b][i] = encoded[i];
  }
}

const CodePage* CodePage::Named(std::string_view name) {
  const std::string wanted = Normalized(name);
  for (std::size_t index = 0; index <= kPageUtf8; ++index) {
    if (PageName(index) == wanted) return &PageAt(index);
  }
  return nullptr;
}

const CodePage* CodePage::OfLanguageDriver(uint8_t driver) {
  for (const Driver& known : kDrivers) {
    if (known.byte == driver) return Named(known.page);
  }
  return nullptr;
}

const CodePage& CodePage::Dos() { return PageAt(kPage437); }

uint8_t CodePage::LanguageDriverOf(const CodePage& page) {
  for (const Driver& known : kDrivers) {
    if (page.Name() == known.page) return known.byte;
  }
  return 0;
}

// The output grows once by the most the bytes can become and is cut back to what they became, so
// a byte costs a table look-up, not a string append. Every form is copied whole (4 bytes), which
// the spare bytes at the end leave room for.
void CodePage::AppendAsUtf8(std::string& out, std::string_view bytes) const {
  const std::size_t start = out.size();
  out.resize(start + bytes.size() * kLongestForm + kLongestForm);
  char* to = out.data() + start;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    std::memcpy(to, utf8Of_[b], kLongestForm);
    to += utf8Length_[b];
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
  std::string text;
  AppendAsUtf8(text, bytes);
  return text;
}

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
    if (utf8_) {
      bytes.append(utf8.substr(start, pos - start));
      continue;
    }
    int found = *c < 0x80 ? static_cast<int>(*c) : -1;
    for (int b = 0x80; found < 0 && b < 256; ++b) {
      if (chars_[b] == *c) found = b;
    }
    if (found < 0) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*c));
      why = std::string("the character ") + code + ", which code page " + name_ + " does not have";
      bytes.clear();
      return false;
    }
    bytes.push_back(static_cast<char>(found));
  }
  return true;
}

namespace {

// Up to count bytes from the start of the file, fewer when it is shorter or cannot be read. One
// read, and no stream: a start per record pays for nothing it does not use.
std::string FileStart(const std::filesystem::path& file, std::size_t count) {
  std::string bytes(count, '\0');
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd, bytes.data() + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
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
  std::string line = FileStart(cpg, kLongestLine);
  line.resize(std::min(line.size(), line.find('\n')));
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
  return line;
}

uint8_t LanguageDriverByte(const std::filesystem::path& tableFile) {
  constexpr std::size_t kHeaderBytes = 32;
  const std::string header = FileStart(tableFile, kHeaderBytes);
  return header.size() < kHeaderBytes ? 0 : static_cast<uint8_t>(header[29]);
}

}  // namespace

bool TableCodePage(const std::filesystem::path& tableFile, const std::filesystem::path& cpgFile,
                   const std::string& override, const CodePage*& page, std::string& problem) {
  if (!override.empty()) {
    page = CodePage::Named(override);
    if (!page) problem = "--encoding " + override + " names no code page vxdbf knows";
    return page != nullptr;
  }
  if (const std::string cpg = CpgText(cpgFile); !cpg.empty()) {
    page = CodePage::Named(cpg);
    if (!page) problem = "the .cpg file beside it names " + cpg + ", a code page vxdbf does not know (give --encoding)";
    return page != nullptr;
  }
  const uint8_t driver = LanguageDriverByte(tableFile);
  page = CodePage::OfLanguageDriver(driver);
  if (!page) {
    page = &CodePage::Dos();
    // A table that names a code page vxdbf lacks would otherwise come out garbled without a word.
    if (driver != 0) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", driver);
      problem = std::string("its language driver byte ") + byte +
                " names a code page vxdbf does not know; its text is taken as code page 437 (give --encoding)";
    }
  }
  return true;
}

}  // namespace vxdbf

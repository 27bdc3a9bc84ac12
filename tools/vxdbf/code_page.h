#pragma once
// The character set a table's text is stored in, and its conversion to and from UTF-8 at the
// tool's edges. The engine keeps code page 437 for the toolkit and the demo; vxdbf reads what the
// table says it holds: its language driver byte, or a .cpg file beside it, else what its text
// looks like. Single-byte pages convert through a table of the UTF-8 form of every byte, built
// once from the C library's iconv, so converting costs what copying does; the double-byte Asian
// pages go through iconv itself.
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace vxdbf {

class CodePage {
 public:
  enum class Kind { kSingleByte, kUtf8, kMultiByte };

  // The code page a name means: a number ("1252", "cp850", "ANSI 1252", "OEM"), the spellings
  // GIS and office programs write in .cpg files ("UTF8", "65001", "88591", "8859_5", "SJIS",
  // "BIG5"), any name iconv knows ("KOI8-R", "EUC-JP"); case and blanks do not matter. Null when
  // none is, or it is one vxdbf cannot use (ASCII must stay ASCII: UTF-16 and EBCDIC are not).
  static const CodePage* Named(std::string_view name);
  // The code page of a language driver byte (header byte 29), or null for an unknown one.
  static const CodePage* OfLanguageDriver(uint8_t driver);
  static const CodePage& Dos();  // 437
  static const CodePage& Utf8();
  // The language driver byte that marks a table as stored in page, 0 when no byte does (UTF-8,
  // ISO 8859: those are named by a .cpg file).
  static uint8_t LanguageDriverOf(const CodePage& page);

  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;
  ~CodePage();

  // "437", "1252", "932", "UTF-8", "ISO-8859-2", "KOI8-R": as messages name it.
  const std::string& Name() const { return name_; }
  // How a .cpg file names it, for the programs that read those.
  std::string CpgName() const;
  bool IsUtf8() const { return kind_ == Kind::kUtf8; }
  // Whether a character may take more than one byte, so a field's length is not its characters.
  bool IsMultiByte() const { return kind_ != Kind::kSingleByte; }

  // Appends stored bytes as UTF-8; NUL (the padding some writers use) becomes a space. A byte
  // that starts no character of the page becomes U+FFFD; a character cut off at the end (by a
  // writer that cut a value to its field) is left out, never shown in half. Gives how many bytes
  // became U+FFFD in UTF-8 and multi-byte pages (as Holds tells), 0 in single-byte ones.
  std::size_t AppendAsUtf8(std::string& out, std::string_view bytes) const;
  // AppendAsUtf8 for a single-byte page into memory with room for bytes.size() * kLongestForm +
  // kLongestForm bytes at to; gives the end of what was written.
  char* PutSingleByteAsUtf8(char* to, std::string_view bytes) const {
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      std::memcpy(to, utf8Of_[b], kLongestForm);  // every form copied whole, as room was made
      to += utf8Length_[b];
    }
    return to;
  }
  static constexpr std::size_t kLongestForm = 4;  // bytes of UTF-8 a character takes at most
  std::string ToUtf8(std::string_view bytes) const;
  // Whether every byte of stored text belongs to a character of the page (a character cut off at
  // the end aside): false where AppendAsUtf8 gives U+FFFD, as UTF-8 taken for Latin-1 does.
  bool Holds(std::string_view bytes) const;
  // UTF-8 to stored bytes; false with why ("the character U+20AC, which code page 437 does not
  // have", "a byte sequence that is not UTF-8") when it cannot be.
  bool FromUtf8(std::string_view utf8, std::string& bytes, std::string& why) const;
  // Why stored (converted by FromUtf8) cannot go whole into a text field of length bytes; empty
  // when it fits, and for single-byte pages, whose characters are their bytes.
  std::string FitProblem(std::string_view stored, std::size_t length) const;

 private:
  friend struct PageMaker;
  CodePage(std::string name, Kind kind);
  void SetCharacters(const char32_t* chars);  // bytes 0x00..0xFF
  // These give how many bytes became U+FFFD.
  std::size_t AppendMultiByte(std::string& out, std::string_view bytes) const;
  std::size_t AppendUtf8Checked(std::string& out, std::string_view bytes) const;
  bool FromUtf8Through(std::string_view utf8, std::string& bytes, std::string& why) const;

  std::string name_;
  Kind kind_;
  char32_t chars_[256] = {};
  char utf8Of_[256][kLongestForm] = {};
  uint8_t utf8Length_[256] = {};
  // The conversions of a multi-byte page; iconv keeps state between calls, and each call starts
  // it afresh.
  iconv_t toUtf8_ = reinterpret_cast<iconv_t>(-1);
  iconv_t fromUtf8_ = reinterpret_cast<iconv_t>(-1);
};

// Which rule chose a table's code page, as info shows it.
enum class CodePageRule { kOption, kCpgFile, kLanguageDriver, kContent, kDefault };
// "option", "cpg", "driver", "content", "default": the JSON form.
const char* RuleToken(CodePageRule rule);
// "from --encoding", "from the .cpg file", ...: the text form.
const char* RuleText(CodePageRule rule);

struct CodePageChoice {
  const CodePage* page = &CodePage::Dos();
  CodePageRule rule = CodePageRule::kDefault;
};

// What the text bytes above 0x7F in a table's character fields look like, in a bounded sample
// of its first records.
enum class TextLook { kAscii, kUtf8, kEightBit };
TextLook LookOfText(const std::filesystem::path& tableFile);

// The code page of the table in tableFile: override when given (a name the user typed), else the
// one its .cpg file cpgFile names, else its language driver byte, else UTF-8 when the text is
// valid UTF-8, else 437. False with a message for the user when override or the .cpg file names
// no code page vxdbf knows; true with a warning in problem when the language driver byte names a
// code page vxdbf lacks, or nothing names one and the text is not ASCII (437 is used).
bool TableCodePage(const std::filesystem::path& tableFile, const std::filesystem::path& cpgFile,
                   const std::string& override, CodePageChoice& choice, std::string& problem);

}  // namespace vxdbf

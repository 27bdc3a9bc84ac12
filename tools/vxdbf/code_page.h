#pragma once
// The character set a table's text is stored in, and its conversion to and from UTF-8 at the
// tool's edges. The engine keeps code page 437 for the toolkit and the demo; vxdbf reads what the
// table says it holds: its language driver byte, or a .cpg file beside it. Output goes through a
// table of the UTF-8 form of every byte, so converting costs what copying does.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vxdbf {

class CodePage {
 public:
  // The code page a name means ("1252", "cp1252", "windows-1252", "UTF-8", "437", "latin1"),
  // or null.
  static const CodePage* Named(std::string_view name);
  // The code page of a language driver byte (header byte 29), or null for an unknown one.
  static const CodePage* OfLanguageDriver(uint8_t driver);
  static const CodePage& Dos();  // 437
  // The language driver byte that marks a table as stored in page, 0 when no byte does (UTF-8,
  // latin1: those are named by a .cpg file).
  static uint8_t LanguageDriverOf(const CodePage& page);

  // "437", "1252", "UTF-8": as messages name it.
  const std::string& Name() const { return name_; }
  bool IsUtf8() const { return utf8_; }

  // Appends stored bytes as UTF-8; NUL (the padding some writers use) becomes a space.
  void AppendAsUtf8(std::string& out, std::string_view bytes) const;
  std::string ToUtf8(std::string_view bytes) const;
  // UTF-8 to stored bytes; false with why ("the character U+20AC, which code page 437 does not
  // have", "a byte sequence that is not UTF-8") when it cannot be.
  bool FromUtf8(std::string_view utf8, std::string& bytes, std::string& why) const;

  // upperHalf: the characters of bytes 0x80..0xFF; null for UTF-8.
  CodePage(std::string name, const char32_t* upperHalf, bool utf8);

 private:
  static constexpr std::size_t kLongestForm = 4;  // bytes of UTF-8 a character takes at most

  std::string name_;
  bool utf8_;
  char32_t chars_[256];
  char utf8Of_[256][kLongestForm] = {};
  uint8_t utf8Length_[256];
};

// The code page of the table in tableFile: override when given (a name the user typed), else the
// one its .cpg file cpgFile names, else its language driver byte, else 437. False with a message
// for the user when override or the .cpg file names no code page vxdbf knows; true with a warning
// in problem when the language driver byte names a code page vxdbf lacks (437 is used).
bool TableCodePage(const std::filesystem::path& tableFile, const std::filesystem::path& cpgFile,
                   const std::string& override, const CodePage*& page, std::string& problem);

}  // namespace vxdbf

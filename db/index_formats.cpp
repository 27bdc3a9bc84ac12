/*
 * Keeps the table of index formats and finds a row by a file name's extension. The list starts
 * with the engine's rows, and registering replaces or appends one; lookups, the format span and
 * the message text read that same list. Pointers and spans handed out point into it, so a later
 * registration can invalidate them.
 */
#include "db/index_formats.h"

#include <vector>

#include "db/field_conversions.h"
#include "db/ndx_index.h"
#include "db/ntx_index.h"
#include "platform/rt/test_reset.h"

namespace vx {

namespace {

// extension, name, make, where the header keeps the expression and the unique flag, and whether
// number keys are doubles.
const IndexFormat kEngineFormats[] = {
    {".NDX", "dBase", &MakeIndexOf<NdxIndex>, 24, 488, 23, true},
    {".NTX", "Clipper", &MakeIndexOf<NtxIndex>, 22, 256, 278},
};

// Built at first use, so a call during another file's static initialization finds it ready.
std::vector<IndexFormat>& Formats() {
  static std::vector<IndexFormat> formats(std::begin(kEngineFormats), std::end(kEngineFormats));
  return formats;
}

// A test's registered format goes with the test.
const rt::TestReset kTestReset(rt::kDbLevel, [] {
  Formats().assign(std::begin(kEngineFormats), std::end(kEngineFormats));
});

std::string Extension(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  // A dot before a separator belongs to a directory: DATA.OLD\NAMES has no extension.
  if (dot == std::string_view::npos ||
      fileName.find_first_of("\\:/", dot) != std::string_view::npos)
    return {};
  return UpperStr(fileName.substr(dot));
}

}  // namespace

std::span<const IndexFormat> IndexFormats() { return Formats(); }

const IndexFormat* IndexFormatOf(std::string_view fileName) {
  const std::string extension = Extension(fileName);
  for (const IndexFormat& format : Formats()) {
    if (!extension.empty() && format.extension == extension) return &format;
  }
  return nullptr;
}

bool RegisterIndexFormat(const IndexFormat& format) {
  const std::string_view extension = format.extension;
  // Extension yields upper-case text from the last dot on, so a row in another form could never
  // match.
  if (!format.make || extension.size() < 2 || extension[0] != '.' ||
      UpperStr(extension) != extension || extension.find_first_of("\\:/.", 1) != extension.npos)
    return false;
  for (IndexFormat& known : Formats()) {
    if (known.extension == format.extension) {
      known = format;
      return true;
    }
  }
  Formats().push_back(format);
  return true;
}

std::string IndexExtensionsText(bool withNames) {
  std::string text;
  const std::span<const IndexFormat> formats = IndexFormats();
  for (std::size_t i = 0; i < formats.size(); ++i) {
    // Three formats read as .A, .B or .C: only the last gets the word.
    if (i > 0) text += i + 1 == formats.size() ? " or " : ", ";
    text += formats[i].extension;
    if (withNames) text += " (" + std::string(formats[i].name) + ")";
  }
  return text;
}

}  // namespace vx

#include "db/index_formats.h"

#include <vector>

#include "db/field_conversions.h"
#include "db/ndx_index.h"
#include "db/ntx_index.h"

namespace vx {

namespace {

// extension, name, make, and where the header keeps the expression and the unique flag.
const IndexFormat kEngineFormats[] = {
    {".NDX", "dBase", &MakeIndexOf<NdxIndex>, 24, 488, 23},
    {".NTX", "Clipper", &MakeIndexOf<NtxIndex>, 22, 256, 278},
};

std::vector<IndexFormat>& Formats() {
  static std::vector<IndexFormat> formats(std::begin(kEngineFormats), std::end(kEngineFormats));
  return formats;
}

std::string Extension(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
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

void RegisterIndexFormat(const IndexFormat& format) {
  for (IndexFormat& known : Formats()) {
    if (known.extension == format.extension) {
      known = format;
      return;
    }
  }
  Formats().push_back(format);
}

std::string IndexExtensionsText(bool withNames) {
  std::string text;
  const std::span<const IndexFormat> formats = IndexFormats();
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) text += i + 1 == formats.size() ? " or " : ", ";
    text += formats[i].extension;
    if (withNames) text += " (" + std::string(formats[i].name) + ")";
  }
  return text;
}

}  // namespace vx

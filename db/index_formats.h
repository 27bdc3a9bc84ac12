#pragma once
// The index formats: one row a kind of index file, known by its file name's extension. The engine
// opens and builds an index through the row of its name, and vxdbf names the formats from the
// same rows. A format is a TreeIndex of its own page layout (ndx_index.h shows one) plus its row
// in the table of index_formats.cpp; a program adds one of its own with RegisterIndexFormat.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "db/tree_index.h"

namespace vx {

struct IndexFormat {
  std::string_view extension;  // ".NDX": upper case, with its dot
  std::string_view name;       // who writes such files, for messages: "dBase"
  // A new, unopened index of the format on fileName; key is empty when the file is to be read.
  std::unique_ptr<TreeIndex> (*make)(IndexedTable& owner, const KeyDescriptor& key,
                                     std::string_view fileName);
  // Where a header page keeps the key expression (its first byte and room) and the unique flag:
  // what a damaged file still says about itself. 0 room when the format does not say.
  std::size_t expressionAt = 0;
  std::size_t expressionRoom = 0;
  std::size_t uniqueAt = 0;
  // Whether a key on one number or date field is kept as its value, an IEEE double, rather
  // than as text: such keys are compared by value, so -0 and 0 are one key.
  bool numbersAsDoubles = false;
};

// The format the extension of fileName names (any case), null for none.
const IndexFormat* IndexFormatOf(std::string_view fileName);
// Every format known: the engine's own, then those registered, in their order.
std::span<const IndexFormat> IndexFormats();
// Adds a format (replacing one of the same extension); its texts must outlive the program. False,
// and nothing added, for a row without make or whose extension is not a dot and then upper-case
// text without another dot or a path separator (".NDX").
bool RegisterIndexFormat(const IndexFormat& format);

// The formats' extensions for messages: ".NDX or .NTX", with names ".NDX (dBase) or .NTX
// (Clipper)".
std::string IndexExtensionsText(bool withNames = false);

// The make of a row for a format class Index constructed as Index(owner, key, fileName).
template <class Index>
std::unique_ptr<TreeIndex> MakeIndexOf(IndexedTable& owner, const KeyDescriptor& key,
                                       std::string_view fileName) {
  return std::make_unique<Index>(owner, key, fileName);
}

}  // namespace vx

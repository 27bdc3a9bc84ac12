#pragma once
// import --create: a new table whose fields fit the records read, each column's type and width
// chosen from every value it holds.
#include <string>
#include <vector>

#include "tools/vxdbf/import_input.h"
#include "tools/vxdbf/table_location.h"

namespace vxdbf {

// The NAME:TYPE:LENGTH[:DECIMALS] texts of create for the columns of rows: N for whole or
// decimal numbers (the widest and the most decimals any value has), D for dates (YYYY-MM-DD),
// L for single T, F, Y or N, C as wide as the longest text in the table's code page, M past
// 254 bytes or for text with line breaks. Names are upper-cased, cut to 10 characters and made
// unique.
std::vector<std::string> InferredFields(const ImportRows& rows, const CodePage& codePage);

// Makes the table of location for rows (its files taken away again when the import fails);
// ends the tool when a table is there already.
void CreateForImport(const TableLocation& location, const ImportRows& rows,
                     const std::string& input);

}  // namespace vxdbf

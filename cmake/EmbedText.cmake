# cmake -DINPUT=file -DOUTPUT=file.cpp -DFUNCTION=name -DHEADER=path -P EmbedText.cmake
# Writes a source file whose function `std::string_view vx::<FUNCTION>()` returns the bytes of
# INPUT unchanged (code page 437 text stays as it is).
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE ${OUTPUT}.tmp
     "// Generated from ${INPUT}; do not edit.\n#include \"${HEADER}\"\n\nnamespace vx {\n\n"
     "namespace {\nconstexpr char kBytes[] = {${bytes} '\\0'};\n}  // namespace\n\n"
     "std::string_view ${FUNCTION}() { return std::string_view(kBytes, sizeof kBytes - 1); }\n\n"
     "}  // namespace vx\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)

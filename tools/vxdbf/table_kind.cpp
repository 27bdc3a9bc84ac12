/*
 * Tells from the engine's table kinds what a version byte means and why vxdbf refuses to write
 * such a table. ToolWrites decides both the refusal and the versions its message lists, so the two
 * agree.
 */
#include "tools/vxdbf/table_kind.h"

#include <cstdio>

namespace vxdbf {

namespace {

// Both are needed: a kind whose records are written but whose memos are not counts as read-only.
bool ToolWrites(const vx::TableKind& kind) { return kind.recordsWritten && kind.memosWritten; }

// "0x03, 0x83, 0x8B": the versions whose records and memos the engine writes.
std::string WrittenVersions() {
  std::string text;
  char hex[8];
  for (const vx::TableKind& kind : vx::TableKinds()) {
    if (!ToolWrites(kind)) continue;
    std::snprintf(hex, sizeof hex, "0x%02X", kind.version);
    text += (text.empty() ? "" : ", ") + std::string(hex);
  }
  return text;
}

}  // namespace

const char* VersionMeaning(uint8_t version) {
  const vx::TableKind* kind = vx::TableKindOf(version);
  return kind ? kind->meaning : "unknown";
}

std::string WhyNotWritable(uint8_t version) {
  const vx::TableKind* kind = vx::TableKindOf(version);
  if (kind && ToolWrites(*kind)) return {};
  // A version without a table kind is refused as well, and the message then names the FoxPro
  // family.
  const vx::TableFamily family = kind ? kind->family : vx::TableFamily::kFoxPro;
  char text[200];
  std::snprintf(
      text, sizeof text,
      "vxdbf writes only dBase tables (versions %s); this is a %s table (version 0x%02X), "
      "which it only reads; nothing was changed",
      WrittenVersions().c_str(), vx::FamilyName(family), version);
  return text;
}

}  // namespace vxdbf

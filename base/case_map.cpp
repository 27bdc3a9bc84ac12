/*
 * Folds the case of code page 437 text byte by byte. ASCII letters are converted by arithmetic,
 * bytes 0x80..0xA5 by table lookup, and other bytes pass through unchanged. The lower-case table
 * is fixed at compile time, while the upper-case one is shared, changeable state that
 * InitCaseTables overwrites, so UpCase and StUpcase may answer differently once it has run.
 */
#include "base/case_map.h"

#include <array>
#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/rt/test_reset.h"

namespace vx {
namespace {

constexpr uint8_t kTableFirst = 0x80;
constexpr uint8_t kTableLast = 0xA5;
constexpr std::size_t kTableSize = kTableLast - kTableFirst + 1;

using CaseTable = std::array<uint8_t, kTableSize>;

constexpr CaseTable Identity() {
  CaseTable t{};
  for (std::size_t i = 0; i < kTableSize; ++i) t[i] = static_cast<uint8_t>(kTableFirst + i);
  return t;
}

// Starts from the identity, so a byte without an entry here maps to itself.
constexpr CaseTable MakeLowerTable() {
  CaseTable t = Identity();
  auto set = [&t](uint8_t from, uint8_t to) { t[from - kTableFirst] = to; };
  set(0x80, 0x87);
  set(0x8E, 0x84);
  set(0x8F, 0x86);
  set(0x90, 0x82);
  set(0x92, 0x91);
  set(0x99, 0x94);
  set(0x9A, 0x81);
  set(0xA5, 0xA4);
  return t;
}

// Not the inverse of the lower-case table: 0x82 goes up to 'E', which LoCase then turns into a
// plain 'e'.
constexpr CaseTable MakeBuiltInUpperTable() {
  CaseTable t = Identity();
  auto set = [&t](uint8_t from, uint8_t to) { t[from - kTableFirst] = to; };
  set(0x81, 0x9A);
  set(0x82, 'E');
  set(0x83, 'A');
  set(0x84, 0x8E);
  set(0x85, 'A');
  set(0x86, 0x8F);
  set(0x87, 0x80);
  for (uint8_t c = 0x88; c <= 0x8A; ++c) set(c, 'E');
  for (uint8_t c = 0x8B; c <= 0x8D; ++c) set(c, 'I');
  set(0x91, 0x92);
  set(0x93, 'O');
  set(0x94, 0x99);
  set(0x95, 'O');
  set(0x96, 'U');
  set(0x97, 'U');
  set(0x98, 'Y');
  set(0xA0, 'A');
  set(0xA1, 'I');
  set(0xA2, 'O');
  set(0xA3, 'U');
  set(0xA4, 0xA5);
  return t;
}

constexpr CaseTable kLowerTable = MakeLowerTable();
constexpr CaseTable kBuiltInUpperTable = MakeBuiltInUpperTable();

// Being a static inside the function, the table is set up on first use and so is ready even for
// calls made during static initialisation.
CaseTable& UpperTable() {
  static CaseTable table = kBuiltInUpperTable;
  return table;
}

bool InTable(uint8_t b) { return b >= kTableFirst && b <= kTableLast; }

}  // namespace

char UpCase(char c) {
  auto b = static_cast<uint8_t>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 'a' + 'A');
  if (InTable(b)) return static_cast<char>(UpperTable()[b - kTableFirst]);
  return c;
}

char LoCase(char c) {
  auto b = static_cast<uint8_t>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b - 'A' + 'a');
  if (InTable(b)) return static_cast<char>(kLowerTable[b - kTableFirst]);
  return c;
}

ShortString StUpcase(std::string_view s) {
  ShortString out(s);
  for (char& c : out) c = UpCase(c);
  return out;
}

// Other accented bytes stay as they are: 0x82 remains 0x82 here, where the built-in table of
// StUpcase gives 'E'.
ShortString UpperGerman(std::string_view s) {
  ShortString out(s);
  for (char& c : out) {
    switch (static_cast<uint8_t>(c)) {
      case 0x84: c = '\x8E'; break;  // ä
      case 0x94: c = '\x99'; break;  // ö
      case 0x81: c = '\x9A'; break;  // ü
      default:
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

void InitCaseTables() {
  if (dos::GetVersion().major <= 2) return;
  CaseTable& table = UpperTable();
  for (std::size_t i = 0; i < kTableSize; ++i) {
    table[i] = dos::CountryUpperCase(static_cast<uint8_t>(kTableFirst + i));
  }
}

void ResetCaseTablesForTests() { UpperTable() = kBuiltInUpperTable; }

const rt::TestReset kTestReset(rt::kBaseLevel, &ResetCaseTablesForTests);

}  // namespace vx

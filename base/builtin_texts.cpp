#include "base/builtin_texts.h"

#include <string>

#include "platform/rt/test_reset.h"

namespace vx {

namespace {

// The replaced texts live here; the table handed out views them.
struct OwnedTexts {
  std::string exitQuestion;
  std::string abortQuestion;
  std::string cellEditNote;
  std::string invalidDrive;
  BuiltinTexts views = kDefaultTexts;
};

OwnedTexts& Owned() {
  static OwnedTexts texts;
  return texts;
}

}  // namespace

const BuiltinTexts& CurrentTexts() { return Owned().views; }

void SetBuiltinTexts(const BuiltinTexts& texts) {
  OwnedTexts& owned = Owned();
  owned.exitQuestion = texts.exitQuestion;
  owned.abortQuestion = texts.abortQuestion;
  owned.cellEditNote = texts.cellEditNote;
  owned.invalidDrive = texts.invalidDrive;
  owned.views =
      BuiltinTexts{owned.exitQuestion, owned.abortQuestion, owned.cellEditNote, owned.invalidDrive};
}

// A program's own texts from one test are gone before the next.
const rt::TestReset kTestReset(rt::kBaseLevel, [] { SetBuiltinTexts(kDefaultTexts); });

}  // namespace vx

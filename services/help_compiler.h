#pragma once
// The help-file compiler: turns a help source NAME.TXT into the indexed help file NAME.HLP that
// the help viewer reads (help_format.h has both layouts). The source is read and checked whole
// before the help file is touched, so a source the index cannot hold leaves an existing help
// file as it was, and a file that could not be written completely is removed, never left half
// made.
//
//   CompileHelpFile("C:\\VELTIX\\VX", Colors);   // progress box, then "Helpfile generated"
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "gfx/color_set.h"
#include "services/help_format.h"

namespace vx {

// First pass: what the source holds.
struct HelpSourceSurvey {
  int StartMarks = 0;  // lines containing "@START@", also inside bodies: the progress scale
  int Topics = 0;
  int BadNumberLine = 0;  // the first start line (from 1) without a usable topic number; 0: none
  int LongTopicLine = 0;  // the first start line of a topic with more body lines than 65535
  bool Compilable() const {
    return BadNumberLine == 0 && LongTopicLine == 0 && Topics <= kHelpIndexEntries;
  }
};
HelpSourceSurvey SurveyHelpSource(const std::vector<HelpLine>& lines);

// Second pass: the whole help file. onTopic(k) is called as topic k (from 1) is taken. Meant for
// a Compilable() source; any other gives its first kHelpIndexEntries topics, bad numbers as 0 and
// line counts cut to 16 bits.
std::vector<uint8_t> BuildHelpFile(const std::vector<HelpLine>& lines,
                                   const std::function<void(int topic)>& onTopic = {});

// Compiles name + ".TXT" into name + ".HLP" with a progress box, and reports the result or what
// went wrong in a message box drawn with colors.
void CompileHelpFile(std::string_view name, const ColorSet& colors);

}  // namespace vx

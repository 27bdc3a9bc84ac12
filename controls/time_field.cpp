/*
 * Edits a time of day kept as seconds, storing a changed text only if it scans as a time.
 */
#include "controls/time_field.h"

#include <utility>

#include "base/date_time.h"

namespace vx {

TimeField::TimeField(int16_t x, int16_t y, int32_t& seconds, const ColorSet& colors, uint16_t flags,
                     FieldCheck onCheck)
    : TypedField(x, y, kTimeFieldMask, FormatSeconds(kTimeFieldPattern, seconds).view(), colors,
                 flags, std::move(onCheck)),
      Value(seconds) {}

bool TimeField::Validate() {
  if (Untouched()) return RunCheck();
  int hours = 0, minutes = 0, secs = 0;
  // Only the verdict counts here; the three numbers are dropped and the text is converted again
  // below.
  if (!ScanTime(kTimeFieldPattern, Text(), hours, minutes, secs)) return Refuse(kTimeFormatError);
  Value = SecondsFromText(kTimeFieldPattern, Text());
  Stored();
  return RunCheck();
}

}  // namespace vx

#pragma once
// The base of the fields that edit a number, a date or a time: they show the caller's value in a
// text of their own and store into the caller's variable when that text validates.
//
// A text the user has not changed hands the caller's value back as it was. The text cannot
// always say everything the value holds (a date of the 21st century shows two year digits and
// would read back a hundred years earlier; a number wider than the field is cut), so reading the
// untouched text back would change the caller's data behind the user's back. Only a changed text
// is read; once stored, the new text stands for the value.
#include <cstdint>
#include <string_view>

#include "controls/input_field.h"

namespace vx {

inline constexpr std::string_view kNumberFormatError = "not a valid number-format";

// The typed field's own text, a base of its own so that it exists before the input field that
// edits it is made.
struct TypedFieldText {
  explicit TypedFieldText(std::string_view shown) : TextBuffer(shown) {}
  ShortString TextBuffer;
};

class TypedField : private TypedFieldText, public InputField {
 protected:
  // shown: the caller's value as text, before it is fitted to the mask.
  TypedField(int16_t x, int16_t y, std::string_view mask, std::string_view shown,
             const ColorSet& colors, uint16_t flags, FieldCheck onCheck);

  // The text still shows what was last stored (or the caller's value from the start).
  bool Untouched() const { return Text() == stored_; }
  // The text now stands for the value just stored.
  void Stored() { stored_ = Text(); }
  // Shows the message and answers false.
  static bool Refuse(std::string_view message);

 private:
  ShortString stored_;
};

// A signed 32-bit decimal number with an optional sign and at least one digit, nothing else.
bool ReadWholeNumber(std::string_view s, int32_t& value);
// A decimal number with an optional sign and an optional fractional part ("12", "-0.5", "3.",
// ".25"); false for anything else or a value beyond the floating-point range.
bool ReadDecimalNumber(std::string_view s, double& value);
// value right-aligned in width characters (longer when it does not fit), with decimals digits
// after the point.
ShortString WholeNumberText(int32_t value, int width);
ShortString FixedPointText(double value, int width, int decimals);

}  // namespace vx

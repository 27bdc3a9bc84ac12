#pragma once
// The example dialog of input fields, a list box, a list field and a combo box (command 2300,
// help topic 204). The string is shared by the string field and the combo box, so a choice in
// the combo box shows in the field above. The builder is separate so tests can watch the values.
#include <cstdint>
#include <memory>

#include "base/short_string.h"
#include "controls/dialog_box.h"

namespace vx {

inline constexpr uint16_t kFieldsDemoTopic = 204;

struct FieldsDemoValues {
  int32_t Integer = 12345;
  double Real = 123.45;
  int32_t Date = 65324;  // 7 November 2078
  int32_t Time = 12346;  // 03:25:46
  ShortString Text{"Hello world"};
};

// The lists' item texts for item n (from 1), cut to maxLength.
void ListBoxItem(uint16_t n, ShortString& s, uint16_t maxLength);
void ComboBoxItem(uint16_t n, ShortString& s, uint16_t maxLength);
void ListFieldItem(uint16_t n, ShortString& s, uint16_t maxLength);

// The dialog with its items, the focus on the integer field; not drawn.
std::unique_ptr<DialogBox> NewFieldsDemo(FieldsDemoValues& values);

// Runs the dialog until OK or Cancel; the values are not kept.
void ShowFieldsDemo();

}  // namespace vx

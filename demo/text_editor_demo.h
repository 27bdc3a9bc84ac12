#pragma once
// The demo's "TextEditor" dialog (Object-Demos, command 2000): one editor of 20 rows by 60
// columns over a text the dialog owns for as long as it is open, with the position strip under
// it. The editor takes every Enter, so the dialog is accepted through its OK button (a click,
// Alt+K, or Tab to it and Enter).
#include <cstdint>
#include <memory>

#include "controls/dialog_box.h"

namespace vx {

inline constexpr uint16_t kTextEditorDemoTopic = 201;
inline constexpr std::size_t kTextEditorDemoBufferSize = 6000;

// The dialog with its items, over buffer (kTextEditorDemoBufferSize bytes, filled here with the
// sample text), focus on the editor, not yet drawn.
std::unique_ptr<DialogBox> MakeTextEditorDemo(uint8_t* buffer);
// Runs the dialog until Enter or Esc comes back; F1 shows its help topic. The text is not kept.
void ShowTextEditorDemo();

}  // namespace vx

/*
 * Builds a dialog around a text editor that works in a buffer supplied by the caller, and runs it
 * modally. MakeTextEditorDemo fills the buffer before the editor sees it; ShowTextEditorDemo
 * allocates it and keeps it alive around the dialog.
 */
#include "demo/text_editor_demo.h"

#include <cstring>
#include <string_view>

#include "demo/demo_dialog.h"
#include "demo/demo_globals.h"
#include "platform/rt/heap.h"
#include "platform/rt/program_end.h"

namespace vx {

namespace {

// The literal is split after the 0xFF bytes because a hex escape takes every hex digit that
// follows: joined up, the A of "And" would become part of it.
constexpr std::string_view kSampleText =
    "Hello world! This is a small Text where you can practice.\xFF\xFF"
    "And this is the second line.";

}  // namespace

std::unique_ptr<DialogBox> MakeTextEditorDemo(uint8_t* buffer) {
  // The copy below brings no terminating NUL; clearing first leaves zeros after the text.
  std::memset(buffer, 0, kTextEditorDemoBufferSize);
  std::memcpy(buffer, kSampleText.data(), kSampleText.size());
  auto dialog = std::make_unique<DialogBox>(60, 100, 520, 300, "TextEditor", Colors, 0);
  dialog->AddButton(50, 270, "O~K", {.Command = kbEnter, .Default = true});
  dialog->SetLastHint("Press OK-button or Enter-key");
  dialog->AddButton(150, 270, "~Cancel", {.Command = kbEsc, .Flags = vfSmallFont});
  dialog->SetLastHint("To cancel press Cancel-button or ESC-key");
  dialog->AddButton(250, 270, "~Help", {.Command = kbF1, .Flags = vfSmallFont});
  dialog->SetLastHint("For help press Help-button or F1-key");
  TextEditor* editor = dialog->AddTextEditor(20, 40, 20, 60, buffer, vfSunken);
  dialog->SetLastLabel(20, 30, "Text-~Editor");
  dialog->SetLastHint("Here you can edit up to 20 lines.");
  if (editor != nullptr) editor->SetShowStatus(true);
  // Items count from 1 in the order they were added: three buttons, then the editor as 4.
  dialog->SetFocusIndex(4);
  return dialog;
}

void ShowTextEditorDemo() {
  // The program's heap, as every buffer the toolkit sizes itself; running out of it is the
  // run time's heap overflow.
  rt::HeapBlock buffer = rt::HeapBlock::Allocate(kTextEditorDemoBufferSize);
  if (!buffer) rt::RunError(rt::kHeapOverflowError);
  // Declared after the buffer, so the dialog is destroyed before the memory its editor uses.
  std::unique_ptr<DialogBox> dialog = MakeTextEditorDemo(buffer.data());
  RunDemoDialog(*dialog, kTextEditorDemoTopic);
}

}  // namespace vx

/*
 * Runs a modal window that owns a numbered table of controls, texts, frames and lines. Each event
 * passes through three stages in turn: the dialog's system keys and mouse buttons, the focused
 * control, then the dialog's own key or mouse handling; a stage may rewrite or clear the event for
 * the next. Focus moves by first taking it from the old control, which may refuse, and then giving
 * it to the new one. Execute repeats this until a key code that ends the dialog is left in the
 * event, then takes the window off and writes bound values back.
 */
#include "controls/dialog_box.h"

#include <algorithm>

#include "base/timing.h"
#include "base/utf8_text.h"
#include "controls/browse_control.h"
#include "controls/message_box.h"
#include "platform/rt/program_end.h"
#include "platform/rt/test_reset.h"
#include "views/application.h"
#include "views/service_hooks.h"
#include "views/status_bar.h"

namespace vx {

namespace {

// A single flag shared by all dialogs, so the abort question is open at most once however many
// dialogs are stacked.
bool& DialogQuestionFlag() {
  static bool open = false;
  return open;
}

// A mouse button that stands for a key: the key is delivered once, after the buttons are up.
void ButtonToKey(Event& e, uint16_t keyCode) {
  MakeKeyEvent(e, keyCode);
  // The wait works on a copy, so whatever it does to its event, the key made above is still there
  // for the caller.
  Event scratch = e;
  WaitMouseRelease(0, scratch);
}

int& LiveDialogs() {
  static int count = 0;
  return count;
}

// What fields, lists and radio buttons keep of the caller's flags, with the dialog's own bit.
uint16_t ControlFlags(uint32_t flags) { return LowFlags(flags | vfNoSaveUnder); }

}  // namespace

bool DialogQuestionOpen() { return DialogQuestionFlag(); }
int OpenDialogCount() { return LiveDialogs(); }
void ResetDialogStateForTests() { DialogQuestionFlag() = false; }

DialogBox::DialogBox(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view title,
                     const ColorSet& colors, uint32_t flags)
    : WindowView(x, y, width, height, colors[crWindowFrame], colors[crDialogFill],
                 colors[crTitleBar], colors[crTitleText], title, flags),
      Colors(colors) {
  // Counts objects that exist, not windows on the screen: a dialog counts from here to its
  // destructor, drawn or not.
  ++LiveDialogs();
}

DialogBox::~DialogBox() { --LiveDialogs(); }

// --- The table --------------------------------------------------------------------------------

void DialogBox::Enter(ItemKind kind, std::unique_ptr<View> object, DialogControl* control,
                      ItemMover move) {
  // Entries are numbered from 1, since the count is raised before it is used as an index; that
  // leaves 0 free to mean "no item" in DefaultIndex and in hit results. A free slot must be there
  // before the call, because none is looked for here.
  Item& item = items_[++itemCount_];
  item.Kind = kind;
  item.Object = std::move(object);
  item.Control = control;
  item.Move = move;
}

ItemKind DialogBox::KindAt(int index) const {
  // Index 0 is a normal question here: asking for the last item of an empty dialog passes
  // itemCount_ as 0 and gets ikNone.
  if (index < 1 || index > itemCount_) return ikNone;
  return items_[static_cast<std::size_t>(index)].Kind;
}

View* DialogBox::ItemAt(int index) const {
  if (index < 1 || index > itemCount_) return nullptr;
  return items_[static_cast<std::size_t>(index)].Object.get();
}

DialogControl* DialogBox::ControlAt(int index) const {
  if (index < 1 || index > itemCount_) return nullptr;
  DialogControl* control = items_[static_cast<std::size_t>(index)].Control;
  // A control that does not take the focus is reported as absent, so hotkeys, mouse hits, hints
  // and later labels pass it by as well. A disabled control is still returned; callers that care
  // use IsEnabled or test Disabled.
  return control != nullptr && control->TakesFocus() ? control : nullptr;
}

const SeparatorLine* DialogBox::LineAt(int index) const {
  if (KindAt(index) != ikLine) return nullptr;
  return &items_[static_cast<std::size_t>(index)].Line;
}

bool DialogBox::IsEnabled(int index) const {
  const DialogControl* control = ControlAt(index);
  return control != nullptr && !control->Disabled;
}

int DialogBox::EnabledCount() const {
  int count = 0;
  for (int i = 1; i <= itemCount_; ++i) count += IsEnabled(i) ? 1 : 0;
  return count;
}

// --- Adding items -------------------------------------------------------------------------------

Button* DialogBox::AddButton(int16_t x, int16_t y, int16_t width, int16_t height,
                             std::string_view label, uint16_t command, bool isDefault,
                             uint32_t flags) {
  Button* button = Emplace<Button>(ikButton, AbsX(x), AbsY(y), width, height, label, command,
                                   isDefault, Colors, flags | vfNoSaveUnder);
  // itemCount_ is now the number of the button just entered. A later default button takes over
  // from an earlier one, and a button that could not be added leaves DefaultIndex alone.
  if (button != nullptr && isDefault) DefaultIndex = itemCount_;
  return button;
}

Button* DialogBox::AddButton(int16_t x, int16_t y, std::string_view label,
                             const ButtonOptions& options) {
  return AddButton(x, y, options.Width, options.Height, label, options.Command, options.Default,
                   options.Flags);
}

CheckBox* DialogBox::AddCheckBox(int16_t x, int16_t y, bool& value, uint32_t flags) {
  return Emplace<CheckBox>(ikCheckBox, AbsX(x), AbsY(y), value, Colors, flags | vfNoSaveUnder);
}

RadioGroup* DialogBox::AddRadioGroup(int16_t x, int16_t y, int16_t width, int16_t height,
                                     uint8_t& selected, uint32_t flags) {
  return Emplace<RadioGroup>(ikRadioGroup, AbsX(x), AbsY(y), width, height, selected, Colors,
                             flags | vfNoSaveUnder);
}

RadioGroup* DialogBox::LastRadioGroup() const {
  if (KindAt(itemCount_) != ikRadioGroup) return nullptr;
  // The kind test above is what makes this cast valid.
  return static_cast<RadioGroup*>(ItemAt(itemCount_));
}

RadioButton* DialogBox::AddRadioButton(int16_t x, int16_t y, RadioAction action,
                                       std::string_view label, int16_t labelX, int16_t labelY,
                                       uint32_t flags) {
  // Radio buttons belong to their group and take no entry of their own, so the group stays the
  // last item while its buttons are added. Once another item follows the group, no more buttons
  // can be appended and the result is null.
  RadioGroup* group = LastRadioGroup();
  if (group == nullptr) return nullptr;
  try {
    return group->AppendButton(AbsX(x), AbsY(y), std::move(action), label, AbsX(labelX),
                               AbsY(labelY), ControlFlags(flags));
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported as a null result, the same answer as for a missing group.
    return nullptr;
  }
}

RadioButton* DialogBox::AddRadioEdit(int16_t x, int16_t y, RadioAction action,
                                     std::string_view label, int16_t labelX, int16_t labelY,
                                     int16_t fieldX, int16_t fieldY, ShortString& text,
                                     uint8_t width, FieldCheck onCheck, uint32_t flags) {
  // The group must still be the last item, as for a plain radio button. The text field goes to the
  // group too, so its position is converted to screen coordinates here along with those of the
  // button and the label.
  RadioGroup* group = LastRadioGroup();
  if (group == nullptr) return nullptr;
  try {
    return group->AppendEditButton(AbsX(x), AbsY(y), std::move(action), label, AbsX(labelX),
                                   AbsY(labelY), ControlFlags(flags), AbsX(fieldX), AbsY(fieldY),
                                   text, width, std::move(onCheck));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

StringField* DialogBox::AddStringField(int16_t x, int16_t y, ShortString& text, uint8_t width,
                                       uint32_t flags, FieldCheck onCheck) {
  return Emplace<StringField>(ikStringField, AbsX(x), AbsY(y), text, width, Colors,
                              ControlFlags(flags), std::move(onCheck));
}

TextEditor* DialogBox::AddTextEditor(int16_t x, int16_t y, uint8_t rows, uint8_t cols,
                                     uint8_t* buffer, uint32_t flags) {
  return Emplace<TextEditor>(ikTextEditor, AbsX(x), AbsY(y), rows, cols, buffer, Colors,
                             ControlFlags(flags));
}

ListBox* DialogBox::AddListBox(int16_t x, int16_t y, uint16_t count, uint8_t rows, uint8_t cols,
                               ItemSource getItem, SelectCheck onSelect, uint32_t flags) {
  return Emplace<ListBox>(ikListBox, AbsX(x), AbsY(y), count, rows, cols, std::move(getItem),
                          std::move(onSelect), Colors, ControlFlags(flags));
}

TextView* DialogBox::AddTextView(int16_t x, int16_t y, uint8_t rows, uint8_t cols, uint16_t count,
                                 ItemSource getLine, uint32_t flags) {
  return Emplace<TextView>(ikTextView, AbsX(x), AbsY(y), rows, cols, count, Colors,
                           std::move(getLine), ControlFlags(flags));
}

ComboBox* DialogBox::AddComboBox(int16_t x, int16_t y, ShortString& text, uint8_t width,
                                 FieldCheck onCheck, uint16_t count, uint8_t rows,
                                 ItemSource getItem, SelectCheck onSelect, uint32_t flags) {
  // Unlike the plain list box, the combo box is not given vfNoSaveUnder: a dropped list has to
  // save what it covers so that closing it can put the background back.
  return Emplace<ComboBox>(ikComboBox, AbsX(x), AbsY(y), text, width, std::move(onCheck), count,
                           rows, std::move(getItem), std::move(onSelect), Colors, LowFlags(flags));
}

ListField* DialogBox::AddListField(int16_t x, int16_t y, uint16_t count, uint8_t rows, uint8_t cols,
                                   ItemSource getItem, SelectCheck onSelect, uint32_t flags) {
  return Emplace<ListField>(ikListField, AbsX(x), AbsY(y), count, rows, cols, std::move(getItem),
                            std::move(onSelect), Colors, LowFlags(flags));
}

IntegerField* DialogBox::AddIntegerField(int16_t x, int16_t y, int32_t& value, uint8_t width,
                                         uint32_t flags, FieldCheck onCheck) {
  return Emplace<IntegerField>(ikIntegerField, AbsX(x), AbsY(y), value, width, Colors,
                               ControlFlags(flags), std::move(onCheck));
}

RealField* DialogBox::AddRealField(int16_t x, int16_t y, double& value, uint8_t width,
                                   uint8_t decimals, uint32_t flags, FieldCheck onCheck) {
  return Emplace<RealField>(ikRealField, AbsX(x), AbsY(y), value, width, decimals, Colors,
                            ControlFlags(flags), std::move(onCheck));
}

DateField* DialogBox::AddDateField(int16_t x, int16_t y, int32_t& date, uint32_t flags,
                                   FieldCheck onCheck) {
  return Emplace<DateField>(ikDateField, AbsX(x), AbsY(y), date, Colors, ControlFlags(flags),
                            std::move(onCheck));
}

TimeField* DialogBox::AddTimeField(int16_t x, int16_t y, int32_t& seconds, uint32_t flags,
                                   FieldCheck onCheck) {
  return Emplace<TimeField>(ikTimeField, AbsX(x), AbsY(y), seconds, Colors, ControlFlags(flags),
                            std::move(onCheck));
}

DBEdit* DialogBox::AddDBEdit(int16_t x, int16_t y, uint16_t rows, uint16_t cols,
                             std::string_view tableName, uint32_t flags) {
  return Emplace<DBEdit>(ikDBEdit, AbsX(x), AbsY(y), rows, cols, tableName, Colors,
                         LowFlags(flags | vfNoSaveUnder));
}

StaticText* DialogBox::AddText(int16_t x, int16_t y, uint8_t widthInChars, std::string_view text,
                               uint8_t textColor, uint8_t backColor, uint32_t flags) {
  return Emplace<StaticText>(ikText, AbsX(x), AbsY(y), widthInChars, text, textColor, backColor,
                             flags | vfNoSaveUnder);
}

FrameBox* DialogBox::AddFrame(int16_t x, int16_t y, int16_t width, int16_t height,
                              std::string_view caption, uint32_t flags) {
  return Emplace<FrameBox>(ikFrame, AbsX(x), AbsY(y), width, height, caption, Colors[crLabel],
                           Colors[crDialogFill], flags | vfNoSaveUnder);
}

SeparatorLine* DialogBox::AddLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // A line lives in the table entry itself and has no object, so it takes its slot here without
  // Enter and has to test for room on its own. The null Object is how MoveBy recognises it later.
  if (itemCount_ >= kMaxDialogItems) return nullptr;
  Item& item = items_[++itemCount_];
  item.Kind = ikLine;
  item.Line = SeparatorLine{AbsX(x1), AbsY(y1), AbsX(x2), AbsY(y2)};
  return &item.Line;
}

void DialogBox::SetLastLabel(int16_t x, int16_t y, std::string_view text) {
  // Applies to the item added last, so call it before adding the next one. It does nothing after a
  // text, a frame or a line, or after a control such as a button that got its label at
  // construction.
  DialogControl* control = ControlAt(itemCount_);
  if (control != nullptr && control->TakesLaterLabel()) control->SetLabel(AbsX(x), AbsY(y), text);
}

void DialogBox::SetLastHint(std::string_view text) {
  if (DialogControl* control = ControlAt(itemCount_)) control->SetHint(text);
}

// --- Drawing and moving -------------------------------------------------------------------------

void DialogBox::Draw() {
  // The hint is remembered only when the dialog first appears. On a redraw the status bar may
  // already show a control's hint, and saving that one would lose the hint to be restored at the
  // end.
  if (!onScreen_) hintUnder_ = ShownStatusHint();
  onScreen_ = true;
  DrawWindow();
  for (int i = 1; i <= itemCount_; ++i) {
    if (KindAt(i) == ikLine) {
      LineAt(i)->Draw();
    } else {
      ItemAt(i)->Draw();
    }
  }
  // The focus comes last, so the focused control shows its state on top of the finished picture.
  // With no control at FocusIndex this does nothing.
  FocusControl(FocusIndex);
}

void DialogBox::Erase() {
  WindowView::Erase();
  // A second Erase must not put the old hint back again, since something else may have set a new
  // one in the meantime.
  if (!onScreen_) return;
  onScreen_ = false;
  ShowStatusHint(hintUnder_.view());
}

void DialogBox::MoveBy(int16_t dx, int16_t dy) {
  WindowView::MoveBy(dx, dy);
  for (int i = 1; i <= itemCount_; ++i) {
    Item& item = items_[static_cast<std::size_t>(i)];
    if (item.Object != nullptr) {
      // Items hold screen coordinates, converted when they were added, so each one has to be
      // shifted along with the window.
      item.Move(*item.Object, dx, dy);
    } else {
      item.Line.MoveBy(dx, dy);
    }
  }
}

// --- Focus --------------------------------------------------------------------------------------

void DialogBox::FocusControl(uint8_t index) {
  // Only gives the focus; it does not take it from the control that had it. When moving between
  // controls, call CanLeaveFocus first. An index without a focusable control leaves FocusIndex as
  // it was.
  DialogControl* control = ControlAt(index);
  if (control == nullptr) return;
  control->SetFocus(true);
  FocusIndex = index;
}

bool DialogBox::CanLeaveFocus() {
  DialogControl* control = ControlAt(FocusIndex);
  if (control == nullptr) return true;
  // This is more than a question: the control really loses the focus when it agrees. After a true
  // result the caller must therefore focus a control, or none will show the focus. The answer of a
  // control that does not decide on leaving is ignored.
  const bool agreed = control->SetFocus(false);
  return control->DecidesOnLeave() ? agreed : true;
}

void DialogBox::FocusNext(bool forward) {
  // Tested before the focus is taken away, so a lone control keeps it without being validated. It
  // also gives the search below an enabled control to stop at.
  if (EnabledCount() < 2) return;
  if (!CanLeaveFocus()) return;
  int index = FocusIndex;
  do {
    if (forward) {
      // The search wraps at both ends. With 5 items and the focus on 5, going forward tries 1, and
      // if that is a text or a disabled control, 2. Going backward from 1 tries 5 first.
      index = index >= itemCount_ ? 1 : index + 1;
    } else {
      index = index <= 1 ? itemCount_ : index - 1;
    }
  } while (!IsEnabled(index));
  FocusIndex = static_cast<uint8_t>(index);
  FocusControl(FocusIndex);
}

// --- Events -------------------------------------------------------------------------------------

void DialogBox::HandleEvent(Event& e) {
  GetRawEvent(e);
  HandleDialogSystemEvent(e);
  if (e.What != evNothing) {
    // The focused control comes before the dialog's own handling, so it can use a key up or
    // translate it. Down on a check box, for example, becomes kbTab here and moves the focus below
    // in the same call.
    if (DialogControl* focused = ControlAt(FocusIndex)) focused->HandleEvent(e);
  }
  if (e.What == evKeyDown) {
    HandleKey(e);
  } else if (e.IsMouse(mbLeft)) {
    HandleMouse(e);
  }
}

void DialogBox::HandleKey(Event& e) {
  switch (e.KeyCode) {
    case kbTab:
      FocusNext(true);
      ClearEvent(e);
      break;
    case kbShiftTab:
      FocusNext(false);
      ClearEvent(e);
      break;
    case kbEnter:
      // Enter stays Enter, so the owner accepts; the default button only shows it was meant.
      if (DefaultIndex != 0 && DefaultIndex != FocusIndex) FlashDefaultButton();
      break;
    default:
      // True means only that the focus has moved, and the key is used up. When a button was chosen
      // the result is false, so its command stays in the event for the owner.
      if (HandleHotkeys(e)) ClearEvent(e);
      break;
  }
}

void DialogBox::FlashDefaultButton() {
  if (DialogControl* control = ControlAt(DefaultIndex)) control->ShowChosenAsDefault();
}

void DialogBox::HandleDialogSystemEvent(Event& e) {
  if (e.IsCommand(cmKeyboardState) || e.IsCommand(cmClockTick)) {
    if (ActiveStatusBar != nullptr) ActiveStatusBar->Update(false);
    ClearEvent(e);
  } else if (e.IsCommand(cmScreenSaver)) {
    RunScreenSaver();
    ClearEvent(e);
  } else if (e.IsKey(kbAltX)) {
    // The event stays Alt-X whatever the answer, so a control with that hotkey still sees it.
    AskAbortQuestion();
  } else if (e.IsMouse(mbRight)) {
    ButtonToKey(e, kbEsc);
  } else if (e.IsMouse(mbMiddle)) {
    ButtonToKey(e, kbF1);
  }
}

// Always in the default colours, whatever the program's colour set, and apart from the
// application's own exit question, so both can be asked one over the other.
void DialogBox::AskAbortQuestion() {
  if (DialogQuestionFlag()) {
    Beep();
    return;
  }
  // Raised before the box opens and lowered after it closes, so another Alt-X in between gets the
  // beep above.
  DialogQuestionFlag() = true;
  const bool leave = ShowMessageBox("D", CurrentTexts().abortQuestion, "", DefaultColors);
  DialogQuestionFlag() = false;
  if (leave) EndConfirmedProgram();
}

// Finds the first control whose hotkey matches. A control with a command turns the event into that
// command and returns false, so that the event lives on; any other control just receives the
// focus, and the result says whether it did.
bool DialogBox::HandleHotkeys(Event& e) {
  int found = 0;
  for (int i = 1; i <= itemCount_ && found == 0; ++i) {
    DialogControl* control = ControlAt(i);
    // Asking can already operate the control, as a check box toggles on a match, so the search
    // stops at the first match that has no command.
    if (control == nullptr || !control->MatchesHotkey(e)) continue;
    const std::optional<uint16_t> command = control->HotkeyCommand();
    if (!command) {
      found = i;
      continue;
    }
    // A button that stands for kbEsc skips the leave check, so a dialog can be cancelled while the
    // focused field holds a text it would refuse. For other commands the focused control is asked
    // first.
    if (*command == kbEsc || CanLeaveFocus()) {
      // The hotkey is replaced by the button's code: the hotkey of a button with CommandKey
      // kbEnter leaves here as kbEnter, which ends Execute.
      e.KeyCode = *command;
      FocusIndex = static_cast<uint8_t>(i);
      FocusControl(FocusIndex);
      return false;
    }
  }
  // CanLeaveFocus has to be the last test because it takes the focus away. Asked earlier, it would
  // strip a control that is itself the match and is to stay focused.
  if (found == 0 || found == FocusIndex || !CanLeaveFocus()) return false;
  FocusIndex = static_cast<uint8_t>(found);
  FocusControl(FocusIndex);
  return true;
}

int DialogBox::ItemHitBy(Event e) const {
  for (int i = 1; i <= itemCount_; ++i) {
    DialogControl* control = ControlAt(i);
    // Where controls overlap, the one added first wins. DialogHitTest is used because a control
    // may claim another area for the dialog than for itself; a combo box leaves out its label but
    // includes an open list.
    if (control != nullptr && !control->Disabled && control->DialogHitTest(e)) return i;
  }
  return 0;
}

void DialogBox::HandleMouse(Event& e) {
  if (!ContainsMouse(e)) {
    Beep();
    WaitMouseRelease(mbLeft, e);
    ClearEvent(e);
  } else if (TitleBarHit(e)) {
    DragWindow(e);
  } else if (CloseBoxClicked(e)) {
    // This Esc goes straight to the owner: the choice between key and mouse handling is already
    // made for this cycle, so neither the hotkeys nor the focused control see it.
    MakeKeyEvent(e, kbEsc);
  } else if (const int hit = ItemHitBy(e); hit != 0) {
    // The press goes on arriving while the button is held, so the control that has just taken
    // the focus gets it in the next cycle: one click both focuses and operates.
    if (hit == FocusIndex) return;
    // A press on the control that already has the focus has returned above, since that control
    // handled the event before the dialog did. From here on the press is meant for another
    // control, and the old one must agree first.
    if (CanLeaveFocus()) {
      FocusIndex = static_cast<uint8_t>(hit);
      FocusControl(FocusIndex);
    } else {
      // Refused once per click: the held button would otherwise ask again in every cycle.
      WaitMouseRelease(mbLeft, e);
    }
    // Cleared after a move as well as after a refusal, so the owner does not see a click that only
    // concerned the focus.
    ClearEvent(e);
  } else {
    // The press hit the dialog but no enabled control, for instance a text or a disabled button.
    // It is held until the release and then dropped.
    WaitMouseRelease(mbLeft, e);
    ClearEvent(e);
  }
}

// Once moved, the dialog saves what it covers, so the place it leaves later is put back.
void DialogBox::DragWindow(Event& e) {
  // Both start at the present position, so a press on the title bar without any movement leaves
  // them equal and nothing is erased or redrawn.
  int16_t newX = X;
  int16_t newY = Y;
  DragOutline(e, newX, newY);
  if (newX != X || newY != Y) {
    WindowView::Erase();  // only the old place: the dialog stays open, its hint with it
    // Must come after the erase, which deals with the old place under the old setting; the cleared
    // flag counts for the place drawn next.
    ClearFlags(vfNoSaveUnder);
    // MoveBy takes a distance, not a position: from X 100 to newX 130 it gets 30. It is the
    // dialog's own version, so the items move along with the window.
    MoveBy(static_cast<int16_t>(newX - X), static_cast<int16_t>(newY - Y));
  }
  ClearEvent(e);
}

// Links the flag to the test reset. The flag is a function-local static, so it is ready at the
// first call, whatever the order in which global objects are built.
const rt::TestReset kTestReset(rt::kControlsLevel, &ResetDialogStateForTests);

// --- A form: bound values and Execute -----------------------------------------------------------

namespace {

// An item source holds at most 65535 items.
uint16_t ListCount(const std::vector<std::string>& items) {
  // The cut has to come before the cast, which would wrap: 70000 items would become 4464 instead
  // of 65535.
  return static_cast<uint16_t>(std::min<std::size_t>(items.size(), UINT16_MAX));
}

// A field over a text it owns: the holder is built before the field that edits it and goes after.
struct TextHolder {
  explicit TextHolder(std::string_view utf8) : OwnedText(FromUtf8(utf8)) {}
  ShortString OwnedText;
};

// The text sits in a base class because bases are built in the order listed and before any member.
// As a member, OwnedText would not exist yet when StringField is given a reference to it.
class OwnedTextField : private TextHolder, public StringField {
 public:
  OwnedTextField(std::string_view utf8, int16_t x, int16_t y, uint8_t width, const ColorSet& colors,
                 uint16_t flags, FieldCheck onCheck)
      : TextHolder(utf8), StringField(x, y, OwnedText, width, colors, flags, std::move(onCheck)) {}
  // A view into the field's own text, valid only while the field exists and is not edited; the
  // write-back converts it at once.
  std::string_view Value() const { return OwnedText.view(); }
};

// Uses the same base order as OwnedTextField, since the combo box passes the text on to its inner
// field during construction.
class OwnedTextComboBox : private TextHolder, public ComboBox {
 public:
  OwnedTextComboBox(std::string_view utf8, int16_t x, int16_t y, uint8_t width,
                    const std::vector<std::string>& items, uint8_t rows, const ColorSet& colors,
                    uint16_t flags)
      : TextHolder(utf8),
        ComboBox(x, y, OwnedText, width, {}, ListCount(items), rows, Utf8Items(items), {}, colors,
                 flags) {}
  std::string_view Value() const { return OwnedText.view(); }
};

}  // namespace

uint16_t DialogBox::Execute() {
  // The dialog must save what it covers when drawn, so that Erase can put it back after the loop.
  ClearFlags(vfNoSaveUnder);
  Draw();
  Event e;
  auto ends = [this](const Event& event) {
    // Only a key event can end the loop. Clicks end it too, but by way of a key code, such as a
    // button's command or the Esc of the close box.
    if (event.What != evKeyDown) return false;
    const uint16_t key = event.KeyCode;
    return key == kbEnter || key == kbEsc ||
           std::find(endCommands_.begin(), endCommands_.end(), key) != endCommands_.end();
  };
  // The body runs before the first test because HandleEvent itself fetches the event; e holds
  // nothing to judge until then.
  do HandleEvent(e);
  while (!ends(e));
  Erase();
  // Runs for each ending key, kbEsc included. The returned code tells the caller how the dialog
  // ended.
  StoreBoundValues();
  return e.KeyCode;
}

// Adds to kbEnter and kbEsc, which end the dialog in any case. A button with another command needs
// its code entered here, or Execute keeps running after it is pressed.
void DialogBox::EndOn(uint16_t command) { endCommands_.push_back(command); }

void DialogBox::StoreBoundValues() {
  for (const std::function<void()>& writeBack : writeBacks_) writeBack();
}

StringField* DialogBox::AddStringField(int16_t x, int16_t y, std::string& utf8, uint8_t width,
                                       uint32_t flags, FieldCheck onCheck) {
  auto* field = Emplace<OwnedTextField>(ikStringField, utf8, AbsX(x), AbsY(y), width, Colors,
                                        ControlFlags(flags), std::move(onCheck));
  // The caller's string is untouched while the dialog runs and is replaced only by this
  // write-back, so it must outlive Execute. The field pointer stays good because the dialog owns
  // the field.
  if (field != nullptr) writeBacks_.push_back([field, &utf8] { utf8 = ToUtf8(field->Value()); });
  return field;
}

ComboBox* DialogBox::AddComboBox(int16_t x, int16_t y, std::string& utf8, uint8_t width,
                                 const std::vector<std::string>& items, uint8_t rows,
                                 uint32_t flags) {
  auto* combo = Emplace<OwnedTextComboBox>(ikComboBox, utf8, AbsX(x), AbsY(y), width, items, rows,
                                           Colors, LowFlags(flags));
  // Works like the string field: typed and picked texts both end up in the combo box's own text,
  // and that is what is converted back.
  if (combo != nullptr) writeBacks_.push_back([combo, &utf8] { utf8 = ToUtf8(combo->Value()); });
  return combo;
}

void DialogBox::BindChoice(ListBox* list, uint32_t& choice) {
  // The list is null when it could not be added. No write-back is registered then, and choice
  // keeps its value.
  if (list == nullptr) return;
  // The caller's choice is set before the first draw, so the list opens on it; the write-back
  // later returns whatever item is current, even if the user never moved.
  list->SetCurrentItem(choice);
  writeBacks_.push_back([list, &choice] { choice = list->CurrentItem; });
}

ListBox* DialogBox::AddListBox(int16_t x, int16_t y, const std::vector<std::string>& items,
                               uint32_t& choice, uint8_t rows, uint8_t cols, uint32_t flags) {
  ListBox* list = AddListBox(x, y, ListCount(items), rows, cols, Utf8Items(items), {}, flags);
  BindChoice(list, choice);
  return list;
}

ListField* DialogBox::AddListField(int16_t x, int16_t y, const std::vector<std::string>& items,
                                   uint32_t& choice, uint8_t rows, uint8_t cols, uint32_t flags) {
  ListField* list = AddListField(x, y, ListCount(items), rows, cols, Utf8Items(items), {}, flags);
  // A list field is bound through its list box part, so both kinds share the same write-back.
  BindChoice(list, choice);
  return list;
}

// Differs from the other overload only in naming the table by a host path; the entry made is of
// the same kind and gets the same flags.
DBEdit* DialogBox::AddDBEdit(int16_t x, int16_t y, uint16_t rows, uint16_t cols,
                             const HostPath& table, uint32_t flags) {
  return Emplace<DBEdit>(ikDBEdit, AbsX(x), AbsY(y), rows, cols, table, Colors,
                         LowFlags(flags | vfNoSaveUnder));
}

}  // namespace vx

#pragma once
// The modal window that holds controls. Execute runs it as a form (see there); otherwise its owner
// builds it, draws it and calls HandleEvent once per event until the event that comes back is Enter
// (accepted) or Esc (cancelled); F1 asks for the dialog's help topic and the loop goes on:
//
//   DialogBox dialog(100, 80, 300, 150, "Options", Colors, 0);
//   dialog.AddButton(20, 110, "~OK", {.Command = kbEnter, .Default = true});
//   dialog.AddButton(110, 110, "~Cancel", {.Command = kbEsc});
//   dialog.AddCheckBox(20, 40, keepBackup, 0);
//   dialog.SetLastLabel(40, 41, "~Keep a backup");
//   dialog.Draw();
//   Event e;
//   do dialog.HandleEvent(e); while (!e.IsKey(kbEnter) && !e.IsKey(kbEsc));
//   dialog.Erase();
//
// Controls edit the caller's variables in place; there is no commit and no roll-back, so a
// caller that wants Cancel to undo works on copies. Items are placed relative to the dialog's
// corner; the dialog owns them and destroys them with itself, last one first.
//
// Each cycle applies the program-wide rules before the controls see the event: the status bar
// follows the keyboard flags and the clock, the idle timeout runs the screen saver, Alt-X asks
// whether to abort the program, and the right and middle mouse buttons stand for Esc and F1.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/builtin_texts.h"
#include "base/host_path.h"
#include "controls/button.h"
#include "controls/check_box.h"
#include "controls/combo_box.h"
#include "controls/date_field.h"
#include "controls/dialog_control.h"
#include "controls/frame_box.h"
#include "controls/input_field.h"
#include "controls/integer_field.h"
#include "controls/list_box.h"
#include "controls/list_field.h"
#include "controls/radio_group.h"
#include "controls/real_field.h"
#include "controls/static_text.h"
#include "controls/text_editor.h"
#include "controls/text_view.h"
#include "controls/time_field.h"
#include "gfx/color_set.h"
#include "views/window_view.h"

namespace vx {

class DBEdit;

// What an item is, as KindAt reports it. How the dialog treats an item (whether it takes the
// focus, whether its answer to giving up the focus counts, what its hotkey does) is the item's own
// answer through DialogControl's functions, not its kind.
enum ItemKind : uint8_t {
  ikNone = 0,
  ikButton,
  ikTextEditor,
  ikTextView,
  ikStringField,
  ikIntegerField,
  ikRealField,
  ikDateField,
  ikTimeField,
  ikListBox,
  ikComboBox,
  ikListField,
  ikCheckBox,
  ikRadioGroup,
  ikDBEdit,
  ikText,
  ikFrame,
  ikLine,
  ikCustom,  // a control of a program's own, entered with Emplace
};

inline constexpr int kMaxDialogItems = 255;

// A button's settings by name, for the short AddButton:
//   dialog.AddButton(20, 110, "~OK", {.Command = kbEnter, .Default = true});
struct ButtonOptions {
  uint16_t Command = 0;  // the key code the button gives its owner
  bool Default = false;  // the one Enter stands for, wherever the focus is
  int16_t Width = 0;     // 0: kDefaultButtonWidth
  int16_t Height = 0;    // 0: kDefaultButtonHeight
  uint32_t Flags = 0;
};

inline constexpr std::string_view kAbortQuestion = kDefaultTexts.abortQuestion;

class DialogBox : public WindowView {
 public:
  // Frame colour colors[crWindowFrame], fill colors[crDialogFill], title bar colors[crTitleBar],
  // title text colors[crTitleText]. Draws nothing; the first item gets the focus when the dialog is
  // drawn.
  DialogBox(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view title,
            const ColorSet& colors, uint32_t flags);
  // Destroys the items, last one first.
  ~DialogBox() override;

  // The window, every item in table order, then the focus on the focused item.
  void Draw() override;
  // Puts back what the dialog covered and, on the status bar, the hint shown before it was drawn:
  // that of what has the focus again.
  void Erase() override;
  // Moves the window and every item, each redrawn at its new place; the caller erased the old.
  virtual void MoveBy(int16_t dx, int16_t dy);
  // One cycle: waits for the next event and hands it through the dialog's rules, the focused
  // control, the focus keys, the hotkeys and the mouse. e returns what the owner must see.
  virtual void HandleEvent(Event& e);
  // Tab (forward) or Shift-Tab: the next enabled control round the end, when there are at least
  // two and the focused one lets go.
  virtual void FocusNext(bool forward);
  // Gives the focus to the item if it is a control; the caller has taken it from the old one.
  virtual void FocusControl(uint8_t index);

  // The item that gets the focus at the next Draw; draws nothing.
  void SetFocusIndex(uint8_t index) { FocusIndex = index; }
  // Asks the focused item to give up the focus; false when it keeps it (an invalid value, whose
  // error it has already shown).
  bool CanLeaveFocus();

  // --- Adding items. Coordinates are relative to the dialog's corner. Each returns the new item,
  // or nullptr when it could not be made (the table is full, or memory ran out), and then the
  // table is unchanged. The dialog's colours and vfNoSaveUnder are added for every item.
  Button* AddButton(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view label,
                    uint16_t command, bool isDefault, uint32_t flags);
  // The same with the settings named.
  Button* AddButton(int16_t x, int16_t y, std::string_view label, const ButtonOptions& options);
  CheckBox* AddCheckBox(int16_t x, int16_t y, bool& value, uint32_t flags);
  RadioGroup* AddRadioGroup(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t& selected,
                            uint32_t flags);
  // Appends a button to the radio group added last; nullptr when the last item is no radio
  // group or the group is full.
  RadioButton* AddRadioButton(int16_t x, int16_t y, RadioAction action, std::string_view label,
                              int16_t labelX, int16_t labelY, uint32_t flags);
  // Appends a button with a string field beside it to the radio group added last: the field
  // takes the typing while its button is selected, and the arrows still choose (vfNoArrowKeys).
  // The field is the button's EditField. nullptr when the last item is no radio group or the
  // group is full.
  RadioButton* AddRadioEdit(int16_t x, int16_t y, RadioAction action, std::string_view label,
                            int16_t labelX, int16_t labelY, int16_t fieldX, int16_t fieldY,
                            ShortString& text, uint8_t width, FieldCheck onCheck, uint32_t flags);
  // A field of width characters over the caller's string, which it blank-pads at once.
  StringField* AddStringField(int16_t x, int16_t y, ShortString& text, uint8_t width,
                              uint32_t flags, FieldCheck onCheck);
  // buffer is the caller's zero-terminated text of at least rows x cols + 2 bytes, edited in
  // place; the editor keeps the low 16 flag bits.
  TextEditor* AddTextEditor(int16_t x, int16_t y, uint8_t rows, uint8_t cols, uint8_t* buffer,
                            uint32_t flags);
  // A list of count items from getItem in rows rows of cols characters; onSelect may be empty.
  ListBox* AddListBox(int16_t x, int16_t y, uint16_t count, uint8_t rows, uint8_t cols,
                      ItemSource getItem, SelectCheck onSelect, uint32_t flags);
  // A read-only view of count lines from getLine in rows rows of cols characters.
  TextView* AddTextView(int16_t x, int16_t y, uint8_t rows, uint8_t cols, uint16_t count,
                        ItemSource getLine, uint32_t flags);
  // A string field over the caller's text with a list of count items under it. Unlike the other
  // controls, the flags reach it without vfNoSaveUnder: a dropped list saves what it covers.
  ComboBox* AddComboBox(int16_t x, int16_t y, ShortString& text, uint8_t width, FieldCheck onCheck,
                        uint16_t count, uint8_t rows, ItemSource getItem, SelectCheck onSelect,
                        uint32_t flags);
  // A closed box showing the current item of a list that drops under it; flags as for
  // AddComboBox.
  ListField* AddListField(int16_t x, int16_t y, uint16_t count, uint8_t rows, uint8_t cols,
                          ItemSource getItem, SelectCheck onSelect, uint32_t flags);
  // Typed fields store into the caller's variable when their text validates, and hand the value
  // back unchanged when the user did not change the text.
  IntegerField* AddIntegerField(int16_t x, int16_t y, int32_t& value, uint8_t width, uint32_t flags,
                                FieldCheck onCheck);
  RealField* AddRealField(int16_t x, int16_t y, double& value, uint8_t width, uint8_t decimals,
                          uint32_t flags, FieldCheck onCheck);
  // date holds a DayIndex.
  DateField* AddDateField(int16_t x, int16_t y, int32_t& date, uint32_t flags, FieldCheck onCheck);
  // seconds since midnight.
  TimeField* AddTimeField(int16_t x, int16_t y, int32_t& seconds, uint32_t flags,
                          FieldCheck onCheck);
  // A grid over the table tableName (without ".DBF"), which it opens in work area 1, in rows
  // rows of cols characters below its header strip.
  DBEdit* AddDBEdit(int16_t x, int16_t y, uint16_t rows, uint16_t cols, std::string_view tableName,
                    uint32_t flags);
  StaticText* AddText(int16_t x, int16_t y, uint8_t widthInChars, std::string_view text,
                      uint8_t textColor, uint8_t backColor, uint32_t flags);
  // Caption in colors[crLabel] on colors[crDialogFill].
  FrameBox* AddFrame(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view caption,
                     uint32_t flags);
  SeparatorLine* AddLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
  // The label of the item added last, when it is a control other than a button (buttons carry
  // theirs from the start).
  void SetLastLabel(int16_t x, int16_t y, std::string_view text);
  // The hint of the item added last, when it is a control.
  void SetLastHint(std::string_view text);

  // Enters an item the caller constructs here, with the kind KindAt reports: the add operations
  // of every control kind come down to this, and a control of a program's own is added with it
  // (a DialogControl, or any view with MoveBy). Coordinates passed on are absolute.
  template <class T, class... Args>
  T* Emplace(ItemKind kind, Args&&... args) {
    if (itemCount_ >= kMaxDialogItems) return nullptr;
    std::unique_ptr<T> item;
    try {
      item = std::make_unique<T>(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    T* entered = item.get();
    Enter(kind, std::move(item), AsControl(entered), &MoveItem<T>);
    return entered;
  }

  // --- The table, 1..ItemCount() --------------------------------------------------------------
  uint8_t ItemCount() const { return itemCount_; }
  ItemKind KindAt(int index) const;
  // The item's object; nullptr outside the table and for lines.
  View* ItemAt(int index) const;
  // The item as a control that takes the focus; nullptr unless it is one.
  DialogControl* ControlAt(int index) const;
  const SeparatorLine* LineAt(int index) const;
  // A control that is not disabled.
  bool IsEnabled(int index) const;

  ColorSet Colors;
  uint8_t DefaultIndex = 0;  // the default button; 0 when there is none
  uint8_t FocusIndex = 1;

  // --- A form: bound values and Execute -------------------------------------------------------
  // Draws the dialog (saving what it covers), runs its cycles until one ends it, erases it so the
  // screen is as it was, and writes the bound values back. Returns the command that ended it:
  // kbEnter (accepted), kbEsc (cancelled), or a command given to EndOn.
  uint16_t Execute();
  // A button's command that ends Execute too; Enter and Esc always do.
  void EndOn(uint16_t command);
  // Bound values: the control starts with the caller's value and Execute writes the user's back
  // when the dialog ends, however it ends (as the controls bound in place do). Texts and items
  // are UTF-8, converted once (see base/utf8_text.h); a text comes back with its padding cut.
  StringField* AddStringField(int16_t x, int16_t y, std::string& utf8, uint8_t width,
                              uint32_t flags = 0, FieldCheck onCheck = {});
  // choice: the chosen item, from 1; a choice outside the items starts on item 1.
  ListBox* AddListBox(int16_t x, int16_t y, const std::vector<std::string>& items, uint32_t& choice,
                      uint8_t rows, uint8_t cols, uint32_t flags = 0);
  ComboBox* AddComboBox(int16_t x, int16_t y, std::string& utf8, uint8_t width,
                        const std::vector<std::string>& items, uint8_t rows, uint32_t flags = 0);
  ListField* AddListField(int16_t x, int16_t y, const std::vector<std::string>& items,
                          uint32_t& choice, uint8_t rows, uint8_t cols, uint32_t flags = 0);
  // A browse grid on the table at a host path, whatever its name (base/host_path.h).
  DBEdit* AddDBEdit(int16_t x, int16_t y, uint16_t rows, uint16_t cols, const HostPath& table,
                    uint32_t flags);
  // Writes every bound value back now; Execute does it when it ends.
  void StoreBoundValues();

 protected:
  // The dialog's copy of the application's rules, applied first in every cycle.
  void HandleDialogSystemEvent(Event& e);
  // Alt plus a letter or digit: a button's hotkey gives its key code (unless the focus cannot
  // move, which does not stop a key code of Esc); another control's hotkey moves the focus to
  // it. True when the event is used up.
  bool HandleHotkeys(Event& e);
  // A left press: outside, a beep; the title bar drags the dialog; the close box cancels; a
  // control under it gets the focus.
  void HandleMouse(Event& e);

 private:
  using ItemMover = void (*)(View& item, int16_t dx, int16_t dy);
  struct Item {
    ItemKind Kind = ikNone;
    std::unique_ptr<View> Object;      // every kind but a line
    DialogControl* Control = nullptr;  // Object, when it is a control
    ItemMover Move = nullptr;          // Object's own MoveBy
    SeparatorLine Line;
  };

  template <class T>
  static DialogControl* AsControl(T* item) {
    if constexpr (std::is_base_of_v<DialogControl, T>) {
      return item;
    } else {
      return nullptr;
    }
  }
  template <class T>
  static void MoveItem(View& item, int16_t dx, int16_t dy) {
    static_cast<T&>(item).MoveBy(dx, dy);
  }
  void Enter(ItemKind kind, std::unique_ptr<View> object, DialogControl* control, ItemMover move);
  // The radio group added last, nullptr when the last item is something else.
  RadioGroup* LastRadioGroup() const;
  void HandleKey(Event& e);
  void FlashDefaultButton();
  void AskAbortQuestion();
  void DragWindow(Event& e);
  // The first item, in table order, that takes a press at e's position; 0 for none.
  int ItemHitBy(Event e) const;
  int EnabledCount() const;
  int16_t AbsX(int16_t x) const { return static_cast<int16_t>(X + x); }
  int16_t AbsY(int16_t y) const { return static_cast<int16_t>(Y + y); }

  // Destroyed last entry first, before the window part lets go of the saved background.
  std::array<Item, kMaxDialogItems + 1> items_;  // 1-based; [0] unused
  uint8_t itemCount_ = 0;
  // The status bar's hint when the dialog was drawn, for Erase to put back.
  LabelText hintUnder_;
  bool onScreen_ = false;
  // Execute's end: its commands besides Enter and Esc, and the bound values' write-backs.
  std::vector<uint16_t> endCommands_;
  // The list starts on choice, and Execute's end writes the current item back into it.
  void BindChoice(ListBox* list, uint32_t& choice);
  std::vector<std::function<void()>> writeBacks_;
};

// Whether a dialog's abort question is on the screen now.
bool DialogQuestionOpen();
// Dialogs (message boxes among them) that exist now: 0 when none is open, so long-running checks
// can tell when the program is back on its bare desktop.
int OpenDialogCount();
void ResetDialogStateForTests();

}  // namespace vx

#include "views/menu_bar.h"

#include "base/strings.h"

namespace vx {

MenuBar::MenuBar(int16_t x, int16_t y, int16_t width, int16_t height, const ColorSet& colors,
                 uint32_t flags)
    : Control(x, y, width, height, colors[crMenuBack], flags), Colors(colors) {}

// Slot 0 of the array is never filled, so index 0 gives nullptr like an index past the end.
// EntryAtX can therefore use 0 for "no entry".
const MenuItem* MenuBar::EntryAt(int index) const {
  if (index < 1 || index > EntryCount) return nullptr;
  return Entries[index].get();
}

// The test against EntryCount keeps a pull-down out of reach until the entry with the same number
// exists.
PullDownMenu* MenuBar::PullDownOf(int index) const {
  if (index < 1 || index > EntryCount || index > PullDownCount) return nullptr;
  return PullDowns[index].get();
}

void MenuBar::AddEntry(int16_t x, std::string_view text, bool disabled, uint16_t command,
                       std::string_view hint, uint16_t helpContext) {
  if (EntryCount >= kMaxMenuEntries) return;
  auto entry = std::make_unique<MenuItem>();
  // Entries hold screen coordinates, not offsets: with the bar at X 10, an entry added at 20 is
  // stored at 30. MoveBy must therefore shift each entry along with the bar.
  entry->X = static_cast<int16_t>(X + x);
  entry->Y = static_cast<int16_t>(Y + 13);
  entry->Text = text;
  entry->Disabled = disabled;
  entry->Command = command;
  entry->Hint = hint;
  entry->HelpContext = helpContext;
  Entries[++EntryCount] = std::move(entry);
}

void MenuBar::AddPullDown(int16_t x, int16_t y, uint32_t flags) {
  if (PullDownCount >= kMaxMenuEntries) return;
  PullDowns[++PullDownCount] = std::make_unique<PullDownMenu>(
      static_cast<int16_t>(X + x), static_cast<int16_t>(Y + y), Colors, flags);
}

void MenuBar::AddItem(std::string_view text, bool disabled, uint16_t command, std::string_view hint,
                      uint16_t helpContext) {
  if (PullDownCount == 0) return;
  PullDowns[PullDownCount]->AddItem(text, disabled, command, hint, helpContext);
}

void MenuBar::AddSeparator() {
  if (PullDownCount == 0) return;
  PullDowns[PullDownCount]->AddSeparator();
}

void MenuBar::Draw() {
  HideMouse();
  DrawFramed();
  {
    MenuDrawing drawing;
    for (int i = 1; i <= EntryCount; ++i) {
      const MenuItem& entry = *Entries[i];
      graph::SetColor(entry.Disabled ? Colors[crMenuDisabled] : Colors[crMenuText]);
      OutTextNoTilde(entry.X, Y + 3, entry.Text.view());
      DrawMenuHotkey(entry, entry.X, Y + 3, Colors);
    }
  }
  if (Focused) DrawEntry(Current, true);
  if (IsOpen && CurrentPullDown() != nullptr) CurrentPullDown()->Draw();
  ShowMouse();
}

// A disabled entry keeps its disabled colour when the highlight leaves it.
void MenuBar::DrawEntry(int index, bool highlighted) {
  const MenuItem* entry = EntryAt(index);
  if (entry == nullptr) return;
  MenuDrawing drawing;
  const ShortString shown = RemoveChar(entry->Text.view(), '~');
  uint8_t textColor = highlighted ? Colors[crMenuBack] : Colors[crMenuText];
  if (!highlighted && entry->Disabled) textColor = Colors[crMenuDisabled];
  graph::SetColor(textColor);
  Panel(entry->X - 2, Y + 1, MenuTextWidth(shown.view()) + 4, Height - 2,
        {.Style = psNone, .Color = highlighted ? Colors[crMenuText] : Colors[crMenuBack]});
  graph::OutTextXY(entry->X, Y + 3, shown.str());
  DrawMenuHotkey(*entry, entry->X, Y + 3, Colors);
}

void MenuBar::Erase() {
  View::Erase();
  if (IsOpen && CurrentPullDown() != nullptr) CurrentPullDown()->Erase();
}

// IsOpen is left as it is when focus goes, so a pull-down hidden here comes back when focus
// returns.
bool MenuBar::SetFocus(bool value) {
  if (Disabled) return true;
  Focused = value;
  if (value) ShowEntryHint();
  DrawEntry(Current, value);
  PullDownMenu* open = IsOpen ? CurrentPullDown() : nullptr;
  if (open != nullptr) {
    if (value) {
      open->Draw();
    } else {
      open->Erase();
    }
  }
  return true;
}

void MenuBar::StepEntry(bool forward) {
  if (EntryCount == 0) return;
  const uint8_t remembered = Current;
  DrawEntry(Current, false);
  int index = Current;
  // At most one full round, wrapping at both ends: with 3 entries, forward from 3 gives 3 % 3 + 1
  // = 1, and back from 1 gives 3. The last step lands on the starting entry, which stays selected
  // if no other is enabled.
  for (int n = 0; n < EntryCount; ++n) {
    index = forward ? (index % EntryCount) + 1 : (index == 1 ? EntryCount : index - 1);
    if (!Entries[index]->Disabled) {
      Current = static_cast<uint8_t>(index);
      DrawEntry(Current, true);
      return;
    }
  }
  // Reached only when all entries are disabled; the old one gets its highlight back.
  Current = remembered;
  DrawEntry(Current, true);
}

int MenuBar::EntryAtX(int mx) const {
  for (int i = 1; i <= EntryCount; ++i) {
    const MenuItem& entry = *Entries[i];
    if (entry.X <= mx && mx <= entry.X + MenuTextWidth(entry.Text.view())) {
      return entry.Disabled ? 0 : i;
    }
  }
  return 0;
}

void MenuBar::SwitchTo(int index) {
  // Must come before Current changes, or the wrong pull-down would be erased.
  if (IsOpen && CurrentPullDown() != nullptr) CurrentPullDown()->Erase();
  DrawEntry(Current, false);
  Current = static_cast<uint8_t>(index);
  DrawEntry(Current, true);
  IsOpen = true;
  if (CurrentPullDown() != nullptr) CurrentPullDown()->Draw();
}

// Follows the pointer along the bar while the left button is held, by its x coordinate only, and
// leaves the entry under it selected and open.
bool MenuBar::TrackEntries(Event& e) {
  if (!HitTest(e, false)) return false;
  bool result = false;
  // Each pass polls the mouse and rewrites e with the new position, so the loop ends once the left
  // button is no longer the only one held.
  while (MouseDown(mbLeft, e)) {
    const int i = EntryAtX(e.Where.X);
    // Over a gap or a disabled entry the selection stays where it was.
    if (i == 0) continue;
    if (i == Current && !IsOpen) {
      IsOpen = true;
      if (CurrentPullDown() != nullptr) CurrentPullDown()->Draw();
      result = true;
    } else if (i != Current) {
      SwitchTo(i);
      result = true;
    }
  }
  return result;
}

// Without focus only Current and IsOpen change; SetFocus(true) draws the result later. The event
// is a copy, so the caller's stays intact.
bool MenuBar::OpenByHotkey(Event e) {
  bool opened = false;
  for (int i = 1; i <= EntryCount; ++i) {
    const Hotkey key = GetHotkey(Entries[i]->Text.view());
    if (key.KeyCode == 0 || key.KeyCode != e.KeyCode) continue;
    if (Focused) {
      DrawEntry(Current, false);
      if (IsOpen && CurrentPullDown() != nullptr) CurrentPullDown()->Erase();
    }
    Current = static_cast<uint8_t>(i);
    if (Focused) DrawEntry(Current, true);
    IsOpen = true;
    if (Focused && CurrentPullDown() != nullptr) CurrentPullDown()->Draw();
    opened = true;
  }
  return opened;
}

// HandleEvent passes a key code here: a key equal to the command of an item in the current
// pull-down is left in the event instead of opening an entry.
bool MenuBar::IsItemCommand(uint16_t code) const {
  const PullDownMenu* menu = CurrentPullDown();
  if (menu == nullptr) return false;
  for (int i = 1; i <= menu->ItemCount; ++i) {
    if (menu->Items[i]->Command == code) return true;
  }
  return false;
}

void MenuBar::ShowEntryHint() {
  if (const MenuItem* entry = EntryAt(Current)) ShowHint(CurrentHint(*entry).view());
}

void MenuBar::HandleEvent(Event& e) {
  bool handled = false;
  PullDownMenu* menu = CurrentPullDown();
  if (IsOpen && menu != nullptr) menu->HandleEvent(e);
  const MenuItem* entry = EntryAt(Current);
  if (e.What == evKeyDown) {
    switch (e.KeyCode) {
      case kbRight:
      case kbLeft:
        handled = true;
        if (IsOpen && menu != nullptr) menu->Erase();
        StepEntry(e.KeyCode == kbRight);
        // StepEntry may have changed Current, so the pull-down is looked up again; menu still
        // points to the old one.
        if (IsOpen && CurrentPullDown() != nullptr) CurrentPullDown()->Draw();
        break;
      case kbEnter:
        if (menu == nullptr) {
          // handled stays false, otherwise the ClearEvent below would wipe the new command.
          if (entry != nullptr) MakeCommandEvent(e, entry->Command);
        } else if (!IsOpen) {
          IsOpen = true;
          menu->Draw();
          handled = true;
        }
        break;
      // With a pull-down open, the first Esc closes it and a second one becomes cmQuit.
      case kbEsc:
        if (IsOpen && menu != nullptr) {
          menu->Erase();
          IsOpen = false;
          handled = true;
        } else {
          MakeCommandEvent(e, cmQuit);
        }
        break;
      default:
        if (!IsItemCommand(e.KeyCode) && OpenByHotkey(e)) handled = true;
        break;
    }
  } else if (e.IsMouse(mbLeft) && TrackEntries(e)) {
    if (CurrentPullDown() == nullptr) {
      if (const MenuItem* chosen = EntryAt(Current)) MakeCommandEvent(e, chosen->Command);
    } else {
      handled = true;
    }
  }
  if (handled) ClearEvent(e);
  if (!IsOpen) ShowEntryHint();
}

// An open pull-down without a current item gives 0, not the topic of its entry.
uint16_t MenuBar::GetHelpContext() const {
  const PullDownMenu* menu = CurrentPullDown();
  if (menu != nullptr && IsOpen) {
    const MenuItem* item = menu->CurrentItem();
    return item != nullptr ? item->HelpContext : 0;
  }
  const MenuItem* entry = EntryAt(Current);
  return entry != nullptr ? entry->HelpContext : 0;
}

void MenuBar::ApplyColors(const ColorSet& colors) {
  Colors = colors;
  Color = colors[crMenuBack];
  for (int i = 1; i <= PullDownCount; ++i) {
    PullDowns[i]->Colors = colors;
    PullDowns[i]->Color = colors[crMenuBack];
  }
  Draw();
}

void MenuBar::MoveBy(int16_t dx, int16_t dy) {
  ShiftPoint(X, Y, dx, dy);
  for (int i = 1; i <= EntryCount; ++i) {
    ShiftPoint(Entries[i]->X, Entries[i]->Y, dx, dy);
  }
  for (int i = 1; i <= PullDownCount; ++i) PullDowns[i]->MoveBy(dx, dy);
  Draw();
}

}  // namespace vx

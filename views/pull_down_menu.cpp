#include "views/pull_down_menu.h"

#include <algorithm>

#include "base/strings.h"

namespace vx {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

PullDownMenu::PullDownMenu(int16_t x, int16_t y, const ColorSet& colors, uint32_t flags)
    : Control(x, y, 10, 5, colors[crMenuBack], flags), Colors(colors) {}

const MenuItem* PullDownMenu::ItemAt(int index) const {
  if (index < 1 || index > ItemCount) return nullptr;
  return Items[index].get();
}

bool PullDownMenu::Selectable(int index) const {
  const MenuItem* item = ItemAt(index);
  return item != nullptr && !item->Separator && !item->Disabled;
}

int PullDownMenu::LineHeight() const { return MenuTextHeight("TEST"); }

MenuItem& PullDownMenu::Append() {
  // Counting first leaves slot 0 unused. Callers must check kMaxMenuItems beforehand, since that
  // is the array's last index.
  ++ItemCount;
  Items[ItemCount] = std::make_unique<MenuItem>();
  return *Items[ItemCount];
}

void PullDownMenu::AddItem(std::string_view text, bool disabled, uint16_t command,
                           std::string_view hint, uint16_t helpContext) {
  if (ItemCount >= kMaxMenuItems) return;
  // Read before Append, which moves ItemCount on to the new item.
  const int previousY = ItemCount > 0 ? Items[ItemCount]->Y : 0;
  MenuItem& item = Append();
  item.Text = text;
  item.Disabled = disabled;
  item.Command = command;
  item.Hint = hint;
  item.HelpContext = helpContext;
  const int textHeight = MenuTextHeight(item.Text.view());
  Width = static_cast<int16_t>(std::max<int>(Width, MenuTextWidth(item.Text.view()) + 10));
  Height = static_cast<int16_t>(Height + textHeight + 4);
  item.X = static_cast<int16_t>(X + 5);
  item.Y = static_cast<int16_t>(ItemCount == 1 ? Y + 5 : previousY + textHeight + 4);
}

void PullDownMenu::AddSeparator() {
  if (ItemCount >= kMaxMenuItems) return;
  const int previousY = ItemCount > 0 ? Items[ItemCount]->Y : 0;
  MenuItem& item = Append();
  item.Separator = true;
  item.Disabled = true;
  const int half = LineHeight() / 2;
  Height = static_cast<int16_t>(Height + half);
  item.X = static_cast<int16_t>(X + 5);
  // With 8-pixel text, an item at Y 105 puts the separator at 109; its line is drawn at 109 + 8 =
  // 117 and the next item lands at 109 + 12 = 121.
  item.Y = static_cast<int16_t>(ItemCount == 1 ? Y + 5 : previousY + half);
}

// Items hold absolute positions, so they must shift by the same amount as the box corner.
void PullDownMenu::MoveBy(int16_t dx, int16_t dy) {
  ShiftPoint(X, Y, dx, dy);
  for (int i = 1; i <= ItemCount; ++i) {
    ShiftPoint(Items[i]->X, Items[i]->Y, dx, dy);
  }
}

void PullDownMenu::Draw() {
  DrawFramed();
  {
    MenuDrawing drawing;
    const int lineHeight = LineHeight();
    for (int i = 1; i <= ItemCount; ++i) {
      const MenuItem& item = *Items[i];
      graph::SetColor(item.Disabled ? Colors[crMenuDisabled] : Colors[crMenuText]);
      if (item.Separator) {
        graph::Line(item.X, item.Y + lineHeight, item.X + Width - 10, item.Y + lineHeight);
      } else {
        OutTextNoTilde(item.X, item.Y, item.Text.view());
        DrawMenuHotkey(item, item.X, item.Y, Colors);
      }
    }
  }
  if (CurrentItem() == nullptr) return;
  DrawItem(true);
  ShowHint(CurrentHint(*CurrentItem()).view());
}

// A disabled item keeps its disabled colour when the highlight leaves it.
void PullDownMenu::DrawItem(bool highlighted) {
  const MenuItem* item = CurrentItem();
  if (item == nullptr) return;
  MenuDrawing drawing;
  Panel(item->X - 1, item->Y - 2, Width - 8, LineHeight() + 3,
        {.Style = psNone, .Color = highlighted ? Colors[crMenuText] : Colors[crMenuBack]});
  uint8_t textColor = highlighted ? Colors[crMenuBack] : Colors[crMenuText];
  if (!highlighted && item->Disabled) textColor = Colors[crMenuDisabled];
  graph::SetColor(textColor);
  OutTextNoTilde(item->X, item->Y, item->Text.view());
  DrawMenuHotkey(*item, item->X, item->Y, Colors);
}

// Tries up to ItemCount positions, wrapping at both ends; the last one tried is the starting item
// itself. With three items and a separator at 2, down goes from 1 to 3 and then back to 1. When
// nothing is selectable, the highlight stays where it was.
void PullDownMenu::StepItem(bool forward) {
  if (ItemCount == 0) return;
  const uint8_t remembered = Current;
  // Must run before Current changes, because DrawItem paints the item Current names.
  DrawItem(false);
  int index = Current;
  for (int n = 0; n < ItemCount; ++n) {
    index = forward ? (index % ItemCount) + 1 : (index == 1 ? ItemCount : index - 1);
    if (Selectable(index)) {
      Current = static_cast<uint8_t>(index);
      DrawItem(true);
      return;
    }
  }
  Current = remembered;
  DrawItem(true);
}

int PullDownMenu::ItemAtY(int my) const {
  for (int i = 1; i <= ItemCount; ++i) {
    const MenuItem& item = *Items[i];
    // For 8-pixel text, an item at 100 takes rows 98 to 110 and the next at 112 takes 110 to 122.
    // Row 110 goes to the first, and gives 0 if that one is disabled.
    if (item.Y - 2 <= my && my <= item.Y + MenuTextHeight(item.Text.view()) + 2) {
      return Selectable(i) ? i : 0;
    }
  }
  return 0;
}

bool PullDownMenu::TrackItems(Event& e) {
  bool chosen = false;
  while (MouseDown(mbLeft, e)) {
    // Reset on each pass so that the last position seen before the release decides; sliding off
    // the items drops the choice but leaves the highlight.
    chosen = false;
    const int i = ItemAtY(e.Where.Y);
    if (i != 0 && ContainsMouse(e)) {
      if (i != Current) {
        DrawItem(false);
        Current = static_cast<uint8_t>(i);
        DrawItem(true);
      }
      chosen = true;
    }
  }
  return chosen;
}

// Moves Current to the match so that the caller can take the command from CurrentItem. Where two
// selectable items share a letter, the first wins.
bool PullDownMenu::MatchesHotkey(Event e) {
  const char pressed = UpperAscii(static_cast<char>(e.KeyCode & 0xFF));
  for (int i = 1; i <= ItemCount; ++i) {
    if (!Selectable(i)) continue;
    const auto& text = Items[i]->Text;
    const std::size_t tilde = text.find('~');
    if (tilde == BoundedString<40>::npos || tilde + 1 >= text.size()) continue;
    if (UpperAscii(text[tilde + 1]) != pressed) continue;
    DrawItem(false);
    Current = static_cast<uint8_t>(i);
    DrawItem(true);
    return true;
  }
  return false;
}

// Enter on an item that cannot be chosen (the menu opened on a leading separator or disabled
// item) chooses nothing rather than delivering that item's command.
void PullDownMenu::HandleEvent(Event& e) {
  bool handled = false;
  if (e.What == evKeyDown) {
    if (e.KeyCode == kbDown) {
      handled = true;
      StepItem(true);
    } else if (e.KeyCode == kbUp) {
      handled = true;
      StepItem(false);
    } else if (e.KeyCode == kbEnter) {
      if (Selectable(Current)) {
        MakeCommandEvent(e, CurrentItem()->Command);
      } else {
        handled = true;
      }
    } else if (MatchesHotkey(e)) {
      MakeCommandEvent(e, CurrentItem()->Command);
    }
  } else if (e.IsMouse(mbLeft) && ContainsMouse(e)) {
    if (TrackItems(e)) {
      MakeCommandEvent(e, CurrentItem()->Command);
    } else {
      handled = true;
    }
  }
  // An event turned into a command must survive, so handled stays false on those paths.
  if (handled) ClearEvent(e);
  if (CurrentItem() != nullptr) ShowHint(CurrentHint(*CurrentItem()).view());
}

}  // namespace vx

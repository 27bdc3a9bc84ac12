/*
 * Builds and runs the modal boxes that report errors, give information or ask yes/no questions.
 * LayoutMessage turns kind, text and parameter into one MessageLayout, and the constructor hands
 * that same result to the base class, AddLines and AddButtons, so sizes and positions agree. The
 * buttons carry the key codes for Enter, Esc and F1, and the letter keys are turned into the same
 * codes, so RunModal has only three keys to interpret. The icon is not a dialog item, which is why
 * Draw and MoveBy paint it after the base class has done its part.
 */
#include "controls/message_box.h"

#include <algorithm>
#include <memory>
#include <string>

#include "base/strings.h"
#include "base/timing.h"
#include "controls/dialog_control.h"

namespace vx {

namespace {

constexpr int16_t kTextX = 60;
constexpr int16_t kSingleLineY = 36;
constexpr int16_t kFirstLineBase = 28;
constexpr int16_t kButtonRowFromBottom = 30;
constexpr int16_t kIconX = 10;
constexpr int kIconRadius = 15;

// The text put in is not searched again, so a "$1" inside the parameter stays as it is. A line
// without the pattern comes back unchanged.
ShortString ReplaceFirst(std::string_view line, std::string_view pattern, std::string_view with) {
  ShortString result(line);
  const std::size_t at = result.find(pattern);
  if (at == ShortString::npos) return result;
  result.erase(at, pattern.size());
  result.insert(at, with);
  return result;
}

// Only these capitals match; any other letter, and the '\0' of an empty kind, gives an empty
// title.
std::string_view TitleOf(char letter) {
  switch (letter) {
    case 'E': return "Error";
    case 'I': return "Information";
    case 'D': return "Decission";
    default: return "";
  }
}

// Every other letter, '\0' included, gets Yes and No, so a box of unknown kind still has buttons.
bool HasOkButton(char letter) { return letter == 'E' || letter == 'I'; }

// The buttons along the bottom, spread with equal gaps (P) between them and the edges.
void PlaceButtons(MessageLayout& layout) {
  const int16_t w = layout.Width;
  const int16_t y = static_cast<int16_t>(layout.Height - kButtonRowFromBottom);
  const int16_t bw = kDefaultButtonWidth;
  auto at = [y](int x) { return MessageLayout::Place{static_cast<int16_t>(x), y}; };
  if (HasOkButton(layout.Letter)) {
    if (!layout.WithHelp) {
      layout.Ok = at((w - bw) / 2);
    } else {
      // Two buttons leave three gaps. The second starts after two gaps and one button width.
      const int p = (w - 2 * bw) / 3;
      layout.Ok = at(p);
      layout.Help = at(2 * p + bw);
    }
  } else if (!layout.WithHelp) {
    const int p = (w - 2 * bw) / 3;
    layout.Ok = at(p);
    layout.No = at(2 * p + bw);
  } else {
    // With buttons 60 wide in a box of 250, p = (250 - 180) / 4 = 17, so they start at 17, 94 and
    // 171. The division rounds down, and the spare 2 pixels end up at the right edge.
    const int p = (w - 3 * bw) / 4;
    layout.Ok = at(p);
    layout.No = at(2 * p + bw);
    layout.Help = at(3 * p + 2 * bw);
  }
}

}  // namespace

std::vector<ShortString> MessageLines(std::string_view text, std::string_view param) {
  // The "~" are removed before the split and the parameter is put in after it, so a ";" or "~"
  // within the parameter neither starts a new line nor gets dropped.
  const ShortString plain = RemoveChar(text, '~');
  const CharSet separators(";");
  std::vector<ShortString> lines;
  const int count = WordCount(plain, separators);
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    lines.push_back(ReplaceFirst(ExtractWord(i, plain, separators), "$1", param));
  }
  return lines;
}

MessageLayout LayoutMessage(std::string_view kind, std::string_view text, std::string_view param) {
  MessageLayout layout;
  layout.Kind = kind;
  layout.Letter = layout.Kind.empty() ? '\0' : layout.Kind[0];
  layout.WithHelp = layout.Kind.size() == 2 && layout.Kind[1] == 'H';
  layout.Lines = MessageLines(text, param);
  // An empty text becomes one blank line, so the height and the focus index below can count on at
  // least one.
  if (layout.Lines.empty()) layout.Lines.emplace_back();

  // The widths and heights measured below depend on the current font, so it has to be set first.
  UseDefaultFont();
  int width = 0;
  for (const ShortString& line : layout.Lines) width = std::max(width, TextWidthOf(line));
  // The text starts at kTextX = 60, which leaves 10 pixels to the right of the longest line.
  width += 70;
  width = std::max<int>(width, kMessageMinWidth);
  // Three buttons never overlap nor touch the frame, however short the text.
  const bool threeButtons = layout.WithHelp && !HasOkButton(layout.Letter);
  if (threeButtons) width = std::max<int>(width, kMessageMinWidthThreeButtons);
  const int lineHeight = TextHeightOf("") + 4;
  // With a text height of 8, lineHeight is 12 and two lines make a box 2 * 12 + 90 = 114 high.
  const int height = lineHeight * static_cast<int>(layout.Lines.size()) + 90;

  layout.Width = static_cast<int16_t>(width);
  layout.Height = static_cast<int16_t>(height);
  layout.X = static_cast<int16_t>((int32_t{graph::GetMaxX()} - width) / 2);
  layout.Y = static_cast<int16_t>((int32_t{graph::GetMaxY()} - height) / 2);
  PlaceButtons(layout);
  return layout;
}

// The layout has to exist before the base class is built, since that takes its position, size and
// title from it; hence the delegation.
MessageBox::MessageBox(std::string_view kind, std::string_view text, std::string_view param,
                       const ColorSet& colors)
    : MessageBox(LayoutMessage(kind, text, param), colors) {}

MessageBox::MessageBox(const MessageLayout& layout, const ColorSet& colors)
    : DialogBox(layout.X, layout.Y, layout.Width, layout.Height, TitleOf(layout.Letter), colors, 0),
      Kind(layout.Kind) {
  SetFillColor(Colors[crMessageFill]);
  // A letter without a case here keeps the title bar colours that DialogBox chose.
  switch (layout.Letter) {
    case 'E':
      Beep();
      SetTitleBarColor(Colors[crErrorTitleBar]);
      SetTitleTextColor(Colors[crErrorTitleText]);
      break;
    case 'I':
      SetTitleBarColor(Colors[crInfoTitleBar]);
      SetTitleTextColor(Colors[crInfoTitleText]);
      break;
    case 'D':
      SetTitleBarColor(Colors[crDecisionTitleBar]);
      SetTitleTextColor(Colors[crDecisionTitleText]);
      break;
    default: break;
  }
  // The lines go in before the buttons, and the focus index below relies on this order: after two
  // lines, OK or Yes is item 3.
  AddLines(layout);
  AddButtons(layout);
  SetFocusIndex(static_cast<uint8_t>(layout.Lines.size() + 1));
}

void MessageBox::AddLines(const MessageLayout& layout) {
  const auto count = static_cast<int>(layout.Lines.size());
  for (int i = 1; i <= count; ++i) {
    const ShortString& line = layout.Lines[static_cast<std::size_t>(i - 1)];
    // With a text height of 8, the lines of a longer message stand at 40, 52, 64 and so on, in the
    // same steps that LayoutMessage used for the height. A single line has its own fixed place.
    const int y = count == 1 ? kSingleLineY : (TextHeightOf(line) + 4) * i + kFirstLineBase;
    AddText(kTextX, static_cast<int16_t>(y), static_cast<uint8_t>(line.size()), line,
            Colors[crLabel], Colors[crMessageFill], 0);
  }
}

void MessageBox::AddButtons(const MessageLayout& layout) {
  const bool ok = HasOkButton(layout.Letter);
  // The commands must stay the keys that RunModal waits for, or the button would no longer end the
  // box.
  OkButton = AddButton(layout.Ok.X, layout.Ok.Y, ok ? "O~K" : "~Yes",
                       {.Command = kbEnter, .Default = true, .Flags = vfNoSaveUnder});
  // The hint goes to the item added last, so it has to be set before the next button is added.
  SetLastHint(ok ? kOkHint : kYesHint);
  if (!ok) {
    NoButton =
        AddButton(layout.No.X, layout.No.Y, "~No", {.Command = kbEsc, .Flags = vfNoSaveUnder});
    SetLastHint(kNoHint);
  }
  if (layout.WithHelp) {
    HelpButton =
        AddButton(layout.Help.X, layout.Help.Y, "~Help", {.Command = kbF1, .Flags = vfNoSaveUnder});
    SetLastHint(kHelpHint);
  }
}

void MessageBox::Draw() {
  DialogBox::Draw();
  DrawIcon();
}

// The icon's place is worked out from X and Y, so the base class has to move the box first.
void MessageBox::MoveBy(int16_t dx, int16_t dy) {
  DialogBox::MoveBy(dx, dy);
  DrawIcon();
}

namespace {

void WhiteBar(int x1, int y1, int x2, int y2) {
  graph::SetFillStyle(graph::SolidFill, graph::White);
  graph::Bar(x1, y1, x2, y2);
}

// A disc or octagon outlined in dark grey and filled with the title bar's colour.
void FillOutlined(int cx, int cy, uint8_t color) {
  graph::SetFillStyle(graph::SolidFill, color);
  // The fill stops only at dark grey, so a closed outline must already surround (cx, cy), or the
  // colour would run out over the box. White marks have to be drawn afterwards, because the fill
  // would cover them.
  graph::FloodFill(cx, cy, graph::DarkGray);
}

void DrawInformationIcon(int a, int b, uint8_t color) {
  graph::SetColor(graph::DarkGray);
  graph::Circle(a + 15, b + 15, kIconRadius);
  FillOutlined(a + 15, b + 15, color);
  WhiteBar(a + 12, b + 14, a + 18, b + 25);
  graph::SetColor(graph::White);
  graph::Circle(a + 15, b + 7, 3);
  graph::SetFillStyle(graph::SolidFill, graph::White);
  graph::FloodFill(a + 15, b + 7, graph::White);
}

void DrawDecisionIcon(int a, int b, uint8_t color) {
  graph::SetColor(graph::DarkGray);
  graph::Circle(a + 15, b + 15, kIconRadius);
  FillOutlined(a + 15, b + 15, color);
  WhiteBar(a + 13, b + 20, a + 17, b + 15);
  WhiteBar(a + 18, b + 17, a + 22, b + 9);
  WhiteBar(a + 12, b + 8, a + 22, b + 5);
  WhiteBar(a + 11, b + 5, a + 8, b + 12);
  WhiteBar(a + 13, b + 23, a + 17, b + 27);
}

void DrawErrorIcon(int a, int b, uint8_t color) {
  // DrawPoly does not close the figure itself, so the first corner is repeated as the ninth point;
  // a gap would let the fill escape.
  const graph::PointType octagon[] = {{a + 9, b},       {a + 21, b},      {a + 30, b + 9},
                                      {a + 30, b + 21}, {a + 21, b + 30}, {a + 9, b + 30},
                                      {a, b + 21},      {a, b + 9},       {a + 9, b}};
  graph::SetColor(graph::DarkGray);
  graph::DrawPoly(static_cast<int>(std::size(octagon)), octagon);
  FillOutlined(a + 15, b + 15, color);
  WhiteBar(a + 12, b + 5, a + 18, b + 17);
  WhiteBar(a + 12, b + 21, a + 18, b + 25);
}

}  // namespace

void MessageBox::DrawIcon() const {
  const int a = X + kIconX;
  const int b = Y + Height / 4;
  // Colour, fill and line style all change below, so the caller's settings are saved here and put
  // back at the end.
  GraphState saved;
  SaveGraphState(saved);
  // The mouse pointer must be off the screen while the icon is painted, or the two would spoil
  // each other's pixels.
  HideMouse();
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  switch (Letter()) {
    case 'I': DrawInformationIcon(a, b, TitleBarColor); break;
    case 'D': DrawDecisionIcon(a, b, TitleBarColor); break;
    case 'E': DrawErrorIcon(a, b, TitleBarColor); break;
    default: break;
  }
  ShowMouse();
  RestoreGraphState(saved);
}

void MessageBox::HandleEvent(Event& e) {
  // The base class goes first, and its result is what gets examined: only an event that is still a
  // key press afterwards is checked for letters.
  DialogBox::HandleEvent(e);
  if (e.What != evKeyDown) return;
  // The low byte of the key code holds the character.
  switch (static_cast<char>(e.KeyCode & 0xFF)) {
    case 'K':
    case 'k':
    case 'J':
    case 'j':
    case 'Y':
    case 'y':
      e.KeyCode = kbEnter;
      if (OkButton != nullptr) OkButton->Flash();
      break;
    case 'N':
    case 'n':
      // This also works in a box without a No button: N then closes an OK box with the result
      // false.
      e.KeyCode = kbEsc;
      if (NoButton != nullptr) NoButton->Flash();
      break;
    case 'H':
    case 'h':
      // Without a Help button the key is left as it was, so RunModal sees no F1.
      if (HelpButton == nullptr) break;
      e.KeyCode = kbF1;
      HelpButton->Flash();
      break;
    default: break;
  }
}

namespace {

// Enter is the only way to true, and Esc gives false. Any other event keeps the loop going, F1
// included, so the user can read the help and still answer. The box is erased on both ways out.
bool RunModal(MessageBox& box, HelpProc help, uint16_t topic) {
  box.Draw();
  Event e;
  bool accepted = false;
  for (;;) {
    box.HandleEvent(e);
    if (e.IsKey(kbEnter)) {
      accepted = true;
      break;
    }
    if (e.IsKey(kbEsc)) break;
    if (help != nullptr && e.IsKey(kbF1)) help(topic);
  }
  box.Erase();
  return accepted;
}

}  // namespace

bool ShowMessageBox(std::string_view kind, std::string_view text, std::string_view param,
                    const ColorSet& colors) {
  auto box = std::make_unique<MessageBox>(kind, text, param, colors);
  return RunModal(*box, nullptr, 0);
}

bool ShowMessageBoxHelp(std::string_view kindLetter, std::string_view text, std::string_view param,
                        const ColorSet& colors, HelpProc help, uint16_t topic) {
  // Only the first character is kept, so "E" and "EH" both become "EH", which fits the two
  // characters of MessageKind.
  MessageKind kind(kindLetter.substr(0, 1));
  kind += 'H';
  auto box = std::make_unique<MessageBox>(kind.view(), text, param, colors);
  return RunModal(*box, help, topic);
}

namespace {

// Has the form the hook expects and chooses by the help procedure: without one, the box is shown
// with the kind just as the caller gave it.
bool AskWithMessageBox(std::string_view kind, std::string_view text, std::string_view param,
                       const ColorSet& colors, HelpProc help, uint16_t topic) {
  if (help != nullptr) return ShowMessageBoxHelp(kind, text, param, colors, help, topic);
  return ShowMessageBox(kind, text, param, colors);
}

}  // namespace

void InstallMessageBox() { SetMessageBoxProc(&AskWithMessageBox); }

}  // namespace vx

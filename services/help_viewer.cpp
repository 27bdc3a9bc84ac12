/*
 * Shows one help topic in a modal window. ShowHelp asks Create for the viewer, and Create opens
 * the topic before it builds anything, so a failed open leaves no window behind. The open file
 * then moves into the viewer, whose text view fetches body lines from it through a callback.
 */
#include "services/help_viewer.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "base/strings.h"
#include "views/service_hooks.h"

namespace vx {

namespace {

// 70 columns give 8 * 70 + 43 = 603 pixels.
int16_t ViewerWidth(uint8_t cols) { return static_cast<int16_t>(8 * cols + 43); }
int16_t ViewerHeight(uint8_t rows) { return static_cast<int16_t>(12 * rows + 80); }

ShortString ViewerTitle(const HelpTopicFile& file) {
  return ShortString("Help to ").append(file.Line(1));
}

}  // namespace

std::unique_ptr<HelpViewer> HelpViewer::Create(int16_t x, int16_t y, uint8_t rows, uint8_t cols,
                                               std::string_view name, uint16_t topic,
                                               const ColorSet& colors) {
  const ShortString helpName(name);
  HelpTopicFile file;
  switch (file.Open(helpName, topic)) {
    case hoFileMissing:
      AskMessageBox("E", kHelpFileMissingText, ShortString(helpName).append(".HLP"), colors);
      return nullptr;
    case hoTopicMissing:
      AskMessageBox("E", kHelpTopicMissingText, IntToStr(topic), colors);
      return nullptr;
    case hoFound: break;
  }
  try {
    // Running out of memory here ends in a null result without a message box, unlike the two cases
    // above.
    return std::unique_ptr<HelpViewer>(
        new HelpViewer(x, y, rows, cols, helpName, topic, colors, std::move(file)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HelpViewer::HelpViewer(int16_t x, int16_t y, uint8_t rows, uint8_t cols, std::string_view name,
                       uint16_t topic, const ColorSet& colors, HelpTopicFile file)
    : DialogBox(x, y, ViewerWidth(cols), ViewerHeight(rows), ViewerTitle(file), colors, vfRaised),
      HelpFile(std::move(file)),
      TopicPos(HelpFile.TopicPos),
      BodyLines(HelpFile.BodyLines),
      HelpName(name),
      Topic(topic) {
  SetFillColor(colors[crHelpFill]);
  AddButton(static_cast<int16_t>((Width - 70) / 2), static_cast<int16_t>(Height - 30), "O~K",
            {.Command = kbEnter, .Default = true, .Flags = vfNoSaveUnder});
  // The sum is an int, so 255 columns are capped at 255 instead of wrapping to 0 in the cast.
  const uint8_t textCols = static_cast<uint8_t>(std::min(cols + 1, 255));
  // Body line i is line i + 1 of the topic; the viewer outlives its text view.
  text_ = AddTextView(
      10, 40, rows, textCols, BodyLines,
      [this](uint16_t i, ShortString& s, uint16_t maxLength) {
        s = HelpFile.Line(uint32_t{i} + 1).view().substr(0, maxLength);
      },
      vfNoSaveUnder | vfSunken);
  SetLastLabel(10, 30, ShortString("Topic # ").append(IntToStr(topic)));
  SetFocusIndex(2);
}

HelpViewer::~HelpViewer() { HelpFile.Close(); }

void ShowHelp(int16_t x, int16_t y, uint8_t rows, uint8_t cols, std::string_view name,
              uint16_t topic, const ColorSet& colors) {
  std::unique_ptr<HelpViewer> viewer = HelpViewer::Create(x, y, rows, cols, name, topic, colors);
  if (!viewer) return;
  viewer->Draw();
  Event e;
  for (;;) {
    viewer->HandleEvent(e);
    // Tested after HandleEvent returns, on what it left in e.
    if (e.IsKey(kbEnter) || e.IsKey(kbEsc)) break;
    if (e.IsKey(kbF1)) AskMessageBox("E", kNoHelpForHelpText, "", colors);
  }
  viewer->Erase();
}

}  // namespace vx

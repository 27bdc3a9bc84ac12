#pragma once
// The help viewer: one topic of a help file (help_format.h) in a modal window, its title in the
// title bar and its body in a scrolling text view, until OK, Enter or Esc. A missing file or
// topic shows an error box instead of the window.
//
//   ShowHelp(20, 50, 20, 70, "C:\\VELTIX\\VX", 202, Colors);
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/short_string.h"
#include "controls/dialog_box.h"
#include "controls/text_view.h"
#include "gfx/color_set.h"
#include "services/help_topic_file.h"

namespace vx {

inline constexpr std::string_view kHelpFileMissingText = "Helpfile $1 ; ;not found.";
inline constexpr std::string_view kHelpTopicMissingText = "No help for topic no. $1 ; ;available.";
inline constexpr std::string_view kNoHelpForHelpText = "No help about helb available.";

class HelpViewer : public DialogBox {
 public:
  // The window for topic in name + ".HLP", 8 * cols + 43 by 12 * rows + 80 at (x, y), with the
  // text view focused; draws nothing. No object, after the error box, when the file cannot be
  // opened or lacks the topic.
  static std::unique_ptr<HelpViewer> Create(int16_t x, int16_t y, uint8_t rows, uint8_t cols,
                                            std::string_view name, uint16_t topic,
                                            const ColorSet& colors);
  // Closes the help file.
  ~HelpViewer() override;

  TextView* Text() const { return text_; }

  HelpTopicFile HelpFile;
  uint32_t TopicPos = 0;
  uint16_t BodyLines = 0;
  ShortString HelpName;
  uint16_t Topic = 0;

 private:
  HelpViewer(int16_t x, int16_t y, uint8_t rows, uint8_t cols, std::string_view name,
             uint16_t topic, const ColorSet& colors, HelpTopicFile file);

  TextView* text_ = nullptr;
};

// Shows the topic until the user closes the window; F1 inside it says there is no help on help.
void ShowHelp(int16_t x, int16_t y, uint8_t rows, uint8_t cols, std::string_view name,
              uint16_t topic, const ColorSet& colors);

}  // namespace vx

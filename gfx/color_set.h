#pragma once
// The colours every window, menu and control copies when it is constructed. Copying (instead of
// pointing at one program-wide set) means a change of the active set reaches only what is created
// afterwards, so a dialog never changes colour while it is open.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vx {

inline constexpr std::size_t kColorSetSize = 30;

// Colour numbers 0..15 of the standard palette, indexed by use (ColorRole).
using ColorSet = std::array<uint8_t, kColorSetSize>;

// What each slot of a colour set colours. Where one slot serves two roles, both names are given
// the same number; the numbers are fixed, since every colour set is a list in this order.
enum ColorRole : uint8_t {
  crAppFill = 0,
  crProgressTrack = 0,
  crWindowFrame = 1,
  crMessageFill = 1,
  crDialogFill = 2,
  crLabel = 3,
  crProgressText = 3,  // and the progress bar itself
  crFocusedLabel = 4,
  crHotkey = 5,
  crDisabledLabel = 6,
  crMenuBack = 7,
  crMenuText = 8,
  crCheckMark = 8,
  crMenuHotkey = 9,
  crMenuDisabled = 10,
  crHelpFill = 11,
  crTitleBar = 12,
  crBusyFill = 12,
  crTitleText = 13,
  crBusyText = 13,
  crErrorTitleBar = 14,
  crErrorTitleText = 15,
  crInfoTitleBar = 16,
  crInfoTitleText = 17,
  crDecisionTitleBar = 18,
  crDecisionTitleText = 19,
  crButtonFace = 20,
  crCheckSquare = 21,
  crFieldBack = 21,
  crFieldText = 22,
  crFocusedFieldBack = 23,
  crFocusedFieldText = 24,
  crEditorSelection = 25,
  crMarkedItem = 26,
  crViewHighlight = 27,
  crSpare1 = 28,
  crSpare2 = 29,
};

inline constexpr ColorSet DefaultColors{7,  15, 3,  1, 15, 5, 8, 15, 0,  5, 7,  3, 9,  15, 4,
                                        15, 1,  15, 5, 15, 7, 7, 1,  15, 1, 14, 5, 14, 12, 10};

// For monochrome screens: greys, black and white only.
inline constexpr ColorSet MonoColors{7,  15, 7,  0, 15, 15, 8, 15, 8,  7, 7, 7,  8,  15, 8,
                                     15, 8,  15, 8, 15, 7,  7, 8,  15, 8, 7, 15, 15, 15, 15};

}  // namespace vx

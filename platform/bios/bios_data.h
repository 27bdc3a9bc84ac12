#pragma once
// The values of the BIOS data area (segment 0x40) that the system reads: the video mode and the
// text screen's size, which the mouse driver's limits follow, and the equipment word. The display
// layer sets the video mode when graphics start and end.
#include <cstdint>

namespace bios {

inline constexpr uint8_t kVgaGraphicsMode = 0x12;  // 640 x 480, 16 colours
inline constexpr uint8_t kColourTextMode = 0x03;   // 80 x 25

// 0x40:0x49.
uint8_t VideoMode();
// 0x40:0x4A, 16 bits.
uint16_t ScreenColumns();
// 0x40:0x84: rows minus one.
uint8_t ScreenRowsMinusOne();
// Records a mode switch as the BIOS would: graphics modes keep the text size of the mode table
// (80 x 30 for 0x12), text modes their columns and rows.
void SetVideoMode(uint8_t mode, uint16_t columns, uint8_t rowsMinusOne);
// The mode, columns and rows that Crt's TextMode(mode) gives (kFont8x8 = 256 for 50 rows).
void SetTextModeFromCrt(int crtMode);
// Whether the mode is a text mode, by the mouse driver's rule: below 4 or exactly 7.
bool IsTextMode(uint8_t mode);

// 0x40:0x10: floppy drives (bit 0, count - 1 in bits 6-7, so 0x40 = a second floppy), an 80 x 25
// colour display at start (bits 4-5 = 10b) and a maths coprocessor (bit 1).
uint16_t EquipmentWord();

void ResetBiosDataForTests();

}  // namespace bios

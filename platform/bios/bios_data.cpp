#include "platform/bios/bios_data.h"
#include "platform/rt/test_reset.h"

namespace bios {
namespace {

struct VideoState {
  uint8_t mode = kColourTextMode;
  uint16_t columns = 80;
  uint8_t rowsMinusOne = 24;
};

VideoState& Video() {
  static VideoState state;
  return state;
}

}  // namespace

uint8_t VideoMode() { return Video().mode; }

uint16_t ScreenColumns() { return Video().columns; }

uint8_t ScreenRowsMinusOne() { return Video().rowsMinusOne; }

void SetVideoMode(uint8_t mode, uint16_t columns, uint8_t rowsMinusOne) {
  Video() = VideoState{mode, columns, rowsMinusOne};
}

void SetTextModeFromCrt(int crtMode) {
  uint8_t mode = static_cast<uint8_t>(crtMode & 0xFF);
  if (mode != 7 && mode > 3) mode = kColourTextMode;  // Crt refuses other modes
  uint16_t columns = mode <= 1 ? 40 : 80;
  // Bit 8 selects 50 rows: 0x103 gives mode 3, 80 columns and 49. Mode 7 keeps 25 rows.
  uint8_t rowsMinusOne = (crtMode & 0x100) && mode != 7 ? 49 : 24;
  SetVideoMode(mode, columns, rowsMinusOne);
}

bool IsTextMode(uint8_t mode) { return mode < 4 || mode == 7; }

void ResetBiosDataForTests() { Video() = VideoState(); }

const rt::TestReset kTestReset(rt::kBiosLevel, &ResetBiosDataForTests);

}  // namespace bios

// Apart from the other BIOS data because it asks the DOS layer how many floppy drives are
// configured; programs that never read the equipment word do not pull that in.
#include "platform/bios/bios_data.h"
#include "platform/dos/dos.h"

namespace bios {

uint16_t EquipmentWord() {
  constexpr uint16_t kCoprocessor = 0x0002;
  constexpr uint16_t kColour80x25 = 0x0020;
  uint16_t word = kCoprocessor | kColour80x25;
  int floppies = dos::FloppyCount();
  if (floppies > 0) {
    if (floppies > 4) floppies = 4;
    word |= 0x0001;
    word |= static_cast<uint16_t>((floppies - 1) << 6);
  }
  return word;
}

}  // namespace bios

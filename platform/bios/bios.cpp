/*
 * Resets two separate pieces of static state; neither depends on the other.
 */
#include "platform/bios/bios.h"

namespace bios {

void ResetForTests() {
  ResetKeyboardForTests();
  ResetBiosDataForTests();
}

}  // namespace bios

#pragma once
// The host layer's life in a test: every module put back to its start-up state before a host
// starts and after it stops, so no test sees what an earlier one left, and graphics started the
// one way the toolkit runs them.
namespace ui_test {

// rt, bios, the mouse driver and graph back to the state a fresh process has.
void ResetHostModules();
// InitGraph in the VGA 640 x 480 mode with the linked driver: the driver number it left,
// negative when it failed.
int StartVgaGraphics();
// Closes graphics, stops the host and resets the modules.
void StopHost();

}  // namespace ui_test

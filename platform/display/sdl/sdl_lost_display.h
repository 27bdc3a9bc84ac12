#pragma once
// The window system going away under the program (the X server killed, the compositor gone).
// Nothing can be shown or saved through it any more, and SDL's own way out waits on the dead
// connection: with X, the X library's handler calls exit(), whose exit procedures call back into
// SDL, which then spins for ever. So the program ends at once with one line and status 1,
// skipping every teardown.
struct SDL_Window;

namespace display {

// Installs the ending for a lost X server; nothing where the X library is not loaded.
void EndPromptlyOnLostX11Connection();
// SDL reports a lost Wayland connection only as a request to quit; this ends the program when
// the connection of the window is what failed, and returns otherwise.
void EndIfWaylandConnectionLost(SDL_Window* window);

}  // namespace display

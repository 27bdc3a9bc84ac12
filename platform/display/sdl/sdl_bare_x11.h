#pragma once
// Fullscreen on an X server without a window manager (a bare X session, a kiosk, Xvfb). SDL's
// desktop-sized fullscreen asks the window manager to put the window over the screen; with none
// running, the window stays at its place and size while SDL draws as if it covered the screen, so
// the picture shows shifted by the window's offset and cut off. There the backend places the
// window itself, through the X library SDL has loaded.
struct SDL_Window;
struct SDL_Rect;

namespace display {

// Moves and resizes the window to rect (in screen pixels) and raises it, on a bare X server only;
// false (and nothing done) elsewhere.
bool PlaceOnBareX11(SDL_Window* window, const SDL_Rect& rect);

}  // namespace display

#pragma once
// Where the 640 x 480 picture sits in a window of any size: at the largest whole-number scale
// that fits (so every screen pixel stays a square of equal size), centred, with the rest of the
// window black; and the way back from a point of the window to a screen pixel.
namespace display {

struct WindowLayout {
  int scale = 1;
  int left = 0;  // the picture's corner in the window's pixels
  int top = 0;
};

// The largest scale allowed for the window's default size.
inline constexpr int kMaxScale = 8;

// The layout in a window of width x height pixels; scale 1 at the corner when the window is
// smaller than the picture.
WindowLayout FitPicture(int width, int height);
// The largest scale (1..kMaxScale) whose picture fits into a usable area of width x height.
int FittingScale(int width, int height);
// The screen pixel under a point of the window, held to the screen's edges.
void WindowToScreen(const WindowLayout& layout, int x, int y, int& screenX, int& screenY);
// The window point at the middle of a screen pixel.
void ScreenToWindow(const WindowLayout& layout, int screenX, int screenY, int& x, int& y);

}  // namespace display

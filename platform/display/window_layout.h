#pragma once
// Where the 640 x 480 picture sits in a window of any size: at the largest whole-number scale
// that fits (so every screen pixel stays a square of equal size), centred, with the rest of the
// window black; and the way back from a point of the window to a screen pixel.
//
// On a high-density screen the host counts a window in points while the picture is drawn in the
// screen's own pixels, several to a point. The picture's scale and place are in those pixels, so
// it stays sharp; the mouse arrives in points and is mapped through the ratio.
namespace display {

struct WindowLayout {
  int scale = 1;
  int left = 0;  // the picture's corner in the window's pixels
  int top = 0;
  double pixelsPerPoint = 1.0;  // the window's pixels per point of its size (and of the mouse)
};

// The largest scale allowed for the window's default size.
inline constexpr int kMaxScale = 8;

// The layout in a window of width x height pixels; scale 1 at the corner when the window is
// smaller than the picture.
WindowLayout FitPicture(int width, int height, double pixelsPerPoint = 1.0);
// The largest scale (1..kMaxScale) whose picture fits into a usable area of width x height pixels.
int FittingScale(int width, int height);
// The screen pixel under a point of the window (in points), held to the screen's edges.
void WindowToScreen(const WindowLayout& layout, int x, int y, int& screenX, int& screenY);
// A window point (in points) that maps back to the screen pixel, as near its middle as the points
// allow.
void ScreenToWindow(const WindowLayout& layout, int screenX, int screenY, int& x, int& y);

// The screen a window opens on, as the host describes it.
struct ScreenArea {
  int width = 0;  // the usable part (without the desktop's panels), in points
  int height = 0;
  double pixelsPerPoint = 1.0;
  double dpi = 0;  // the screen's pixels per inch, 0 when unknown
};
// The default scale: the largest whose window, with the frame the desktop draws around it,
// fits the usable area. The frame grows with the desktop's own scale, which the screen's density
// gives where the host counts in pixels.
int DefaultScale(const ScreenArea& area);
// The window's size in points that shows the picture at the scale.
void WindowSizeFor(int scale, double pixelsPerPoint, int& width, int& height);

}  // namespace display

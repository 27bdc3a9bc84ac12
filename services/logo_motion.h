#pragma once
// Where the screen saver's logo box is and where it goes next: one pixel on each axis per step,
// diagonally, turning back at the edges of the screen. Kept apart from the drawing so the rules
// of the turns can be followed position by position.
#include <cstdint>

namespace vx {

// The box covers X..X + kLogoWidth by Y..Y + kLogoHeight.
inline constexpr int16_t kLogoWidth = 140;
inline constexpr int16_t kLogoHeight = 37;

// Directions of movement, numbered as the saver draws them at random (never kDownLeft first).
enum LogoDirection : uint8_t {
  kUpRight = 1,
  kUpLeft = 2,
  kDownRight = 3,
  kDownLeft = 4,
};

class LogoMotion {
 public:
  // A direction outside 1..4 counts as kUpRight.
  LogoMotion(int16_t x, int16_t y, uint8_t direction);

  // Reverses the vertical movement when the box's top is at 0 or lies below maxY - kLogoHeight,
  // and the horizontal one when its left is at 0 or lies right of maxX - kLogoWidth; both apply
  // in a corner. The box thus turns one pixel past the right and bottom edges (where its last
  // column and row are off the screen) and at 0 on the left and top.
  void TurnAtEdges(int16_t maxX, int16_t maxY);
  // One pixel on each axis in the current direction.
  void Advance();

  int16_t DX() const;
  int16_t DY() const;

  int16_t X;
  int16_t Y;
  uint8_t Direction;
};

}  // namespace vx

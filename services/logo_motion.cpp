/*
 * Steps a box diagonally across the screen. TurnAtEdges flips the direction's axis bits and
 * Advance then moves by DX and DY; call each once per step, because a second TurnAtEdges at the
 * same edge would flip the direction back.
 */
#include "services/logo_motion.h"

namespace vx {

namespace {

// Direction - 1 holds the two axes as bits: 1 = moving left, 2 = moving down.
constexpr uint8_t kLeftBit = 1;
constexpr uint8_t kDownBit = 2;

uint8_t Bits(uint8_t direction) { return static_cast<uint8_t>(direction - 1); }
uint8_t FromBits(uint8_t bits) { return static_cast<uint8_t>(bits + 1); }

}  // namespace

LogoMotion::LogoMotion(int16_t x, int16_t y, uint8_t direction)
    : X(x),
      Y(y),
      Direction(direction >= kUpRight && direction <= kDownLeft ? direction : uint8_t{kUpRight}) {}

void LogoMotion::TurnAtEdges(int16_t maxX, int16_t maxY) {
  // At Y = 0, kUpLeft (2) has bits 1; flipping kDownBit gives 3, which is kDownLeft (4).
  if (Y == 0 || Y > maxY - kLogoHeight) Direction = FromBits(Bits(Direction) ^ kDownBit);
  if (X == 0 || X > maxX - kLogoWidth) Direction = FromBits(Bits(Direction) ^ kLeftBit);
}

void LogoMotion::Advance() {
  X = static_cast<int16_t>(X + DX());
  Y = static_cast<int16_t>(Y + DY());
}

int16_t LogoMotion::DX() const { return (Bits(Direction) & kLeftBit) ? -1 : 1; }

int16_t LogoMotion::DY() const { return (Bits(Direction) & kDownBit) ? 1 : -1; }

}  // namespace vx

#pragma once
// The framebuffer as a test handles it directly: whole-screen snapshots to compare before and
// after, rectangles cut out of it, and fixed pictures painted into it without the graphics library.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ui_test {

// Every pixel of the screen, row by row.
std::vector<uint8_t> Snapshot();
// The pixels of the rectangle (both corners included), row by row.
std::vector<uint8_t> Snapshot(int x1, int y1, int x2, int y2);
// Pixel (x, y) of a whole-screen snapshot.
uint8_t PixelOf(const std::vector<uint8_t>& snapshot, int x, int y);
// Puts a whole-screen snapshot back, to read text from what a pop-up showed while it waited.
void LoadSnapshot(const std::vector<uint8_t>& snapshot);

// Pixels that differ between the screen now and a whole-screen snapshot, everywhere or only inside
// the rectangle (corners included).
int PixelsChangedSince(const std::vector<uint8_t>& snapshot);
int PixelsChangedSince(const std::vector<uint8_t>& snapshot, int x1, int y1, int x2, int y2);
// Whether every pixel of the rectangle (corners included) equals the snapshot's; names the first
// that does not.
::testing::AssertionResult RegionUnchanged(const std::vector<uint8_t>& snapshot, int x1, int y1,
                                           int x2, int y2);

// A fixed mix of all 16 colours over the whole screen.
void PaintNoise();
// One rectangle in one colour, directly into the framebuffer.
void Scribble(int x1, int y1, int x2, int y2, uint8_t colour);
// The rectangle as rows of hex digits, one line per row.
std::string Picture(int x1, int y1, int x2, int y2);

}  // namespace ui_test

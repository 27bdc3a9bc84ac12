// ImageSize, GetImage and PutImage: sizes, round trips, put operations, bad blocks and edges.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "graph_fixture.h"
#include "platform/graph/graph.h"

namespace graph::testing {
namespace {

class GraphImageTest : public GraphTest {};

// The caller must pass a rectangle that fits in one block: for a larger one ImageSize returns 0
// and the buffer would be empty.
std::vector<uint8_t> Capture(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> block(ImageSize(x1, y1, x2, y2));  // exactly the size: ASan sees overruns
  GetImage(x1, y1, x2, y2, block.data());
  return block;
}

// A block takes 6 bytes plus four planes of whole bytes per row. For 9 by 1 pixels that is 6 + 4 *
// 2 = 14, and for 640 by 204 it is 6 + 4 * 80 * 204 = 65286. One more row gives 65606, past 64K,
// so the size is 0. Reversed corners also give 0, and each 0 comes with grError.
TEST_F(GraphImageTest, Graph_ImageSizeCountsAPlanarImageAndIsZeroAbove64K) {
  struct Case {
    int x1, y1, x2, y2;
    unsigned bytes;
  };
  const Case cases[] = {
      {0, 0, 639, 15, 5126},   {0, 0, 15, 15, 134},         {0, 0, 7, 7, 38},
      {0, 0, 0, 0, 10},        {3, 4, 11, 4, 14},           {0, 0, 639, 479, 0},
      {0, 0, 639, 203, 65286}, {0, 0, 639, 204, 0},         {5, 5, 4, 5, 0},
      {5, 5, 5, 4, 0},         {INT_MIN, 0, INT_MAX, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImageSize(c.x1, c.y1, c.x2, c.y2), c.bytes)
        << c.x2 - c.x1 + 1 << "x" << c.y2 - c.y1 + 1;
    EXPECT_EQ(GraphResult(), c.bytes == 0 ? grError : grOk);
  }
}

TEST_F(GraphImageTest, Graph_GetImageAndPutImageRoundTripAnyRectangle) {
  struct Case {
    int x, y, w, h;
  };
  // Widths of 7, 8 and 9 lie around the byte boundary of a plane, and several x positions are not
  // multiples of 8, so pixels have to be shifted into place.
  const Case cases[] = {{0, 0, 1, 1}, {3, 5, 7, 3},    {13, 17, 8, 9},
                        {1, 2, 9, 4}, {0, 0, 640, 16}, {600, 470, 40, 10}};
  for (const Case& c : cases) {
    PaintNoise();
    const std::string original = Picture(c.x, c.y, c.x + c.w - 1, c.y + c.h - 1);
    const std::vector<uint8_t> block = Capture(c.x, c.y, c.x + c.w - 1, c.y + c.h - 1);
    ClearDevice();
    const std::vector<uint8_t> copy = block;  // the bytes alone must be enough, as in a swap file
    PutImage(c.x, c.y, copy.data(), NormalPut);
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(Picture(c.x, c.y, c.x + c.w - 1, c.y + c.h - 1), original) << c.w << "x" << c.h;
    // The noise contains zeros, so the lit pixels are counted instead of assuming w * h. An equal
    // count for the whole screen then means that nothing was lit outside.
    const int inside = CountNonZero(c.x, c.y, c.x + c.w - 1, c.y + c.h - 1);
    EXPECT_EQ(CountNonZero(0, 0, 639, 479), inside) << "nothing outside the rectangle";
  }
}

TEST_F(GraphImageTest, Graph_FullScreenRoundTripsAsSixteenRowStrips) {
  PaintNoise();
  const auto before = Snapshot();
  std::vector<std::vector<uint8_t>> strips;
  // The whole screen would need 153606 bytes, too many for one block. Strips start 15 rows apart
  // but hold 16, so neighbours share a row that is written twice with the same pixels. The last
  // one starts at 465 and is cut to 15 rows.
  for (int top = 0; top < 480; top += 15)
    strips.push_back(Capture(0, top, 639, std::min(top + 15, 479)));
  ClearDevice();
  for (size_t i = 0; i < strips.size(); ++i)
    PutImage(0, static_cast<int>(i) * 15, strips[i].data(), NormalPut);
  EXPECT_EQ(PixelsChangedSince(before), 0);
}

TEST_F(GraphImageTest, Graph_PutImageCombinesWithTheScreenByOperation) {
  struct Case {
    int op;
    int result;
  };
  // Screen 1010, image 0110.
  const Case cases[] = {{NormalPut, 6}, {XORPut, 12}, {OrPut, 14}, {AndPut, 2}, {NotPut, 9}};
  SetFillStyle(SolidFill, 6);
  Bar(0, 0, 3, 3);
  const std::vector<uint8_t> block = Capture(0, 0, 3, 3);
  for (const Case& c : cases) {
    // The target is repainted with 10 for each row, so one operation's result does not feed into
    // the next.
    SetFillStyle(SolidFill, 10);
    Bar(10, 10, 13, 13);
    PutImage(10, 10, block.data(), c.op);
    EXPECT_EQ(CountColour(10, 10, 13, 13, c.result), 16) << "op " << c.op;
  }
}

// The block's own header has to be checked before anything is drawn. Each refusal sets grError,
// and the snapshot shows that no partial image was left behind.
TEST_F(GraphImageTest, Graph_PutImageRefusesBlocksGetImageDidNotMake) {
  PaintNoise();
  const auto before = Snapshot();
  std::vector<uint8_t> garbage(64, 0xFF);
  PutImage(0, 0, garbage.data(), NormalPut);
  EXPECT_EQ(GraphResult(), grError);
  std::vector<uint8_t> zeros(64, 0);
  PutImage(0, 0, zeros.data(), NormalPut);
  EXPECT_EQ(GraphResult(), grError);
  std::vector<uint8_t> block = Capture(0, 0, 7, 7);
  block[0] = 200;  // claims a wider image than the block holds
  PutImage(0, 0, block.data(), NormalPut);
  EXPECT_EQ(GraphResult(), grError);
  block = Capture(0, 0, 7, 7);
  // The block itself is valid this time; the operation number is what gets refused.
  PutImage(0, 0, block.data(), 5);
  EXPECT_EQ(GraphResult(), grError);
  PutImage(0, 0, nullptr, NormalPut);
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(PixelsChangedSince(before), 0);
}

TEST_F(GraphImageTest, Graph_GetImageTooLargeForOneBlockWritesNothing) {
  // The buffer is far smaller than the image, and its known contents reveal any byte written
  // before the size was rejected.
  std::vector<uint8_t> small(16, 0xAA);
  GetImage(0, 0, 639, 479, small.data());
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(small, std::vector<uint8_t>(16, 0xAA));
  GetImage(0, 0, 7, 7, nullptr);
  EXPECT_EQ(GraphResult(), grError);
}

TEST_F(GraphImageTest, Graph_ImagesAreCutAtTheScreenEdgesButNotAtTheViewport) {
  SetFillStyle(SolidFill, Magenta);
  Bar(0, 0, 19, 19);
  const std::vector<uint8_t> block = Capture(0, 0, 19, 19);
  ClearDevice();
  // Of 20 by 20 pixels, columns 630 to 639 and rows 475 to 479 fit on the screen.
  PutImage(630, 475, block.data(), NormalPut);
  EXPECT_EQ(CountColour(0, 0, 639, 479, Magenta), 10 * 5);
  ClearDevice();
  // The image keeps its place when cut at the left and top: its columns 10 to 19 and rows 15 to 19
  // appear at (0, 0).
  PutImage(-10, -15, block.data(), NormalPut);
  EXPECT_EQ(NonZeroBounds(), (Bounds{0, 0, 9, 4}));
  ClearDevice();
  // INT_MAX plus the image width does not fit in an int, so a wrapped sum could wrongly bring the
  // image back onto the screen.
  PutImage(INT_MAX, INT_MIN, block.data(), NormalPut);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 0);

  PutImage(620, 460, block.data(), NormalPut);
  // Only the upper left 10 by 10 pixels of this rectangle are on the screen, but the block still
  // describes the full 20 by 20.
  const std::vector<uint8_t> edge = Capture(630, 470, 649, 489);
  ClearDevice();
  PutImage(0, 0, edge.data(), NormalPut);
  EXPECT_EQ(NonZeroBounds(), (Bounds{0, 0, 9, 9})) << "off-screen pixels read as 0";

  const std::vector<uint8_t> beyond = Capture(641, -30, 660, -11);
  // The magenta square from the previous put is still here, so a count of 0 shows that the zeros
  // were really written over it.
  PutImage(0, 0, beyond.data(), NormalPut);
  EXPECT_EQ(CountNonZero(0, 0, 19, 19), 0) << "a rectangle wholly off the screen reads as 0";

  ClearDevice();
  SetViewPort(100, 100, 149, 149, ClipOn);
  // The viewport moves the origin to 100 + 40 = 140, but the image runs on to 159, past the
  // viewport's edge at 149, even with ClipOn.
  PutImage(40, 40, block.data(), NormalPut);
  EXPECT_EQ(NonZeroBounds(), (Bounds{140, 140, 159, 159}));
}

}  // namespace
}  // namespace graph::testing

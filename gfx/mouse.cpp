/*
 * Keeps a table of cursor shapes, computed at compile time, and one shared state that mirrors what
 * the mouse driver is doing. MouseUnitInit prepares that state, registers the clean-up at program
 * end and resets the driver; MouseReset can run again after a change of video mode. Showing and
 * hiding are counted: the cursor counts as visible at zero and as hidden below it. MousePoll
 * refreshes position and buttons, and readers see them through Mouse. Without a driver the state
 * is still kept, but no cursor calls go out.
 */
#include "gfx/mouse.h"

#include <algorithm>
#include <string_view>

#include "platform/bios/bios_data.h"
#include "platform/graph/graph.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/rt/program_end.h"
#include "platform/rt/test_reset.h"

namespace vx {
namespace {

// --- The shape table -----------------------------------------------------------------------------
// Shapes other than the two the toolkit uses are drawn as pictures, which is far easier to review
// than mask words: B black, W white, X inverts the screen, '.' leaves it as it is.

struct ShapeArt {
  // Sixteen rows of sixteen characters, top row first. The hot spot is counted from 0 at the top
  // left, hotX as the column and hotY as the row.
  std::string_view rows[16];
  int16_t hotX;
  int16_t hotY;
};

// Each pixel sets one bit in each mask: B gives screen 0 and cursor 0, W gives 0 and 1, X gives 1
// and 1, and '.' gives 1 and 0. A row that begins "BWX." therefore has 3 as the top hex digit of
// its screen mask and 6 in its cursor mask. The shapes below are constexpr, so reaching a throw
// stops the build instead of raising an exception at run time.
constexpr MouseShape FromArt(const ShapeArt& art) {
  MouseShape shape;
  for (int row = 0; row < 16; ++row) {
    if (art.rows[row].size() != 16) throw "every row of a cursor picture has 16 pixels";
    uint16_t screen = 0, cursor = 0;
    for (int col = 0; col < 16; ++col) {
      // The leftmost pixel is the highest bit: column 0 is 0x8000 and column 15 is 0x0001.
      const auto bit = static_cast<uint16_t>(0x8000u >> col);
      switch (art.rows[row][static_cast<std::size_t>(col)]) {
        case 'B': break;
        case 'W': cursor |= bit; break;
        case 'X':
          screen |= bit;
          cursor |= bit;
          break;
        case '.': screen |= bit; break;
        default: throw "cursor pictures use B, W, X and . only";
      }
    }
    shape.ScreenMask[static_cast<std::size_t>(row)] = screen;
    shape.CursorMask[static_cast<std::size_t>(row)] = cursor;
  }
  shape.HotX = art.hotX;
  shape.HotY = art.hotY;
  return shape;
}

// Bit i moves to bit 15 - i, so 0x0001 becomes 0x8000 and 0x9FFF becomes 0xFFF9.
constexpr uint16_t ReverseBits(uint16_t v) {
  uint16_t r = 0;
  for (int i = 0; i < 16; ++i) r = static_cast<uint16_t>(r | (((v >> i) & 1u) << (15 - i)));
  return r;
}

constexpr MouseShape Mirrored(const MouseShape& s) {
  MouseShape m;
  for (std::size_t i = 0; i < 16; ++i) {
    m.ScreenMask[i] = ReverseBits(s.ScreenMask[i]);
    m.CursorMask[i] = ReverseBits(s.CursorMask[i]);
  }
  // The hot spot has to move with the picture: column 1 becomes column 14, while the row stays.
  m.HotX = static_cast<int16_t>(15 - s.HotX);
  m.HotY = s.HotY;
  return m;
}

// Returns 0 or 1 for one pixel, with column 0 at the highest bit as in FromArt.
constexpr uint16_t Bit(const std::array<uint16_t, 16>& rows, int row, int col) {
  return static_cast<uint16_t>((rows[static_cast<std::size_t>(row)] >> (15 - col)) & 1u);
}

// Rows become columns: a vertical arrow turns into a horizontal one.
constexpr MouseShape Transposed(const MouseShape& s) {
  MouseShape t;
  for (int row = 0; row < 16; ++row) {
    uint16_t screen = 0, cursor = 0;
    for (int col = 0; col < 16; ++col) {
      // The pixel at (row, col) comes from (col, row) of the source, which is why the arguments of
      // Bit look swapped. The hot spot's coordinates are exchanged below for the same reason.
      screen = static_cast<uint16_t>(screen | (Bit(s.ScreenMask, col, row) << (15 - col)));
      cursor = static_cast<uint16_t>(cursor | (Bit(s.CursorMask, col, row) << (15 - col)));
    }
    t.ScreenMask[static_cast<std::size_t>(row)] = screen;
    t.CursorMask[static_cast<std::size_t>(row)] = cursor;
  }
  t.HotX = s.HotY;
  t.HotY = s.HotX;
  return t;
}

// Two pictures on top of each other: dark where either is dark, white where either is white.
constexpr MouseShape Overlaid(const MouseShape& a, const MouseShape& b) {
  MouseShape o;
  for (std::size_t i = 0; i < 16; ++i) {
    // A screen bit of 0 covers the background, so AND keeps a pixel covered when either picture
    // covers it. OR keeps the white ones, so white wins where one picture is black and the other
    // white. The hot spot is taken from a alone, so both pictures should share the same one.
    o.ScreenMask[i] = static_cast<uint16_t>(a.ScreenMask[i] & b.ScreenMask[i]);
    o.CursorMask[i] = static_cast<uint16_t>(a.CursorMask[i] | b.CursorMask[i]);
  }
  o.HotX = a.HotX;
  o.HotY = a.HotY;
  return o;
}

// Given directly as masks, the 16 screen words first and the 16 cursor words after them, then hotX
// and hotY.
constexpr MouseShape kArrow{{0x9FFF, 0x8FFF, 0x87FF, 0x83FF, 0x81FF, 0x80FF, 0x807F, 0x803F, 0x801F,
                             0x800F, 0x80FF, 0x887F, 0x987F, 0xFC3F, 0xFC3F, 0xFE3F},
                            {0x0000, 0x2000, 0x3000, 0x3800, 0x3C00, 0x3E00, 0x3F00, 0x3F80, 0x3FC0,
                             0x3E00, 0x3600, 0x2300, 0x0300, 0x0180, 0x0180, 0x0000},
                            1,
                            0};

constexpr MouseShape kHourglass{{0x0000, 0x0000, 0x0000, 0x0000, 0x8001, 0xC003, 0xE007, 0xF00F,
                                 0xE007, 0xC003, 0x8001, 0x0000, 0x0000, 0x0000, 0x0000, 0xFFFF},
                                {0x0000, 0x7FFE, 0x6006, 0x300C, 0x1818, 0x0C30, 0x0660, 0x03C0,
                                 0x0660, 0x0C30, 0x1998, 0x33CC, 0x67E6, 0x7FFE, 0x0000, 0x0000},
                                7,
                                7};

// The hot spot is the white pixel just above the lowest tip of the mark.
constexpr MouseShape kCheckMark =
    FromArt({{"................", "................", ".............BB.", "............BWB.",
              "...........BWWB.", "..........BWWB..", ".BB......BWWB...", "BWWB....BWWB....",
              "BWWWB..BWWB.....", ".BWWWBBWWB......", "..BWWWWWB.......", "...BWWWB........",
              "....BWB.........", ".....B..........", "................", "................"},
             5,
             12});

// The centre pixel, which is also the hot spot, inverts the screen, so the point aimed at stays
// visible.
constexpr MouseShape kCrossHair =
    FromArt({{"......BWB.......", "......BWB.......", "......BWB.......", "......BWB.......",
              "......BWB.......", "......BWB.......", "BBBBBB...BBBBBB.", "WWWWWW.X.WWWWWW.",
              "BBBBBB...BBBBBB.", "......BWB.......", "......BWB.......", "......BWB.......",
              "......BWB.......", "......BWB.......", "......BWB.......", "................"},
             7,
             7});

// Inverting, so the text cursor stays visible on every background.
constexpr MouseShape kTextBeam =
    FromArt({{"....XXX.XXX.....", ".......X........", ".......X........", ".......X........",
              ".......X........", ".......X........", ".......X........", ".......X........",
              ".......X........", ".......X........", ".......X........", ".......X........",
              ".......X........", ".......X........", ".......X........", "....XXX.XXX....."},
             7,
             8});

constexpr MouseShape kHand =
    FromArt({{".....BB.........", "....BWWB........", "....BWWB........", "....BWWB........",
              "....BWWBBB......", "....BWWBWWBBB...", "....BWWBWWBWWBB.", ".BBBBWWWWWWWWWWB",
              "BWWBBWWWWWWWWWWB", "BWWWBWWWWWWWWWWB", ".BWWWWWWWWWWWWWB", "..BWWWWWWWWWWWB.",
              "...BWWWWWWWWWB..", "....BWWWWWWWB...", ".....BWWWWWWB...", ".....BBBBBBBB..."},
             5,
             0});

// The drawing leaves row 15 and column 15 empty, which puts its middle exactly on (7, 7).
// Transposing keeps that middle, and kMove depends on it.
constexpr MouseShape kSizeVertical =
    FromArt({{".......B........", "......BWB.......", ".....BWWWB......", "....BWWWWWB.....",
              "...BBBBWBBBB....", "......BWB.......", "......BWB.......", "......BWB.......",
              "......BWB.......", "......BWB.......", "...BBBBWBBBB....", "....BWWWWWB.....",
              ".....BWWWB......", "......BWB.......", ".......B........", "................"},
             7,
             7});

constexpr MouseShape kSizeHorizontal = Transposed(kSizeVertical);

constexpr MouseShape kSizeFalling =
    FromArt({{"BBBBBB..........", "BWWWB...........", "BWWB............", "BWBWB...........",
              "BB.BWB..........", "B...BWB.........", ".....BWB........", "......BWB.......",
              ".......BWB......", "........BWB...B.", ".........BWB.BB.", "..........BWBWB.",
              "...........BWWB.", "..........BWWWB.", ".........BBBBBB.", "................"},
             7,
             7});

// Mirroring moves the hot spot from column 7 to 15 - 7 = 8, which is again the middle of the
// mirrored drawing.
constexpr MouseShape kSizeRising = Mirrored(kSizeFalling);

// Both parts have their hot spot at (7, 7), so taking it from the first one fits the combined
// picture.
constexpr MouseShape kMove = Overlaid(kSizeVertical, kSizeHorizontal);

constexpr MouseShape kHelpArrow =
    FromArt({{"B.........BBBB..", "BB.......BWWWWB.", "BWB.....BWBBBWWB", "BWWB....BB..BWWB",
              "BWWWB......BWWB.", "BWWWWB....BWWB..", "BWWWWWB...BWWB..", "BWWWWWWB..BBBB..",
              "BWWWWWWWB.BWWB..", "BWWWWWBBBBBWWB..", "BWWBWWB...BBBB..", "BWB.BWWB........",
              "BB..BWWB........", "B....BWWB.......", ".....BWWB.......", "......BB........"},
             0,
             0});

constexpr MouseShape kForbidden =
    FromArt({{"......BBBB......", "...BBBBWWBBBB...", "..BBWWWWWWWWBB..", ".BBWWWBBBBWWWBB.",
              ".BWWWWBB.BBBWWB.", ".BWWWWWBB..BWWB.", "BBWBBWWWBB.BBWBB", "BWWBBBWWWBB.BWWB",
              "BWWB.BBWWWBBBWWB", "BBWBB.BBWWWBBWBB", ".BWWB..BBWWWWWB.", ".BWWBBB.BBWWWWB.",
              ".BBWWWBBBBWWWBB.", "..BBWWWWWWWWBB..", "...BBBBWWBBBB...", "......BBBB......"},
             7,
             7});

constexpr MouseShape kMagnifier =
    FromArt({{"....BBBBB.......", "..BBBWWWBBB.....", ".BBWWWWWWWBB....", ".BWWWBBBWWWB....",
              "BBWWBB.BBWWBB...", "BWWBB...BBWWB...", "BWWB..X..BWWB...", "BWWBB...BBWWB...",
              "BBWWBB.BBWWBB...", ".BWWWBBBWWWBB...", ".BBWWWWWWWWWBB..", "..BBBWWWBBWWWBB.",
              "....BBBBBBBWWWBB", "..........BBWWWB", "...........BBWWB", "............BBBB"},
             6,
             6});

// The hot spot is the bottom left pixel, the tip of the pencil.
constexpr MouseShape kPencil =
    FromArt({{"................", "...........BBBB.", "..........BBWWB.", ".........BBWWWB.",
              "........BBWWWBB.", ".......BBWWWBB..", "......BBWWWBB...", ".....BBWWWBB....",
              "....BBWWWBB.....", "...BBWWWBB......", "..BBWWWBB.......", ".BBWWWBB........",
              "BBWWWBB.........", "BWWWBB..........", "BWWBB...........", "BBBB............"},
             0,
             15});

constexpr MouseShape kUpArrow =
    FromArt({{".......B........", "......BWB.......", ".....BWWWB......", "....BWWWWWB.....",
              "...BWWWWWWWB....", "..BWWWWWWWWWB...", ".BBBBBWWWBBBBB..", ".....BWWWB......",
              ".....BWWWB......", ".....BWWWB......", ".....BWWWB......", ".....BWWWB......",
              ".....BWWWB......", ".....BWWWB......", ".....BBBBB......", "................"},
             7,
             0});

constexpr MouseShape kLeftHandedArrow = Mirrored(kArrow);

constexpr MouseShape kCopyArrow =
    FromArt({{"B...............", "BB..............", "BWB.............", "BWWB............",
              "BWWWB...........", "BWWWWB..........", "BWWWWWB.........", "BWWWWWWB........",
              "BWWWWBBBB.......", "BWBWWB...BBBBB..", "BB.BWWB..BBWBB..", "B...BWWB.BWWWB..",
              ".....BWB.BBWBB..", ".....BB..BBBBB..", "................", "................"},
             0,
             0});

// Drawn only with inverting pixels, so nothing under it is covered; the dot in the middle is the
// hot spot.
constexpr MouseShape kPointBox =
    FromArt({{"................", "................", "................", "................",
              "................", ".....XXXXX......", ".....X...X......", ".....X.X.X......",
              ".....X...X......", ".....XXXXX......", "................", "................",
              "................", "................", "................", "................"},
             7,
             7});

// A shape is chosen by its position in this list, counted from 0, so reordering entries changes
// the meaning of the index numbers: the hourglass is 11 and the point box 18. A new shape needs
// kMouseShapeCount raised with it, as surplus entries do not compile.
constexpr std::array<MouseShape, kMouseShapeCount> kShapes{
    kArrow,        kCheckMark,       kCrossHair,   kTextBeam,   kHand,
    kSizeVertical, kSizeHorizontal,  kSizeFalling, kSizeRising, kMove,
    kHelpArrow,    kHourglass,       kForbidden,   kMagnifier,  kPencil,
    kUpArrow,      kLeftHandedArrow, kCopyArrow,   kPointBox};

// --- Module state --------------------------------------------------------------------------------

MouseState& State() {
  // Constructed on the first call, so code that runs during the static initialisation of another
  // source file also finds a complete object.
  static MouseState state;
  return state;
}

// True while the exit procedure is registered, so that repeated calls of MouseUnitInit add it only
// once.
bool g_endHookInstalled = false;

// Limits the value as an int before narrowing it. With limits 0 and 639, 40000 gives 639; narrowed
// first it would turn negative and end up as 0.
int16_t Clamp16(int value, int16_t lo, int16_t hi) {
  return static_cast<int16_t>(std::clamp(value, static_cast<int>(lo), static_cast<int>(hi)));
}

// The driver's own limits in a text mode are whole character cells of 8 pixels.
void SetLimitsFromVideoMode(MouseState& s) {
  s.MinX = 0;
  s.MinY = 0;
  if (bios::IsTextMode(bios::VideoMode())) {
    // A zero in the BIOS data falls back to 80 columns or 25 rows. The row count is stored less
    // one, so 24 means 25 rows. An 80 by 25 screen gives the limits 639 and 199.
    const int columns = bios::ScreenColumns() == 0 ? 80 : bios::ScreenColumns();
    const int rows = bios::ScreenRowsMinusOne() == 0 ? 25 : bios::ScreenRowsMinusOne() + 1;
    s.MaxX = static_cast<int16_t>(columns * 8 - 1);
    s.MaxY = static_cast<int16_t>(rows * 8 - 1);
  } else {
    // Reads the size of the current graphics mode, so graphics must be open before the mouse is
    // reset for it.
    s.MaxX = static_cast<int16_t>(graph::GetMaxX());
    s.MaxY = static_cast<int16_t>(graph::GetMaxY());
  }
}

// Does not touch the show counter, the limits or the button count; MouseReset sets those itself.
void ClearPointerState(MouseState& s) {
  s.DriverPresent = false;
  s.CurrentShape = kArrowShape;
  s.ButtonState = 0;
  s.PressButtons = 0;
  s.X = 0;
  s.Y = 0;
  s.Visible = false;
}

void InstallEndHook() {
  if (g_endHookInstalled) return;
  g_endHookInstalled = true;
  rt::AddExitProc([] {
    // Cleared first, so that a later MouseUnitInit can register the procedure again. The cursor is
    // hidden only if it is still showing.
    g_endHookInstalled = false;
    if (State().Visible) MouseHide();
  });
}

}  // namespace

const MouseShape& MouseShapeAt(int index) {
  // An index out of range gives the nearest end of the table: -3 gives the arrow, 99 the point
  // box.
  return kShapes[static_cast<std::size_t>(std::clamp(index, 0, kMouseShapeCount - 1))];
}

const MouseState& Mouse() { return State(); }

void MouseUnitInit() {
  MouseState& s = State();
  s.ShapeData = kShapes[kArrowShape];
  s.ShowCounter = -1;
  InstallEndHook();
  MouseReset();
}

void MouseReset() {
  MouseState& s = State();
  // Must come before ClearPointerState, which clears DriverPresent; after that MouseHide would no
  // longer reach the driver.
  MouseHide();
  ClearPointerState(s);
  SetLimitsFromVideoMode(s);
  // The driver's reset leaves its cursor hidden once; the counter follows it.
  s.ShowCounter = -1;
  // The host's no-mouse configuration stands for an empty or do-nothing interrupt vector: there
  // is nothing to call.
  if (mouse::DriverPresent()) {
    const mouse::ResetResult reset = mouse::Reset();
    // The driver reports 0xFFFF when a mouse is installed. With another status the code below
    // treats the mouse as absent and sets the button count back to 0.
    s.DriverPresent = reset.status == 0xFFFF;
    s.MouseButtonCount = reset.buttons;
  }
  if (s.DriverPresent) {
    const mouse::PositionAndButtons p = mouse::GetPositionAndButtons();
    s.X = p.x;
    s.Y = p.y;
  } else {
    s.MouseButtonCount = 0;
    // With no mouse the position is the middle of the screen, so the limits have to be set before
    // this point. In 640 by 480 that is (319, 239).
    s.X = static_cast<int16_t>(s.MaxX / 2);
    s.Y = static_cast<int16_t>(s.MaxY / 2);
  }
}

void MouseShow() {
  MouseState& s = State();
  // Counts up towards 0 and stops there, so extra calls do not build up credit against later
  // hides. After two hides from 0 the counter is -2: the first show gives -1, still hidden, and
  // the second gives 0, visible.
  s.ShowCounter = s.ShowCounter < 0 ? static_cast<int16_t>(s.ShowCounter + 1) : int16_t{0};
  if (s.DriverPresent) mouse::ShowCursor();
  s.Visible = s.ShowCounter == 0;
}

void MouseHide() {
  MouseState& s = State();
  if (s.DriverPresent) mouse::HideCursor();
  // Stops at -32767 so that the 16-bit counter cannot wrap round.
  if (s.ShowCounter > -32767) --s.ShowCounter;
  s.Visible = false;
}

uint16_t MousePoll() {
  MouseState& s = State();
  if (!s.DriverPresent) return 0;
  const mouse::PositionAndButtons p = mouse::GetPositionAndButtons();
  s.X = p.x;
  s.Y = p.y;
  // Compared before ButtonState is overwritten, as the test needs the previous value. PressButtons
  // keeps the last changed, non-zero combination: after a press with value 1 and a release,
  // ButtonState is 0 and PressButtons is still 1.
  if (p.buttons != s.ButtonState && p.buttons != 0) s.PressButtons = p.buttons;
  s.ButtonState = p.buttons;
  return p.buttons;
}

void MouseSetPos(int x, int y) {
  MouseState& s = State();
  // The state is updated even without a driver, so Mouse reports the new position at once, kept
  // within the limits.
  s.X = Clamp16(x, s.MinX, s.MaxX);
  s.Y = Clamp16(y, s.MinY, s.MaxY);
  if (s.DriverPresent) mouse::SetPosition(x, y);
}

void MouseSetShape(int index) {
  MouseState& s = State();
  if (!s.DriverPresent) return;
  index = std::clamp(index, 0, kMouseShapeCount - 1);
  s.CurrentShape = static_cast<uint16_t>(index);
  s.ShapeData = kShapes[static_cast<std::size_t>(index)];
  // The cursor is taken off the screen while its shape changes. The pair moves the counter from 0
  // to -1 and back; a cursor that was hidden stays hidden with its count unchanged.
  const bool wasVisible = s.Visible;
  if (wasVisible) MouseHide();
  // The driver takes both masks as one block of 32 words, the screen mask in words 0 to 15 and the
  // cursor mask in 16 to 31.
  uint16_t masks[32];
  std::copy(s.ShapeData.ScreenMask.begin(), s.ShapeData.ScreenMask.end(), masks);
  std::copy(s.ShapeData.CursorMask.begin(), s.ShapeData.CursorMask.end(), masks + 16);
  mouse::SetGraphicsCursor(s.ShapeData.HotX, s.ShapeData.HotY, masks);
  if (wasVisible) MouseShow();
}

// Puts the module back to a freshly constructed state. The hook flag is cleared too, so the next
// MouseUnitInit registers its exit procedure again.
void ResetMouseModuleForTests() {
  State() = MouseState();
  g_endHookInstalled = false;
}

// Constructed during static initialisation, which hands the reset function over without a call
// from elsewhere in the module.
const rt::TestReset kTestReset(rt::kGfxLevel, &ResetMouseModuleForTests);

}  // namespace vx

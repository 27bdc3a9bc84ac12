#pragma once
// The graphics library: the operations, constants and records the toolkit draws with, under the
// names and with the behaviour that programs of the 640 x 480 x 16-colour VGA era relied on.
//
// Conventions every operation shares:
// - Coordinates are relative to the current viewport's top-left corner; SetViewPort alone takes
//   absolute screen coordinates. Rectangles and bars include both corners.
// - With clipping on, output is cut at the viewport edges; with clipping off it may spill up to
//   the screen edges. Nothing is ever written outside the 640 x 480 framebuffer.
// - A failing call leaves the drawing state unchanged and records an error code that GraphResult
//   returns (and clears). Successful calls leave an earlier error code in place.
// - Until InitGraph succeeds (and after CloseGraph) drawing and setting calls do nothing and
//   record grNoInitGraph.
#include <array>
#include <cstdint>
#include <string>

namespace graph {

// Drivers and modes. Only the VGA driver in its 640 x 480 mode exists here.
inline constexpr int Detect = 0;
inline constexpr int CGA = 1;
inline constexpr int MCGA = 2;
inline constexpr int EGA = 3;
inline constexpr int EGA64 = 4;
inline constexpr int EGAMono = 5;
inline constexpr int IBM8514 = 6;
inline constexpr int HercMono = 7;
inline constexpr int ATT400 = 8;
inline constexpr int VGA = 9;
inline constexpr int PC3270 = 10;
inline constexpr int VGALo = 0;
inline constexpr int VGAMed = 1;
inline constexpr int VGAHi = 2;

// GraphResult codes.
inline constexpr int grOk = 0;
inline constexpr int grNoInitGraph = -1;
inline constexpr int grNotDetected = -2;
inline constexpr int grFileNotFound = -3;
inline constexpr int grInvalidDriver = -4;
inline constexpr int grNoLoadMem = -5;
inline constexpr int grNoScanMem = -6;
inline constexpr int grNoFloodMem = -7;
inline constexpr int grFontNotFound = -8;
inline constexpr int grNoFontMem = -9;
inline constexpr int grInvalidMode = -10;
inline constexpr int grError = -11;
inline constexpr int grIOerror = -12;
inline constexpr int grInvalidFont = -13;
inline constexpr int grInvalidFontNum = -14;
inline constexpr int grInvalidDeviceNum = -15;
inline constexpr int grInvalidVersion = -18;

// Colours of the standard palette.
inline constexpr int Black = 0;
inline constexpr int Blue = 1;
inline constexpr int Green = 2;
inline constexpr int Cyan = 3;
inline constexpr int Red = 4;
inline constexpr int Magenta = 5;
inline constexpr int Brown = 6;
inline constexpr int LightGray = 7;
inline constexpr int DarkGray = 8;
inline constexpr int LightBlue = 9;
inline constexpr int LightGreen = 10;
inline constexpr int LightCyan = 11;
inline constexpr int LightRed = 12;
inline constexpr int LightMagenta = 13;
inline constexpr int Yellow = 14;
inline constexpr int White = 15;
inline constexpr int MaxColors = 15;

// Line styles and widths. Patterns are 16 bits, the most significant bit is the first pixel.
inline constexpr int SolidLn = 0;
inline constexpr int DottedLn = 1;
inline constexpr int CenterLn = 2;
inline constexpr int DashedLn = 3;
inline constexpr int UserBitLn = 4;
inline constexpr int NormWidth = 1;
inline constexpr int ThickWidth = 3;

// Fill patterns.
inline constexpr int EmptyFill = 0;
inline constexpr int SolidFill = 1;
inline constexpr int LineFill = 2;
inline constexpr int LtSlashFill = 3;
inline constexpr int SlashFill = 4;
inline constexpr int BkSlashFill = 5;
inline constexpr int LtBkSlashFill = 6;
inline constexpr int HatchFill = 7;
inline constexpr int XHatchFill = 8;
inline constexpr int InterleaveFill = 9;
inline constexpr int WideDotFill = 10;
inline constexpr int CloseDotFill = 11;
inline constexpr int UserFill = 12;

// Write modes (SetWriteMode: CopyPut and XORPut) and PutImage operations.
inline constexpr int NormalPut = 0;
inline constexpr int CopyPut = 0;
inline constexpr int XORPut = 1;
inline constexpr int OrPut = 2;
inline constexpr int AndPut = 3;
inline constexpr int NotPut = 4;

// Fonts, directions and justification. Only DefaultFont and SmallFont are linked in.
inline constexpr int DefaultFont = 0;
inline constexpr int TriplexFont = 1;
inline constexpr int SmallFont = 2;
inline constexpr int SansSerifFont = 3;
inline constexpr int GothicFont = 4;
inline constexpr int HorizDir = 0;
inline constexpr int VertDir = 1;
inline constexpr int UserCharSize = 0;
inline constexpr int LeftText = 0;
inline constexpr int CenterText = 1;
inline constexpr int RightText = 2;
inline constexpr int BottomText = 0;
inline constexpr int TopText = 2;

inline constexpr bool ClipOn = true;
inline constexpr bool ClipOff = false;

struct PointType {
  int X = 0;
  int Y = 0;
};

struct ViewPortType {
  int X1 = 0;
  int Y1 = 0;
  int X2 = 0;
  int Y2 = 0;
  bool Clip = false;
};

struct TextSettingsType {
  int Font = DefaultFont;
  int Direction = HorizDir;
  int CharSize = 1;
  int Horiz = LeftText;
  int Vert = TopText;
};

struct FillSettingsType {
  int Pattern = SolidFill;
  int Color = White;
};

struct LineSettingsType {
  int LineStyle = SolidLn;
  uint16_t Pattern = 0xFFFF;
  int Thickness = NormWidth;
};

// 8 rows, top first, bit 7 = leftmost pixel; anchored to absolute screen coordinates.
using FillPatternType = std::array<uint8_t, 8>;

// --- Start and end -------------------------------------------------------------------------

// The driver and font linked into the program, for RegisterBGIdriver and RegisterBGIfont.
const void* LinkedEgaVgaDriver();
const void* LinkedSmallFont();

// Returns the driver number (>= 0), or a negative error code (grInvalidDriver) for anything
// but the linked driver. InitGraph finds no driver that was not registered.
int RegisterBGIdriver(const void* driver);
// Returns the font number (SmallFont), or a negative error code (grInvalidFont).
int RegisterBGIfont(const void* font);

// Enters graphics mode: driver VGA (or Detect) in mode VGAHi; the path is not searched, since
// no driver file exists. Opens the current Device, clears the screen and applies GraphDefaults.
// On failure GraphResult and driver both hold the error code: grFileNotFound when the driver was
// not registered, grInvalidDriver / grInvalidMode for other drivers or modes, grNotDetected
// when no device is installed or it cannot open (DeviceFailureReason says why).
void InitGraph(int& driver, int& mode, const std::string& path);
// Leaves graphics mode and closes the device; the framebuffer keeps its last picture.
void CloseGraph();
// Colour 15, background 0, whole-screen viewport with clipping, pointer at (0, 0), solid
// normal-width lines, solid fill in colour 15, default font size 1 left/top, copy mode.
void GraphDefaults();

// The last error code, cleared by reading it.
int GraphResult();
std::string GraphErrorMsg(int errorCode);
// Why the device refused to open on the last failed InitGraph; empty otherwise.
const std::string& DeviceFailureReason();

// Closed (the device InitGraph opened is closed, so it must still exist), unregistered, default
// settings, error cleared, screen and palette cleared. The installed Device stays installed.
void ResetForTests();

int GetMaxX();
int GetMaxY();
int GetMaxColor();

// --- Settings ------------------------------------------------------------------------------

void SetColor(int color);
int GetColor();
// Shows colour n for every background (index 0) pixel by reprogramming palette register 0; no
// pixel is rewritten.
void SetBkColor(int color);
int GetBkColor();

// Absolute screen corners, both inclusive; moves the pointer to (0, 0). grError when the
// rectangle is empty or not inside the screen.
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
void GetViewSettings(ViewPortType& viewPort);
// Fill with index 0 and move the pointer to (0, 0): the whole screen, or the viewport.
void ClearDevice();
void ClearViewPort();

// Font 0 scales its 8 x 8 cells by the size (1..10). The small stroked font is at its natural
// size at 4 and scales by 3/5, 2/3, 3/4, 1, 4/3, 5/3, 2, 5/2, 3, 4 for sizes 1..10; size 0
// takes the factors of SetUserCharSize. grFontNotFound for a font that is not linked and
// registered, grInvalidFontNum for a number outside 0..10.
void SetTextStyle(int font, int direction, int charSize);
void SetUserCharSize(int multX, int divX, int multY, int divY);
void GetTextSettings(TextSettingsType& textInfo);
void SetTextJustify(int horiz, int vert);

void SetFillStyle(int pattern, int color);
void SetFillPattern(const FillPatternType& pattern, int color);
void GetFillSettings(FillSettingsType& fillInfo);
void GetFillPattern(FillPatternType& pattern);

void SetLineStyle(int lineStyle, uint16_t pattern, int thickness);
void GetLineSettings(LineSettingsType& lineInfo);
// CopyPut or XORPut; honoured by Line, LineTo, LineRel, Rectangle, DrawPoly and the outline of
// FillPoly only.
void SetWriteMode(int mode);

// --- Drawing -------------------------------------------------------------------------------

void MoveTo(int x, int y);
void MoveRel(int dx, int dy);
int GetX();
int GetY();

void Line(int x1, int y1, int x2, int y2);
void LineTo(int x, int y);
void LineRel(int dx, int dy);
void Rectangle(int x1, int y1, int x2, int y2);
// Filled with the fill pattern and colour, no outline, write mode ignored.
void Bar(int x1, int y1, int x2, int y2);
// Circles and arcs use the line thickness but not the pattern or the write mode. Arc angles
// are degrees counter-clockwise from 3 o'clock. grError for a radius outside 0..65535.
void Circle(int x, int y, int radius);
void Arc(int x, int y, int startAngle, int endAngle, int radius);
// Fills the 4-connected area around (x, y) up to pixels of the border colour and the clip
// edges; nothing happens when the seed already has the border colour.
void FloodFill(int x, int y, int border);
// Closes the polygon, fills it (even-odd rule) and draws its outline. DrawPoly draws the
// numPoints - 1 segments only. grError for fewer than one point.
void FillPoly(int numPoints, const PointType* points);
void DrawPoly(int numPoints, const PointType* points);
void PutPixel(int x, int y, int color);
// 0 for a point outside the screen.
int GetPixel(int x, int y);

// --- Text ----------------------------------------------------------------------------------

// Text position and size follow the text settings; left/top puts the top-left of the text box
// at (x, y), right and bottom put its last column and row there, centre halves it. The box of
// the small font reaches from two rows above its capitals down to its baseline, so descenders
// hang below it. Default-font characters that would cross a clipping viewport edge are left
// out whole. OutTextXY leaves the current pointer alone; OutText advances it by the text width
// for horizontal, left-justified text only.
void OutTextXY(int x, int y, const std::string& text);
void OutText(const std::string& text);
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);

// --- Images --------------------------------------------------------------------------------

// Bytes for an image of the rectangle, counted as a 16-colour planar image:
// 6 + 4 * ceil(width / 8) * height. 0 (and grError) when that exceeds 65535 or the corners are
// reversed.
unsigned ImageSize(int x1, int y1, int x2, int y2);
// Copies the rectangle into a block of ImageSize bytes; the block holds everything PutImage
// needs, so it may be written to a file and read back. Pixels off the screen read as 0. Not
// clipped to the viewport.
void GetImage(int x1, int y1, int x2, int y2, void* bitmap);
// Puts an image with its top-left corner at (x, y) combining it with the screen by NormalPut,
// XORPut, OrPut, AndPut or NotPut. Cut at the screen edges, not at the viewport. grError for a
// block GetImage did not make.
void PutImage(int x, int y, const void* bitmap, int op);

}  // namespace graph

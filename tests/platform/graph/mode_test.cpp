// Starting and ending graphics mode, error reporting, settings and their validation.
#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"
#include "platform/rt/test_reset.h"

namespace graph::testing {
namespace {

// Installs the fake device but does not start graphics, so each test picks its own registrations,
// driver and mode and calls InitGraph itself. GraphTest, by contrast, hands over a running
// graphics mode.
class GraphModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::ResetAllForTests();
    SetDevice(&device);
  }
  void TearDown() override {
    // The reset comes before SetDevice(nullptr), and both come before the device member is
    // destroyed, so the library keeps no pointer to a dead fixture.
    rt::ResetAllForTests();
    SetDevice(nullptr);
  }
  FakeDevice device;
};

TEST_F(GraphModeTest, Graph_InitGraphOpensDeviceClearsScreenAndAppliesDefaults) {
  // Fills the framebuffer first. Without this the zero count after InitGraph would also hold on a
  // screen that had merely never been drawn on.
  PaintNoise();
  ASSERT_GE(RegisterBGIdriver(LinkedEgaVgaDriver()), 0);
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 0);
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 479);
  EXPECT_EQ(GetMaxColor(), 15);
  EXPECT_EQ(GetColor(), White);
  EXPECT_EQ(GetBkColor(), Black);
  ViewPortType vp;
  GetViewSettings(vp);
  EXPECT_EQ(vp.X1, 0);
  EXPECT_EQ(vp.Y1, 0);
  EXPECT_EQ(vp.X2, 639);
  EXPECT_EQ(vp.Y2, 479);
  EXPECT_TRUE(vp.Clip);
  FillSettingsType fill;
  GetFillSettings(fill);
  EXPECT_EQ(fill.Pattern, SolidFill);
  EXPECT_EQ(fill.Color, White);
  LineSettingsType line;
  GetLineSettings(line);
  EXPECT_EQ(line.LineStyle, SolidLn);
  EXPECT_EQ(line.Thickness, NormWidth);
  TextSettingsType text;
  GetTextSettings(text);
  EXPECT_EQ(text.Font, DefaultFont);
  EXPECT_EQ(text.Direction, HorizDir);
  EXPECT_EQ(text.CharSize, 1);
  EXPECT_EQ(text.Horiz, LeftText);
  EXPECT_EQ(text.Vert, TopText);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);

  CloseGraph();
  EXPECT_EQ(device.closes, 1);
  // With graphics closed a drawing call must only record an error. Pixel (1,1) was black before,
  // so finding 4 there would show that the call still drew.
  PutPixel(1, 1, 4);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
  EXPECT_EQ(Screen().Get(1, 1), 0);
}

TEST_F(GraphModeTest, Graph_DetectChoosesVgaHi) {
  RegisterBGIdriver(LinkedEgaVgaDriver());
  // Both arguments are passed by reference and rewritten: Detect and 0 go in, VGA and VGAHi come
  // out.
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHi);
}

// One way for InitGraph to fail: how the device and the registration are prepared, what is asked
// for, and the code expected. The name becomes part of the test's name.
struct StartFailure {
  const char* name;
  bool installDevice;
  bool deviceRefuses;
  bool registerDriver;
  int driver;
  int mode;
  int expected;
};

class GraphStartFailureTest : public GraphModeTest,
                              public ::testing::WithParamInterface<StartFailure> {};

TEST_P(GraphStartFailureTest, Graph_InitGraphFailureReportsCodeAndDrawsNothing) {
  const StartFailure& c = GetParam();
  // SetUp has already installed the device, so the case without one has to take it away again.
  SetDevice(c.installDevice ? &device : nullptr);
  device.refuse = c.deviceRefuses;
  if (c.registerDriver) RegisterBGIdriver(LinkedEgaVgaDriver());
  int driver = c.driver, mode = c.mode;
  InitGraph(driver, mode, "");
  // A failed start reports its code twice, in the caller's driver variable and through
  // GraphResult.
  EXPECT_EQ(driver, c.expected);
  EXPECT_EQ(GraphResult(), c.expected);
  // Reading the result resets it, so a caller that needs the code more than once must keep it in a
  // variable.
  EXPECT_EQ(GraphResult(), grOk) << "GraphResult clears itself";
  if (c.deviceRefuses) {
    EXPECT_EQ(DeviceFailureReason(), "no display");
  }
  // With no device there is no refusal text to compare with, so only the presence of a reason is
  // checked.
  if (!c.installDevice) {
    EXPECT_FALSE(DeviceFailureReason().empty());
  }
  // Only the refusing device gets as far as Open. A missing registration, a wrong driver or a
  // wrong mode is found before the device is touched.
  EXPECT_EQ(device.opens, c.deviceRefuses ? 1 : 0);
  // After a failed start the library must act as if InitGraph was never called: the bar sets
  // grNoInitGraph and leaves all 640 * 480 pixels at 0.
  Bar(0, 0, 10, 10);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 0);
}

// Each row spoils one condition and keeps the others valid, so the code it expects can be traced
// to that condition alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphStartFailureTest,
    ::testing::Values(StartFailure{"NoDevice", false, false, true, VGA, VGAHi, grNotDetected},
                      StartFailure{"DeviceRefuses", true, true, true, VGA, VGAHi, grNotDetected},
                      StartFailure{"DriverNotRegistered", true, false, false, VGA, VGAHi,
                                   grFileNotFound},
                      StartFailure{"OtherDriver", true, false, true, EGA, 1, grInvalidDriver},
                      StartFailure{"OtherMode", true, false, true, VGA, VGAMed, grInvalidMode}),
    [](const ::testing::TestParamInfo<StartFailure>& param) {
      // GoogleTest needs these names to be unique and made of letters, digits and underscores, so
      // a new row's name must not contain spaces or dashes.
      return std::string(param.param.name);
    });

TEST_F(GraphModeTest, Graph_RegistrationAcceptsOnlyTheLinkedItems) {
  // A valid address that belongs to neither linked item; registration has to refuse it just as it
  // refuses null.
  const int unrelated = 0;
  EXPECT_EQ(RegisterBGIdriver(nullptr), grInvalidDriver);
  EXPECT_EQ(RegisterBGIdriver(&unrelated), grInvalidDriver);
  // A linked item of the wrong kind is refused as well, so the driver and font checks cannot share
  // one list of accepted addresses.
  EXPECT_EQ(RegisterBGIdriver(LinkedSmallFont()), grInvalidDriver);
  // Three refusals came before this one read. The result holds a single code, not a queue, and the
  // read empties it for the font check that follows.
  EXPECT_EQ(GraphResult(), grInvalidDriver);
  EXPECT_EQ(RegisterBGIfont(LinkedEgaVgaDriver()), grInvalidFont);
  EXPECT_EQ(GraphResult(), grInvalidFont);
  EXPECT_GE(RegisterBGIdriver(LinkedEgaVgaDriver()), 0);
  // Success returns the font's own number, the one SetTextStyle takes later, while a refusal
  // returns the error code itself.
  EXPECT_EQ(RegisterBGIfont(LinkedSmallFont()), SmallFont);
  EXPECT_EQ(GraphResult(), grOk);
}

TEST(GraphErrorMsgTest, Graph_ErrorMessagesAreTheStandardTexts) {
  // The last row covers a code outside the table: -42 gives the general text with the number
  // added, while grError itself gives that text without a number.
  const std::pair<int, const char*> cases[] = {
      {grOk, "No error"},
      {grNoInitGraph, "(BGI) Graphics not installed (use InitGraph)"},
      {grNotDetected, "Graphics hardware not detected"},
      {grFileNotFound, "Device driver file not found"},
      {grInvalidDriver, "Invalid device driver file"},
      {grNoLoadMem, "Not enough memory to load driver"},
      {grNoScanMem, "Out of memory in scan fill"},
      {grNoFloodMem, "Out of memory in flood fill"},
      {grFontNotFound, "Font file not found"},
      {grNoFontMem, "Not enough memory to load font"},
      {grInvalidMode, "Invalid graphics mode for selected driver"},
      {grError, "Graphics error"},
      {grIOerror, "Graphics I/O error"},
      {grInvalidFont, "Invalid font file"},
      {grInvalidFontNum, "Invalid font number"},
      {grInvalidDeviceNum, "Invalid device number"},
      {grInvalidVersion, "Invalid version number"},
      {-42, "Graphics error #-42"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(GraphErrorMsg(code), text) << code;
}

class GraphSettingsTest : public GraphTest {};

TEST_F(GraphSettingsTest, Graph_InvalidSettingsAreRefusedAndKeepTheOldValues) {
  // Most of these values differ from the start settings, so a refused call that fell back to
  // defaults would be noticed below. The fill, for instance, goes from SolidFill in White to
  // HatchFill in colour 3.
  SetColor(5);
  SetFillStyle(HatchFill, 3);
  SetLineStyle(DottedLn, 0, NormWidth);
  SetTextJustify(CenterText, CenterText);
  SetViewPort(10, 20, 100, 200, ClipOff);

  struct Case {
    const char* what;
    void (*call)();
  };
  // Many rows sit just past a limit, such as colour 16 after 15 or x 640 after 639. Lambdas that
  // capture nothing convert to plain function pointers, so a row cannot use local variables of the
  // test.
  const Case cases[] = {
      {"colour 16", [] { SetColor(16); }},
      {"colour -1", [] { SetColor(-1); }},
      {"background 16", [] { SetBkColor(16); }},
      {"fill pattern 13", [] { SetFillStyle(13, 1); }},
      {"fill UserFill", [] { SetFillStyle(UserFill, 1); }},
      {"fill colour 20", [] { SetFillStyle(SolidFill, 20); }},
      {"line style 5", [] { SetLineStyle(5, 0, NormWidth); }},
      {"line thickness 2", [] { SetLineStyle(SolidLn, 0, 2); }},
      {"write mode 2", [] { SetWriteMode(2); }},
      {"justify 3", [] { SetTextJustify(3, TopText); }},
      {"text size 11", [] { SetTextStyle(DefaultFont, HorizDir, 11); }},
      {"text direction 2", [] { SetTextStyle(DefaultFont, 2, 1); }},
      {"viewport reversed", [] { SetViewPort(50, 50, 40, 60, ClipOn); }},
      {"viewport off screen", [] { SetViewPort(0, 0, 640, 479, ClipOn); }},
      {"viewport negative", [] { SetViewPort(-1, 0, 10, 10, ClipOn); }},
  };
  for (const Case& c : cases) {
    c.call();
    // Reading the result inside the loop also clears it, so one refusal cannot make the next case
    // pass.
    EXPECT_EQ(GraphResult(), grError) << c.what;
  }
  EXPECT_EQ(GetColor(), 5);
  // The background was not changed above, so it must still have the value InitGraph gave it.
  EXPECT_EQ(GetBkColor(), 0);
  FillSettingsType fill;
  GetFillSettings(fill);
  EXPECT_EQ(fill.Pattern, HatchFill);
  EXPECT_EQ(fill.Color, 3);
  LineSettingsType line;
  GetLineSettings(line);
  EXPECT_EQ(line.LineStyle, DottedLn);
  EXPECT_EQ(line.Thickness, NormWidth);
  TextSettingsType text;
  GetTextSettings(text);
  EXPECT_EQ(text.Horiz, CenterText);
  EXPECT_EQ(text.CharSize, 1);
  ViewPortType vp;
  GetViewSettings(vp);
  EXPECT_EQ(vp.X1, 10);
  EXPECT_EQ(vp.Y2, 200);
  EXPECT_FALSE(vp.Clip);
}

TEST_F(GraphSettingsTest, Graph_FontsMustBeLinkedAndRegistered) {
  // Drops the small font that the fixture registered. Graphics mode has to be started again
  // afterwards, this time with the driver alone.
  ResetForTests();
  RegisterBGIdriver(LinkedEgaVgaDriver());
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  SetTextStyle(SmallFont, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  SetTextStyle(TriplexFont, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  // A number outside the known fonts has its own code. TriplexFont is a known number without a
  // registered font, so it gives grFontNotFound instead.
  SetTextStyle(11, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
  // None of the three refused calls may leave a half-applied style behind.
  TextSettingsType text;
  GetTextSettings(text);
  EXPECT_EQ(text.Font, DefaultFont);

  RegisterBGIfont(LinkedSmallFont());
  SetTextStyle(SmallFont, VertDir, 4);
  EXPECT_EQ(GraphResult(), grOk);
  GetTextSettings(text);
  EXPECT_EQ(text.Font, SmallFont);
  EXPECT_EQ(text.Direction, VertDir);
  EXPECT_EQ(text.CharSize, 4);
}

TEST_F(GraphSettingsTest, Graph_SetBkColorReprogramsThePaletteNotThePixels) {
  // The generation counter tells whether the screen has to be presented again. It must also move
  // when only the palette changes, since no pixel value differs then.
  const uint64_t before = Screen().Generation();
  SetBkColor(Blue);
  EXPECT_EQ(GetBkColor(), Blue);
  EXPECT_EQ(PaletteRegisters()[0], Blue);
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 0) << "background pixels stay index 0";
  EXPECT_GT(Screen().Generation(), before) << "the picture must be presented anew";
  const uint64_t shown = Screen().Generation();
  // Setting the colour that is already in force must leave the counter alone, or an unchanged
  // picture would be presented again.
  SetBkColor(Blue);
  EXPECT_EQ(Screen().Generation(), shown) << "nothing new to present";
  SetBkColor(Black);
  EXPECT_EQ(PaletteRegisters()[0], 0);
}

TEST_F(GraphSettingsTest, Graph_ClearViewPortClearsOnlyTheViewportAndHomesThePointer) {
  SetFillStyle(SolidFill, 9);
  Bar(0, 0, 639, 479);
  SetViewPort(100, 100, 199, 149, ClipOn);
  MoveTo(5, 5);
  ClearViewPort();
  // The viewport spans 100 columns and 50 rows, both ends included, so 5000 pixels turn 0 and the
  // other 302200 of 307200 keep colour 9.
  EXPECT_EQ(CountColour(100, 100, 199, 149, 0), 100 * 50);
  EXPECT_EQ(CountColour(0, 0, 639, 479, 9), 640 * 480 - 100 * 50);
  // The pointer was at (5,5), so zeros here come from ClearViewPort and not from the earlier
  // SetViewPort.
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  ClearDevice();
  EXPECT_EQ(CountNonZero(0, 0, 639, 479), 0);
}

TEST_F(GraphSettingsTest, Graph_GraphDefaultsRestoresTheStartSettings) {
  SetColor(3);
  SetViewPort(10, 10, 20, 20, ClipOff);
  SetWriteMode(XORPut);
  SetLineStyle(DashedLn, 0, ThickWidth);
  GraphDefaults();
  EXPECT_EQ(GetColor(), White);
  ViewPortType vp;
  GetViewSettings(vp);
  EXPECT_EQ(vp.X2, 639);
  EXPECT_TRUE(vp.Clip);
  LineSettingsType line;
  GetLineSettings(line);
  EXPECT_EQ(line.LineStyle, SolidLn);
  // Draws the same single pixel twice. In XOR mode the second line would cancel the first and
  // leave 0; in copy mode the pixel stays White.
  Line(0, 0, 0, 0);
  Line(0, 0, 0, 0);
  EXPECT_EQ(Screen().Get(0, 0), White) << "copy mode again";
}

}  // namespace
}  // namespace graph::testing

/*
 * Starts a headless host for one test, queues input as script lines and judges the framebuffer
 * that the code under test leaves. Text is read back by packing each 8 x 8 cell into a 64-bit
 * pattern and looking it up in an index made from the default font, so only exact glyph shapes are
 * recognised. Golden comparison works on the RGB image of the screen instead and writes a
 * three-panel picture when it fails. The host is process-wide state, so the harness resets it
 * before starting and stops it on destruction.
 */
#include "tests/ui/screen_harness.h"

#include <array>
#include <cstdlib>
#include <unordered_map>

#include "platform/display/headless/headless_backend.h"
#include "platform/display/host.h"
#include "platform/display/png_image.h"
#include "platform/graph/default_font.h"
#include "platform/graph/framebuffer.h"
#include "platform/graph/graph.h"
#include "tests/ui/host_session.h"

namespace ui_test {
namespace {

// The glyph of each 8 x 8 bit pattern; ASCII wins where code page 437 draws the same picture
// twice (the blank of 0, 32 and 255).
const std::unordered_map<uint64_t, uint8_t>& GlyphIndex() {
  static const std::unordered_map<uint64_t, uint8_t> index = [] {
    std::unordered_map<uint64_t, uint8_t> map;
    auto add = [&map](int ch) {
      const uint8_t* rows = graph::DefaultFontGlyph(static_cast<uint8_t>(ch));
      uint64_t key = 0;
      // The top row ends up in the highest byte, the same packing as CellPattern; the two must
      // agree or no lookup succeeds.
      for (int r = 0; r < 8; ++r) key = key << 8 | rows[r];
      map.emplace(key, static_cast<uint8_t>(ch));
    };
    // emplace keeps the first entry for a key, so the ASCII pass must come first: the blank is
    // stored as 32, and the later tries with 0 and 255 change nothing.
    for (int ch = 32; ch < 127; ++ch) add(ch);
    for (int ch = 0; ch < 256; ++ch) add(ch);
    return map;
  }();
  return index;
}

bool InsideScreen(int x, int y) {
  return x >= 0 && y >= 0 && x < graph::kScreenWidth && y < graph::kScreenHeight;
}

// Packs the cell with one bit per pixel, set where the pixel has the foreground colour. The
// leftmost pixel is the high bit, so a row with only its first and last pixels set gives 0x81.
// Pixels are read unchecked; ReadCell tests the bounds first.
uint64_t CellPattern(int x, int y, int foreground) {
  uint64_t key = 0;
  for (int r = 0; r < 8; ++r) {
    uint8_t row = 0;
    for (int c = 0; c < 8; ++c) {
      if (graph::Screen().Get(x + c, y + r) == foreground) row |= static_cast<uint8_t>(0x80 >> c);
    }
    key = key << 8 | row;
  }
  return key;
}

std::optional<uint8_t> GlyphOf(uint64_t pattern) {
  auto it = GlyphIndex().find(pattern);
  if (it == GlyphIndex().end()) return std::nullopt;
  return it->second;
}

// Reads one cell, trying each colour in it as the foreground when none is given. Where two
// readings fit (a full block in white is a blank in black), the rarer colour is the ink.
char ReadCell(int x, int y, int foreground) {
  // Two opposite corners on the screen put the whole cell on it.
  if (!InsideScreen(x, y) || !InsideScreen(x + 7, y + 7)) return '?';
  if (foreground != kAnyColour) {
    // With a given colour, all others count as background, so a cell that has none of it gives
    // pattern 0 and reads as a blank.
    auto glyph = GlyphOf(CellPattern(x, y, foreground));
    return glyph ? static_cast<char>(*glyph) : '?';
  }
  std::array<int, 16> counts{};
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) ++counts[graph::Screen().Get(x + c, y + r) & 15];
  }
  int colours = 0;
  for (int n : counts) colours += n > 0 ? 1 : 0;
  // Decided before any glyph lookup, so a cell filled with one colour reads as a space and not as
  // a full block.
  if (colours == 1) return ' ';
  if (colours > 2) return '?';
  // A cell has 64 pixels, so 65 lets the first colour that fits win at the start. With 44 pixels
  // of colour 1 and 20 of colour 15, both forming glyphs, colour 1 is taken first and then
  // replaced by 15. On a 32 to 32 tie the lower colour number stays.
  int best = -1, bestCount = 65;
  for (int colour = 0; colour < 16; ++colour) {
    if (counts[colour] == 0 || counts[colour] >= bestCount) continue;
    if (GlyphOf(CellPattern(x, y, colour))) {
      best = colour;
      bestCount = counts[colour];
    }
  }
  if (best < 0) return '?';
  return static_cast<char>(*GlyphOf(CellPattern(x, y, best)));
}

// Draws three panels, each as wide as actual, on grey: for a width of 640 they start at x = 0, 648
// and 1296 in a picture 1936 wide. Columns of expected beyond that width are not drawn.
display::RgbImage SideBySide(const display::RgbImage& actual, const display::RgbImage& expected) {
  const int gap = 8;
  display::RgbImage out;
  out.width = actual.width * 3 + gap * 2;
  out.height = std::max(actual.height, expected.height);
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, graph::Rgb{128, 128, 128});
  auto put = [&out](int x, int y, graph::Rgb c) {
    out.pixels[static_cast<std::size_t>(y) * out.width + x] = c;
  };
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      bool inActual = y < actual.height;
      bool inExpected = y < expected.height && x < expected.width;
      graph::Rgb a = inActual ? actual.pixels[static_cast<std::size_t>(y) * actual.width + x]
                              : graph::Rgb{0, 0, 0};
      graph::Rgb e = inExpected ? expected.pixels[static_cast<std::size_t>(y) * expected.width + x]
                                : graph::Rgb{0, 0, 0};
      if (inActual) put(x, y, a);
      if (inExpected) put(actual.width + gap + x, y, e);
      // A pixel that either picture lacks counts as different and turns red.
      bool same = inActual && inExpected && a.r == e.r && a.g == e.g && a.b == e.b;
      put(2 * (actual.width + gap) + x, y, same ? graph::Rgb{0, 0, 0} : graph::Rgb{255, 0, 0});
    }
  }
  return out;
}

}  // namespace

ScreenHarness::ScreenHarness(const HarnessOptions& options) {
  ResetHostModules();
  host::Settings settings;
  settings.backend = "headless";
  settings.mouse = options.mouse;
  settings.layout = options.layout;
  settings.clockStart = options.clockStart;
  settings.heapBytes = options.heapBytes;
  std::string error;
  if (!host::TryStart(settings, error)) throw std::runtime_error("headless host: " + error);
  Backend().SetScriptName("test input");
  // The exception travels out through the code under test, which is how a loop waiting for input
  // is left.
  Backend().SetFailureHandler([](const std::string& message) { throw ScriptExhausted(message); });
  // Taken before graphics starts, so virtual time that passes there counts in ElapsedMs.
  startMs_ = host::Clock::MonotonicMs();
  if (options.startGraphics) {
    const int driver = StartVgaGraphics();
    if (driver < 0) throw std::runtime_error("InitGraph failed: " + graph::GraphErrorMsg(driver));
  }
}

ScreenHarness::~ScreenHarness() { StopHost(); }

// Valid only while the host runs, that is, between the constructor's TryStart and StopHost.
display::HeadlessBackend& ScreenHarness::Backend() const { return *host::Headless(); }

void ScreenHarness::Script(std::string_view lines) {
  std::string error;
  // Records a failure without ending the test; the calls below all queue their input through here.
  if (!Backend().AddScript(lines, error)) ADD_FAILURE() << "script: " << error;
}

void ScreenHarness::Key(std::string_view keys) { Script("key " + std::string(keys)); }

void ScreenHarness::Type(std::string_view text) { Script("text " + std::string(text)); }

void ScreenHarness::Click(int x, int y) {
  Script("click " + std::to_string(x) + " " + std::to_string(y));
}

void ScreenHarness::Move(int x, int y) {
  Script("move " + std::to_string(x) + " " + std::to_string(y));
}

void ScreenHarness::Wait(int64_t ms) { Script("wait " + std::to_string(ms)); }

bool ScreenHarness::InputUsedUp() const { return Backend().ScriptFinished(); }

void ScreenHarness::AdvanceTime(int64_t ms) { host::Clock::Advance(ms); }

int64_t ScreenHarness::ElapsedMs() const { return host::Clock::MonotonicMs() - startMs_; }

uint8_t ScreenHarness::Pixel(int x, int y) const {
  if (!InsideScreen(x, y)) {
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is outside the screen";
    // The failure is already recorded; 0 merely lets the test go on without reading outside the
    // framebuffer.
    return 0;
  }
  return graph::Screen().Get(x, y);
}

::testing::AssertionResult ScreenHarness::RegionIs(int x1, int y1, int x2, int y2,
                                                   uint8_t colour) const {
  if (!InsideScreen(x1, y1) || !InsideScreen(x2, y2) || x1 > x2 || y1 > y2) {
    return ::testing::AssertionFailure() << "region (" << x1 << ", " << y1 << ")-(" << x2 << ", "
                                         << y2 << ") is not a rectangle on the screen";
  }
  int wrong = 0, firstX = 0, firstY = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (graph::Screen().Get(x, y) == colour) continue;
      // Counts every wrong pixel but keeps the position of the first alone, for the message.
      if (wrong++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrong << " pixel(s) of (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2
         << ") are not colour " << int(colour) << "; the first is (" << firstX << ", " << firstY
         << ") in colour " << int(graph::Screen().Get(firstX, firstY));
}

std::string ScreenHarness::TextAt(int x, int y, int count, int foreground) const {
  std::string text;
  // Cells off the screen give '?', so the result has count characters even when it runs past the
  // edge.
  for (int i = 0; i < count; ++i) text += ReadCell(x + 8 * i, y, foreground);
  return text;
}

std::optional<TextPosition> ScreenHarness::FindText(std::string_view text, int foreground) const {
  // The search below reads text[0], which an empty text does not have.
  if (text.empty()) return std::nullopt;
  const int width = static_cast<int>(text.size()) * 8;
  // Tries every pixel position, not just multiples of 8, since text may start anywhere. Five
  // characters are 40 pixels wide, so on a 640-pixel screen x goes up to 600.
  for (int y = 0; y + 8 <= graph::kScreenHeight; ++y) {
    for (int x = 0; x + width <= graph::kScreenWidth; ++x) {
      // Reading one cell first spares the full TextAt at nearly all positions. A '?' in text also
      // matches a cell that cannot be read.
      if (ReadCell(x, y, foreground) != text[0]) continue;
      if (TextAt(x, y, static_cast<int>(text.size()), foreground) == text)
        return TextPosition{x, y};
    }
  }
  return std::nullopt;
}

int ScreenHarness::Beeps() const { return Backend().BeepCount(); }

::testing::AssertionResult ScreenHarness::MatchesGolden(
    const std::filesystem::path& golden, const std::filesystem::path& outputDir) const {
  display::RgbImage actual = display::ScreenImage(false);
  std::string error;
  const char* update = std::getenv("VELTIX_UPDATE_GOLDEN");
  // Only the exact value 1 rewrites the golden; the test then passes without a comparison.
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    if (!display::WritePng(golden, actual, error)) {
      return ::testing::AssertionFailure() << "cannot write golden " << golden << ": " << error;
    }
    return ::testing::AssertionSuccess() << "golden " << golden << " rewritten";
  }
  display::RgbImage expected;
  if (!display::ReadPng(golden, expected, error)) {
    return ::testing::AssertionFailure() << "golden " << golden << " cannot be read (" << error
                                         << "); run with VELTIX_UPDATE_GOLDEN=1 to create it";
  }
  int differing = 0;
  bool sameSize = expected.width == actual.width && expected.height == actual.height;
  // The loop uses one index for both pictures, which is valid only when their sizes agree. With
  // different sizes, differing stays 0 and the message gives the golden's size instead.
  if (sameSize) {
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
      const graph::Rgb& a = actual.pixels[i];
      const graph::Rgb& e = expected.pixels[i];
      if (a.r != e.r || a.g != e.g || a.b != e.b) ++differing;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
  }
  std::filesystem::create_directories(outputDir);
  // For menu_open.png this is menu_open-actual-expected-diff.png.
  std::filesystem::path diff = outputDir / (golden.stem().string() + "-actual-expected-diff.png");
  std::string writeError;
  bool written = display::WritePng(diff, SideBySide(actual, expected), writeError);
  auto failure = ::testing::AssertionFailure();
  if (sameSize) {
    failure << differing << " pixel(s) differ from " << golden;
  } else {
    failure << "golden " << golden << " is " << expected.width << " x " << expected.height;
  }
  // Failing to write the picture only changes the message; the mismatch is reported either way.
  if (written) {
    failure << "; actual, expected and differences side by side: " << diff;
  } else {
    failure << "; the comparison picture could not be written: " << writeError;
  }
  return failure;
}

}  // namespace ui_test

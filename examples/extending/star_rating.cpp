// A control of a program's own: a row of five stars that rates something from 1 to 5. It joins
// the dialog through Emplace and answers the dialog's questions itself: it takes the focus, a
// click on a star is meant for it, and while no star is chosen it refuses to give up the focus
// (DecidesOnLeave), as a field does with a value that does not pass. The program prints the
// rating it was given.
#include <cstdio>

#include <veltix/controls/dialog_box.h>
#include <veltix/gfx/graphics.h>
#include <veltix/platform/graph/graph.h>
#include <veltix/services/toolkit_program.h>
#include <veltix/views/application.h>

namespace {

constexpr int kStars = 5;
constexpr int16_t kStarWidth = 16;
constexpr int16_t kStarHeight = 14;

class StarRating : public vx::DialogControl {
 public:
  // rating (0 = none yet, 1..kStars) must outlive the control.
  StarRating(int16_t x, int16_t y, int& rating, const vx::ColorSet& colors, uint32_t flags)
      : DialogControl(x, y, kStars * kStarWidth + 4, kStarHeight + 4, colors[vx::crFieldBack],
                      flags | vx::vfSunken),
        rating_(rating),
        colors_(colors) {
    SetLabelColors(colors);
  }

  void Draw() override {
    DrawFramed();
    for (int star = 1; star <= kStars; ++star) DrawStar(star);
  }

  // Left and Right change the rating by one, a digit sets it; a click sets the star under it.
  void HandleEvent(vx::Event& e) override {
    if (e.What == vx::evKeyDown) {
      HandleKey(e);
    } else if (e.IsMouse(vx::mbLeft) && HitTest(e, false)) {
      SetRating(1 + (e.Where.X - X - 2) / kStarWidth);
      vx::WaitMouseRelease(vx::mbLeft, e);
      vx::ClearEvent(e);
    }
  }

  // Without a rating the focus stays, with a beep; the dialog heeds that (DecidesOnLeave).
  bool SetFocus(bool value) override {
    if (!value && Focused && rating_ == 0) {
      vx::Beep();
      return false;
    }
    Focused = value;
    DrawLabel();
    return true;
  }
  bool DecidesOnLeave() const override { return true; }

 private:
  void HandleKey(vx::Event& e) {
    const char typed = static_cast<char>(e.KeyCode & 0xFF);
    if (e.KeyCode == vx::kbRight) {
      SetRating(rating_ + 1);
    } else if (e.KeyCode == vx::kbLeft) {
      SetRating(rating_ - 1);
    } else if (typed >= '1' && typed <= '0' + kStars) {
      SetRating(typed - '0');
    } else {
      return;
    }
    vx::ClearEvent(e);
  }

  void SetRating(int rating) {
    if (rating < 1 || rating > kStars) return;
    rating_ = rating;
    Draw();
  }

  // A filled star for each point of the rating, an outline for the rest.
  void DrawStar(int star) {
    const int16_t left = static_cast<int16_t>(X + 2 + (star - 1) * kStarWidth);
    const int16_t top = static_cast<int16_t>(Y + 2);
    const uint8_t color = star <= rating_ ? colors_[vx::crMarkedItem] : colors_[vx::crFieldText];
    const int cx = left + kStarWidth / 2;
    const graph::PointType points[] = {{cx, top + 1},      {cx + 2, top + 5},  {cx + 6, top + 5},
                                       {cx + 3, top + 8},  {cx + 4, top + 12}, {cx, top + 10},
                                       {cx - 4, top + 12}, {cx - 3, top + 8},  {cx - 6, top + 5},
                                       {cx - 2, top + 5},  {cx, top + 1}};
    vx::HideMouse();
    graph::SetColor(color);
    if (star <= rating_) {
      graph::SetFillStyle(graph::SolidFill, color);
      graph::FillPoly(11, points);
    } else {
      graph::DrawPoly(11, points);
    }
    vx::ShowMouse();
  }

  int& rating_;
  vx::ColorSet colors_;
};

// The dialog's own AddX functions place items relative to its corner; so does this one.
StarRating* AddStarRating(vx::DialogBox& dialog, int16_t x, int16_t y, int& rating) {
  return dialog.Emplace<StarRating>(vx::ikCustom, static_cast<int16_t>(dialog.X + x),
                                    static_cast<int16_t>(dialog.Y + y), rating, dialog.Colors,
                                    vx::vfNoSaveUnder);
}

bool RateIt(int& rating) {
  vx::DialogBox dialog(200, 150, 240, 130, "Rating", vx::DefaultColors, vx::vfNoSaveUnder);
  AddStarRating(dialog, 70, 45, rating);
  dialog.SetLastLabel(20, 49, "~Stars");
  dialog.AddButton(80, 90, "~OK", {.Command = vx::kbEnter, .Default = true});
  return dialog.Execute() == vx::kbEnter;
}

}  // namespace

int main() {
  int rating = 0;
  bool accepted = false;
  {
    vx::ToolkitProgram program;
    auto app = vx::StartApplication<vx::Application>("Stars", vx::DefaultColors, vx::vfNoSaveUnder);
    app->Draw();
    accepted = RateIt(rating);
  }
  std::printf("accepted=%s rating=%d\n", accepted ? "yes" : "no", rating);
  return 0;
}

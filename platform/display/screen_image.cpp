/*
 * Pairs the current screen picture with its fixed width and height.
 */
#include "platform/display/frame.h"
#include "platform/display/png_image.h"

namespace display {

RgbImage ScreenImage(bool withCursor) {
  return RgbImage{graph::kScreenWidth, graph::kScreenHeight, ScreenPicture(withCursor)};
}

}  // namespace display

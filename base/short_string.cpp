#include "base/short_string.h"

namespace vx {

template class BoundedString<kShortStringMax>;

}  // namespace vx

#include "base/utf8_text.h"

#include <memory>

#include "platform/rt/cp437.h"

namespace vx {

std::string FromUtf8(std::string_view utf8) {
  return cp437::FromUtf8Replacing(utf8, kUnmappedChar);
}

std::string ToUtf8(std::string_view bytes) {
  const std::size_t end = bytes.find_last_not_of(' ');
  bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(0, end + 1);
  return cp437::ToUtf8(bytes, cp437::LowBytes::kScreenSymbols);
}

std::function<void(uint16_t, ShortString&, uint16_t)> Utf8Items(
    const std::vector<std::string>& texts) {
  auto converted = std::make_shared<std::vector<ShortString>>();
  converted->reserve(texts.size());
  for (const std::string& text : texts) converted->emplace_back(FromUtf8(text));
  return [converted](uint16_t index, ShortString& s, uint16_t maxLength) {
    if (index < 1 || index > converted->size()) {
      s.clear();
      return;
    }
    s = (*converted)[index - 1].view().substr(0, maxLength);
  };
}

}  // namespace vx

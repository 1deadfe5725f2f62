#include "inventory/records.h"

#include "frame/text.h"

namespace kavu {

std::string DeviceText(ByteView field) {
  std::string text = field.Text();
  std::erase_if(text, [](char c) { return !IsPrintable(c); });
  return text;
}

}  // namespace kavu

#include "frame/wwn.h"

namespace kavu {

std::string HexText(ByteView bytes, std::string_view separator, HexCase letters) {
  const char* digits = letters == HexCase::kLower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string text;
  for (const uint8_t byte : bytes) {
    if (!text.empty()) text += separator;
    text += digits[byte / 16];
    text += digits[byte % 16];
  }
  return text;
}

}  // namespace kavu

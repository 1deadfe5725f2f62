#include "frame/numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <limits>

#include "frame/format.h"
#include "frame/log.h"
#include "frame/text.h"

namespace kavu {
namespace {

constexpr int kHex = 16;

// How a WWN or a port id is written.
struct IdentifierForm {
  const char* parser;
  std::string_view separators;
  const char* wrong_length;
};

std::optional<uint8_t> HexPair(std::string_view text, size_t at) {
  return ParseUnsigned(mid(text, at, kHexDigitsPerByte), kHex);
}

// Fills `bytes` in order up to the first fault, and says whether there was none.
template <typename Identifier>
bool ReadIdentifier(const std::string& text, const IdentifierForm& form, Identifier& bytes) {
  const bool separated = text.size() == SeparatedHexLength(bytes.size());
  if (!separated && text.size() != PlainHexLength(bytes.size())) {
    Trace("%s: %s %s", form.parser, text.c_str(), form.wrong_length);
    return false;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    const size_t at = i * (separated ? kSeparatedHexStride : kHexDigitsPerByte);
    if (separated && i > 0 && !Contains(form.separators, text.substr(at - 1, 1))) {
      Trace("%s: %s character position %zu is not a hyphen.", form.parser, text.c_str(), at);
      return false;
    }
    const auto byte = HexPair(text, at);
    if (!byte) {
      Trace("%s: %s is not in valid hex format.", form.parser, text.c_str());
      return false;
    }
    bytes[i] = *byte;
  }
  return true;
}

template <typename Identifier>
std::optional<Identifier> ParseIdentifier(const std::string& text, const IdentifierForm& form) {
  Identifier bytes{};
  if (!ReadIdentifier(text, form, bytes)) return std::nullopt;
  return bytes;
}

constexpr IdentifierForm kWwnForm = {"WWNatoi", "-:.", "is missing characters."};

// Takes white space and a sign off the front, and says whether the sign was a minus.
bool TakeSign(std::string_view& text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return negative;
}

template <typename Signed>
int DecimalOfWidth(std::string_view text) {
  if (text.empty()) return 0;
  const auto value = ParseUnsigned(text);
  if (!value || *value > std::numeric_limits<std::make_unsigned_t<Signed>>::max()) return -1;
  return static_cast<Signed>(*value);
}

bool IsHexOrX(char c) { return IsHexDigit(c) || ToLower(c) == 'x'; }

}  // namespace

std::optional<Wwn> WWNatoi(std::string_view text) {
  return ParseIdentifier<Wwn>(std::string(text), kWwnForm);
}

bool ReadWwn(std::string_view text, Wwn& name) {
  return ReadIdentifier(std::string(text), kWwnForm, name);
}

std::optional<PortId> PortIDatoi(std::string_view text) {
  return ParseIdentifier<PortId>(std::string(text), {"PortIDatoi", "-:", "is invalid!"});
}

std::optional<uint64_t> ParseUnsigned(std::string_view text, int base) {
  uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

int LeadingInteger(std::string_view text) {
  const bool negative = TakeSign(text);
  int64_t value = 0;
  for (size_t i = 0; i < text.size() && IsDigit(text[i]) && value <= INT_MAX; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return static_cast<int>(std::clamp<int64_t>(negative ? -value : value, INT_MIN, INT_MAX));
}

int CheckNumber(std::string_view text) { return DecimalOfWidth<int32_t>(text); }

int CheckLunID(std::string_view text) { return DecimalOfWidth<int16_t>(text); }

int ValidateBinaryString(std::string_view text) {
  return !text.empty() && text.find_first_not_of("01") == text.npos ? 0 : -1;
}

int bin2dec(std::string_view text) {
  const auto value = ParseUnsigned(text, 2);
  if (value && *value <= UINT32_MAX) return static_cast<int>(*value);
  Trace("Binary should has only 1 and 0!");
  return -1;
}

int CheckHexNumber(std::string_view text) { return AllOf(text, IsHexOrX) ? 0 : -1; }

std::optional<std::string> ValidateHexInput(std::string_view text, size_t maximum) {
  if (text.size() > maximum || !AllOf(text, IsHexOrX)) return std::nullopt;
  std::string digits;
  for (const char c : text) {
    if (IsHexDigit(c)) {
      digits += c;
    } else if (!digits.empty()) {
      digits.pop_back();
    }
  }
  return digits;
}

std::optional<Bytes> FillDataPattern(std::string_view text) {
  const std::string shown(text);
  Trace("User hex string=%s", shown.c_str());
  Trace("User hex string len=%zu", text.size());
  const size_t step = Contains(text, "-") ? kSeparatedHexStride : kHexDigitsPerByte;
  Bytes pattern;
  for (size_t at = 0; at < text.size(); at += step) {
    const auto byte = HexPair(text, at);
    if (!byte) {
      Trace("*** %s is not in valid hex format.", shown.c_str());
      return std::nullopt;
    }
    pattern.push_back(*byte);
  }
  return pattern;
}

uint8_t BuildHexStr(std::string_view text) {
  return static_cast<uint8_t>(HexToULong(text.substr(0, 2)));
}

void StringToArray(std::string_view text, ByteWriter array) {
  if (text.size() == array.size()) array.Put(0, ByteView::OfText(text));
}

uint32_t hexToDec(std::string_view text) {
  std::string digits(text);
  std::erase_if(digits, IsSpace);
  return AllOf(digits, IsHexDigit) ? static_cast<uint32_t>(HexToULong(digits)) : 0;
}

int32_t hexToDec2(std::string_view text) { return static_cast<int32_t>(HexToLong(text)); }

int64_t HexToLong(std::string_view text) {
  const bool negative = TakeSign(text);
  const uint64_t value = HexToULong(text);
  return static_cast<int64_t>(negative ? -value : value);
}

uint64_t HexToULong(std::string_view text) {
  uint64_t value = 0;
  for (size_t i = 0; i < text.size() && IsHexDigit(text[i]); ++i) {
    value = value * kHex + *ParseUnsigned(text.substr(i, 1), kHex);
  }
  return value;
}

int32_t TrimHexString(std::string_view text) {
  return Contains(text, "x") ? hexToDec2(LTrimBuf(text, 'x')) : LeadingInteger(text);
}

std::string int2hex(uint32_t value) { return Format("%X", value); }

std::string DecToHex(int32_t value) {
  return Format("%02X", static_cast<uint8_t>(std::max(value, 0)));
}

std::string _itoa(uint32_t value, int base) {
  if (base < 2 || base > kHex) return {};
  char digits[sizeof value * CHAR_BIT];
  return {digits, std::to_chars(std::begin(digits), std::end(digits), value, base).ptr};
}

std::string ConvertAsciiStrToHexStr(ByteView bytes) { return HexText(bytes, "", HexCase::kUpper); }

std::string ConvertAsciiStrToHexStr(std::string_view text) {
  return ConvertAsciiStrToHexStr(ByteView::OfText(text));
}

uint32_t CoreCalcLunSize(uint64_t block_count, uint32_t block_size) {
  constexpr uint32_t kMebibyte = 1 << 20;
  if (block_size == 0) return 0;
  __uint128_t size = block_count;
  if (block_size >= kMebibyte) {
    size *= block_size / kMebibyte;
  } else if (block_size > UINT16_MAX) {
    size = size * block_size / kMebibyte;
  } else {
    size /= kMebibyte / block_size;
  }
  return size > INT32_MAX ? 0 : static_cast<uint32_t>(size);
}

}  // namespace kavu

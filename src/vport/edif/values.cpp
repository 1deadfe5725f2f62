#include "vport/edif/values.h"

#include <algorithm>

#include "frame/text.h"

namespace kavu {
namespace {

constexpr char kQuote = '"';
constexpr char kEscape = '\\';

// Characters that stand for themselves outside quotes: the daemon ends a plain value at a blank,
// a "#" or a "}", and gives meaning to quotes and braces. An empty value needs no quotes either.
bool IsPlainChar(char c) { return IsAlphanumeric(c) || Contains("-_.:,/+@%", {&c, 1}); }

// The character that an escape stands for, the daemon's way.
char Unescaped(char c) {
  switch (c) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return c;
  }
}

}  // namespace

bool CanHoldValue(std::string_view text) { return std::ranges::none_of(text, IsControl); }

std::string FileValue(std::string_view value) {
  if (std::ranges::all_of(value, IsPlainChar)) return std::string(value);
  std::string quoted(1, kQuote);
  for (const char c : value) {
    if (c == kQuote || c == kEscape) quoted += kEscape;
    quoted += c;
  }
  return quoted + kQuote;
}

std::optional<QuotedValue> ReadQuotedValue(std::string_view text) {
  if (!text.starts_with(kQuote)) return std::nullopt;
  std::string value;
  for (size_t at = 1; at < text.size(); ++at) {
    const char c = text[at];
    if (c == kQuote) return QuotedValue{value, at + 1};
    if (c != kEscape) {
      value += c;
    } else if (++at < text.size() && text[at] != '\n') {
      value += Unescaped(text[at]);  // an escaped line end joins the lines
    }
  }
  return std::nullopt;
}

std::string ValueOfText(std::string_view text) {
  const auto quoted = ReadQuotedValue(text);
  return quoted && quoted->length == text.size() ? quoted->value : std::string(text);
}

}  // namespace kavu

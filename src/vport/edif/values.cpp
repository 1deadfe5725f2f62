#include "vport/edif/values.h"

#include <algorithm>

#include "frame/text.h"

namespace kavu {
namespace {

constexpr char kQuote = '"';
constexpr char kEscape = '\\';
// Between the words of a value; the daemon takes a carriage return for nothing.
constexpr std::string_view kValueBlanks = " \t\r";
// What ends a value outside quotes: a remark, the end of a block, or the end of a line.
constexpr std::string_view kValueEnds = "#}\n";
constexpr std::string_view kWordEnds = " \t\r#}\n\"";

// Characters that stand for themselves outside quotes: the daemon ends a plain word at a blank,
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

ScannedValue ScanValue(std::string_view text) {
  ScannedValue scanned;
  bool first = true;
  for (size_t at = 0;; first = false) {
    at = std::min(text.find_first_not_of(kValueBlanks, at), text.size());
    if (at == text.size() || Contains(kValueEnds, text.substr(at, 1))) return scanned;
    std::string part;
    if (text[at] == kQuote) {
      const auto quoted = ReadQuotedValue(text.substr(at));
      if (!quoted) {
        scanned.open = true;
        return scanned;
      }
      part = quoted->value;
      at += quoted->length;
    } else {
      const size_t end = std::min(text.find_first_of(kWordEnds, at), text.size());
      part = text.substr(at, end - at);
      at = end;
    }
    if (!first) scanned.value += ' ';
    scanned.value += part;
    scanned.length = at;
  }
}

std::string ValueOfText(std::string_view text) {
  const ScannedValue scanned = ScanValue(text);
  return !scanned.open && scanned.length == text.size() ? scanned.value : std::string(text);
}

}  // namespace kavu

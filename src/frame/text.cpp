#include "frame/text.h"

#include <algorithm>

#include "frame/log.h"

namespace kavu {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view WithoutLeading(std::string_view text, std::string_view set) {
  return text.substr(std::min(text.find_first_not_of(set), text.size()));
}

std::string_view WithoutTrailing(std::string_view text, std::string_view set) {
  return text.substr(0, text.find_last_not_of(set) + 1);
}

std::string Mapped(std::string_view text, char (*map)(char)) {
  std::string mapped(text);
  for (char& c : mapped) c = map(c);
  return mapped;
}

std::string Filtered(std::string_view text, bool (*keep)(char)) {
  if (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  std::string kept;
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept), keep);
  return kept;
}

}  // namespace

bool AllOf(std::string_view text, bool (*test)(char)) {
  return std::all_of(text.begin(), text.end(), test);
}

int striscmp(std::string_view a, std::string_view b) {
  enum { kEqual = 0, kDifferent = -1, kFirstEmpty = -2, kSecondEmpty = -3, kOtherLength = -4 };
  if (a.empty()) return kFirstEmpty;
  if (b.empty()) return kSecondEmpty;
  if (a.size() != b.size()) return kOtherLength;
  const auto same = [](char x, char y) { return ToUpper(x) == ToUpper(y); };
  return std::equal(a.begin(), a.end(), b.begin(), same) ? kEqual : kDifferent;
}

std::optional<size_t> strnistr(std::string_view haystack, std::string_view needle, bool exact) {
  constexpr size_t kFoldedLength = 255;
  const auto fold = [](std::string_view text) { return strtolower(text.substr(0, kFoldedLength)); };
  const size_t position = exact ? haystack.find(needle) : fold(haystack).find(fold(needle));
  if (position == haystack.npos) return std::nullopt;
  return position;
}

std::string strtolower(std::string_view text) { return Mapped(text, ToLower); }

std::string strtoupper(std::string_view text) { return Mapped(text, ToUpper); }

std::string RTrim(std::string_view text) { return std::string(WithoutTrailing(text, kBlanks)); }

std::string LTrim(std::string_view text) { return std::string(WithoutLeading(text, kBlanks)); }

std::string Trim(std::string_view text) { return RTrim(WithoutLeading(text, kBlanks)); }

std::string TrimSpace(std::string_view text) {
  return std::string(WithoutTrailing(WithoutLeading(text, kWhiteSpace), kWhiteSpace));
}

std::string RTrimBuf(std::string_view text, char c) {
  return Cut(text, std::max<size_t>(WithoutTrailing(text, {&c, 1}).size(), 1));
}

std::string LTrimBuf(std::string_view text, char c) {
  std::string kept(text);
  std::erase(kept, c);
  return kept;
}

std::string TrimBuf(std::string_view text, char c) { return LTrimBuf(text, c); }

std::string ShownText(std::string_view device_text) {
  std::string shown(device_text);
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return c != '\0' && IsControl(c); }, '?');
  return shown;
}

std::string ShownLines(std::string_view message) {
  std::string shown(message);
  std::replace_if(
      shown.begin(), shown.end(),
      [](char c) {
        return c != '\0' && !Contains("\n\r\t", {&c, 1}) && IsControl(c);
      },
      '?');
  return shown;
}

std::string CleanStr(std::string_view text) {
  return Filtered(text, [](char c) { return IsPrintable(c) || IsSpace(c); });
}

std::string CleanStr3(std::string_view text) {
  return Filtered(text, [](char c) { return IsDigit(c) || c == '.'; });
}

std::string CleanDeviceStr(std::string_view text) {
  return Filtered(text, [](char c) { return IsAlphanumeric(c) || Contains("()-./", {&c, 1}); });
}

void UpdateModelStringForBladdIzuviz(std::string& model) {
  constexpr std::string_view kChipSuffix = "-2312";
  const bool is_blade =
      Contains(model, "VTK") || Contains(model, "TRIV") || Contains(model, "FCI/O-CARD2Gb/s");
  if (is_blade && !Contains(model, kChipSuffix)) model += kChipSuffix;
}

std::string StripEndWhiteSpace(std::string_view text, size_t size) {
  std::string model = Filtered(text, [](char c) { return IsPrintable(c) && c != ' '; });
  UpdateModelStringForBladdIzuviz(model);
  StrSafeCat(model, size, "");
  return model;
}

std::string Cut(std::string_view text, size_t count) { return std::string(text.substr(0, count)); }

std::string RightTrim(std::string_view text, size_t count) {
  return std::string(text.substr(text.size() - std::min(count, text.size())));
}

std::optional<std::string> substring(std::string_view text, size_t start, size_t count) {
  if (start > text.size() || count > text.size() - start) return std::nullopt;
  return std::string(text.substr(start, count));
}

std::string mid(std::string_view text, size_t start, size_t count) {
  constexpr size_t kMaxCount = 1023;
  return count > kMaxCount ? "" : substring(text, start, count).value_or("");
}

std::string left(std::string_view text, size_t count) { return mid(text, 0, count); }

std::string right(std::string_view text, size_t count) {
  return left(RightTrim(text, count), count);
}

void StrSafeCat(std::string& destination, size_t size, std::string_view text) {
  destination += text;
  if (destination.size() >= size) destination.resize(size == 0 ? 0 : size - 1);
}

std::vector<std::string> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string> pieces;
  while (!(text = WithoutLeading(text, separators)).empty()) {
    pieces.push_back(Cut(text, text.find_first_of(separators)));
    text.remove_prefix(pieces.back().size());
  }
  return pieces;
}

std::vector<std::string> SplitFields(std::string_view text, char separator) {
  std::vector<std::string> fields(1);
  for (const char c : text) {
    if (c == separator) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::optional<std::string> CoreReplaceString(std::string_view text, std::string_view wanted,
                                             std::string_view replacement) {
  constexpr size_t kMaxLength = 511;
  if (text.empty() || text.size() > kMaxLength) {
    CoreTrace("ReplaceString: search for string to strWanted %s\n", std::string(wanted).c_str());
    CoreTrace("ReplaceString: strWanted with string %s\n", std::string(replacement).c_str());
    return std::nullopt;
  }
  std::string result;
  for (size_t at; !wanted.empty() && (at = text.find(wanted)) != text.npos;) {
    result.append(text.substr(0, at)).append(replacement);
    text.remove_prefix(at + wanted.size());
  }
  result += text;
  if (result.size() > kMaxLength) return std::nullopt;
  CoreTrace("ReplaceString: newStr = %s\n", result.c_str());
  return result;
}

const char* KeptText(std::string text) {
  thread_local std::string kept;
  kept = std::move(text);
  return kept.c_str();
}

}  // namespace kavu

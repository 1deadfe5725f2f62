#include "datfile/line.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>

#include "datfile/bits.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/text.h"

namespace kavu::datfile {
namespace {

constexpr size_t kNowhere = std::string_view::npos;
constexpr size_t kMinLineLength = 11;  // the line end counts
constexpr size_t kLongestNvramText = 80;
constexpr size_t kLongestTableText = 512;
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";

// The text from `position` on, which may be kNowhere.
std::string_view From(std::string_view text, size_t position) {
  return text.substr(std::min(position, text.size()));
}

// The text after its first `mark`; empty when there is none.
std::string_view After(std::string_view text, char mark) {
  return From(From(text, text.find(mark)), 1);
}

std::string_view SkipBlanks(std::string_view text) {
  return From(text, text.find_first_not_of(kBlanks));
}

// The first unbroken run of the characters `set`.
std::string_view FirstRun(std::string_view text, std::string_view set) {
  text = From(text, text.find_first_of(set));
  return text.substr(0, text.find_first_not_of(set));
}

// A sign is accepted, and reading stops at the first character that is no digit.
long long Decimal(std::string_view text) {
  return std::strtoll(std::string(text).c_str(), nullptr, 10);
}

size_t Count(std::string_view text) { return static_cast<size_t>(std::max(Decimal(text), 0LL)); }

size_t BitLength(uint64_t bound) { return std::min<size_t>(std::bit_width(bound), kWidestNumber); }

Key FindKey(std::string_view line, const Dialect& dialect) {
  for (const KeyWord& word : dialect.key_words) {
    if (HasKeyWord(line, word.text, dialect.notation)) return word.key;
  }
  return Key::kNone;
}

// The width of a number is the bit length of its upper bound.
size_t NumberWidth(std::string_view line, size_t type_start, Notation notation) {
  const std::string_view type = From(line.substr(0, line.find(']')), type_start);
  std::string_view bound = SkipBlanks(After(type, '-'));
  if (notation == Notation::kNvram) {
    // Taken as a signed 32-bit number, so that 4294967295 is one bit wide.
    const int64_t signed_bound = static_cast<int32_t>(Decimal(bound));
    return BitLength(static_cast<uint64_t>(std::abs(signed_bound)));
  }
  if (bound.find('h') == kNowhere) return BitLength(static_cast<uint64_t>(Decimal(bound)));
  bound.remove_suffix(1);
  return BitLength(hexToDec(bound));
}

std::optional<uint32_t> NumberValue(std::string_view line, Notation notation) {
  const bool decimal = notation == Notation::kNvram;
  std::string_view value = line.find('=') == kNowhere ? line : After(line, '=');
  const size_t last_digit = value.find_last_of(decimal ? kDigits : kHexDigits);
  if (last_digit == kNowhere) return std::nullopt;
  value = value.substr(0, last_digit + 1);
  return decimal ? static_cast<uint32_t>(Decimal(value)) : hexToDec(value);
}

// The first two quotes enclose the count, the next two the text.
std::string_view TextValue(std::string_view line, size_t count) {
  const std::string_view rest = After(After(After(line, '"'), '"'), '"');
  return rest.find('"') == count ? rest.substr(0, count) : std::string_view();
}

// After the value only blanks, the line end, or a remark after a semicolon.
bool EndsCleanly(std::string_view rest) {
  rest = From(rest, rest.find_first_not_of(" \t\r\n"));
  return rest.empty() || rest.starts_with(';');
}

// An NVRAM value is a decimal number of at most `width` bits, or a quoted text that fits.
bool IsWellFormedNvramValue(const Line& line) {
  const size_t equals = line.source.find('=');
  if (equals == kNowhere) return false;
  const std::string_view value = SkipBlanks(From(line.source, equals + 1));
  if (line.kind == Kind::kText) {
    if (!value.starts_with('"')) return false;
    const size_t close = value.find('"', 1);
    return close != kNowhere && close - 1 <= line.width && EndsCleanly(From(value, close + 1));
  }
  const std::string_view digits = value.substr(0, value.find_first_not_of(kDigits));
  constexpr size_t kLongestNumber = 10;  // UINT32_MAX has ten digits
  if (digits.empty() || digits.size() > kLongestNumber) return false;
  if (!EndsCleanly(From(value, digits.size()))) return false;
  const auto number = static_cast<uint64_t>(Decimal(digits));
  return line.width < kWidestNumber ? number >> line.width == 0 : number <= UINT32_MAX;
}

std::optional<DataRange> NumberRange(uint64_t low, uint64_t high, size_t equals_from) {
  if (low >= high) return std::nullopt;
  return DataRange{.width = BitLength(high), .equals_from = equals_from};
}

// The type is whichever comes first in the line: a quote, or a digit with a hyphen after it.
std::optional<DataRange> FindNvramRange(std::string_view line) {
  const auto next_number = [&](size_t from) { return Count(FirstRun(From(line, from), kDigits)); };
  size_t digits_start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') return DataRange{.is_text = true, .width = next_number(i)};
    if (line[i] == '-' && digits_start < i) {
      return NumberRange(next_number(digits_start), next_number(i), 0);
    }
    if (!IsDigit(line[i])) digits_start = i + 1;
  }
  return std::nullopt;
}

std::optional<DataRange> FindTableRange(std::string_view line) {
  const std::string_view type = SkipBlanks(After(line, '['));
  if (type.starts_with('"')) {
    return DataRange{
        .is_text = true, .width = Count(From(type, 1)), .equals_from = line.size() - type.size()};
  }
  const std::string_view high = FirstRun(After(type, '-'), kHexDigits);
  const auto end = static_cast<size_t>(high.data() + high.size() - line.data());
  const bool hex = From(line, end).starts_with('h') || From(line, end).starts_with('H');
  return NumberRange(hexToDec(type.substr(0, type.find('-'))), hex ? hexToDec(high) : Count(high),
                     end);
}

}  // namespace

bool LacksValue(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t\r\n\v\f");
  return first != kNowhere && line[first] != ';' && line.find('=') == kNowhere;
}

std::string_view TakeLine(std::string_view& file) {
  const size_t end = file.find('\n');
  const std::string_view line = end == kNowhere ? file : file.substr(0, end + 1);
  file.remove_prefix(line.size());
  return line.substr(0, line.find('\0'));
}

Line ParseLine(std::string_view source, const Dialect& dialect) {
  source = SkipBlanks(source);
  const bool nvram = dialect.notation == Notation::kNvram;
  if (nvram) {
    Trace("parseDataType: %.*s", static_cast<int>(source.size()), source.data());
  }
  if (source.starts_with(';') || source.size() < kMinLineLength) return {.source = source};

  Line line = {.source = source, .kind = Kind::kUntyped, .key = FindKey(source, dialect)};
  if (source.find('[') == kNowhere) return line;
  const std::string_view type = SkipBlanks(After(source, '['));
  if (type.starts_with('"')) {
    line.kind = Kind::kText;
    line.width = Count(From(type, 1));
    if (nvram) line.width = std::min(line.width, kLongestNvramText);
    line.text = TextValue(source, line.width);
  } else {
    line.kind = Kind::kNumber;
    line.width = NumberWidth(source, source.size() - type.size(), dialect.notation);
    line.value = NumberValue(source, dialect.notation);
  }
  line.malformed = nvram && line.kind != Kind::kUntyped && !IsWellFormedNvramValue(line);
  return line;
}

bool HasKeyWord(std::string_view line, std::string_view word, Notation notation) {
  if (notation == Notation::kNvram) return Contains(line, word);
  const auto same = [](char a, char b) { return ToLower(a) == ToLower(b); };
  return std::search(line.begin(), line.end(), word.begin(), word.end(), same) != line.end();
}

size_t LongestText(Notation notation) {
  return notation == Notation::kNvram ? kLongestNvramText : kLongestTableText;
}

std::optional<DataRange> FindDataRange(std::string_view line, Notation notation) {
  return notation == Notation::kNvram ? FindNvramRange(line) : FindTableRange(line);
}

std::string LabelOf(std::string_view line) {
  std::string label;
  for (const char c : line.substr(0, line.find('['))) {
    if (c != ' ' && c != '\t') {
      label += ToLower(c);
    } else if (!label.empty() && label.back() != ' ') {
      label += ' ';
    }
  }
  if (!label.empty() && label.back() == ' ') label.pop_back();
  return label;
}

}  // namespace kavu::datfile

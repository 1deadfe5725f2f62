// Texts. Character classes are those of the C locale, whatever locale the host has set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavu {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }
constexpr bool IsAlphanumeric(char c) { return IsLetter(c) || IsDigit(c); }
constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsPrintable(char c) { return c >= ' ' && c <= '~'; }
constexpr bool IsControl(char c) { return (c >= 0 && c < ' ') || c == '\x7f'; }
constexpr char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool IsHexDigit(char c) { return IsDigit(c) || (ToLower(c) >= 'a' && ToLower(c) <= 'f'); }

// A text that came from a device, as text output shows it: each control byte (0x01 to 0x1F and
// 0x7F) as "?", so that it can neither move the cursor nor start a line; the rest, bytes above
// 0x7F included, as it came. The length is kept.
[[nodiscard]] std::string ShownText(std::string_view device_text);
// The same for a finished message that may hold device text among its own lines: only the line
// feeds, returns and tabs of its layout are kept.
[[nodiscard]] std::string ShownLines(std::string_view message);

// Whether every character passes `test`. True of an empty text.
bool AllOf(std::string_view text, bool (*test)(char));

// 0 when equal whatever the case; -1 different, -2 `a` empty, -3 `b` empty, -4 other lengths.
int striscmp(std::string_view a, std::string_view b);
// Whether striscmp finds them equal. An empty word matches nothing.
inline bool SameWord(std::string_view a, std::string_view b) { return striscmp(a, b) == 0; }
inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}
// Where `needle` is first found. Unless `exact`, case is ignored and 255 characters of each count.
std::optional<size_t> strnistr(std::string_view haystack, std::string_view needle,
                               bool exact = false);

[[nodiscard]] std::string strtolower(std::string_view text);
[[nodiscard]] std::string strtoupper(std::string_view text);
[[nodiscard]] inline std::string strtolwr(std::string_view text) { return strtolower(text); }

// Without blanks and tabs at the end, the start, or both.
[[nodiscard]] std::string RTrim(std::string_view text);
[[nodiscard]] std::string LTrim(std::string_view text);
[[nodiscard]] std::string Trim(std::string_view text);
// Without white space of any kind, line ends included, at either end.
[[nodiscard]] std::string TrimSpace(std::string_view text);
// Without the trailing run of `c`; the first character always stays.
[[nodiscard]] std::string RTrimBuf(std::string_view text, char c);
// Both: without any `c`, wherever it stands.
[[nodiscard]] std::string LTrimBuf(std::string_view text, char c);
[[nodiscard]] std::string TrimBuf(std::string_view text, char c);

// Filters. Each also drops the first character when that is white space.
// Keep printable characters and white space.
[[nodiscard]] std::string CleanStr(std::string_view text);
[[nodiscard]] inline std::string CleanStr2(std::string_view text) { return CleanStr(text); }
// Keeps digits and dots.
[[nodiscard]] std::string CleanStr3(std::string_view text);
// Keeps letters, digits and ()-./
[[nodiscard]] std::string CleanDeviceStr(std::string_view text);
// Appends "-2312" to the model names of the Izuviz blades, unless it is there.
void UpdateModelStringForBladdIzuviz(std::string& model);
// Keeps visible characters, adds "-2312" to the models that need it, and cuts to `size` - 1.
[[nodiscard]] std::string StripEndWhiteSpace(std::string_view text, size_t size = SIZE_MAX);

// At most the first, or the last, `count` characters.
[[nodiscard]] std::string Cut(std::string_view text, size_t count);
[[nodiscard]] std::string RightTrim(std::string_view text, size_t count);
// Exactly `count` characters, or nothing when they do not lie within the text.
std::optional<std::string> substring(std::string_view text, size_t start, size_t count);
// Exactly `count` characters, at most 1023, or else an empty text.
std::string left(std::string_view text, size_t count);
std::string right(std::string_view text, size_t count);
std::string mid(std::string_view text, size_t start, size_t count);

// Appends `text` and cuts the result to `size` - 1 characters.
void StrSafeCat(std::string& destination, size_t size, std::string_view text);
// The pieces between any of `separators`, without the empty ones, as strtok finds them.
std::vector<std::string> Split(std::string_view text, std::string_view separators);
// The pieces between each `separator`, empty ones included.
std::vector<std::string> SplitFields(std::string_view text, char separator);
// With every `wanted` replaced. Nothing for an empty text, or when it or the result has more
// than 511 characters.
std::optional<std::string> CoreReplaceString(std::string_view text, std::string_view wanted,
                                             std::string_view replacement);

// `text`, kept for the calling thread until its next call here: for callers that hand a composed
// sentence on as a C string and use it at once.
const char* KeptText(std::string text);

}  // namespace kavu

// How a value stands in auth-els.conf, so that the IKE daemon reads what was meant: as it is when
// nothing in it means anything to the daemon's parser, else as a double-quoted string in which a
// quote and a backslash are escaped. Values that a file gave are kept in the file's own form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kavu {

// Whether the file can hold the text: the daemon's strings end at a NUL, and a line end or other
// control character would not survive the library's own line-by-line reading.
bool CanHoldValue(std::string_view text);

// The file's form of a value.
std::string FileValue(std::string_view value);

// A double-quoted value at the start of `text`: what the daemon reads from it, and how many
// characters of `text` it took. Nothing while its closing quote is missing.
struct QuotedValue {
  std::string value;
  size_t length;
};
std::optional<QuotedValue> ReadQuotedValue(std::string_view text);

// A value as the daemon reads it from the text that follows its "=", blanks taken off the start:
// plain words and quoted strings up to a "#", a "}" or the end of the line, joined by one blank.
struct ScannedValue {
  std::string value;
  size_t length = 0;  // of the text from the start to the end of the last word or string
  bool open = false;  // a quoted string goes on in the next line
};
ScannedValue ScanValue(std::string_view text);

// What a value written as `text` means when the value is all of it, else the text as it stands.
std::string ValueOfText(std::string_view text);

}  // namespace kavu

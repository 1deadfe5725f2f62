// One line of a typed definition file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datfile/dialects.h"

namespace kavu::datfile {

enum class Kind {
  kComment,  // also a line too short to be a field
  kUntyped,  // no opening bracket
  kNumber,
  kText,
};

// Its texts point into the file that the line was taken from.
struct Line {
  std::string_view source = {};  // without its indent, with its line end
  Kind kind = Kind::kComment;
  Key key = Key::kNone;
  size_t width = 0;                    // of a number in bits, of a text in characters
  std::optional<uint32_t> value = {};  // of a number; empty when the line gives none
  std::string_view text = {};          // empty unless it has exactly `width` characters
  // An NVRAM field whose value is missing, malformed, negative or wider than the field.
  bool malformed = false;

  // Whether this is a numeric field with that meaning.
  bool Is(Key meaning) const { return kind == Kind::kNumber && key == meaning; }
};

// Whether a line that is neither blank nor a remark lacks the "=" before a value: damage, which no
// reader passes over.
bool LacksValue(std::string_view line);

// Removes the first line from `file` and returns it with its line end.
std::string_view TakeLine(std::string_view& file);

// Classifies a line and reads its type and value.
Line ParseLine(std::string_view source, const Dialect& dialect);

// The words of a line's label, the text before its type, in lower case and one blank apart: what
// names its field, however it is spaced.
std::string LabelOf(std::string_view line);

// Whether `word` occurs in `line`, by the notation's rule for key words.
bool HasKeyWord(std::string_view line, std::string_view word, Notation notation);

// The longest character field that a notation allows.
size_t LongestText(Notation notation);

// A line's type as saving reads it. Unlike loading, this looks at the lower bound too.
struct DataRange {
  bool is_text = false;
  size_t width = 0;        // as in Line
  size_t equals_from = 0;  // where to start looking for the "=" before the value
};

// Empty for a line without a type, or whose lower bound is not below its upper bound.
std::optional<DataRange> FindDataRange(std::string_view line, Notation notation);

}  // namespace kavu::datfile

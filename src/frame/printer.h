// What the printers and the loggers have in common. For use inside frame/ only.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "frame/log.h"

namespace kavu {

// Formatted text on the stack, cut at `kLimit` characters.
template <size_t kLimit>
class LimitedText {
 public:
  [[gnu::format(printf, 2, 0)]] LimitedText(const char* format, va_list arguments)
      : uncut_length_(std::vsnprintf(text_, sizeof text_, format, arguments)) {}

  operator std::string_view() const { return uncut_length_ < 0 ? "" : text_; }
  int uncut_length() const { return uncut_length_; }

 private:
  char text_[kLimit + 1];
  int uncut_length_;
};

using ShortText = LimitedText<255>;
using LongText = LimitedText<511>;

// Declares `text`, of one of the types above, from the calling function's variable arguments.
#define KAVU_FORMAT_ARGUMENTS(Type, text, format) \
  va_list arguments;                              \
  va_start(arguments, format);                    \
  const Type text(format, arguments);             \
  va_end(arguments)

// What stands around a text: "<time>: <type word>: <text>\n".
struct Decoration {
  bool time = false;
  const char* type_word = nullptr;
  bool line_end = false;
};

// Writes a text in one piece, so that lines of two threads do not mix.
void WriteText(std::FILE* stream, std::string_view text, const Decoration& decoration = {});

// Standard error for errors, else standard output.
std::FILE* ConsoleFor(LogType type);

// The type's word, or null for plain text.
const char* TypeWordUnlessPlain(LogType type);

}  // namespace kavu

#include "frame/format.h"

#include <cstdio>

namespace kavu {

std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = FormatV(format, arguments);
  va_end(arguments);
  return text;
}

std::string FormatV(const char* format, va_list arguments) {
  // Nearly every text is one console line, which needs only one pass.
  char line[256];
  va_list first_pass;
  va_copy(first_pass, arguments);
  const int length = std::vsnprintf(line, sizeof line, format, first_pass);
  va_end(first_pass);
  if (length < 0) return {};
  if (static_cast<size_t>(length) < sizeof line) return std::string(line, length);

  std::string text(length, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

std::string NamesText(const std::vector<std::string>& names) {
  std::string text;
  for (size_t at = 0; at < names.size(); ++at) {
    if (at > 0) text += at + 1 == names.size() ? " and " : ", ";
    text += names[at];
  }
  return text;
}

}  // namespace kavu

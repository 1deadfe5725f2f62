#include "frame/printer.h"

#include "frame/clock.h"

namespace kavu {

void WriteText(std::FILE* stream, std::string_view text, const Decoration& decoration) {
  // An error keeps its place among the lines of a report when both streams share a pipe.
  if (stream == stderr) std::fflush(stdout);

  const std::string time = decoration.time ? LocalTimeText("%b %d %H:%M:%S %p ") + ": " : "";
  const char* word = decoration.type_word;
  std::fprintf(stream, "%s%s%s%.*s%s", time.c_str(), word ? word : "", word ? ": " : "",
               static_cast<int>(text.size()), text.empty() ? "" : text.data(),
               decoration.line_end ? "\n" : "");

  // An unfinished line is a prompt or a progress note, which is wanted now.
  if (stream == stdout && !decoration.line_end && !text.ends_with('\n')) std::fflush(stdout);
}

std::FILE* ConsoleFor(LogType type) { return type == kLogError ? stderr : stdout; }

const char* TypeWordUnlessPlain(LogType type) {
  return type == kLogPlain ? nullptr : DRELTranslateMessageTypeToString(type);
}

}  // namespace kavu

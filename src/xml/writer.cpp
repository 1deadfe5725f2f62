#include "xml/writer.h"

#include <cstdarg>

#include "command/state.h"
#include "frame/console.h"
#include "frame/format.h"

namespace kavu::xml {
namespace {

// What stands for a character inside a value; null when it stands for itself.
const char* Replacement(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&apos;";
    case '\t':
    case '\n':
    case '\r':
      return nullptr;
    default:
      return static_cast<unsigned char>(c) < ' ' ? "?" : nullptr;
  }
}

void AppendEscaped(std::string& text, char c) {
  if (const char* replacement = Replacement(c)) {
    text += replacement;
  } else {
    text += c;
  }
}

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

}  // namespace

bool IsFormat2() { return command.bXmlOutPut2; }

std::string Escape(std::string_view value) {
  std::string escaped;
  for (const char c : value) AppendEscaped(escaped, c);
  return escaped;
}

// The line is formatted twice, the second time with the format's markup blanked out. Where the two
// differ the character is markup; where they agree, a reserved character came from an argument.
void Line(const char* format, ...) {
  std::string blanked_format = format;
  for (char& c : blanked_format) {
    if (Replacement(c) != nullptr) c = ' ';
  }

  va_list arguments;
  va_start(arguments, format);
  const std::string raw = FormatV(format, arguments);
  va_end(arguments);
  va_start(arguments, format);
  const std::string blanked = FormatV(blanked_format.c_str(), arguments);
  va_end(arguments);

  std::string line;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == blanked[i]) {
      AppendEscaped(line, raw[i]);
    } else {
      line += raw[i];
    }
  }
  PrintWholeLine(line);
}

void Leaf(std::string_view indent, std::string_view name, std::string_view value) {
  PrintWholeLine(Join({indent, "<", name, ">", Escape(value), "</", name, ">"}));
}

Tag::Tag(std::string_view name, std::string_view indent)
    : end_tag_(Join({indent, "</", name, ">"})) {
  PrintWholeLine(Join({indent, "<", name, ">"}));
}

Tag::~Tag() { PrintWholeLine(end_tag_); }

Element::Element(std::string_view name, const Layout& layout)
    : layout_(layout),
      line_(layout.opening_line.empty() ? Join({layout.indent, "<", name, " "})
                                        : std::string(layout.opening_line)) {}

Element::~Element() {
  if (empty_ && layout_.omit_if_empty) return;
  if (!layout_.ending_alone) line_ += layout_.ending;
  PrintWholeLine(line_);
  if (layout_.ending_alone) PrintWholeLine(layout_.ending);
}

void Element::Add(std::string_view attribute, std::string_view value) {
  const bool shares_opening_line = empty_ && layout_.opening_line.empty();
  if (!shares_opening_line) {
    PrintWholeLine(line_);
    line_ = layout_.indent;
  }
  line_ += Join({attribute, "=\"", Escape(value), "\""});
  empty_ = false;
}

void Element::AddFormatted(std::string_view attribute, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Add(attribute, FormatV(format, arguments));
  va_end(arguments);
}

void Element::EndWithLine(std::string_view line) {
  layout_.ending = line;
  layout_.ending_alone = true;
}

}  // namespace kavu::xml

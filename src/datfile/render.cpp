#include "datfile/render.h"

#include "datfile/bits.h"
#include "frame/format.h"
#include "frame/status.h"

namespace kavu::datfile {
namespace {

bool IsCommentOrBlank(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t\r\n\v\f");
  return first == std::string_view::npos || line[first] == ';';
}

// Control characters become blanks, and so does all of a text that starts with a terminator.
std::optional<std::string> TextAt(ByteView image, size_t position, size_t count) {
  const bool unset = GetBits(image, position, kBitsInByte) == 0u;
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    const auto byte = GetBits(image, position + i * kBitsInByte, kBitsInByte);
    if (!byte) return std::nullopt;
    text += unset || *byte < ' ' ? ' ' : static_cast<char>(*byte);
  }
  return '"' + text + '"';
}

std::optional<std::string> ValueAt(ByteView image, size_t position, const DataRange& range,
                                   Notation notation) {
  if (range.is_text) {
    if (range.width > LongestText(notation)) return std::nullopt;
    return TextAt(image, position, range.width);
  }
  const auto value = GetBits(image, position, range.width);
  if (!value) return std::nullopt;
  return notation == Notation::kNvram ? Format("%u", *value) : Format("%X", *value);
}

std::string_view Prefix(std::string_view line, const DataRange& range) {
  const size_t equals = line.find('=', range.equals_from);
  return line.substr(0, equals != std::string_view::npos ? equals + 1 : line.find_first_of("\r\n"));
}

}  // namespace

Rendering Render(std::string_view template_file, const Dialect& dialect, ByteView image,
                 const TemplateCheck& check) {
  const bool nvram = dialect.notation == Notation::kNvram;
  const int template_error = nvram ? kInvalidData : kWrongFile;
  std::string text;
  size_t position = 0;
  while (!template_file.empty()) {
    const std::string_view indented = TakeLine(template_file);
    const Line line = ParseLine(indented, dialect);
    const std::string_view source = nvram ? indented : line.source;
    if (IsCommentOrBlank(source)) {
      text += source;
      continue;
    }
    // A line that a load would refuse is no line of a file to save.
    if (LacksValue(source) || (line.kind == Kind::kNumber && !line.value)) {
      return {template_error, std::move(text)};
    }
    if (const int status = check ? check(line) : 0) return {status, std::move(text)};

    const auto range = FindDataRange(source, dialect.notation);
    const auto value = range ? ValueAt(image, position, *range, dialect.notation) : std::nullopt;
    if (!value) return {template_error, std::move(text)};
    text.append(Prefix(source, *range)).append(" ").append(*value).append("\r\n");
    position += range->is_text ? range->width * kBitsInByte : range->width;
  }
  return {.text = std::move(text)};
}

}  // namespace kavu::datfile

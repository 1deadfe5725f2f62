#include "frame/menu_options.h"

#include <algorithm>
#include <array>
#include <span>

#include "frame/console.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/text.h"

namespace kavu {
namespace {

constexpr int kMaxOptions = 60;
constexpr size_t kMaxNameLength = 256;
constexpr size_t kMaxLineLength = 511;
// Room for every option line and many remarks; a larger file is no menu configuration.
constexpr size_t kMaxFileSize = 256 << 10;
constexpr size_t kMaxIndent = 100;

struct MenuOption {
  int index = 0;
  std::string name;
  int value = 0;
};
std::array<MenuOption, kMaxOptions> options;

bool IsBlankOrComment(std::string_view line) {
  size_t at = 0;
  while (at < std::min(line.size(), kMaxIndent) && IsSpace(line[at])) ++at;
  return at == line.size() || line[at] == ';' || line[at] == '#';
}

void StoreOption(int index, std::string_view line) {
  const auto fields = Split(line, "=\r\n\t");
  MenuOption& option = options[index];
  option.index = index;
  option.name = fields.empty() ? "" : Cut(fields.front(), kMaxNameLength);
  if (fields.size() > 1) option.value = LeadingInteger(fields.back());
  Trace("BuildAndParseMenuConfigFile: line=%d Name=%s value=%d", index, option.name.c_str(),
        option.value);
}

// The first entry is never one of them.
std::span<const MenuOption> ConsultedOptions(int count) {
  return std::span(options).subspan(1, std::clamp(count, 1, kMaxOptions) - 1);
}

}  // namespace

int BuildAndParseMenuConfigFile(const std::string& path) {
  Trace("BuildAndParseMenuConfigFile: menufile=%s", path.c_str());
  const ReadableFile readable = OpenToRead(path, "r", kMaxFileSize);
  if (readable.error != FileError::kNone) return -1;
  const File& file = readable.file;
  int count = 0;
  while (count <= kMaxOptions) {
    const auto line = ReadLine(file.get(), kMaxLineLength);
    if (!line) break;
    if (IsBlankOrComment(*line)) continue;
    if (count < kMaxOptions) StoreOption(count, *line);
    ++count;
  }
  Trace("BuildAndParseMenuConfigFile: return line count=%d", count);
  return count;
}

int GetCommandLineOptionStatus(std::string_view name, int count) {
  for (const MenuOption& option : ConsultedOptions(count)) {
    if (SameWord(option.name, name)) return option.value;
  }
  return -1;
}

void PrintCommandLineOptionStatus(int count) {
  for (const MenuOption& option : ConsultedOptions(count)) {
    debugPrint(kDetailLevel, "Index: %d", option.index);
    debugPrint(kDetailLevel, "Names: %s", option.name.c_str());
    debugPrint(kDetailLevel, "Default Value: %d", 0);  // the file has no defaults
    debugPrint(kDetailLevel, "User Value: %d", option.value);
  }
}

}  // namespace kavu

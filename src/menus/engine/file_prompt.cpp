#include "menus/engine/file_prompt.h"

#include "frame/files.h"
#include "frame/input.h"

namespace kavu {
namespace {

std::string WithExtension(std::string name, std::string_view extension, ExtensionRule rule) {
  // A dot in the name of a folder starts no extension.
  const std::string old = GetFileExtension(name).value_or("");
  const bool has_one = !old.empty() && old.find('/') == std::string::npos;
  if (rule == ExtensionRule::kAppend && HasExtension(name, extension)) return name;
  if (rule == ExtensionRule::kReplace && has_one) name = GetFileNameNoExtension(name);
  return name.append(".").append(extension);
}

}  // namespace

std::optional<std::string> AskFileName(size_t size) {
  while (!IsEndOfInput()) {
    const Answer<std::string> answer = VUMO_GetFilename(size);
    if (answer.status == kInputEmpty) break;
    if (answer.accepted()) return answer.value;
  }
  return std::nullopt;
}

std::optional<std::string> AskSaveFileName(std::string_view extension, ExtensionRule rule) {
  while (const std::optional<std::string> answer = AskFileName()) {
    std::string name = WithExtension(*answer, extension, rule);
    if (name.size() <= kMaxPathLength) return name;
  }
  return std::nullopt;
}

}  // namespace kavu

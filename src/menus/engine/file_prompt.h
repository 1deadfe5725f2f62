// The questions for the name of a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/paths.h"

namespace kavu {

// Asks until a name is shorter than `size`. Nothing for an empty line and at the end of input.
std::optional<std::string> AskFileName(size_t size = kMaxPathLength + 1);

// What becomes of a name that has another extension.
enum class ExtensionRule { kReplace, kAppend };

// Asks until a name fits with its extension. Nothing for an empty line and at the end of input.
std::optional<std::string> AskSaveFileName(std::string_view extension,
                                           ExtensionRule rule = ExtensionRule::kReplace);

}  // namespace kavu

// /etc/<module>.conf, the readable copy of the option text, and the save that keeps it, the
// configuration module and the options line in step.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavu {

// The file is kept under its name plus this when it is replaced.
inline constexpr std::string_view kOptionFileBackup = ".bak";

// "/etc/<module>.conf".
std::string OptionFilePath(const std::string& module);

// The file's text; nothing when it is missing or too long.
std::optional<std::string> cvapi_get_opt_from_file(const std::string& module);

// Whether a save also tells the driver, in its options line, to use the option text.
enum class OptionsLine { kLeave, kMark };

// Stores an option text. After kFoStoreError every file is as it was.
int cvfoapi_set_data(const std::string& module, std::string_view text, OptionsLine options_line);

}  // namespace kavu

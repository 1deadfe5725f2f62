// The table of name=number options in menu.properties.
#pragma once

#include <string>
#include <string_view>

namespace kavu {

// Fills the table. Returns the number of option lines, at most 61, or -1 without the file.
int BuildAndParseMenuConfigFile(const std::string& path);
// The value of an option among entries 1 to `count` - 1, whatever its case; else -1.
int GetCommandLineOptionStatus(std::string_view name, int count);
// Lists the same entries as detail lines.
void PrintCommandLineOptionStatus(int count);

}  // namespace kavu

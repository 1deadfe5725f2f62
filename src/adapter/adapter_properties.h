// Settings of agent.properties as a management agent reads and writes them: whole lines, whose key
// may name an adapter by the WWN before ".name".
#pragma once

#include <string>
#include <string_view>

namespace kavu {

// An absent key or an empty value leaves `value` as it is. 0, or -1 when the file does not open.
int CoreGetStringValueFromPropertiesFile(std::string_view key, std::string& value);
// Applies "key=value"; an empty value removes the key. Comments and malformed lines are dropped.
// 0, or -1 with the file unchanged.
int CoreSetStringIntoPropertiesFile(const std::string& setting, std::string_view notify_text);

// The instance of the port that the setting names; -1 when there is none.
int GetAdapterNumberFromWWPNString(std::string_view setting);
int GetAdapterNumberFromWWNNString(std::string_view setting);

}  // namespace kavu

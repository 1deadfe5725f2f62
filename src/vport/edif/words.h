// The words of an encryption request, and the names in auth-els.conf that they stand for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vport/edif/kinds.h"

namespace kavu {

// A word that may be missing.
using EDifWord = std::optional<std::string_view>;

enum class EDifAction { kList, kAdd, kDelete, kSet };

// The action that a word names, if it names one.
std::optional<EDifAction> FindEDifAction(std::string_view word);
// The same, with listing for any other word.
EDifAction GetEDifCmdOption(EDifWord word);

// Each map gives a word that it does not know back unchanged, and for no word its last result.
// From a section's word to its name, and to the name of its groups.
std::string GetGroupName(EDifWord word);
std::string GetSubGroupName(EDifWord word);
// From an option to its key; the second knows only the options that can be listed.
std::string GetKeyName(EDifWord word);
std::string GetGroupMemberName(EDifWord word);
// From a key to its group.
std::string GetGroupNameFromMember(EDifWord member);
// Knows no words.
std::string GetKeyValue(EDifWord text);

// The key of an option in its dash or slash form; nothing for any other word.
std::optional<std::string_view> KeyOfOption(std::string_view word);
// The kind of the members that a request about this group sets.
std::optional<EDifKind> KindOfRequestGroup(std::string_view group);
// Whether the name is that of no remote port in particular.
bool CheckRemoteHostName(std::string_view name);
// The value of a request as it may be shown: masked when a word speaks of the secret.
std::string ShownValue(std::string_view section, std::string_view word, std::string_view value);

}  // namespace kavu

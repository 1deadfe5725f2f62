// Finding groups, members and the places for new ones in an entry list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vport/edif/entries.h"

namespace kavu {

// An index into the list; nothing when a lookup fails.
using EDifPosition = std::optional<size_t>;

// The first entry with this name and kind.
EDifPosition configGetGroupIndex(const EDifConfigList& list, std::string_view name, EDifKind kind);
// The brace that closes the block of the header at `header`. Nothing when the file's braces do not
// pair up, for then it could be another block's.
EDifPosition FindClosingBrace(const EDifConfigList& list, size_t header);
// The names of the headers that hold `text`, each from that text on, and each once.
std::vector<std::string> HeadersWith(const EDifConfigList& list, std::string_view text);

// The member of a group, spelt exactly so. An active one goes before one that is commented out.
EDifPosition FindGroupMember(const EDifConfigList& list, std::string_view group,
                             std::string_view member, EDifKind kind);
// The same for the members that the model knows by name.
EDifPosition configSearchGroupEntry(const EDifConfigList& list, std::string_view group,
                                    std::string_view member, EDifKind kind);
// A known member of this kind, anywhere after the header of a section.
EDifPosition configSearchSectionEntry(const EDifConfigList& list, std::string_view section,
                                      std::string_view member, EDifKind kind);

// Whether the name is free for a new remote-port or shared-secret group.
bool configValidateGroupName(const EDifConfigList& list, std::string_view name, EDifKind kind);
// Whether an active string entry of this kind has this value, whatever its case.
bool configFindDuplicateStringValue(const EDifConfigList& list, std::string_view text,
                                    EDifKind kind);

// The entry after which a new remote-port group goes.
struct RemoteAnchor {
  size_t position = 0;
  int nameid = 1;  // the number of the new group
  int count = 0;   // the headers that were seen
};
// For kRemote, the end of the groups that are numbered from 1 without a gap. For kRemotes, the
// opening brace of the section whose name holds `text`.
std::optional<RemoteAnchor> configGetDisabledRemotesGroupIndex(const EDifConfigList& list,
                                                               std::string_view text,
                                                               EDifKind kind);

// The entry after which a new member goes: the first of this kind that holds `text`, between the
// braces of `group` if one is named. For kRekeys it is the entry that follows that one.
EDifPosition configGetRekeyGroupIndex(const EDifConfigList& list, std::string_view text,
                                      EDifKind kind, std::string_view group = "");
EDifPosition configGetSharedSecretGroupIndex(const EDifConfigList& list, std::string_view text,
                                             EDifKind kind, std::string_view group = "");
EDifPosition configGetEncryptionAlgorithmGroupIndex(const EDifConfigList& list,
                                                    std::string_view text, EDifKind kind);

}  // namespace kavu

#include "vport/edif/lookup.h"

#include <algorithm>

#include "frame/log.h"
#include "vport/edif/syntax.h"

namespace kavu {
namespace {

using enum EDifKind;

struct Span {
  size_t first = 0;
  size_t end = 0;
};

// A member that a later one supersedes is not what the daemon reads, and no lookup finds it.
template <typename Test>
EDifPosition FindIn(const EDifConfigList& list, Span span, Test test) {
  for (size_t index = span.first; index < span.end; ++index) {
    if (!list[index].superseded && test(list[index])) return index;
  }
  return std::nullopt;
}

EDifPosition Traced(const char* function, std::string_view name, EDifKind kind,
                    EDifPosition position) {
  CoreTrace("%s: name=%s group=%d idx=%d", function, std::string(name).c_str(),
            static_cast<int>(kind), position ? static_cast<int>(*position) : -1);
  return position;
}

int DepthChange(const EDifConfigEntry& entry) { return entry.opens() - entry.closes(); }

bool BracesPairUp(const EDifConfigList& list) {
  int depth = 0;
  for (const EDifConfigEntry& entry : list) {
    if ((depth += DepthChange(entry)) < 0) return false;
  }
  return depth == 0;
}

// From a header's opening brace up to its closing one. Numbered groups hold no others, so one that
// is left open ends at the next header.
Span BodyOf(const EDifConfigList& list, size_t header) {
  const auto open = FindIn(list, {header + 1, list.size()},
                           [](auto& entry) { return entry.type != EDifType::kVerbatim; });
  if (!open || !list[*open].opens()) return {list.size(), list.size()};
  int depth = 0;
  const auto end = FindIn(list, {*open, list.size()}, [&](const EDifConfigEntry& entry) {
    depth += DepthChange(entry);
    return depth == 0 || (entry.is_header() && IsNumberedGroup(list[header].group));
  });
  return {*open, end.value_or(list.size())};
}

// Where the members of a group are looked for. The daemon reads a numbered group that is given
// twice as one, whose members are in either body.
std::vector<Span> MembersOf(const EDifConfigList& list, std::string_view group, EDifKind kind) {
  const EDifPosition header = configGetGroupIndex(list, group, kind);
  if (!header) return {};
  if (!IsNumberedGroup(kind)) return {{*header, list.size()}};
  std::vector<Span> bodies;
  for (size_t index = *header; index < list.size(); ++index) {
    const EDifConfigEntry& entry = list[index];
    if (entry.is_header() && entry.group == kind && SameWord(entry.name, group)) {
      bodies.push_back(BodyOf(list, index));
    }
  }
  return bodies;
}

template <typename Test>
EDifPosition FindInGroup(const EDifConfigList& list, std::string_view group, EDifKind kind,
                         Test test) {
  for (const Span span : MembersOf(list, group, kind)) {
    if (const EDifPosition found = FindIn(list, span, test)) return found;
  }
  return std::nullopt;
}

bool CanSearch(const char* function, const EDifConfigList& list, std::string_view name,
               std::string_view member) {
  if (TraceIfEmpty(function, list)) return false;
  if (!name.empty() && !member.empty()) return true;
  CoreTrace("%s: Invalid name or member!", function);
  return false;
}

bool CanSearch(const char* function, const EDifConfigList& list, bool valid_kind) {
  if (TraceIfEmpty(function, list)) return false;
  if (!valid_kind) CoreTrace("%s: Invalid group!", function);
  return valid_kind;
}

EDifPosition FindMention(const EDifConfigList& list, std::string_view text, EDifKind kind,
                         std::string_view group = "") {
  const auto mentions = [&](auto& entry) {
    return entry.group == kind && Contains(entry.name, text);
  };
  return group.empty() ? FindIn(list, {0, list.size()}, mentions)
                       : FindInGroup(list, group, kind, mentions);
}

EDifPosition Following(const EDifConfigList& list, EDifPosition position) {
  if (!position || *position + 1 == list.size()) return std::nullopt;
  return *position + 1;
}

std::optional<RemoteAnchor> WalkRemoteGroups(const EDifConfigList& list, std::string_view text) {
  std::optional<RemoteAnchor> anchor;
  int headers = 0;
  for (size_t index = 0; index < list.size(); ++index) {
    const EDifConfigEntry& entry = list[index];
    if (entry.group != kRemote) continue;
    if (entry.is_header() && Contains(entry.name, text)) {
      ++headers;
      const int number = std::max(CoreGetRemoteNameID(entry.name), 0);
      if (number > (anchor ? anchor->nameid : 1)) break;
      index = FindClosingBrace(list, index).value_or(list.size());
      if (index == list.size()) return std::nullopt;
      anchor = {.position = index, .nameid = number + 1};
    } else if (anchor && anchor->position + 1 == index) {
      anchor->position = index;
    }
  }
  if (anchor) anchor->count = headers;
  return anchor;
}

}  // namespace

EDifPosition configGetGroupIndex(const EDifConfigList& list, std::string_view name, EDifKind kind) {
  if (TraceIfEmpty(__func__, list)) return std::nullopt;
  // The daemon's keys are spelt exactly so; a group's name is found in any case.
  return Traced(__func__, name, kind, FindIn(list, {0, list.size()}, [&](auto& entry) {
                  return entry.group == kind &&
                         (entry.is_member() ? entry.name == name : SameWord(entry.name, name));
                }));
}

EDifPosition FindClosingBrace(const EDifConfigList& list, size_t header) {
  const size_t end = BodyOf(list, header).end;
  if (end == list.size() || !list[end].closes() || !BracesPairUp(list)) return std::nullopt;
  return end;
}

std::vector<std::string> HeadersWith(const EDifConfigList& list, std::string_view text) {
  std::vector<std::string> names;
  for (const EDifConfigEntry& entry : list) {
    const size_t start = entry.name.find(text);
    if (!entry.is_header() || start == entry.name.npos) continue;
    // The daemon reads a group given twice as one.
    const std::string name = entry.name.substr(start);
    if (std::ranges::find(names, name) == names.end()) names.push_back(name);
  }
  return names;
}

EDifPosition FindGroupMember(const EDifConfigList& list, std::string_view group,
                             std::string_view member, EDifKind kind) {
  const auto named = [&](auto& entry) { return entry.is_member() && entry.name == member; };
  const EDifPosition in_force = FindInGroup(list, group, kind, [&](auto& entry) {
    return named(entry) && entry.mode != EDifMode::kCommented;
  });
  return in_force ? in_force : FindInGroup(list, group, kind, named);
}

EDifPosition configSearchGroupEntry(const EDifConfigList& list, std::string_view group,
                                    std::string_view member, EDifKind kind) {
  if (!CanSearch(__func__, list, group, member)) return std::nullopt;
  const bool known = KindOfMember(member) || CoreIsAlgorithmConfigGroupStr(member) ||
                     CoreIsSharedSecretGroupStr(member);
  return Traced(__func__, member, kind,
                known ? FindGroupMember(list, group, member, kind) : std::nullopt);
}

EDifPosition configSearchSectionEntry(const EDifConfigList& list, std::string_view section,
                                      std::string_view member, EDifKind kind) {
  if (!CanSearch(__func__, list, section, member)) return std::nullopt;
  const EDifPosition header = FindIn(list, {0, list.size()}, [&](auto& entry) {
    return KindOfHeader(entry.name) && SameWord(entry.name, section);
  });
  if (!header || !KindOfMember(member)) return std::nullopt;
  return Traced(__func__, member, kind, FindIn(list, {*header, list.size()}, [&](auto& entry) {
                  return entry.is_member() && entry.group == kind && SameWord(entry.name, member);
                }));
}

bool configValidateGroupName(const EDifConfigList& list, std::string_view name, EDifKind kind) {
  return CanSearch(__func__, list, kind == kRemote || kind == kSecret) &&
         !configGetGroupIndex(list, name, kind);
}

bool configFindDuplicateStringValue(const EDifConfigList& list, std::string_view text,
                                    EDifKind kind) {
  if (TraceIfEmpty(__func__, list)) return false;
  return std::ranges::any_of(list, [&](const EDifConfigEntry& entry) {
    return entry.group == kind && entry.type == EDifType::kString && entry.active() &&
           SameWord(entry.sval, text);
  });
}

std::optional<RemoteAnchor> configGetDisabledRemotesGroupIndex(const EDifConfigList& list,
                                                               std::string_view text,
                                                               EDifKind kind) {
  if (!CanSearch(__func__, list, kind == kRemotes || kind == kRemote)) return std::nullopt;
  if (kind == kRemote) return WalkRemoteGroups(list, text);
  const EDifPosition header = Traced(__func__, text, kind, FindMention(list, text, kind));
  if (!header || !FindClosingBrace(list, *header)) return std::nullopt;
  return RemoteAnchor{.position = BodyOf(list, *header).first};
}

EDifPosition configGetRekeyGroupIndex(const EDifConfigList& list, std::string_view text,
                                      EDifKind kind, std::string_view group) {
  if (!CanSearch(__func__, list, kind == kRekeys || kind == kRekey)) return std::nullopt;
  const EDifPosition mention = FindMention(list, text, kind, group);
  return Traced(__func__, text, kind, kind == kRekeys ? Following(list, mention) : mention);
}

EDifPosition configGetSharedSecretGroupIndex(const EDifConfigList& list, std::string_view text,
                                             EDifKind kind, std::string_view group) {
  if (!CanSearch(__func__, list, kind == kSecrets || kind == kSecret)) return std::nullopt;
  return Traced(__func__, text, kind, FindMention(list, text, kind, group));
}

EDifPosition configGetEncryptionAlgorithmGroupIndex(const EDifConfigList& list,
                                                    std::string_view text, EDifKind kind) {
  if (!CanSearch(__func__, list, kind == kAlgorithms || kind == kAlgorithm)) return std::nullopt;
  const EDifPosition mention = FindMention(list, text, kind);
  if (mention && list[*mention].closes()) return std::nullopt;
  return Traced(__func__, text, kind, mention);
}

}  // namespace kavu

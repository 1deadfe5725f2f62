/*
 * Turns the words of a command into queued requests and later feeds them to the function that
 * carries them out. Both ways of adding trace their words, have a node built by action and group,
 * and hand it to Append, which alone adds to the list. Words that make no request yield an empty
 * node, and Append turns that into the refusal, so the builders need no codes of their own. The
 * list is one global that outlives the call that filled it, until serving or a command reset
 * empties it.
 */
#include "vport/edif/requests.h"

#include <algorithm>

#include "command/hooks.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/status.h"
#include "vport/edif/edif_status.h"
#include "vport/edif/proposals.h"
#include "vport/edif/syntax.h"

namespace kavu {
namespace {

using enum EDifKind;
using Node = std::optional<EConfigParameter>;

// Held against the group name, the name and the text value one by one: 127 characters pass, 128
// refuse the request.
constexpr size_t kMaxTextLength = 127;

std::vector<EConfigParameter> g_EConfigParametersList;
// Stands after the list, so that the list is constructed before the hook that clears it.
const Hook reset_requests(HookEvent::kCommandReset, DeleteEConfigParametersList);

// A remote is answered before the rules are asked; any other numbered group takes the kind that
// its rule has in after_brace, and the rest are their own section.
EDifKind SectionOf(EDifKind kind) {
  if (kind == kRemote) return kRemotes;
  return IsNumberedGroup(kind) ? RuleOf(kind).after_brace : kind;
}

Node ListNode(std::string_view word, std::string_view value) {
  const std::string group = GetGroupName(word);
  const auto kind = KindOfHeader(group);
  if (!kind) return std::nullopt;
  // Taken from the kind before SectionOf replaces it: kGroup still marks a request for a single
  // group when group_id already names the section.
  EConfigType type = IsNumberedGroup(*kind) ? EConfigType::kGroup : EConfigType::kSection;
  if (kind == kAuthEls) type = EConfigType::kText;
  const std::string key = GetKeyName(value);
  return {{group, EDifAction::kList, SectionOf(*kind), type, key, key}};
}

// For adding or deleting a group.
Node GroupNode(EDifAction action, const std::string& group, std::string_view value) {
  // An unknown group is an empty optional, which equals no kind, so it is refused here too. A
  // remote passes whatever the action, a secret only with kAdd.
  const auto kind = KindOfRequestGroup(group);
  if (kind != kRemote && !(kind == kSecret && action == EDifAction::kAdd)) return std::nullopt;
  return {{"", action, *kind, EConfigType::kText, group, std::string(value)}};
}

Node SetNode(const std::string& group, const std::string& key, std::string_view value) {
  const auto kind = KindOfRequestGroup(group);
  if (!kind) return std::nullopt;
  EConfigParameter node{group, EDifAction::kSet,  *kind, EConfigType::kText,
                        key,   std::string(value)};
  if (kind == kAuthEls) {
    node.svalue = GetKeyName(value);
  } else if (kind == kRemote) {
    // The fixed member name replaces whatever key the words gave.
    node.name = kWwpnKey;
  } else if (kind == kSecret) {
    node.name = kSecretKey;
  } else if (kind == kAlgorithm) {
    if (!CoreIsAlgorithmConfigGroupMemberStr(key)) return std::nullopt;
    const bool esp = CoreIsAlgorithmConfigGroupMemberEspStr(key);
    // Without a proposal the request is refused. For ESP the built text takes the place of the
    // given value.
    const auto proposal = esp ? BuildESPAlgorithmKey() : BuildIKEAlgorithmKey();
    if (!proposal) return std::nullopt;
    if (esp) node.svalue = *proposal;
  } else if (!SameWord(key, kDisableEncryptionKey) && !SameWord(key, kDirectChildKey)) {
    // What is left counts as a number and travels in ivalue alone: rekey_time with 28800 gives
    // ivalue 28800 and an empty svalue.
    node.type = EConfigType::kNumber;
    node.ivalue = LeadingInteger(value);
    node.svalue.clear();
  }
  return node;
}

// The single word has to yield the group as well: for a set through the key that GetKeyName makes
// of it, for adding and deleting directly.
Node PlainNode(EDifAction action, std::string_view word, std::string_view value) {
  if (action == EDifAction::kList) return ListNode(word, value);
  if (action != EDifAction::kSet) return GroupNode(action, GetGroupNameFromMember(word), value);
  const std::string key = GetKeyName(word);
  return SetNode(GetGroupNameFromMember(key), key, value);
}

Node SectionNode(EDifAction action, std::string_view section, std::string_view name,
                 std::string_view value) {
  if (action == EDifAction::kList) return ListNode(name, value);
  const std::string key = GetKeyName(name);
  const std::string group = GetSubGroupName(section);
  Trace("AddEConfigParametersListEx: pKeyName=%s", key.c_str());
  Trace("AddEConfigParametersListEx: pGroupName=%s", group.c_str());
  if (action == EDifAction::kSet) {
    Node node = SetNode(group, key, value);
    // The node is tested first, since a refused set has no kind to look at.
    if (node && node->group_id == kAuthEls) node->group_name = key;
    return node;
  }
  // A remote group is added or deleted only through wwpn or wwpn_separator; other groups are left
  // to GroupNode.
  if (CoreIsRemoteMemberGroupStr(group) && !CoreIsDisabledRemoteGroupMemberStr(key)) {
    return std::nullopt;
  }
  return GroupNode(action, group, value);
}

int Append(const Node& node) {
  // The empty node must be caught first, because the sizes are read through it.
  if (!node || std::max({node->group_name.size(), node->name.size(), node->svalue.size()}) >
                   kMaxTextLength) {
    Trace("AddEConfigParametersList: Invalid input!");
    return kEDifRefused;
  }
  g_EConfigParametersList.push_back(*node);
  return kOk;
}

}  // namespace

int AddEConfigParametersList(EDifWord action, EDifWord word, EDifWord value) {
  Trace("AddEConfigParametersList: Enter");
  if (!action || !word || !value) return Append(std::nullopt);
  Trace("AddEConfigParametersList: cmd=%s name=%s value=%s ", std::string(*action).c_str(),
        std::string(*word).c_str(), ShownValue("", *word, *value).c_str());
  const int result = Append(PlainNode(GetEDifCmdOption(action), *word, *value));
  Trace("AddEConfigParametersList: return %d", result);
  return result;
}

int AddEConfigParametersListEx(EDifWord action, EDifWord section, EDifWord name, EDifWord value) {
  Trace("AddEConfigParametersListEx: Enter");
  if (!action || !section || !name || !value) return Append(std::nullopt);
  Trace("AddEConfigParametersListEx: cmd=%s", std::string(*action).c_str());
  Trace("AddEConfigParametersListEx: section=%s", std::string(*section).c_str());
  Trace("AddEConfigParametersListEx: name=%s", std::string(*name).c_str());
  Trace("AddEConfigParametersListEx: value=%s", ShownValue(*section, *name, *value).c_str());
  return Append(SectionNode(GetEDifCmdOption(action), *section, *name, *value));
}

const std::vector<EConfigParameter>& GetEConfigParameterList() { return g_EConfigParametersList; }

void PrintEConfigParametersList() {
  Trace("PrintEConfigParametersList: Enter...");
  for (const EConfigParameter& node : g_EConfigParametersList) {
    // Either sign is enough to mask the text, the kind of the group or the name of the member.
    const bool secret = node.group_id == kSecret || CoreIsSharedSecretGroupMemberStr(node.name);
    Trace("PrintEConfigParametersList: Group=%s", node.group_name.c_str());
    Trace("PrintEConfigParametersList: Group ID=%d", static_cast<int>(node.group_id));
    Trace("PrintEConfigParametersList: Type=%d", static_cast<int>(node.type));
    Trace("PrintEConfigParametersList: Name=%s", node.name.c_str());
    Trace("PrintEConfigParametersList: svalue=%s", secret ? kSecretMask : node.svalue.c_str());
    Trace("PrintEConfigParametersList: ivalue=%d", node.ivalue);
  }
  Trace("PrintEConfigParametersList: Return.");
}

void DeleteEConfigParametersList() {
  for (const EConfigParameter& node : g_EConfigParametersList) {
    Trace("DeleteEConfigParametersList: Removing node %s...", node.name.c_str());
  }
  g_EConfigParametersList.clear();
}

int ServeEConfigParameters(
    const std::function<std::optional<int>(const EConfigParameter&)>& serve) {
  int result = kEDifRefused;
  // A request without a result leaves the one before it standing: 3, none gives 3, and 3, none, 0
  // gives 0. `serve` must not add or delete requests, as that would invalidate this loop over the
  // list.
  for (const EConfigParameter& node : g_EConfigParametersList)
    result = serve(node).value_or(result);
  DeleteEConfigParametersList();
  return result;
}

}  // namespace kavu

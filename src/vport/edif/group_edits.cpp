#include "vport/edif/group_edits.h"

#include <initializer_list>

#include "frame/console.h"
#include "vport/edif/lookup.h"
#include "vport/edif/requests.h"
#include "vport/edif/syntax.h"

namespace kavu {
namespace {

using enum EDifKind;

struct NewEntry {
  std::string_view name;
  EDifKind kind;
  EDifType type = EDifType::kStructure;
  std::string_view value;
};

EDifRefusal InsertAfter(EDifConfigList& list, size_t anchor, std::initializer_list<NewEntry> rows) {
  for (const NewEntry& row : rows) {
    EDifConfigEntry& entry = configInsert(list, anchor++, row.name, row.kind, row.type);
    if (entry.is_member() && !CoreConfigSetString(entry, row.value)) return NotApplied();
  }
  return std::nullopt;
}

EDifRefusal InsertRemoteGroup(EDifConfigList& list, const std::string& wwpn) {
  if (configFindDuplicateStringValue(list, wwpn, kRemote)) {
    return Failure(kEDifRefused, "Duplicate remote port (wwpn=%s)!", wwpn.c_str());
  }
  auto anchor = configGetDisabledRemotesGroupIndex(list, kRemotePrefix, kRemote);
  if (!anchor) anchor = configGetDisabledRemotesGroupIndex(list, kRemotesSection, kRemotes);
  if (!anchor) return NotApplied();
  const std::string name = kRemotePrefix + std::to_string(anchor->nameid);
  if (!configValidateGroupName(list, name, kRemote)) {
    return Failure(kEDifRefused, "Duplicate remote port (%s)!", name.c_str());
  }
  return InsertAfter(list, anchor->position,
                     {
                         {name, kRemote},
                         {"{", kRemote},
                         {"# WWPN of remote port", kRemote, EDifType::kVerbatim},
                         {kWwpnKey, kRemote, EDifType::kString, wwpn},
                         {"# WWPN separated by: .:-", kRemote, EDifType::kVerbatim},
                         {kSeparatorKey, kRemote, EDifType::kString, ".:-"},
                         {"}", kRemote},
                     });
}

EDifRefusal RemoveRemoteGroup(EDifConfigList& list, const std::string& group,
                              const std::string& wwpn) {
  const EDifPosition header = configGetGroupIndex(list, group, kRemote);
  if (!header) {
    return Failure(kEDifNotApplied, "Remote name %s not found. Command aborted!", group.c_str());
  }
  const EDifPosition member = configSearchGroupEntry(list, group, kWwpnKey, kRemote);
  if (!member) {
    return Failure(kEDifNotApplied, "Remote wwpn %s not found. Command aborted!", wwpn.c_str());
  }
  if (strtolower(list[*member].text()) != strtolower(wwpn)) {
    return Failure(kEDifNotApplied, "Incorrect wwpn %s. Command aborted!", wwpn.c_str());
  }
  const EDifPosition brace = FindClosingBrace(list, *header);
  if (!brace) return NotApplied();
  list.erase(list.begin() + *header, list.begin() + *brace + 1);
  return std::nullopt;
}

int ServeEach(const char* function, int (*edit)(const EConfigParameter&)) {
  return ServeEConfigParameters([&](const EConfigParameter& node) {
    Trace("%s: Name=%s Group ID=%d", function, node.name.c_str(), static_cast<int>(node.group_id));
    if (node.group_id == kRemote) Trace("%s: svalue=%s", function, node.svalue.c_str());
    return edit(node);
  });
}

}  // namespace

int AddEDifCfgRemotePort(const std::string& wwpn) {
  return EditEDifConfig([&](EDifConfigList& list) { return InsertRemoteGroup(list, wwpn); },
                        {.unreadable = NotApplied()});
}

int DeleteEDifCfgRemotePort(const std::string& group, const std::string& wwpn) {
  return EditEDifConfig([&](EDifConfigList& list) { return RemoveRemoteGroup(list, group, wwpn); });
}

int AddEDifCfgSharedSecretGroup(const std::string& secret) {
  return EditEDifConfig([&](EDifConfigList& list) { return InsertSecretSection(list, secret); });
}

EDifRefusal InsertSecretSection(EDifConfigList& list, const std::string& secret) {
  if (configSearchGroupEntry(list, kFirstSecretGroup, kSecretKey, kSecret)) {
    vumoPrint("Shared secret group already exist. Command aborted!");
    return Outcome{.result = kEDifNotApplied};
  }
  if (configGetGroupIndex(list, kFirstSecretGroup, kSecret)) return Outcome{.result = kEDifRefused};

  const EDifPosition top = configGetGroupIndex(list, kAuthElsName, kAuthEls);
  const EDifPosition brace = top ? FindClosingBrace(list, *top) : std::nullopt;
  if (!brace || !configGetRekeyGroupIndex(list, "}", kRekey)) return NotApplied();
  return InsertAfter(
      list, *brace - 1,
      {
          {kSecretSection, kSecrets},
          {"{", kSecrets},
          {kFirstSecretGroup, kSecret},
          {"{", kSecret},
          {"# Shared key between initiator and target", kSecret, EDifType::kVerbatim},
          {kSecretKey, kSecret, EDifType::kString, secret},
          {"}", kSecret},
          {"}", kSecrets},
      });
}

int CmdLineAddEDifRemoteGroup() {
  return ServeEach(__func__, [](auto& node) { return AddEDifCfgRemotePort(node.svalue); });
}

int CmdLineDeleteEDifRemoteGroup() {
  return ServeEach(__func__,
                   [](auto& node) { return DeleteEDifCfgRemotePort(node.name, node.svalue); });
}

int CmdLineAddEDifSharedSecretGroup() {
  return ServeEach(__func__, [](auto& node) { return AddEDifCfgSharedSecretGroup(node.svalue); });
}

}  // namespace kavu

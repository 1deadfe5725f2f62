#include "vport/edif/views.h"

#include <span>

#include "frame/console.h"
#include "frame/status.h"
#include "vport/edif/display.h"
#include "vport/edif/host_config.h"
#include "vport/edif/lookup.h"
#include "vport/edif/requests.h"
#include "vport/edif/syntax.h"

namespace kavu {
namespace {

using enum EDifKind;
using Keys = std::span<const char* const>;

constexpr size_t kHeadingWidth = 28;
constexpr size_t kSecretHeadingWidth = 37;
constexpr char kAll[] = "all";

constexpr const char* kAuthElsKeys[] = {kLoadKey, kVmwareKey};
constexpr const char* kRemoteKeys[] = {kWwpnKey, kSeparatorKey};
constexpr const char* kRekeyKeys[] = {kReauthTimeKey, kRekeyTimeKey, kJitterKey, kDirectChildKey};
constexpr const char* kSecretKeys[] = {kSecretKey};
constexpr const char* kAlgorithmKeys[] = {kEspProposalKey, kIkeProposalKey};

// False when the group has no such member.
bool PrintMember(const EDifConfigList& list, const std::string& group, const char* key,
                 EDifKind kind) {
  const EDifPosition position = kind == kAlgorithm ? configGetGroupIndex(list, key, kind)
                                                   : configSearchGroupEntry(list, group, key, kind);
  if (position) PrintEDifMember(list[*position]);
  return position.has_value();
}

// The sections of one call of DisplayEConfigAllRemoteGroups.
class SectionLister {
 public:
  explicit SectionLister(const EDifConfigList& list) : list_(list) {}

  int result() const { return result_; }

  void Show(const EConfigParameter& node) {
    const bool whole = node.type == EConfigType::kSection;
    if (node.group_id == kAuthEls) {
      result_ = DisplayHostEDifConfiguration(list_, true, true);
    } else if (node.group_id == kRemotes && whole) {
      ShowCountedGroups(kRemotePrefix, kRemoteKeys, kRemote);
      if (groups_ == 0) vumoPrint("Remote port not found.");
    } else if (node.group_id == kRekeys) {
      ShowRekeyGroups();
    } else if (node.group_id == kSecrets && whole) {
      ShowCountedGroups(kSecretPrefix, kSecretKeys, kSecret);
    } else if (node.group_id == kAlgorithms) {
      ShowGroup(node.group_name, kAlgorithmKeys, kAlgorithm);
    }
  }

 private:
  void ShowGroup(const std::string& group, Keys keys, EDifKind kind) {
    PrintEDifHeading(group, kHeadingWidth);
    for (const char* key : keys) {
      if (PrintMember(list_, group, key, kind)) result_ = kOk;
    }
  }

  void ShowCountedGroups(const char* prefix, Keys keys, EDifKind kind) {
    for (const std::string& group : HeadersWith(list_, prefix)) {
      ShowGroup(group, keys, kind);
      ++groups_;
    }
  }

  void ShowRekeyGroups() {
    for (const std::string& group : HeadersWith(list_, "rekey_")) {
      for (const char* listed : {kFirstRekeyGroup, "rekey_2", "rekey_3"}) {
        if (group.starts_with(listed)) ShowGroup(group, kRekeyKeys, kRekey);
      }
    }
  }

  const EDifConfigList& list_;
  int result_ = kEDifNothingFound;
  int groups_ = 0;
};

std::string RequestedKey() {
  const auto& requests = GetEConfigParameterList();
  return requests.empty() ? "" : requests.front().name;
}

// `every` is the key that selects all of `keys`; empty when there is none.
int ShowView(const std::string& group, EDifKind kind, Keys keys, std::string_view every) {
  PrintEConfigParametersList();
  const EDifConfig config = LoadEDifConfigOrSay();
  if (!config) return kEDifUnreadable;
  PrintEDifHeading(group, kHeadingWidth);
  const std::string wanted = RequestedKey();
  int result = kEDifNothingFound;
  for (const char* key : keys) {
    const bool selected = SameWord(wanted, key) || SameWord(wanted, every);
    if (selected && PrintMember(config.list, group, key, kind)) result = kOk;
  }
  return result;
}

struct View {
  EDifKind section;
  EDifKind members;
  int (*show)(const std::string& group, EDifKind kind);
};

constexpr View kViews[] = {
    {kAuthEls, kAuthEls, DisplayEDifConfigAuthElsLoadOption},
    {kRemotes, kRemote, DisplayEDifConfigRemotePortOption},
    {kRekeys, kRekey, DisplayEDifConfigRekeyOption},
    {kSecrets, kSecret, DisplayEDifConfigSharedSecretKeyOption},
    {kAlgorithms, kAlgorithm, DisplayEDifConfigAlgorithmGroup},
};

}  // namespace

int DisplayEConfigAllRemoteGroups() {
  Trace("DisplayEConfigAllRemoteGroups: Enter");
  PrintEConfigParametersList();
  int result = kEDifUnreadable;
  if (const EDifConfig config = LoadEDifConfigOrSay()) {
    SectionLister lister(config.list);
    for (const EConfigParameter& node : GetEConfigParameterList()) lister.Show(node);
    result = lister.result();
  }
  DeleteEConfigParametersList();
  Trace("DisplayEConfigAllRemoteGroups: Return %d", result);
  return result;
}

int CmdLineDisplayEDifRemoteGroup() {
  PrintEConfigParametersList();
  return ServeEConfigParameters([](const EConfigParameter& node) -> std::optional<int> {
    for (const View& view : kViews) {
      if (view.section == node.group_id) return view.show(node.group_name, view.members);
    }
    return std::nullopt;
  });
}

int DisplayEDifConfigAuthElsLoadOption(const std::string& group, EDifKind kind) {
  return ShowView(group, kind, kAuthElsKeys, kAuthElsName);
}

int DisplayEDifConfigRemotePortOption(const std::string& group, EDifKind kind) {
  const int result = ShowView(group, kind, kRemoteKeys, kAll);
  if (result == kEDifNothingFound) {
    vumoPrint("Parameters not found (%s %s)!", group.c_str(), RequestedKey().c_str());
  }
  return result;
}

int DisplayEDifConfigRekeyOption(const std::string& group, EDifKind kind) {
  const int result = ShowView(group, kind, kRekeyKeys, kAll);
  if (result == kEDifNothingFound) vumoPrint("Parameter not found (%s)!", RequestedKey().c_str());
  return result;
}

int DisplayEDifConfigAlgorithmGroup(const std::string& group, EDifKind kind) {
  const int result = ShowView(group, kind, kAlgorithmKeys, "");
  if (result == kEDifNothingFound) vumoPrint("Parameter key name invalid!");
  return result;
}

int DisplayEDifConfigSharedSecretKeyOption(const std::string& group, EDifKind kind) {
  PrintEConfigParametersList();
  const EDifConfig config = LoadEDifConfigOrSay();
  if (!config) return kEDifUnreadable;
  const std::string key = RequestedKey();
  if (!configGetGroupIndex(config.list, SameWord(key, kAll) ? group : key, kind)) {
    return kEDifNothingFound;
  }
  PrintEDifHeading(group, kSecretHeadingWidth);
  if (PrintMember(config.list, group, kSecretKey, kind)) return kOk;
  vumoPrint("shared_secret: ");
  return kEDifRefused;
}

}  // namespace kavu

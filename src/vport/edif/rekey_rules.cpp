#include "vport/edif/rekey_rules.h"

#include <algorithm>
#include <cstdint>

#include "frame/log.h"
#include "vport/edif/host_config.h"
#include "vport/edif/syntax.h"

namespace kavu {

RekeyTimes ReadRekeyTimes(const EDifConfigList& list, std::string_view group,
                          const AbsentTimes& absent) {
  const auto number = [&](const char* key, int fallback) {
    const EDifPosition position = configSearchGroupEntry(list, group, key, EDifKind::kRekey);
    return position && list[*position].active() ? list[*position].number() : fallback;
  };
  const bool lifted = number(kOverrideKey, 0) == kEDifGuardNumber;
  const auto& fallback = lifted ? absent.lifted : absent.limited;
  return {.reauth = number(kReauthTimeKey, fallback.reauth),
          .rekey = number(kRekeyTimeKey, fallback.rekey),
          .lifted = lifted};
}

bool IsValidReauthTime(int seconds, const RekeyTimes& times) {
  if (seconds == 0) return true;
  return (times.lifted || seconds >= kMinReauthTime) && seconds >= 2 * int64_t{times.rekey};
}

bool IsValidRekeyTime(int seconds, const RekeyTimes& times) {
  return seconds == 0 || times.lifted || (seconds >= kMinRekeyTime && seconds <= times.reauth / 2);
}

bool IsValidJitterTime(int seconds, const RekeyTimes& times) {
  return (times.lifted || seconds >= kMinJitterTime) &&
         seconds < int64_t{times.reauth} - times.rekey;
}

EDifPosition InsertRekeyMember(EDifConfigList& list, std::string_view group, std::string_view key) {
  EDifPosition anchor = configGetRekeyGroupIndex(list, key, EDifKind::kRekey, group);
  if (!anchor) anchor = configGetRekeyGroupIndex(list, "{", EDifKind::kRekey, group);
  if (!anchor) return std::nullopt;
  configInsert(list, *anchor, key, EDifKind::kRekey, EDifType::kInteger);
  return *anchor + 1;
}

int GetEDifConfigOverrideLowerLimitOption() {
  const EDifConfig config = LoadEDifConfig();
  if (!config) {
    Trace("GetEDifConfigOverrideLowerLimitOption: Error reading confile file (%s)!",
          EDifConfigFile().c_str());
    return config.status;
  }
  const auto last = std::find_if(config.list.rbegin(), config.list.rend(), [](auto& entry) {
    return entry.group == EDifKind::kRekey && entry.active() && SameWord(entry.name, kOverrideKey);
  });
  if (last != config.list.rend()) return last->number() == kEDifGuardNumber;
  Trace("GetEDifConfigOverrideLowerLimitOption: override lower limits option not present");
  return 0;
}

}  // namespace kavu

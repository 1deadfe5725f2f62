// What the commands and the menus both know of a rekey group. Times are in seconds.
#pragma once

#include <string_view>

#include "vport/edif/lookup.h"

namespace kavu {

inline constexpr int kMinReauthTime = 86400;
inline constexpr int kMinRekeyTime = 28800;
inline constexpr int kMinJitterTime = 1800;
// As the value of override_lower_limits, it lifts those three limits.
inline constexpr int kEDifGuardNumber = 73194628;

constexpr bool IsValidKeySize(int bits) { return bits == 128 || bits == 256; }

// The settings against which a new time is checked.
struct RekeyTimes {
  int reauth = 0;
  int rekey = 0;
  bool lifted = false;
};
// What the two times count as when they are absent, with the limits in force and lifted.
struct AbsentTimes {
  struct {
    int reauth = 0;
    int rekey = 0;
  } limited, lifted;
};
// A time or override that is commented out counts as absent.
RekeyTimes ReadRekeyTimes(const EDifConfigList& list, std::string_view group,
                          const AbsentTimes& absent);

// Whether a new time goes with the other settings.
bool IsValidReauthTime(int seconds, const RekeyTimes& times);
bool IsValidRekeyTime(int seconds, const RekeyTimes& times);
bool IsValidJitterTime(int seconds, const RekeyTimes& times);

// Adds a member to a rekey group: after a line that mentions it, or else after the opening brace.
EDifPosition InsertRekeyMember(EDifConfigList& list, std::string_view group, std::string_view key);

// 1 when the file's last override_lower_limits that is in force holds the guard number, else 0;
// or the reader's failure.
int GetEDifConfigOverrideLowerLimitOption();

}  // namespace kavu

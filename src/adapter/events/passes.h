// One look at every port for what has changed since the last. A failing query is reported and
// skipped.
#pragma once

#include <string_view>

namespace kavu {

// What a pass returns in place of 0 when the lists no longer describe the machine.
inline constexpr int kRebuildNeeded = -2;

// Drains the events of the commands' list and prints them.
int handleAEN();
// Drains those of the core list and logs them.
int CoreHandleAEN();
// Follows the links of the core list.
int CoreHandlePortStateChange();
// Follows the failover driver's current path to each LUN. Always 0.
int CoreHandleLunPathChange();

// Switch the failover driver's statistics. 0 or -1.
int CoreFOSetParameters(bool stop);
inline int CoreFOStartStatistics() { return CoreFOSetParameters(false); }
inline int CoreFOStopStatistics() { return CoreFOSetParameters(true); }

enum class AlarmReason { kPortStatus = 0, kLunPath = 5, kNodeSetting = 13, kPortSetting = 14 };
// Tells the host's notification service, of which Linux has none.
void CoreGenerateHostNotificationAlarm(int instance, AlarmReason reason,
                                       std::string_view text = {});

}  // namespace kavu

// TEST UNIT READY, and which of its answers mean that a target or a LUN is there.
#pragma once

#include <cstdint>

#include "inventory/records.h"

namespace kavu {

// 0 when the target is ready or counts as present, else -1, or kTargetUnanswered when the adapter
// failed the command (no CHECK CONDITION from the target) and whether it is ready is unknown.
inline constexpr int kTargetUnanswered = -2;
int CheckTargetReady(const DeviceRecord& port, const TargetRecord& target);
// 0 when the LUN is to be listed, else -1, or kLunUnanswered when the adapter failed the command
// and what the LUN would answer is unknown. `passive` says that it answered over a passive path.
inline constexpr int kLunUnanswered = -2;
int CheckLunReady(const DeviceRecord& port, const TargetRecord& target, uint16_t lun,
                  bool& passive);

}  // namespace kavu

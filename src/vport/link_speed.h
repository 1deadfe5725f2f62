// The link speed at which a port talks to each of its targets (ptLVQ).
// A speed code is the rate's decimal digits read as hexadecimal: 0x16 is 16 Gb/s.
#pragma once

#include <cstdint>

#include "adapter/region_restore.h"
#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;
struct TargetRecord;

inline constexpr int kLinkSpeedFailed = 230;
inline constexpr int kLinkSpeedNotSaved = 231;  // in XML mode also: not every target took it
inline constexpr int kLinkSpeedUnavailable = 232;
inline constexpr int kLinkSpeedRefused = 233;
inline constexpr int kLinkSpeedTargetUnknown = 234;
inline constexpr int kLinkSpeedChipTooOld = 235;

// The converged adapters on which no speed can be set.
bool IsConvergedOnly(const DeviceRecord& port);

// Asks the adapter once, and returns its status.
int GetFCTargetPTLVQ(const DeviceRecord& port, const TargetRecord& target, uint32_t& code);
// Waits for a busy adapter, and returns that status with `code` untouched when it stays busy.
// Any other failure makes the code 0.
int GetFCTargetLinkSpeed(const DeviceRecord& port, const TargetRecord& target, uint32_t& code);
// The same for the host: 230 without a port, 232 when the port has no such target.
int GetFCTargetLinkSpeed(const DeviceRecord* port, const Wwn& target, uint32_t& code);
// Sets the speed, reads it back and stores it in both agent.properties files. Prints nothing. After
// a failure `held` says what the target has: a refusal is read again, and a speed that came back
// other than sent gets the old one back.
int SetFCTargetPTLVQ(const DeviceRecord& port, const TargetRecord& target, uint32_t code,
                     Held* held = nullptr);

// Each takes its speeds from the target selection list, reports on each target and empties the
// list. An entry without a name stands for every target. The files take the speeds once every
// target took its own; a command that failed leaves them as they were.
int SetFCTargetLinkSpeedSelectedTargets(const DeviceRecord* port);
int SetFCTargetLinkSpeedAllTargets(const DeviceRecord* port);
int SetFCTargetLinkSpeedAllTargetsAllHBAs();

}  // namespace kavu

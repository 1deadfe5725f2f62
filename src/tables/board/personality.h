// A Kesra adapter runs as a Fibre Channel adapter or as a converged one: its personality.
#pragma once

#include <cstdint>

namespace kavu {

struct DeviceRecord;

// What the personality byte holds, and what a change may ask for.
inline constexpr uint8_t kFcPersonality = 0;
inline constexpr uint8_t kCnaPersonality = 1;
inline constexpr uint8_t kSenseKeyPersonality = 3;
inline constexpr uint8_t kSenseKeyCnaPersonality = 4;

// These print nothing. 0; 121 for another chip; or why a region could not be read.
int GetAdapterFeatureConfigArea(const DeviceRecord& port, uint8_t& personality);
int GetKesraAdapterFeatureExclusivityMask(const DeviceRecord& port, bool& user_may_change);
// Also 800 for a board with one personality, or the status of the write.
// A write that reads back damaged is put back, and `in_force` then says what holds.
int SetAdapterFeatureConfigArea(const DeviceRecord& port, uint8_t personality,
                                const char*& in_force);
// Whether the user may change the personality; false when that cannot be told.
bool CheckKesraPersonalityChangeOption(const DeviceRecord& port);

// The commands. Those for all ports give the last failure.
int DisplayAdapterActiveFeatureConfig(const DeviceRecord* port);
int DisplayAllAdapterActiveFeatureConfig();
int ChangeAdapterActiveFeatureConfig(const DeviceRecord* port, uint8_t personality);
int ChangeAllAdaptersActiveFeatureConfig(uint8_t personality);

}  // namespace kavu

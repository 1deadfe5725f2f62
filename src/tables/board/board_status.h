// Results of the commands on board settings and on the regions of the converged adapters.
#pragma once

#include "tables/tables_status.h"

namespace kavu {

inline constexpr int kWrongBoard = 5;  // the file is for another memory type or other ids
inline constexpr int kNoTemplateForChip = 19;
inline constexpr int kWrongRegion = 35;
inline constexpr int kBbcrDataUnreadable = 247;
inline constexpr int kBbcrOffline = 248;
inline constexpr int kBbcrNotChanged = 249;
inline constexpr int kBbcrFirmwareUnsupported = 300;
inline constexpr int kFecFirmwareUnsupported = 310;
inline constexpr int kFecNotChanged = 311;
inline constexpr int kFecCountersNotReset = 312;
inline constexpr int kDcbxUnreadable = 490;
inline constexpr int kDcbxUpdateRefused = 491;
inline constexpr int kPersonalityNotChanged = 800;
inline constexpr int kPersonalityLocked = 802;
inline constexpr int kPersonalityAlreadyActive = 803;
inline constexpr int kEPortRegionUpdateFailed = 1700;
inline constexpr int kBoardConfigUpdateFailed = 1801;
inline constexpr int kIscsiDefaultsUpdateFailed = 1900;
inline constexpr int kIscsiParametersUpdateFailed = 1901;
inline constexpr int kIscsiControlBlockUpdateFailed = 1902;
inline constexpr int kIscsiDefaultsBadSignature = 1903;
inline constexpr int kIscsiDefaultsBadChecksum = 1904;

}  // namespace kavu

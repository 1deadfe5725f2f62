// The results of the transceiver and EDC commands.
#pragma once

#include "frame/status.h"

namespace kavu {

inline constexpr int kEdcNoTemporaryFile = 3;
inline constexpr int kEdcFailedEverywhere = 34;
inline constexpr int kSfpReadFailed = 42;
inline constexpr int kSfpLoadFailed = 274;
inline constexpr int kSfpFileBadChecksum = 276;
inline constexpr int kSfpFileUnsupported = 277;
inline constexpr int kSfpFileIncompatible = 278;
inline constexpr int kEdcBadRecord = 430;
inline constexpr int kEdcBadRecordSize = 431;
inline constexpr int kEdcBadChecksum = 432;
inline constexpr int kEdcUpdateFailed = 433;
inline constexpr int kNoEdcChip = 434;
inline constexpr int kEdcErrorsCounted = 435;
inline constexpr int kWrongEdcFile = 438;
inline constexpr int kEdcVersionUnreadable = 439;
inline constexpr int kEdcStatusUnreadable = 440;
inline constexpr int kDeviceLibraryTooOld = 441;

inline constexpr char kSfpFileIncompatibleText[] =
    "The SFP firmware file is not compatible with the current sfp transceiver!";

}  // namespace kavu

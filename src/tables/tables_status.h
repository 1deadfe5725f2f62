// Results of the configuration tables and their files.
#pragma once

#include "frame/status.h"

namespace kavu {

inline constexpr int kWrongFileSize = 6;
inline constexpr int kPreloadChecksumMismatch = 12;
inline constexpr int kBadChecksum = 14;
inline constexpr int kTableSaveUnsupported = 20;
inline constexpr int kRegionUpdateFailed = 34;
inline constexpr int kBadSignature = 35;
inline constexpr int kTemplateMissing = 194;
inline constexpr int kNoPayloadAdapters = 215;
inline constexpr int kPreloadUpdateFailed = 350;
inline constexpr int kPreloadFileVersionUnknown = 353;
inline constexpr int kPreloadWrongRevision = 354;  // the file is for another revision of the chip
inline constexpr int kSerdesUpdateFailed = 360;
inline constexpr int kSerdesFileVersionUnknown = 362;
inline constexpr int kMpiUpdateFailed = 470;
inline constexpr int kMpiVersionUnknown = 472;
inline constexpr int kMpiFileVersionUnknown = 473;
inline constexpr int kDcbxParametersRefused = 474;
inline constexpr int kDcbxSaveFailed = 475;
inline constexpr int kDcbxValueOutOfRange = 1129;
inline constexpr int kUserInfoUpdateFailed = 1600;
inline constexpr int kFeatureConfigUpdateFailed = 1802;
inline constexpr int kActiveConfigUpdateFailed = 1803;
inline constexpr int kDefaultConfigUpdateFailed = 1804;

}  // namespace kavu

// Results of manufacturing mode and of the payload updates, beside those of the regions' owners.
#pragma once

namespace kavu {

inline constexpr int kNoFileData = 17;
inline constexpr int kIscsiDriverEraseFailed = 144;
inline constexpr int kPepBoardConfigUpdateFailed = 211;
inline constexpr int kPepSoftRomUpdateFailed = 212;
inline constexpr int kAdapterVersionNewer = 213;
inline constexpr int kAdapterVersionSame = 214;
inline constexpr int kNoUpdateRequired = 215;
inline constexpr int kCrbInitEraseFailed = 216;
inline constexpr int kNicBootCodeEraseFailed = 217;
inline constexpr int kIscsiBootCodeEraseFailed = 218;
inline constexpr int kFcoeBootCodeEraseFailed = 219;
inline constexpr int kRegionEraseFailed = 220;
// What the commands without a result of their own give; they borrow that of the serdes table.
inline constexpr int kFactoryUpdateFailed = 360;
inline constexpr int kRawRegionUpdateFailed = 1202;
inline constexpr int kResetSequenceUpdateFailed = 1400;
inline constexpr int kMiniDumpUpdateFailed = 1500;
inline constexpr int kFlashLayoutUpdateFailed = 1805;
inline constexpr int kJumpTableUpdateFailed = 1806;

}  // namespace kavu

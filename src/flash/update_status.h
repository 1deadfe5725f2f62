// The results of flash updates, beside those of the image checks and the region access.
#pragma once

#include "adapter/flash_status.h"
#include "frame/status.h"
#include "zdm/status.h"

namespace kavu {

// Refusals.
inline constexpr int kImageIncompatible = 5;
inline constexpr int kImageWrongSize = 6;
inline constexpr int kUnknownAdapterType = 9;
inline constexpr int kNothingToUpdate = 16;
inline constexpr int kUpdateUnsupported = 19;
inline constexpr int kUpdateOrSaveUnsupported = 20;
inline constexpr int kUpdateBarred = 21;
inline constexpr int kUpdateLockedDown = 24;
inline constexpr int kWrongDataFile = 32;
inline constexpr int kImageFileCorrupted = 33;
inline constexpr int kUpdateFailed = 34;
inline constexpr int kFlashNotSaved = 170;

// Bookkeeping.
// The regions are written, but the VPD does not name the new versions.
inline constexpr int kVpdUpdateFailed = 39;
inline constexpr int kImageStatusNotSwitched = 203;
inline constexpr int kVpdRegionMissing = 454;
inline constexpr int kPrimaryStatusNotWritten = 514;
inline constexpr int kSecondaryStatusNotWritten = 515;
inline constexpr int kMemoBlockNotWritten = 526;

// The wizards.
inline constexpr int kControlFileUnreadable = 330;
inline constexpr int kUpdateNotRequired = 331;
inline constexpr int kNoAdapterUpdated = 332;
inline constexpr int kSomeAdaptersFailed = 333;
inline constexpr int kNoControlEntry = 334;

// A multiboot image that fails its checks: on the converged chips, then on Fenno and Zolt.
inline constexpr int kCnaComponentsInvalid = 452;
inline constexpr int kCnaCombineFailed = 453;
inline constexpr int kNoMatchingCardType = 520;
inline constexpr int kCombineFailed = 521;
inline constexpr int kComponentsInvalid = 522;

// The region that could not be written.
inline constexpr int kNicBootCodeNotWritten = 455;
inline constexpr int kNicMpiFirmwareNotWritten = 456;
inline constexpr int kEdcFirmwareNotWritten = 457;
inline constexpr int kBootCodeNotWritten = 458;
inline constexpr int kFirmwareNotWritten = 459;
inline constexpr int kMpiConfigNotWritten = 460;
inline constexpr int kFcoeFirmwareNotWritten = 461;
inline constexpr int kExpansionNotWritten = 466;
inline constexpr int kWriteLockedDown = 467;
inline constexpr int kSignatureNotWritten = 510;
inline constexpr int kMpiFirmwareNotWritten = 511;
inline constexpr int kPepFirmwareNotWritten = 512;
inline constexpr int kPepSoftRomNotWritten = 527;
inline constexpr int kMpiSoftRomNotWritten = 528;
inline constexpr int kPcieSerdesNotWritten = 529;
inline constexpr int kPepBoardConfigNotWritten = 530;
inline constexpr int kFcBoardConfigNotWritten = 531;
inline constexpr int kPreloadAreaNotWritten = 532;
inline constexpr int kFcSoftRomNotWritten = 533;
inline constexpr int kSoftRomNotWritten = 900;

// Online sessions.
inline constexpr int kActivationNeedsReboot = 523;
inline constexpr int kActivationFailed = 524;
inline constexpr int kSessionInProgress = 525;
// The regions are written, but the device API kept the session open, and refuses the next one.
inline constexpr int kSessionNotClosed = 534;

// Whether the device API stored what it was given, with or without a reset.
constexpr bool IsStored(zdm::Status status) {
  return status == zdm::kOk || status == zdm::kRebootNeeded;
}
// Whether an update succeeded, be it that a reboot has to follow.
constexpr bool IsWritten(int result) { return IsStored(result) || result == kRebootRequired; }

// A port that does not carry its card's flash, or that the image is not for, is refused before
// anything is read or written; after any other result its card is done, since its other ports
// share that flash.
constexpr bool IsOtherPortRefusal(int status) {
  return status == kNothingToUpdate || status == kUpdateUnsupported;
}

}  // namespace kavu

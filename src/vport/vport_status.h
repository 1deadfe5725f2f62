// The results of the virtual port, virtual fabric and QoS operations.
#pragma once

namespace kavu {

// A count or a number out of range, or nothing to work on.
inline constexpr int kVportRequestFailed = -1;

inline constexpr int kVportCreateFailed = 280;
// Inside the creation only: the adapter made the port, which could then be neither read nor
// taken away again.
inline constexpr int kVportCreatedUnread = -2;
inline constexpr int kVportDeleteFailed = 281;
inline constexpr int kInvalidVportName = 282;
inline constexpr int kNoMatchingVport = 283;
inline constexpr int kVportNotListed = 284;
inline constexpr int kVportNameReserved = 287;
inline constexpr int kVportNotBound = 288;
inline constexpr int kVportNotUnbound = 289;
inline constexpr int kVportAlreadyBound = 290;
inline constexpr int kVportLocked = 291;
inline constexpr int kVportOfOtherPort = 292;
inline constexpr int kVportNameInUse = 293;
inline constexpr int kFabricUnknown = 410;

inline constexpr int kVportEnableNotStored = 370;
inline constexpr int kVportLockNotStored = 371;
inline constexpr int kPortEnableNotStored = 372;
inline constexpr int kPortLockNotStored = 373;
inline constexpr int kInvalidQoSType = 374;
inline constexpr int kInvalidPriority = 375;
inline constexpr int kPercentageTooHigh = 376;
inline constexpr int kSpeedOutOfRange = 377;
inline constexpr int kBandwidthExhausted = 378;
inline constexpr int kQoSDisabled = 379;  // also for an id beyond those that have QoS
inline constexpr int kQoSLocked = 380;
inline constexpr int kQoSNotSet = 381;

// Of the bandwidth lists.
inline constexpr int kNotInQoSList = 10;
inline constexpr int kQoSListFull = 11;
inline constexpr int kQoSNodeMissing = 12;
inline constexpr int kNegativeQoSValue = 17;

}  // namespace kavu

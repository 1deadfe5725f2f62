// The statuses of the device-management API.
#pragma once

#include "zdm/types.h"

namespace zdm {

inline constexpr Status kOk = 0;
inline constexpr Status kFatal = 1;                // ends a walk over virtual ports or SANs
inline constexpr Status kDriverNotSupported = -1;  // the driver lacks the request

inline constexpr Status kCtRejected = 0x2000001C;
inline constexpr Status kInvalidVirtualPort = 0x20000037;
inline constexpr Status kCheckCondition = 0x20000040;  // the sense buffer is valid
inline constexpr Status kReservationConflict = 0x20000045;
inline constexpr Status kRebootToActivate = 0x20000063;
inline constexpr Status kInvalidParameter = 0x20000064;
inline constexpr Status kInvalidHandle = 0x20000065;
inline constexpr Status kNotSupported = 0x20000066;
inline constexpr Status kBusy = 0x20000067;  // from a flash call: an MPI reset is in progress
inline constexpr Status kPending = 0x20000068;
inline constexpr Status kSuspended = 0x20000069;
inline constexpr Status kRetryPending = 0x2000006A;
inline constexpr Status kDataOverrun = 0x2000006B;
inline constexpr Status kDataUnderrun = 0x2000006C;
inline constexpr Status kDeviceNotFound = 0x2000006D;  // from ZDOpenDevice: no further instance
inline constexpr Status kNoPortAtInstance = kInvalidParameter;  // from ZDOpenDevice: a gap
inline constexpr Status kCopyError = 0x2000006E;
inline constexpr Status kMailboxError = 0x2000006F;  // also: the remote port was removed
inline constexpr Status kUnknownStatus = 0x20000070;
inline constexpr Status kHbaNotReady = 0x20000071;
inline constexpr Status kBufferTooSmall = 0x20000072;  // the size needed is handed back
inline constexpr Status kUnsupportedFeature = 0x20000073;
inline constexpr Status kNoMemory = 0x20000074;
inline constexpr Status kFailed = 0x20000075;  // from a flash call: a chip reset is in progress
inline constexpr Status kOldStoreFormat = 0x20000076;
inline constexpr Status kPartialData = 0x20000077;  // the part that fitted is valid
inline constexpr Status kNoData = 0x20000078;       // nothing is stored, or the store is unusable
inline constexpr Status kNoDump = 0x2000007B;
inline constexpr Status kAdapterBusy = 0x20000081;
inline constexpr Status kAccessDenied = 0x20000088;
inline constexpr Status kNoMpiDump = 0x200000A8;
inline constexpr Status kUpdateInProgress = 0x200000C0;
inline constexpr Status kRebootNeeded = 0x20000100;  // written, but the adapter was not reset
inline constexpr Status kDumpInFile = 0x20000110;
inline constexpr Status kLockedDown = 0x20000113;
inline constexpr Status kDportTestFailed = 0x20000115;

}  // namespace zdm

// A fixed text for any value; never null.
extern "C" const char* ZDGetErrorString(zdm::Status status);

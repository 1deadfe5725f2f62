// Results of the NVRAM commands, beside those of frame/status.h.
#pragma once

#include "frame/status.h"

namespace kavu {

inline constexpr int kNvramFileMismatch = 5;  // the file has other subsystem ids than the port
inline constexpr int kNvramFileTooShort = 6;
inline constexpr int kNvramUnknownAdapter = 9;
inline constexpr int kNvramDefaultMismatch = 10;
inline constexpr int kGlobalNvramSkipped = 16;
inline constexpr int kDPortFirmwareUnsupported = 18;
inline constexpr int kGlobalNvramUnsupported = 20;
inline constexpr int kNvramImageInvalid = 35;
inline constexpr int kDPortOnMezzanine = 49;
inline constexpr int kNvramRestoreFailed = 63;
inline constexpr int kChangeNotPermitted = 65;
inline constexpr int kInvalidSerialNumber = 80;
inline constexpr int kNvramVerifyFailed = 83;
inline constexpr int kNvramTemplateMissing = 84;
inline constexpr int kInvalidNvramOption = 85;
inline constexpr int kWrongOemType = 86;

inline constexpr int kEdcQueryIncomplete = 442;
inline constexpr int kEdcNoSignature = 443;
inline constexpr int kEdcInvalidStatus = 444;
inline constexpr int kEdcRebootPending = 445;
inline constexpr int kEdcInvalidConfiguration = 446;

inline constexpr int kFcfVlanUnreadable = 2011;
inline constexpr int kFcfVlanNotApplied = 2012;

}  // namespace kavu

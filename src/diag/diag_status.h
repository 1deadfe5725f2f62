// The results of the diagnostic tests and of the requests to the switch.
#pragma once

#include "frame/status.h"

namespace kavu {

inline constexpr int kTestParameterError = 40;
inline constexpr int kTestLoopDown = 41;
inline constexpr int kTestFailed = 42;
inline constexpr int kTestMiscompare = 43;
inline constexpr int kTestTargetAbsent = 44;
inline constexpr int kAllTargetsExcluded = 45;
inline constexpr int kNoTestTarget = 46;
inline constexpr int kBadTestOption = 48;
inline constexpr int kRdpFailed = 104;
inline constexpr int kCableBeaconFailed = 105;
inline constexpr int kBadTestTargetName = 132;
inline constexpr int kFcPingFailed = 192;
inline constexpr int kEchoLinkDown = 195;
inline constexpr int kEchoNotSent = 196;
inline constexpr int kEchoWrongLength = 197;
inline constexpr int kCtNoTarget = 206;
inline constexpr int kNoDestination = 207;
inline constexpr int kCtNoLun = 208;
inline constexpr int kCtPingFailed = 209;
inline constexpr int kCtTraceRouteFailed = 210;
inline constexpr int kBadCableBeaconOption = 244;

inline constexpr char kNoTargetsText[] =
    "Unable to find any target device. Diagnostics test aborted!";

}  // namespace kavu

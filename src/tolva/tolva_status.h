// The results of the Tolva chip's requests and commands.
#pragma once

#include "frame/status.h"

namespace kavu {

inline constexpr int kTolvaWrongFileSize = 6;
inline constexpr int kTolvaFileUnreadable = 33;
inline constexpr int kXgmacStatisticsFailed = 480;
inline constexpr int kTolvaResetFailed = 1101;
inline constexpr int kTolvaVersionFailed = 1102;
inline constexpr int kTolvaUpdateFailed = 1103;
inline constexpr int kTolvaRequestFailed = 1104;
inline constexpr int kTolvaParameterReadFailed = 1105;
inline constexpr int kTolvaParameterSaveFailed = 1106;
inline constexpr int kTolvaSegmentTooLarge = 1108;
inline constexpr int kTolvaEngineNotFound = 1109;
inline constexpr int kTolvaEngineUnsupported = 1110;
inline constexpr int kTolvaCpuStatisticsFailed = 1112;
inline constexpr int kTolvaEthernetStatisticsFailed = 1113;
inline constexpr int kTolvaFcStatisticsFailed = 1114;
inline constexpr int kTolvaNslStatisticsFailed = 1115;
inline constexpr int kTolvaNoLogData = 1116;
inline constexpr int kTolvaUnknownLog = 1117;
inline constexpr int kTolvaMemoryReadFailed = 1118;
inline constexpr int kTolvaMemoryWriteFailed = 1119;
inline constexpr int kTolvaLogLayoutFailed = 1120;
inline constexpr int kTolvaLogReadFailed = 1121;
inline constexpr int kTolvaBadOffset = 1122;
inline constexpr int kTolvaBadByte = 1123;
inline constexpr int kTolvaBadSize = 1125;
inline constexpr int kTolvaBadDiagnosticsInput = 1126;
inline constexpr int kTolvaPanicLogFailed = 1127;
inline constexpr int kTolvaNoPanicLog = 1128;
inline constexpr int kTolvaParameterInvalid = 1129;
inline constexpr int kTolvaParameterUnsupported = 1130;

}  // namespace kavu

// The three loggers: the application's trace, the core's messages and the menus' messages.
#pragma once

#include <string_view>

namespace kavu {

enum LogType : int { kLogPlain = 0, kLogInfo = 1, kLogWarning = 2, kLogError = 3, kLogDebug = 100 };

// "Info", "Warning", "Error", "Debug", or else "Unknown".
const char* DRELTranslateMessageTypeToString(LogType type);

// A time-stamped line in the trace file or on standard error; only while tracing, never in XML
// mode.
[[gnu::format(printf, 2, 3)]] void DRELLogMessage(LogType type, const char* format, ...);
// DRELLogMessage of type Debug.
[[gnu::format(printf, 1, 2)]] void Trace(const char* format, ...);
// The sink of DRELLogMessage.
void DRELOSSLogMessage(LogType type, std::string_view text);

// "Type: text" as a line on standard error, unless the core is quiet. Ignores -o, -s and XML mode.
[[gnu::format(printf, 2, 3)]] void CoreLogMessage(LogType type, const char* format, ...);
// CoreLogMessage of type Debug.
[[gnu::format(printf, 1, 2)]] void CoreTrace(const char* format, ...);
// The sink of CoreLogMessage.
void OSSLogMessage(LogType type, std::string_view text);

// "Type: text" on standard output without a line end; Debug only while tracing, and on standard
// error.
[[gnu::format(printf, 2, 3)]] void DRELMenuLogMessage(LogType type, const char* format, ...);
// DRELMenuLogMessage of type Debug.
[[gnu::format(printf, 1, 2)]] void MenuTrace(const char* format, ...);

// The trace switch; any value but 0 is on. The setter returns the value.
int SetCoreEnableDebugMessage(int value);
int GetCoreEnableDebugMessage();
// Names the trace file after node.app.messages.trace.file and the time. 0, or -1 for no file.
int SetAppTraceFileName();

// The core's quiet mode. It silences CorePrint at once, and CoreLogMessage from the next
// OSSAdoptQuietMode on. The setter returns the mode.
int CoreSetQuietMode(int mode);
int CoreGetQuietMode();
// Makes the core logger follow the quiet mode, and logs the mode; a step of OSSInitialize.
void OSSAdoptQuietMode();

}  // namespace kavu

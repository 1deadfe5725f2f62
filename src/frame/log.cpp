#include "frame/log.h"

#include <atomic>

#include "frame/clock.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/printer.h"
#include "frame/properties.h"
#include "frame/text.h"

namespace kavu {
namespace {

// The status thread logs too, so nothing here moves in memory.
struct LogState {
  std::atomic<int> tracing = 0;
  std::atomic<bool> trace_to_file = false;
  char trace_file[256] = {};
  std::atomic<int> core_quiet_mode = 0;
  std::atomic<bool> core_logger_quiet = false;
};
LogState state;

// The file is opened for each line, so that it may be moved or removed between two.
File OpenTraceFile() {
  if (!state.tracing || !state.trace_to_file) return nullptr;
  File file = OpenFile(state.trace_file, "a+");
  if (!file) state.trace_to_file = false;
  return file;
}

// "trace.log" becomes "trace.<time>.log", and so does "trace".
std::string WithStartTime(const std::string& name) {
  const auto extension = GetFileExtension(name);
  const std::string time = CoreGetTimestamp(Timestamp::kDigits);
  return GetFileNameNoExtension(name) + "." + time + "." + extension.value_or("log");
}

}  // namespace

const char* DRELTranslateMessageTypeToString(LogType type) {
  switch (type) {
    case kLogInfo:
      return "Info";
    case kLogWarning:
      return "Warning";
    case kLogError:
      return "Error";
    case kLogDebug:
      return "Debug";
    default:
      return "Unknown";
  }
}

// Without a trace file, trace lines go to standard error: standard output holds only what the
// command prints, and an XML document there stays whole even before the -x switch is read.
void DRELOSSLogMessage(LogType type, std::string_view text) {
  if (output.bXmlOutPut) return;
  if (const File file = OpenTraceFile()) {
    WriteText(file.get(), ShownText(text), {.time = true, .line_end = true});
    return;
  }
  WriteText(stderr, ShownText(text),
            {.time = true, .type_word = TypeWordUnlessPlain(type), .line_end = true});
}

void DRELLogMessage(LogType type, const char* format, ...) {
  if (!state.tracing) return;
  KAVU_FORMAT_ARGUMENTS(ShortText, text, format);
  DRELOSSLogMessage(type, text);
}

void Trace(const char* format, ...) {
  if (!state.tracing) return;
  KAVU_FORMAT_ARGUMENTS(ShortText, text, format);
  DRELOSSLogMessage(kLogDebug, text);
}

// The core's messages are trace of the services below the reports. Like all console trace they
// go to standard error, so that standard output holds only what the command prints. Their own
// lines are kept; the device texts among them cannot control the terminal.
void OSSLogMessage(LogType type, std::string_view text) {
  if (state.core_logger_quiet) return;
  WriteText(stderr, ShownLines(text),
            {.type_word = DRELTranslateMessageTypeToString(type), .line_end = true});
}

void CoreLogMessage(LogType type, const char* format, ...) {
  if (state.core_logger_quiet) return;
  KAVU_FORMAT_ARGUMENTS(LongText, text, format);
  OSSLogMessage(type, text);
}

void CoreTrace(const char* format, ...) {
  if (state.core_logger_quiet) return;
  KAVU_FORMAT_ARGUMENTS(LongText, text, format);
  OSSLogMessage(kLogDebug, text);
}

// The Debug lines are trace, and like all console trace go to standard error, out of the screen.
void DRELMenuLogMessage(LogType type, const char* format, ...) {
  if (type == kLogDebug && !state.tracing) return;
  KAVU_FORMAT_ARGUMENTS(LongText, text, format);
  WriteText(type == kLogDebug ? stderr : stdout, ShownLines(text),
            {.type_word = TypeWordUnlessPlain(type)});
}

void MenuTrace(const char* format, ...) {
  if (!state.tracing) return;
  KAVU_FORMAT_ARGUMENTS(LongText, text, format);
  WriteText(stderr, ShownLines(text), {.type_word = TypeWordUnlessPlain(kLogDebug)});
}

int SetCoreEnableDebugMessage(int value) { return state.tracing = value; }

int GetCoreEnableDebugMessage() { return state.tracing; }

int SetAppTraceFileName() {
  const PropertyFile settings = OpenSettingsFile();
  if (!settings) return -1;
  const auto name = DRELPrefGetProperty(settings, "node.app.messages.trace.file");
  if (name) SetFieldText(state.trace_file, WithStartTime(*name));
  state.trace_to_file = name.has_value();
  if (!name) return -1;
  Trace("SetAppTraceFileName: Log File=%s", state.trace_file);
  return 0;
}

int CoreSetQuietMode(int mode) { return state.core_quiet_mode = mode; }

int CoreGetQuietMode() { return state.core_quiet_mode; }

void OSSAdoptQuietMode() {
  state.core_logger_quiet = state.core_quiet_mode != 0;
  CoreTrace("g_bOperateInQuietMode=%d", CoreGetQuietMode());
}

}  // namespace kavu

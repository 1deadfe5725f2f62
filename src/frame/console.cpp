#include "frame/console.h"

#include <cerrno>

#include "frame/clock.h"
#include "frame/files.h"
#include "frame/printer.h"

namespace kavu {

OutputMode output;

namespace {

constexpr size_t kMaxLogFileName = 255;
constexpr int kHighestPrintedLevel = 2;

// The file named with -o.
struct LogFile {
  std::string name;
  std::FILE* stream = nullptr;
};
LogFile log_file;

std::FILE* LogFileOr(std::FILE* console) { return log_file.stream ? log_file.stream : console; }

}  // namespace

void PrintWholeLine(std::string_view line) {
  if (output.bSilent && !IsLogFileOpen()) return;
  WriteText(LogFileOr(stdout), line, {.time = output.bSysLog, .line_end = true});
}

void vumoPrint(const char* format, ...) {
  KAVU_FORMAT_ARGUMENTS(ShortText, text, format);
  PrintWholeLine(text);
}

void PrintBlankLine() { PrintWholeLine(""); }

void vumoDiagnosticsPrint(const char* format, ...) {
  if (output.bSilent) return;
  KAVU_FORMAT_ARGUMENTS(ShortText, text, format);
  WriteText(LogFileOr(stdout), text);
}

void debugPrint(int level, const char* format, ...) {
  if (level > kHighestPrintedLevel || output.bSilent) return;
  KAVU_FORMAT_ARGUMENTS(ShortText, text, format);
  WriteText(LogFileOr(stdout), text, {.time = true, .line_end = true});
}

void PrintMessage(LogType type, std::string_view text) {
  if (output.bSilent && !output.bSysLog) return;
  if (output.bXmlOutPut && type != kLogPlain && type != kLogError) return;
  WriteText(LogFileOr(ConsoleFor(type)), text, {.type_word = TypeWordUnlessPlain(type)});
}

void DrelPrint(LogType type, const char* format, ...) {
  KAVU_FORMAT_ARGUMENTS(ShortText, text, format);
  PrintMessage(type, text);
}

void CorePrint(LogType type, const char* format, ...) {
  if (CoreGetQuietMode() != 0) return;
  KAVU_FORMAT_ARGUMENTS(LongText, text, format);
  WriteText(ConsoleFor(type), text);
}

int CV_Unicode_StdPrint(const char* format, ...) {
  KAVU_FORMAT_ARGUMENTS(LongText, text, format);
  WriteText(stdout, text);
  return text.uncut_length();
}

int CV_Unicode_DBGPrint(const char*, ...) { return 0; }

void PrintTimeStamp() { vumoPrint("%s", FixedTimeText(CurrentTime()).c_str()); }

int SetLogFileName(std::string_view name) {
  log_file.name = name;
  return static_cast<int>(name.size());
}

const std::string& GetLogFileName() { return log_file.name; }

int DRELInitializeLogFile(const char* mode) {
  if (mode == nullptr) return 1;
  DRELUnInitializeLogFile();
  if (log_file.name.size() > kMaxLogFileName) return 1;
  log_file.stream = OpenFileForWriting(log_file.name, mode).release();
  if (!IsLogFileOpen()) TellNotWritten(log_file.name, errno);
  return IsLogFileOpen() ? 0 : 1;
}

void DRELUnInitializeLogFile() {
  std::FILE* const stream = log_file.stream;
  log_file.stream = nullptr;
  if (stream != nullptr) std::fclose(stream);
}

bool IsLogFileOpen() { return log_file.stream != nullptr; }

}  // namespace kavu

// The path that reports take to the user: the -o file, or else standard output.
// Menus and prompts bypass it and write to standard output themselves.
#pragma once

#include <string>
#include <string_view>

#include "frame/log.h"

namespace kavu {

// The global switches of the current command line. Reset with `output = {}`.
struct OutputMode {
  bool bSilent = false;     // -s: nothing goes to the console
  bool bSysLog = false;     // -o system: every line is stamped with the time
  bool bXmlOutPut = false;  // -x or -x2
  bool bMenu = false;       // the menus are running
};
extern OutputMode output;

// One line, cut at 255 characters. An open -o file receives it even in silent mode.
[[gnu::format(printf, 1, 2)]] void vumoPrint(const char* format, ...);
// As vumoPrint, for finished text of any length. XML goes this way.
void PrintWholeLine(std::string_view line);
// As vumoPrint of an empty text.
void PrintBlankLine();
// Up to 255 characters without a line end: progress, counters. Nothing in silent mode.
[[gnu::format(printf, 1, 2)]] void vumoDiagnosticsPrint(const char* format, ...);
// A time-stamped detail line. Levels above 2 print nothing.
[[gnu::format(printf, 2, 3)]] void debugPrint(int level, const char* format, ...);
inline constexpr int kDetailLevel = 4;

// "Type: text" without a line end; errors go to standard error. XML mode keeps only plain
// text and errors.
void PrintMessage(LogType type, std::string_view text);
[[gnu::format(printf, 2, 3)]] void DrelPrint(LogType type, const char* format, ...);

// Raw text to the console whatever -o and -s say. Nothing in the core's quiet mode.
[[gnu::format(printf, 2, 3)]] void CorePrint(LogType type, const char* format, ...);
// Raw text to standard output, cut at 511 characters. Returns its uncut length.
[[gnu::format(printf, 1, 2)]] int CV_Unicode_StdPrint(const char* format, ...);
// Prints nothing and returns 0.
[[gnu::format(printf, 1, 2)]] int CV_Unicode_DBGPrint(const char* format, ...);

// The date and time in the C library's fixed form, and an empty line.
void PrintTimeStamp();
// Progress is not drawn on this platform.
inline void ShowProgressBar() {}

// Names the -o file and returns the length of the name.
int SetLogFileName(std::string_view name);
const std::string& GetLogFileName();
// Opens the -o file with an fopen mode. 0, or 1 when it cannot be opened or its name is too long.
int DRELInitializeLogFile(const char* mode);
// Closes the -o file; output returns to the console.
void DRELUnInitializeLogFile();
// Whether an -o file is open.
bool IsLogFileOpen();

}  // namespace kavu

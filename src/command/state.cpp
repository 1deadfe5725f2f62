#include "command/state.h"

#include <cstdarg>

#include "command/hooks.h"
#include "command/user_parameters.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/os.h"
#include "frame/text.h"

namespace kavu {

CommandState command;
OemProgram uOEMType = OemProgram::kNone;

void InitializeParameters() {
  command = {};
  output = {};
  SetNoRebootRequired(false);
  InitializeParamTable();
  InitializeTolvaParamTable();
  InitializeNicMpiParamTable();
  RunHooks(HookEvent::kCommandReset);
}

void CleanUpArgumentList() { command.argumentList.clear(); }

void SetStatusMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  command.g_statusMsg = Cut(FormatV(format, arguments), kMaxStatusMessageLength);
  va_end(arguments);
}

OemProgram GetOEMTypeFromCmdLine() {
  Trace("GetOEMTypeFromCmdLine: uOEMType=%d", static_cast<int>(uOEMType));
  return uOEMType;
}

}  // namespace kavu

// Exports: start-up, clean-up, paths and the command line.
#include <clocale>

#include "cli/about.h"
#include "cli/branch.h"
#include "cli/dispatcher.h"
#include "cli/help/help.h"
#include "cli/parser.h"
#include "command/state.h"
#include "exports/runtime.h"
#include "exports/signals.h"
#include "frame/console.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "frame/settings.h"
#include "frame/status.h"
#include "frame/text.h"
#include "frame/version.h"
#include "inventory/core_state.h"
#include "inventory/discovery.h"
#include "inventory/lifecycle.h"
#include "kavu/kavu.h"
#include "menus/refresh_request.h"
#include "nvram/boot/boot_mode.h"
#include "xml/document.h"

namespace kavu {
namespace {

constexpr char kQuietKey[] = "node.app.core.messages.disable";
constexpr char kTraceKey[] = "node.app.messages.trace.enable";
constexpr uint8_t kConsoleToolId = 1;

std::string szApplicationPath;

void ReadMessageSwitches() {
  const int quiet = DRELPreferenceGetKeyValue(kQuietKey);
  Trace("QuietModeDisable=%d", quiet);
  CoreSetQuietMode(quiet);
  // The parser checks some files with services of the core, before the OS layer is started.
  if (quiet != 0) OSSAdoptQuietMode();
  const int trace = DRELPreferenceGetKeyValue(kTraceKey);
  Trace("iDebugTraceEnable=%d", trace);
  if (trace == 0) return;
  SetCoreEnableDebugMessage(trace);
  SetAppTraceFileName();
}

// A refusal that has been said ends the command before it runs, in its one document under -x.
int Refuse(const std::string& refusal) {
  xml::Document document(output.bXmlOutPut);
  document.Fail(refusal);
  return kCannotOpenFile;
}

int RunParsedCommand(std::span<char*> arguments, int parse_code) {
  // No command runs on settings that another user could have chosen, nor help from there.
  if (const std::optional<std::string> refusal = InstallationRefusal()) return Refuse(*refusal);
  if (command.bHelp) {
    if (!output.bXmlOutPut) ProcessHelpArg();
    return 0;
  }
  if (command.bGetAppVersion) {
    output.bXmlOutPut ? XML_EmitAppBuildInfo(true) : DisplayVersion();
    return 0;
  }
  if (command.bParseErr) return ProcessArg();
  if (command.bOptionEnable) CmdInit(arguments);
  // Its refusal has been said: no command runs on core settings that another user could have
  // chosen, and its document names the file. A host's start may have refused them already.
  if (const std::optional<std::string> refusal = CoreGetSettingsRefusal()) return Refuse(*refusal);
  if (!command.bOptionEnable) {
    RefuseOperation();
    return parse_code;
  }
  return ProcessArg();
}

// The first pass's switches that a run leaves for the next one.
struct LastingSwitches {
  uint8_t boot_mode;
  OemProgram oem;
  int discovery;
};

LastingSwitches ReadLastingSwitches() {
  return {GetBfsConfigMode(), uOEMType, CoreGetTargestLUNDiscoveryOption()};
}

void RestoreLastingSwitches(const LastingSwitches& switches) {
  SetBfsConfigMode(kBootModeBios);
  for (const uint8_t mode : {kBootModeUefi, kBootModeNvme}) {
    if ((switches.boot_mode & mode) != 0) SetBfsConfigMode(mode);
  }
  uOEMType = switches.oem;
  CoreSetTargestLUNDiscoveryOption(switches.discovery);
}

int RunFCCommandLine(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  StopStatusThread();
  InitializeParameters();
  ReadMessageSwitches();
  const int parse_code = ParseArg(argc, argv);
  const int result = RunParsedCommand({argv, argv + std::max(argc, 0)}, parse_code);
  YieldToTermination();
  DRELUnInitializeLogFile();
  return result;
}

}  // namespace
}  // namespace kavu

using namespace kavu;

// The path kept is the directory in use: the default one when the named one has no adapter list,
// which is then the result.
int KAVU_SetApplicationPath(const char* path) {
  if (!path) return -1;
  const int status = SetAppPath(Cut(path, kMaxPathLength));
  szApplicationPath = DRELGetInstallationDir();
  return status;
}

const char* KAVU_GetApplicationPath() { return szApplicationPath.c_str(); }

int KAVU_Initialize(const char* path) {
  std::setlocale(LC_ALL, "");
  StopStatusThread();
  InitializeParameters();
  if (KAVU_SetApplicationPath(path) != 0 && szApplicationPath.empty()) SetDRELPath();
  CoreSetQuietMode(IsSettingOn(kQuietKey));
  const bool trace = DRELPreferenceGetKeyValue(kTraceKey) == 1;
  SetCoreEnableDebugMessage(trace);
  SetAppTraceFileName();
  // The key normally holds a file's name, which reads as 0.
  SetDisplayMode(DRELPreferenceGetKeyValue("node.app.messages.trace.file"));
  CoreSetToolId(kConsoleToolId);
  DRELSetFabricScanningOption(0);
  // As a command line does: nothing starts on core settings that another user could have chosen,
  // whose refusal has been said, and every export then finds no port.
  const bool started = initialize();
  SetRefreshAdapterListOption(false);

  Trace("KAVU_Initialize: szApplicationPath=%s", szApplicationPath.c_str());
  Trace("KAVU_Initialize: Core QuietModeEnable=%d", output.bSilent);
  Trace("KAVU_Initialize: Local DebugTraceEnable=%d", trace);
  Trace("KAVU_Initialize: Installation Dir=%s", DRELGetInstallationDir().c_str());
  return started ? 0 : kCannotOpenFile;
}

int KAVU_Cleanup() {
  cleanup();
  return 0;
}

int KAVU_Refresh() { return DRELReinitializeDevices(); }

// Each line starts from a fresh command, as a line given to the processor does. A parse runs
// nothing: it opens no output file, and the switches that outlive a run are as it found them.
int KAVU_FC_CommandLineParser(int argc, char** argv) {
  const LastingSwitches before = ReadLastingSwitches();
  InitializeParameters();
  ReadMessageSwitches();
  const int code = ParseArg(argc, argv, OutputFileUse::kLeave);
  RestoreLastingSwitches(before);
  return code;
}

uint32_t KAVU_FC_CommandLineProcessor(int argc, char** argv) {
  if (szApplicationPath.empty()) SetDRELPath();
  return RunFCCommandLine(argc, argv);
}

#include "menus/diagnostics/test_menus.h"

#include "command/state.h"
#include "diag/exclusions.h"
#include "diag/tests/loopback.h"
#include "diag/tests/read_write_buffer.h"
#include "diag/tests/settings_report.h"
#include "frame/scope_guard.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/chip_set.h"
#include "inventory/port_status.h"
#include "inventory/records.h"
#include "inventory/versions.h"
#include "menus/diagnostics/target_menus.h"
#include "menus/diagnostics/test_prompts.h"
#include "menus/diagnostics/transceiver_menu.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "menus/select/ports.h"

namespace kavu {
namespace {

constexpr char kTitle[] = "Adapter Diagnostics";

constexpr char kStartWarning[] =
    "Warning: The diagnostic test requires that the HBA port has\n"
    "\tno outstanding input and output operations. Please make\n"
    "\tsure there is no active I/O before starting the test(s).\n\n"
    "\tDo you want to proceed with the test(s)?";

// The answer of isVTK8GMezzHBA for the converged card that has no transceiver to ask.
constexpr int kGlennorMezzanine = 5;

struct TestRow {
  TestMode mode;
  bool CommandState::*flag;
  const char* title;
  const char* settings_title;
  void (*run)(DeviceRecord& port);
};

void RunBufferTest(DeviceRecord& port) {
  if (port.targets().empty()) {
    MenuPrint("Diagnostics R/W buffer test aborted. No device found on selected HBA!\n");
  } else if (CountDisableDiagDeviceList() >= port.targets().size()) {
    MenuPrint("Read/Write buffer test aborted (Devices not found)!\n");
  } else {
    StartAdapterDiagnosticsReadWriteBufferTest(port);
  }
}

constexpr TestRow kLoopback = {
    .mode = kModeLoopback,
    .flag = &CommandState::bLoopBackTest,
    .title = "Loopback Test Menu",
    .settings_title = "Diagnostic Menu (Loopback)",
    .run = [](DeviceRecord& port) { StartAdapterDiagnosticsLoopbackTest(port); }};
constexpr TestRow kReadWriteBuffer = {.mode = kModeReadWriteBuffer,
                                      .flag = &CommandState::bReadWriteBufferTest,
                                      .title = "Read/Write Buffer Test Menu",
                                      .settings_title = "Diagnostic Menu (R/W Buffer)",
                                      .run = RunBufferTest};

// It also chooses the other defaults of the settings.
LoopbackType DefaultLoopbackType(const DeviceRecord* port) {
  if (!port || port->chip_type() < kChip2532) return kLoopbackExternal;
  if (port->chip_type() == kChip2532) return kLoopback10Bit;
  if (port->chip_type() != kChip8021) return kLoopbackInternal;
  return GetAdapterConnectionMode(*port) == zdm::kConnectionPointToPoint ? kLoopbackExternalEcho
                                                                         : kLoopbackExternal;
}

void ResetSettings(const DeviceRecord* port) {
  InitializeUserDiagnosticsTable(DefaultLoopbackType(port));
}

int RestoreVariablesToDefault(const DeviceRecord* port) {
  ResetSettings(port);
  PrintUserDiagnosticsData();
  MenuPrint("\nRestoring default settings ..., done.\n");
  return kOk;
}

int DisplayCurrentVariables(DeviceRecord& port, const TestRow& test) {
  DisplayDiagnosticSettings(&port, test.mode);
  PressEnter();
  return kOk;
}

// The list of targets clears the test's flag, which the menus around it still need.
int ChooseTargets(DeviceRecord& port) {
  const int result = SelectDevicesForReadWriteBufferTest(&port);
  command.bReadWriteBufferTest = true;
  return result;
}

int CustomizeVariables(DeviceRecord& port, const TestRow& test) {
  const auto item = [&port](const char* text, int (*prompt)(DeviceRecord&), bool shown = true) {
    return MenuItem{
        .text = text, .action = [&port, prompt] { return prompt(port); }, .shown = shown};
  };
  const bool loopback = test.mode == kModeLoopback;
  const Menu menu = {
      .title = test.settings_title,
      .context = WithHBA(&port),
      .items = {item("Data Pattern", PromptDataPattern),
                item("Data Size", PromptDataSize),
                {.text = "Number of Test(s)", .action = PromptTestCount},
                {.text = "Test Increment(s)", .action = PromptTestIncrement},
                item("On Error Policy", PromptOnErrorPolicy),
                item("Enable/Disable Test Continuously", EnableDisableTestContinuousMode),
                item("Loopback Type", SelectLoopbackTypeMenu,
                     loopback && Get4GbAnd8GbKTRType(port) >= kGeneration8Gb),
                item("Enable/Disable Device(s)", ChooseTargets, !loopback),
                BackItem()},
      .policy = kTestMenuPolicy};
  const int result = RunMenu(menu, LeavesMenu);
  if (LeavesAllMenus(result)) return result;
  PrintUserDiagnosticsData();
  return kOk;
}

int StartDiagnosticsMenuTest(DeviceRecord& port, const TestRow& test) {
  Menu question = {
      .title = kStartWarning, .items = {{"Yes", kYes}, {"No", kNo}}, .policy = kTestMenuPolicy};
  question.policy.refusal = Refusal::kSilent;
  const int answer = MENU_Display(question);
  if (answer == kYes) {
    test.run(port);
    PressEnter();
  }
  return LeavesAllMenus(answer) ? answer : VUMO_RETURN_TO_SECOND_LEVEL_MENU;
}

int SelectVariables(DeviceRecord& port, const TestRow& test) {
  command.*test.flag = true;
  const ScopeGuard unselect([&] { command.*test.flag = false; });
  ResetSettings(&port);
  const auto item = [&](const char* text, int (*step)(DeviceRecord&, const TestRow&)) {
    return MenuItem{.text = text, .action = [&port, &test, step] { return step(port, test); }};
  };
  const Menu menu = {.title = test.title,
                     .context = WithHBA(&port),
                     .items = {item("Display Test Parameters", DisplayCurrentVariables),
                               {.text = "Reset Test Parameters",
                                .action = [&] { return RestoreVariablesToDefault(&port); }},
                               item("Configure Test Parameters", CustomizeVariables),
                               item("Start Diagnostics Test", StartDiagnosticsMenuTest),
                               BackItem()},
                     .policy = kTestMenuPolicy};
  while (true) {
    const MenuChoice choice = Choose(menu);
    if (!choice.index) return choice.code;  // the one way out that keeps the settings
    const int result = MENU_HandleSelection(menu, choice);
    if (!LeavesMenu(result)) continue;
    ResetSettings(&port);
    return result;
  }
}

bool HasIoctlDriver(const DeviceRecord& port) { return isCurrDriverType(port, "ioctl"); }

bool DriverRunsLoopback(const DeviceRecord& port) {
  if (HasIoctlDriver(port)) return isLinuxIOCTLModuleOnlyDriverVersion(port.driver_version());
  const bool inbox = isCurrDriverType(port, "-k") || isCurrDriverType(port, ".k");
  return !inbox || isImprovedInboxPhase2DriverVersion(port.driver_version());
}

int OpenLoopbackTest(DeviceRecord& port) {
  ResetSettings(&port);
  if (!DriverRunsLoopback(port)) {
    SayAndPause("Diagnostic loopback test is currently disabled (Driver unsupported).\n");
    return VUMO_RETURN_TO_SECOND_LEVEL_MENU;
  }
  if (HasIoctlDriver(port) && port.chip_type() > kChip2532) return VUMO_RETURN_TO_CURR_MENU;
  return LoopBackTest(port);
}

int OpenTransceiverMenu(DeviceRecord& port) {
  if (Get4GbAnd8GbKTRType(port) > kGeneration2Gb) return HBA_DMI_MENU_Display(&port);
  DeleteAllDeviceFromDisableDiagList();
  return VUMO_RETURN_TO_SECOND_LEVEL_MENU;
}

bool OffersTransceiver(const DeviceRecord& port) {
  if (HasIoctlDriver(port)) return false;
  if (CoreGetKTRType(port) == kChip8001) return isVTK8GMezzHBA(port) != kGlennorMezzanine;
  return ChipSet::Range(kChip2422, kChip2532).Has(port) && isVTK8GMezzHBA(port) <= 0;
}

Menu MENU_Build_DiagnosticsMenu(DeviceRecord& port) {
  constexpr ChipSet kWithLoopback = ChipSet::Range(kChip2100, kChip2532) | ChipSet{kChip8001};
  const bool supported = isAdapterSupported(port);
  return {.title = kTitle,
          .context = WithHBA(&port),
          .items = {{.text = "Loopback Test",
                     .action = [&] { return OpenLoopbackTest(port); },
                     .shown = supported && kWithLoopback.Has(port)},
                    {.text = "Read/Write Buffer Test",
                     .action = [&] { return ReadWriteBufferTest(port); }},
                    {.text = "Transceiver Details",
                     .action = [&] { return OpenTransceiverMenu(port); },
                     .shown = supported && OffersTransceiver(port)},
                    BackItem(VUMO_RETURN_TO_SECOND_LEVEL_MENU)},
          .policy = kTestMenuPolicy};
}

}  // namespace

int LoopBackTest(DeviceRecord& port) { return SelectVariables(port, kLoopback); }

int ReadWriteBufferTest(DeviceRecord& port) { return SelectVariables(port, kReadWriteBuffer); }

int MENU_HBA_Diagnostics_Display() {
  const PortPick pick = MENU_Display_HBA_Optional(kTitle, {.mode = kPortsButEngines});
  if (pick.result == VUMO_RETURN_TO_MAIN_MENU) RestoreVariablesToDefault(nullptr);
  if (!pick.port) return pick.result;

  const Menu menu = MENU_Build_DiagnosticsMenu(*pick.port);
  while (true) {
    const MenuChoice choice = Choose(menu);
    if (!choice.index) DeleteAllDeviceFromDisableDiagList();
    const int result = MENU_HandleSelection(menu, choice);
    if (LeavesAllMenus(result) || result == VUMO_RETURN_TO_SECOND_LEVEL_MENU) return result;
  }
}

int DIAG_MENU_Display() {
  while (true) {
    const int result = MENU_HBA_Diagnostics_Display();
    if (result != VUMO_RETURN_TO_SECOND_LEVEL_MENU) return result;
  }
}

}  // namespace kavu

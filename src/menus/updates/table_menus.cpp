#include "menus/updates/table_menus.h"

#include "factory/factory_status.h"
#include "factory/family.h"
#include "factory/versioned_update.h"
#include "frame/format.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "menus/engine/file_prompt.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "menus/updates/steps.h"
#include "menus/updates/table_dialogue.h"
#include "tables/messages.h"
#include "tables/tables_status.h"

namespace kavu {
namespace {

// The capacities with which the list of ports never, and always, offers "All HBAs".
constexpr uint32_t kOnePortOnly = 0;
constexpr uint32_t kAnyNumberOfPorts = 4096;

bool RefusesPort(const DeviceRecord& port, ChipSet chips) {
  if (chips.Has(port.chip_type())) return RefusesVirtualPort(port);
  SayOptionUnsupported(port, port.model());
  return true;
}

// The abort line or the pause, and then `result`; `without_file` when no file was named.
int Conclude(const TableDialogueEnd& end, int result, int without_file) {
  if (end.step == TableStep::kFileName) return Aborted(without_file);
  end.declined() ? SayAborted() : PressEnter();
  return result;
}

int UpdateTableOfPort(const UpdatableTable& table, const DeviceRecord* port) {
  if (!port || RefusesPort(*port, table.chips)) return kUpdateEnded;
  table.show_version(*port);
  return Conclude(RunTableDialogue(table, *port, port->model()), kUpdateEnded,
                  VUMO_RETURN_TO_CURR_MENU);
}

struct TableSelection {
  PortPick (*select)();
  bool version_first = false;  // it is shown also for an adapter that is then refused
  bool display_model = false;  // and not the raw one
  int without_file = kSelectAgain;
};

int UpdateChosenPorts(const UpdatableTable& table, const TableSelection& row) {
  const auto select = [&] {
    PortPick pick = row.select();
    pick.result = ToHost(pick.result, VUMO_RETURN_TO_SECOND_LEVEL_MENU);
    return pick;
  };
  const auto all_ports = [&] {
    return Conclude(RunTableDialogueForAll(table), kSelectAgain, row.without_file);
  };
  const auto one_port = [&](const DeviceRecord& port) {
    if (row.version_first) table.show_version(port);
    if (RefusesUnsupported(port)) return kSelectAgain;
    if (!row.version_first) table.show_version(port);
    const std::string model = row.display_model ? DisplayModel(port) : port.model();
    return Conclude(RunTableDialogue(table, port, model), kSelectAgain, row.without_file);
  };
  return RunSelectionLoop({select, all_ports, one_port});
}

void SayPepUpdateNotNeeded(const FileSubject& subject) {
  MenuPrint(
      "Warning:\n\n\tUpdate not needed. The PEP board config version of %s is newer than the "
      "version of this file.\n",
      subject.adapter.c_str());
}

void SayPepResult(int result, const FileSubject& subject) {
  switch (result) {
    // The update has said all there is to say of these.
    case kOk:
    case kRebootRequired:
    case kAdapterVersionNewer:
    case kAdapterVersionSame:
      return;
    case kNoUpdateRequired:
      return SayPepUpdateNotNeeded(subject);
    default:
      return MenuPrint("%s\n", MpiFileComplaint(result, subject).c_str());
  }
}

void UpdatePepBoardConfig(const DeviceRecord& port, const std::string& path) {
  const FileSubject subject = SubjectOf(port, port.model(), path);
  VersionOrder order = kFileOlder;
  if (const int status = ComparePEPBoardConfigVersion(port, path, order)) {
    if (IsFileFailure(status)) return MenuPrint("%s\n", MpiFileComplaint(status, subject).c_str());
    return MenuPrint("Unable to read PEP board cfg version of HBA instance %u (%s)\n",
                     port.instance, port.model().c_str());
  }
  if (order == kFileOlder) return SayPepUpdateNotNeeded(subject);
  const std::string question =
      Format("Do you want to update the PEP board config from the file %s?", path.c_str());
  if (GetConfirmation(question) != kYes) return SayAborted();
  const AdapterFamily family = port.chip_type() == kChipZolt ? families::kZolt : families::kFenno;
  const int result = UpdateAdapterPEPBoardConfigFromFile(&port, path, false, family);
  PressEnter();
  SayPepResult(result, subject);
}

}  // namespace

int UpdateMpiTableForHost(const DeviceRecord& port, const std::string& path) {
  kMpiTable.show_version(port);
  const TableDialogueEnd end = RunTableDialogue(kMpiTable, port, port.model(), path);
  if (end.step != TableStep::kUpdate) {
    return LeavesAllMenus(end.result) ? end.result : VUMO_RETURN_TO_HOST;
  }
  PressEnter();
  return end.result;
}

int AdapterUpdateFwPreloadTableMenu(const DeviceRecord* port) {
  return UpdateTableOfPort(kPreloadTable, port);
}

int AdapterUpdateFcBoardConfigTableMenu(const DeviceRecord* port) {
  return UpdateTableOfPort(kSerdesTable, port);
}

int AdapterUpdateMPIConfigMenu(const DeviceRecord* port) {
  return UpdateTableOfPort(kMpiTable, port);
}

int AdapterUpdatePepBoardConfigMenu(const DeviceRecord* port) {
  if (!port) return Aborted(kUpdateEnded);
  if (RefusesPort(*port, {kChipFenno, kChipZolt})) return kUpdateEnded;
  if (ConfirmCare("PEP board Config Table", "the HBA PEP Board Config Table") != kYes) {
    return kUpdateEnded;
  }
  const std::optional<std::string> path = AskFileName();
  if (!path) return Aborted(VUMO_RETURN_TO_CURR_MENU);
  UpdatePepBoardConfig(*port, *path);
  PressEnter();
  return kUpdateEnded;
}

int HBAFirmwareTableUpdateMenu() {
  const auto select = [] {
    return MENU_Display_Select_MULTIPLE_HBAs_For_OptionROMCmd(
        "Update Adapter FW Preload", FlashTask::kUpdatePreload, kOnePortOnly);
  };
  return UpdateChosenPorts(kPreloadTable,
                           {.select = select, .without_file = VUMO_RETURN_TO_PREV_MENU});
}

int HBASerdesTableUpdateMenu() {
  const auto select = [] {
    return MENU_Display_Select_HBA_Level("Update Adapter FC Board Config",
                                         FlashTask::kUpdateSerdes);
  };
  return UpdateChosenPorts(kSerdesTable,
                           {.select = select, .version_first = true, .display_model = true});
}

int CNAMpiConfigUpdateMenu() {
  const auto select = [] {
    return MENU_Display_Select_MULTIPLE_HBAs_For_OptionROMCmd(
        "MPI Config Table Update", FlashTask::kUpdateMpi, kAnyNumberOfPorts);
  };
  UpdatableTable table = kMpiTable;
  table.complaint = [](int status, const FileSubject& subject) {
    return status == kDriverUnsupported ? ValidationError(status)
                                        : MpiFileComplaint(status, subject);
  };
  return UpdateChosenPorts(table, {.select = select});
}

int HBA_UPDATE_FWAREA_MENU_Display() {
  return RepeatSelection(HBAFirmwareTableUpdateMenu, VUMO_RETURN_TO_SECOND_LEVEL_MENU);
}

int HBA_UPDATE_SERDES_PARAMS_MENU_Display() {
  return RepeatSelection(HBASerdesTableUpdateMenu, VUMO_RETURN_TO_SECOND_LEVEL_MENU);
}

int HBA_UPDATE_MPI_CONFIG_MENU_Display() {
  return RepeatSelection(CNAMpiConfigUpdateMenu, VUMO_RETURN_TO_SECOND_LEVEL_MENU);
}

}  // namespace kavu

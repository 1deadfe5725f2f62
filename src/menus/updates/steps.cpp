#include "menus/updates/steps.h"

#include "frame/files.h"
#include "frame/format.h"
#include "frame/input.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"

namespace kavu {
namespace {

constexpr char kProceed[] = "\tDo you want to proceed with the operation?";

}  // namespace

int ConfirmCare(const char* what, const char* again) {
  return GetConfirmation(
      Format("Warning:\n\n\tPlease update %s with extreme care.\n"
             "\tIncorrectly updating %s may render the HBA inoperable.\n\n%s",
             what, again, kProceed));
}

int ConfirmVersions(const char* what, const std::string& current, const std::string& next,
                    bool same) {
  return GetConfirmation(
      Format("\n\tUpdating %s from the current version %s\n\tto the new version %s\n\n%s%s", what,
             current.c_str(), next.c_str(), same ? "\tWarning: The versions are the same\n\n" : "",
             kProceed));
}

std::string DottedVersion(ByteView version) {
  const auto part = [&](size_t position) { return version.U8(position).value_or(0); };
  return Format("%d.%02d.%02d", part(0), part(1), part(2));
}

int Aborted(int result) {
  SayAborted();
  return result;
}

bool CheckReadable(const std::string& path) {
  const int status = getFileSize(path).status;
  if (status == kCannotOpenFile) MenuPrint("Cannot open file %s!\n", path.c_str());
  if (status == kFileCorrupted) MenuPrint("File %s is corrupted!\n", path.c_str());
  return status == kOk;
}

bool RefusesVirtualPort(const DeviceRecord& port) {
  if (!isVirtualPortHBA(port)) return false;
  SayNotOnVirtualPort(port);
  return true;
}

bool RefusesUnsupported(const DeviceRecord& port) {
  if (isAdapterSupported(port)) return false;
  SayOptionUnsupported(port, DisplayModel(port));
  return true;
}

int PauseAndSelectAgain() {
  PressEnter();
  return kSelectAgain;
}

int RunSelectionLoop(const SelectionLoop& loop) {
  int result = kSelectAgain;
  while (result == kSelectAgain) {
    const PortPick pick = loop.select();
    if (!pick.port) {
      result = pick.result == kAllPortsChosen ? loop.all_ports() : pick.result;
    } else if (isFCOeHBA(*pick.port)) {
      SayFcoeEngineSelected();
    } else if (!RefusesVirtualPort(*pick.port)) {
      result = loop.one_port(*pick.port);
    }
  }
  return IsEndOfInput() ? VUMO_QUIT : result;
}

int RepeatSelection(int (*selection)(), int back) {
  while (true) {
    const int result = selection();
    if (LeavesAllMenus(result)) return result;
    if (result == back) return VUMO_RETURN_TO_SECOND_LEVEL_MENU;
  }
}

}  // namespace kavu

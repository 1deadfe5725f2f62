#include "menus/updates/flash_menu.h"

#include "flash/request.h"
#include "flash/update.h"
#include "flash/versions/image_versions.h"
#include "frame/scope_guard.h"
#include "frame/status.h"
#include "inventory/records.h"
#include "menus/engine/file_prompt.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "menus/updates/steps.h"

namespace kavu {
namespace {

constexpr size_t kImageNameSize = 256;

// 0 when the image suits the adapter and the user agrees; else the result of the menu.
int ConfirmImage(const DeviceRecord& port, const std::string& path) {
  FlashImageVersionRecord versions{};
  const PreUpdateInfo info = GetFlashImageVersionPreUpdateInfo(&port, path, versions);
  if (info < kSameImageVersion) {
    MenuPrint("Unable to validate signature to match with current adapter!\n");
    return kUpdateEnded;
  }
  const int answer =
      ConfirmVersions("the flash image", DottedVersion(versions.Multiboot.Current),
                      DottedVersion(versions.Multiboot.New), info == kSameImageVersion);
  return answer == kYes ? kOk : Aborted(kMenuClosed);
}

}  // namespace

int AdapterPortUpdateFlashMenu(const DeviceRecord* port) {
  if (!port) return kUpdateEnded;
  if (isKTR2431(*port)) {
    SayOptionUnsupported(*port, port->model());
    return kMenuClosed;
  }
  const std::optional<std::string> path = AskFileName(kImageNameSize);
  if (!path) return Aborted(VUMO_RETURN_TO_CURR_MENU);
  if (!CheckReadable(*path)) return kUpdateEnded;
  const bool multiboot = port->chip_type() >= kChip8001;
  if (const int refusal = multiboot ? ConfirmImage(*port, *path) : kOk) return refusal;

  // An activation asked for here must not carry over to the next update.
  const ScopeGuard forget_request(freeUserOptionROMReq);
  addUserOptionROMRequest("all", *path);
  if (multiboot) addUserOptionROMRequest("act", "1");
  uint16_t ports_updated = 0;
  return updateOptionROMSingleHBA(port, *path, ports_updated, /*all_ports=*/false,
                                  /*disable_reset=*/0);
}

}  // namespace kavu

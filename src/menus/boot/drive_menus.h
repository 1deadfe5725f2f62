// The menus that map boot drives to storage.
#pragma once

namespace kavu {

struct DeviceRecord;

inline constexpr char kNvmeDriveMappingTitle[] = "Boot from SAN UEFI NVMe Drive Mapping";

// The FCP drives of the boot mode, and the NVMe drives. Going back gives VUMO_RETURN_TO_HOST, and
// a port that is refused VUMO_RETURN_TO_PREV_MENU.
int MENU_BuildBfsFCPDriveMappingMenu(DeviceRecord& port);
int MENU_BuildBfsNvmeDriveMappingMenu(DeviceRecord& port);

}  // namespace kavu

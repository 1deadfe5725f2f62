// Menu mode, and which of the optional menus the adapters and the driver allow.
#pragma once

namespace kavu {

// Advice to the host: the menus themselves do not look at it.
struct EnabledMenus {
  bool bEnableHBAParametersMenu = false;
  bool bEnableTargetPersistentBindingMenu = false;
  bool bEnableBootDeviceMenu = false;
  bool bEnableVirtualPortMenu = false;
  bool bEnableTargetLinkSpeedMenu = false;
  bool bEnableDriverParametersMenu = false;
  bool bEnableSelectiveLUNsMenu = false;
  bool bEnablePersistentNamesMenu = false;
  bool bEnableQoSMenu = false;
};

// Decides anew which menus are enabled, and enters menu mode. Returns 0.
int InitFCMenus();
// None before the first InitFCMenus.
const EnabledMenus& GetEnabledMenus();

}  // namespace kavu

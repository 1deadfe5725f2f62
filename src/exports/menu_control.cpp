// Exports: menu mode, and the questions from which the host builds its own menu.
#include "kavu/kavu.h"
#include "menus/control.h"
#include "menus/engine/screen.h"
#include "menus/refresh_request.h"

using namespace kavu;

int KAVU_RegisterCoreMenuInfo(const CoreMenuInfo* info) { return RegisterCoreMenuInfo(info); }

int KAVU_InitFCMenus() { return InitFCMenus(); }

int KAVU_isRefreshAdapterListRequired() { return isRefreshAdapterListRequired(); }

uint32_t KAVU_IsHBAParametersMenuEnabled() { return GetEnabledMenus().bEnableHBAParametersMenu; }

uint32_t KAVU_IsTargetPersistentBindingMenuEnabled() {
  return GetEnabledMenus().bEnableTargetPersistentBindingMenu;
}

uint32_t KAVU_IsBootDeviceMenuEnabled() { return GetEnabledMenus().bEnableBootDeviceMenu; }

uint32_t KAVU_IsVirtualPortMenuEnabled() { return GetEnabledMenus().bEnableVirtualPortMenu; }

uint32_t KAVU_IsTargetLinkSpeedMenuEnabled() {
  return GetEnabledMenus().bEnableTargetLinkSpeedMenu;
}

uint32_t KAVU_IsDriverParametersMenuEnabled() {
  return GetEnabledMenus().bEnableDriverParametersMenu;
}

uint32_t KAVU_IsSelectiveLUNsMenuEnabled() { return GetEnabledMenus().bEnableSelectiveLUNsMenu; }

uint32_t KAVU_IsPersistentNamesMenuEnabled() {
  return GetEnabledMenus().bEnablePersistentNamesMenu;
}

uint32_t KAVU_IsQoSMenuEnabled() { return GetEnabledMenus().bEnableQoSMenu; }

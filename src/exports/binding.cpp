// Exports: persistent binding, selective LUNs and driver features, and their menus.
#include "persist/binding.h"

#include "exports/menu_forward.h"
#include "menus/driver/binding_menu.h"
#include "menus/driver/driver_parameters.h"
#include "menus/driver/selective_luns.h"
#include "persist/binding_report.h"
#include "persist/driver_settings.h"
#include "persist/feature_table.h"
#include "persist/lun_masking.h"
#include "persist/target_items.h"
#include "persist/unbinding.h"

using namespace kavu;

int KAVU_DisplayTargetPersistBinding(const AdapterEntry* entry) {
  return ForPort(entry, DisplayTargetPersistBinding);
}

int KAVU_UnbindAllTargetsAllHBAs(int /*option*/) { return UnbindAllTargetsAllHBAs(); }

int KAVU_UnbindAllTargetsSpecificHBA(const AdapterEntry* entry) {
  return ForPort(entry, UnbindAllTargetsSpecificHBA);
}

int KAVU_UnbindSingleTarget(const AdapterEntry* entry, const uint8_t* target_wwnn) {
  return ForPort(entry, UnbindSingleTarget, WwnFromHost(target_wwnn));
}

int KAVU_AutoConfigureTargetPersistentBinding(const AdapterEntry* entry) {
  return ForPort(entry, AutoConfigureTargetPersistentBinding);
}

int KAVU_AutoConfigureTargetPersistentBindingAllHBAs() {
  return AutoConfigureTargetPersistentBindingAllHBAs();
}

int KAVU_UpdateBindingEntriesFromCmdLine(const AdapterEntry* entry, uint32_t by_port_name) {
  return ForPort(entry, updateBindingEntriesFromCmdLine, by_port_name != 0);
}

int KAVU_SaveTargetData(const AdapterEntry* entry, int /*option*/) {
  return ForPort(entry, saveTargetData);
}

void KAVU_GetPersistentDeviceList() { GetPersistentDeviceList(); }

void KAVU_FreePersistentDeviceList() { FreePersistentDeviceList(); }

int KAVU_PersistentDeviceListCount() { return PersistentDeviceListCount(); }

void KAVU_FreeTargetItemList() { FreeTargetItemList(); }

int KAVU_SaveLunDataSpecificTargetSpecificLun(const AdapterEntry* entry) {
  return ForPort(entry, saveLunDataSpecificTargetSpecificLun);
}

int KAVU_SaveLunDataSpecificTarget(const AdapterEntry* entry, const uint8_t* target_wwnn,
                                   const uint8_t* target_wwpn, uint8_t enable) {
  return ForPort(entry, saveLunDataSpecificTarget, WwnFromHost(target_wwnn),
                 WwnFromHost(target_wwpn), enable);
}

int KAVU_SaveLunDataAll(const AdapterEntry* entry, uint8_t enable) {
  return ForPort(entry, saveLunDataAll, enable);
}

void KAVU_FreeLunItemList() { FreeLunItemList(); }

int KAVU_GetHBAFeatureList(const AdapterEntry* entry) { return ForPort(entry, GetHBAFeatureList); }

int KAVU_SetHBAFeatureList(const AdapterEntry* entry) { return ForPort(entry, SetHBAFeatureList); }

int KAVU_GetFeatureConfig(const AdapterEntry* entry, uint32_t feature) {
  const auto read = [](DeviceRecord& port, uint32_t feature) {
    return GetFeatureConfig(&port, feature);
  };
  return ForPortOr(NothingUnlessRefused, entry, read, feature);
}

int KAVU_RetrieveSpecificUserFeatureConfigData(const char* alias) {
  return RetrieveSpecificUserFeatureConfigData(TextFromHost(alias));
}

void KAVU_AddUserFeatureConfig(const char* name, int value) {
  AddUserFeatureConfig(TextFromHost(name), value);
}

int KAVU_DriverParametersMenu(const AdapterEntry* entry) {
  return ForMenu(entry, DriverParametersMenu);
}

int KAVU_SelectiveLUNsMenu(const AdapterEntry* entry) { return ForMenu(entry, SelectiveLUNsMenu); }

int KAVU_TargetPersistentBindingMenu(const AdapterEntry* entry) {
  return ForMenu(entry, TargetPersistentBindingMenu);
}

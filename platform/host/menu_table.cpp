#include "menu_table.h"

namespace trevix {

std::vector<MenuRow> MenuTable() {
  return {
      // Parameters and congestion.
      {.title = "HBA Parameters",
       .by_entry = KAVU_HBAParamsMenu,
       .enabled = KAVU_IsHBAParametersMenuEnabled},
      {.title = "HBA Parameter Templates",
       .by_entry = KAVU_HBAParamsTemplatesMenu,
       .enabled = KAVU_IsHBAParametersMenuEnabled},
      {.title = "ZEFN Profile", .by_entry = KAVU_ConfigureSCMRProfileMenu, .repeats = true},

      // Booting.
      {.title = "Boot Devices",
       .by_entry = KAVU_BootDevicesMenu,
       .enabled = KAVU_IsBootDeviceMenuEnabled},

      // Driver, binding and LUNs.
      {.title = "Driver Parameters",
       .by_entry = KAVU_DriverParametersMenu,
       .enabled = KAVU_IsDriverParametersMenuEnabled},
      {.title = "Target Persistent Binding",
       .by_entry = KAVU_TargetPersistentBindingMenu,
       .enabled = KAVU_IsTargetPersistentBindingMenuEnabled},
      {.title = "Selective LUNs",
       .by_entry = KAVU_SelectiveLUNsMenu,
       .enabled = KAVU_IsSelectiveLUNsMenuEnabled},
      {.title = "Targets and LUNs", .by_wwpn = KAVU_HBATargetLunInfoMenu},
      {.title = "Persistent LUN Names",
       .by_wwpn = KAVU_HBAPersistenNamesMenu,
       .enabled = KAVU_IsPersistentNamesMenuEnabled},

      // Virtual ports, QoS and link speed.
      {.title = "Virtual Ports (NPIV)",
       .by_entry = KAVU_VirtualPortsMenu,
       .enabled = KAVU_IsVirtualPortMenuEnabled,
       .may_ask_refresh = true},
      {.title = "Virtual Port QoS", .by_entry = KAVU_QoSMenu, .enabled = KAVU_IsQoSMenuEnabled},
      {.title = "Target Link Speed (ptLVQ)",
       .by_entry = KAVU_TargetLinkSpeedMenu,
       .enabled = KAVU_IsTargetLinkSpeedMenuEnabled},

      // Diagnostics.
      {.title = "Read/Write Buffer Test Targets",
       .by_entry = KAVU_SelectDevicesForReadWriteBufferTestMenu},
      {.title = "ELS Echo Destination",
       .by_entry = KAVU_MENU_Display_Diagnostics_EchoPing_Targets_in_HBA},

      // Export, links and updates.
      {.title = "Export Configuration", .by_entry = KAVU_ExportConfigurationMenu},
      {.title = "Forward Error Correction (FEC)", .by_entry = KAVU_AdapterFECConfigurationMenu},
      {.title = "Buffer-to-Buffer Credits (BBC)",
       .by_entry = KAVU_AdapterBBCreditConfigurationMenu},
      {.title = "Update MPI Config Table", .with_file = KAVU_UpdateAdapterMpiCfgFromDatFile},

      // Encryption.
      {.title = "FC Encryption (Quillane)", .by_entry = KAVU_AdapterEDifConfigurationMenu},

      // Converged adapters.
      {.title = "FCoE Utilities", .by_entry = KAVU_FCoEMenu},
  };
}

}  // namespace trevix

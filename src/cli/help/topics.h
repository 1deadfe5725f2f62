// The help text of each command, by family.
#pragma once

#include <span>
#include <string_view>

namespace kavu {

// A part of a help text that is shown only while its key is set in vospi.properties.
struct HelpSection {
  const char* key;
  std::string_view body;
};

// A body starts with the line feed that ends the line before it.
struct HelpTopic {
  std::string_view title;
  std::string_view body;
  std::span<const HelpSection> sections = {};
};

// Reports on the host, its adapters and their targets.
extern const HelpTopic kSysInfoUsage;
extern const HelpTopic kHBAParameterSettingsInfoUsage;
extern const HelpTopic kHBAGeneralInfoUsage;
extern const HelpTopic kTargetInfoUsage;
extern const HelpTopic kLunListInfoUsage;
extern const HelpTopic kAllInformationUsage;
extern const HelpTopic kTopologyUsage;
extern const HelpTopic kDMIUsage;
extern const HelpTopic kSetHBAAliasUsage;
extern const HelpTopic kSetHBAPortAliasUsage;
extern const HelpTopic kGetExitCodeUsage;
extern const HelpTopic kAppVersionUsage;
extern const HelpTopic kPersistentLunUDevUsage;
extern const HelpTopic kNvmeUsage;

// The switches that go with any command.
extern const HelpTopic kQuietModeUsage;
extern const HelpTopic kCmdFileUsage;
extern const HelpTopic kOutputToFileUsage;

// Adapter parameters and boot devices.
extern const HelpTopic kSetHBAParametersUsage;
extern const HelpTopic kNVRAMUpdateUsage;
extern const HelpTopic kProgramNVRAMUsage;
extern const HelpTopic kBootDeviceSelectionUsage;

// Flash images, their versions, and dumps.
extern const HelpTopic kFirmwareUpdateUsage;
extern const HelpTopic kGetAdapterFlashRegionVersionUsage;
extern const HelpTopic kGetFirmwareDumpUsage;
extern const HelpTopic kGetFCTraceUsage;
extern const HelpTopic kGetAdapterMpiFwDumpUsage;

// Tests, beacons and requests to the switch.
extern const HelpTopic kFlashAdapterLEDUsage;
extern const HelpTopic kDiagnosticsTestUsage;
extern const HelpTopic kDiagnosticsFCPingUsage;
extern const HelpTopic kDiagnosticsCTPingUsage;
extern const HelpTopic kDiagnosticsCTFabricTracerouteUsage;
extern const HelpTopic kDiagnosticElsEchoPingUsage;
extern const HelpTopic kAdapterDPortUsage;
extern const HelpTopic kAdapterRDPUsage;
extern const HelpTopic kTargetBeaconUsage;
extern const HelpTopic kSwitchPortBeaconUsage;

// Monitors and transceiver firmware.
extern const HelpTopic kHBAStatisticsUsage;
extern const HelpTopic kLinkStatusUsage;
extern const HelpTopic kHBAReadThermalTempUsage;
extern const HelpTopic kHBAThermalTemperatureMonitoringUsage;
extern const HelpTopic kAdapterScmUsage;
extern const HelpTopic kSFPFirmwareUpdateUsage;
extern const HelpTopic kSfpFirmwareUpdateUsage;

// Persistent binding, selective LUNs and the driver's settings.
extern const HelpTopic kTargetPersistentBindingUsage;
extern const HelpTopic kSelectiveLunUsage;
extern const HelpTopic kFeaturesSettingsUsage;
extern const HelpTopic kDriverUpdateUsage;
extern const HelpTopic kDriverOpUsage;
extern const HelpTopic kDriverExtendedLoggingUsage;

// Virtual ports, quality of service and link settings.
extern const HelpTopic kVirtualPortUsage;
extern const HelpTopic kQoSUsage;
extern const HelpTopic kTargetLinkSpeedUsage;
extern const HelpTopic kLunQoSUsage;
extern const HelpTopic kAdapterHostFECSupportsUsage;
extern const HelpTopic kAdapterBBCreditsUsage;
extern const HelpTopic kSmartSANCmdLineUsage;
extern const HelpTopic kEConfigUsage;

// Configuration tables and board settings.
extern const HelpTopic kFirmwareTableUsage;
extern const HelpTopic kFirmwareSerdesTableCmdUsage;
extern const HelpTopic kAdapterPEPBrdCfgUsage;
extern const HelpTopic kPersonalityChangeUsage;

// The Tolva chip and the converged network adapters.
extern const HelpTopic kTolvaUsage;
extern const HelpTopic kTolvaExtendedUsage;
extern const HelpTopic kCNAUsage;

// Manufacturing mode.
extern const HelpTopic kVFABOEMModeUsage;

}  // namespace kavu

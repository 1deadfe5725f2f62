// Abilities that follow from a version text. These are not ordinary version comparisons: each
// has a rule of its own for each position.
#pragma once

#include <string>
#include <string_view>

namespace kavu {

// Of a firmware version.
bool isFirmwareWithFECSupport(std::string_view version);
bool isFirmwareWithBBCRSupport(std::string_view version);
bool isFirmwareWithDPortSupport(std::string_view version);
bool isFirmwareWithTemperatureReadSupport(std::string_view version);
bool isFCoELinkStatsSupport(std::string_view version);
bool isFirmwareWithEdcUpdateSupport(std::string_view version);

// Of a driver version.
bool isLinuxIOCTLModuleOnlyDriverVersion(std::string_view version);
bool isLoopbackEnabledLinuxFCoEDriver(std::string_view version);
bool isSLESDrvWithStatsSupport(std::string_view version);
bool isRHELDrvWithStatsSupport(std::string_view version);
bool isImprovedInboxPhase2DriverVersion(std::string_view version);
bool isLinuxDriverWithSupportedSpeed(std::string_view version);
bool isLinuxDriverWithDPortSupport(std::string_view version);
bool isEsxDriverWithSupportedSpeed(std::string_view version);
bool isFlashFixedLinuxVersion(std::string_view version);
// The version contains "-vm" or "vmw".
bool IsVmwareDriverVersion(std::string_view version);
// The one VMware inbox driver through which flash must not be written.
bool isVMwareSpecificInboxDriver(std::string_view version);
// How many numbers the version has.
int countTokenDriverVersion(std::string_view version);

// Of a Windows driver version. `early_build` lowers the first build that qualifies.
bool isWindowsFCoEDriverWithResetDisableSupport(std::string_view version, bool early_build);
bool isWindowsServerFECImplDriverVersion(std::string_view version);
bool isWindowsLegacyDriver(std::string_view version);
bool isWindowsServer2k8InboxDriver(std::string_view version);

// Of the device library's version, such as "V4.00 build26".
bool isLinuxZdmApiWithEdcUpdateSupport(std::string_view version);

// Of a kernel release.
bool isLinux24Kernel(std::string_view release);
bool isMaxBiDiSupportedKernel(std::string_view release);

// The sum of the version's numbers. A version whose sum is 0 is absent, and becomes "N/A".
int getVersion(std::string& version);

}  // namespace kavu

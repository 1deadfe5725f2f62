/*
 * Answers what the drivers, chips and host at hand can do. The answers come from attribute bits
 * that a driver announces, from the text of its version, from a port's chip type, and from host
 * versions and settings. Most Detect functions ask whether at least one listed port fits, so an
 * empty list gives false. Results are worked out anew on each call, so they follow the device list
 * as it stands.
 */
#include "inventory/capabilities.h"

#include "command/user_parameters.h"
#include "frame/host_type.h"
#include "frame/log.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "inventory/device_list.h"
#include "inventory/host.h"
#include "inventory/versions.h"

namespace kavu {
namespace {

// Given a mask of several bits, one of them set would be enough.
bool Announces(const DeviceRecord& port, uint32_t attribute) {
  return (port.DeviceDriverProperty.attributes & attribute) != 0;
}

template <typename Predicate>
bool AnyPort(Predicate matches) {
  return AnyOf(GetMyDeviceList(), matches);
}

// Expands to one comparison per listed chip, joined by "or". With the chips as template arguments,
// an instance can be passed straight to AnyPort.
template <ChipType... kTypes>
bool HasChip(const DeviceRecord& port) {
  return ((port.chip_type() == kTypes) || ...);
}

}  // namespace

bool CoreIsDriverWithSanCongMgmtSupport(const DeviceRecord& port) {
  return Announces(port, zdm::kDriverCongestion);
}
bool CoreIsDriverWithLockdownSupport(const DeviceRecord& port) {
  return Announces(port, zdm::kDriverLockdown);
}
bool CoreIsDriverWithSanCongMgmtV2Support(const DeviceRecord& port) {
  return Announces(port, zdm::kDriverCongestionV2);
}
bool CoreIsDriverWithSanCongMgmtProfileSupport(const DeviceRecord& port) {
  CoreTrace("CoreIsDriverWithSanCongMgmtProfileSupport: Driver Attributes=0x%x",
            port.DeviceDriverProperty.attributes);
  return Announces(port, zdm::kDriverCongestionProfiles);
}
bool CoreIsDriverWithDPortV2Support(const DeviceRecord& port) {
  return Announces(port, zdm::kDriverDportV2);
}
bool CoreIsDriverWithVirtualLaneSupport(const DeviceRecord& port) {
  return Announces(port, zdm::kDriverVirtualLanes);
}
bool CoreIsDriverWithIOThrottlingSupport(const DeviceRecord& port) {
  return Announces(port, zdm::kDriverIoThrottling);
}
bool CoreIsDriverWithRemotePortInfoSupport(const DeviceRecord& port) {
  // This bit belongs to the second attribute word, which Announces does not look at.
  return (port.DeviceDriverProperty.attributes2 & zdm::kDriverRemotePortInfo) != 0;
}
bool CoreIsDriverWithSFPFirmwareUpdateSupport(const DeviceRecord& port) {
  return (port.DeviceDriverProperty.attributes2 & zdm::kDriverSfpFirmwareUpdate) != 0;
}

bool isCurrDriverType(const DeviceRecord& port, std::string_view text) {
  return Contains(port.driver_version(), text);
}

bool isMXCDriver(const DeviceRecord& port) {
  const bool result = isCurrDriverType(port, "mxc");
  Trace("isMXCDriver: bMXCDriver=%d", result);
  return result;
}

bool isMXADriver(const DeviceRecord& port) {
  const bool result = isCurrDriverType(port, "mxa");
  Trace("isMXADriver: bMXADriver=%d", result);
  return result;
}

bool isDriverWithSupportedSpeed(const DeviceRecord& port) {
  const std::string version = port.driver_version();
  return isLinuxDriverWithSupportedSpeed(version) || isEsxDriverWithSupportedSpeed(version);
}

bool DetectLinuxIOCTLModuleDriver() {
  return AnyPort([](const DeviceRecord& port) { return isCurrDriverType(port, "ioctl"); });
}

bool DetectLinuxVmWareDriver() {
  // This goes through GetDeviceList, while the other port searches here use GetMyDeviceList.
  const bool result = AnyOf(GetDeviceList(), [](const DeviceRecord& port) {
    return IsVmwareDriverVersion(port.driver_version());
  });
  Trace("DetectLinuxVmWareDriver: returns %d", result);
  return result;
}

bool DetectLinuxSysFSDriver() {
  // Not a walk: the first port whose driver tells its kind.
  for (const DeviceRecord& port : GetMyDeviceList()) {
    if (isCurrDriverType(port, "-k")) return true;
    // A version with ".k" but no "-k" leaves the question open and the next port is asked; one
    // with neither settles it as false. So ".k" followed by "-k" gives true, and ".k" followed by
    // a plain version gives false.
    if (!isCurrDriverType(port, ".k")) return false;
  }
  // Reached when no port settled it: either they all had ".k", which counts as true, or there were
  // none.
  return !GetMyDeviceList().empty();
}

// The result is the setting's own value, not a plain yes or no, and the setting is read only if
// some port's driver qualifies. A version of six numbers does; one of five needs
// isImprovedInboxPhase2DriverVersion to accept it.
int IsLinuxVPortSupportsDriver() {
  constexpr int kNumbersOfAnOldDriver = 5;
  const bool supported = AnyPort([](const DeviceRecord& port) {
    const std::string version = port.driver_version();
    return isImprovedInboxPhase2DriverVersion(version) ||
           countTokenDriverVersion(version) > kNumbersOfAnOldDriver;
  });
  return supported ? DRELPreferenceGetKeyValue("node.hba.virtual.vport.enable") : 0;
}

bool IsLinuxSysfsWithStatsSupportsDriver() {
  // The host picks one test for all ports, and a host other than Red Hat gets the SLES one.
  const auto has_statistics =
      isHostSystemType("Red Hat") ? isRHELDrvWithStatsSupport : isSLESDrvWithStatsSupport;
  return AnyPort([&](const DeviceRecord& port) { return has_statistics(port.driver_version()); });
}

bool Detect2GbHBA() {
  return AnyPort(
      [](const DeviceRecord& port) { return Get4GbAnd8GbKTRType(port) == kGeneration2Gb; });
}

bool Detect4GbHBA() {
  return AnyPort([](const DeviceRecord& port) {
    const ChipGeneration generation = Get4GbAnd8GbKTRType(port);
    // Relies on the order of the enumerators: one inserted between these two would count as 4 Gb.
    return generation >= kGeneration4Gb && generation <= kGeneration8432;
  });
}

bool Detect8GbHBA() { return AnyPort(HasChip<kChip2532, kChip8001, kChip8021>); }
bool Detect16GbHBA() { return AnyPort(HasChip<kChip8031, kChip2031, kChipFenno, kChipZolt>); }
// A host with only the 16 Gb chips of Detect16GbHBA gets false here.
bool DetectQoSSupportedDevice() { return Detect8GbHBA(); }

bool isSupportedLinuxZdmApi() {
  const std::optional<std::string> version = GetHostInformation().api_version;
  // When the API version is not known, the answer is false.
  return version && isLinuxZdmApiWithEdcUpdateSupport(*version);
}

// Passes the host's version to the overload that takes one, so this is no recursion.
bool isLinux24Kernel() { return isLinux24Kernel(OSSGetHostVersion()); }

bool isMaxBiDiSupportedKernel() { return isMaxBiDiSupportedKernel(OSSGetHostVersion()); }

bool CheckForRebootMsg(int count) {
  constexpr std::string_view kNeedsReboot = "ExecutionThrottle";
  // What Find gives must lie below the count: 3 passes for a count of 4 but not for 3. The
  // parameter must also have been given a value.
  return User_NVRam_Entry.Find(kNeedsReboot) < count &&
         User_NVRam_Entry.Value(kNeedsReboot) != kNotGiven;
}

int Get_Capability_Mask_Config_Option() {
  return DRELPreferenceGetKeyValue("node.cna.config.capmask.enable");
}

}  // namespace kavu

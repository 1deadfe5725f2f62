// What the driver, the firmware, the device library and the kernel can do.
#pragma once

#include <string_view>

namespace kavu {

struct DeviceRecord;

// Abilities that the driver announces in its attribute bits.
bool CoreIsDriverWithSanCongMgmtSupport(const DeviceRecord& port);
bool CoreIsDriverWithLockdownSupport(const DeviceRecord& port);
bool CoreIsDriverWithSanCongMgmtV2Support(const DeviceRecord& port);
bool CoreIsDriverWithSanCongMgmtProfileSupport(const DeviceRecord& port);
bool CoreIsDriverWithDPortV2Support(const DeviceRecord& port);
bool CoreIsDriverWithVirtualLaneSupport(const DeviceRecord& port);
bool CoreIsDriverWithIOThrottlingSupport(const DeviceRecord& port);
bool CoreIsDriverWithRemotePortInfoSupport(const DeviceRecord& port);
bool CoreIsDriverWithSFPFirmwareUpdateSupport(const DeviceRecord& port);

// Whether the port's driver version contains `text`.
bool isCurrDriverType(const DeviceRecord& port, std::string_view text);
bool isMXCDriver(const DeviceRecord& port);
bool isMXADriver(const DeviceRecord& port);
bool isDriverWithSupportedSpeed(const DeviceRecord& port);

// The kind of driver that the ports run.
bool DetectLinuxIOCTLModuleDriver();
bool DetectLinuxVmWareDriver();
bool DetectLinuxSysFSDriver();
// The value of node.hba.virtual.vport.enable when some port's driver has virtual ports, else 0.
int IsLinuxVPortSupportsDriver();
bool IsLinuxSysfsWithStatsSupportsDriver();

// Whether the host has a port of a speed class. 16 Gb includes the faster ones.
bool Detect2GbHBA();
bool Detect4GbHBA();
bool Detect8GbHBA();
bool Detect16GbHBA();
bool DetectQoSSupportedDevice();

// The device library in use can update EDC firmware.
bool isSupportedLinuxZdmApi();
// Tests of the running kernel.
bool isLinux24Kernel();
bool isMaxBiDiSupportedKernel();

// Whether a parameter among the first `count` of User_NVRam_Entry is given that needs a reboot.
bool CheckForRebootMsg(int count);

// The value of node.cna.config.capmask.enable.
int Get_Capability_Mask_Config_Option();

// Questions that only other platforms answer.
inline int isStorPortDriverSpecificHBA(const DeviceRecord&) { return -1; }
inline int GetHBADriverType(const DeviceRecord&) { return -1; }
inline int DetectMiniPortDriverType() { return -1; }
inline int DetectMiniPortDriverTypeForSingleAdapter(const DeviceRecord&) { return -1; }
inline bool isSolarisMXADriverWithNPIV(const DeviceRecord&) { return false; }
inline int SetHBAHardwarePortNumber(const DeviceRecord&) { return 0; }

}  // namespace kavu

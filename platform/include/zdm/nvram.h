// A port's NVRAM image and the numbered variables in it.
#pragma once

#include "zdm/types.h"

namespace zdm {

// The size of an image, and its size on the 1 and 2 Gb/s chips.
inline constexpr uint32_t kNvramSize = 512;
inline constexpr uint32_t kSmallNvramSize = 256;

// The selectors of ZDGetNVRam.
inline constexpr uint32_t kNvramCurrent = 1;
inline constexpr uint32_t kNvramSaved = 2;

// The fixed second and third arguments of ZDUpdateNVRam.
inline constexpr uint32_t kNvramUpdateOption = 1;
inline constexpr uint32_t kNvramCurrentAndSaved = 3;

// Which bits of an image a variable covers is the API's business. A name is eight variables of
// one byte each, and the constant is the first of them.
namespace variable {
inline constexpr uint32_t kEnableHardLoopId = 3;
inline constexpr uint32_t kEnable64BitAddressing = 6;
inline constexpr uint32_t kDescendingLoopIdSearch = 13;
inline constexpr uint32_t kNodeNameFlag = 17;  // the image holds a node name
inline constexpr uint32_t kModified = 18;      // every parameter write sets it
inline constexpr uint32_t kFrameSize = 19;
inline constexpr uint32_t kExecutionThrottle = 21;
inline constexpr uint32_t kLoginRetryCount = 22;
inline constexpr uint32_t kPortName = 24;
inline constexpr uint32_t kHardLoopId = 32;
inline constexpr uint32_t kNodeName = 35;
inline constexpr uint32_t kOperationMode = 43;
inline constexpr uint32_t kConnectionOption = 44;
inline constexpr uint32_t kEnableFcTape = 48;
inline constexpr uint32_t kEnableFcConfirm = 49;
inline constexpr uint32_t kInterruptDelayTimer = 53;
inline constexpr uint32_t kEnableOutOfOrderFrames = 56;
inline constexpr uint32_t kDataRate = 57;
inline constexpr uint32_t kDisableBios = 58;
inline constexpr uint32_t kBiosOption1 = 59;  // only ever carried from image to image
inline constexpr uint32_t kEnableSelectableBoot = 60;
inline constexpr uint32_t kBiosOption2 = 63;  // likewise
inline constexpr uint32_t kEnableExtendedLogging = 64;
inline constexpr uint32_t kEnableFastCommandPosting = 65;
inline constexpr uint32_t kEnableLipReset = 66;
inline constexpr uint32_t kEnableLipFullLogin = 67;
inline constexpr uint32_t kEnableTargetReset = 68;
inline constexpr uint32_t kBootPortName = 72;
inline constexpr uint32_t kBootLun = 80;
inline constexpr uint32_t kLoopResetDelay = 81;
inline constexpr uint32_t kPortDownRetryCount = 82;
inline constexpr uint32_t kMaxLunsPerTarget = 83;
inline constexpr uint32_t kEfiBootPortName = 84;
inline constexpr uint32_t kEnableSelectiveLogin = 92;
inline constexpr uint32_t kEnableAltBootDevice = 93;
inline constexpr uint32_t kEnableBootOrderList = 94;
inline constexpr uint32_t kEnableSelectiveLun = 95;
inline constexpr uint32_t kForceWorldLogin = 96;
inline constexpr uint32_t kLinkDownTimeout = 97;
inline constexpr uint32_t kAltBootPortName1 = 98;
inline constexpr uint32_t kAltBootLun1 = 106;
inline constexpr uint32_t kAltBootPortName2 = 107;
inline constexpr uint32_t kAltBootLun2 = 115;
inline constexpr uint32_t kAltBootPortName3 = 116;
inline constexpr uint32_t kAltBootLun3 = 124;
inline constexpr uint32_t kSecondSubsystemVendorId = 125;
inline constexpr uint32_t kSecondSubsystemDeviceId = 126;
inline constexpr uint32_t kSubsystemVendorId = 127;
inline constexpr uint32_t kSubsystemDeviceId = 128;
inline constexpr uint32_t kEnableFabricAssignedWwn = 130;
inline constexpr uint32_t kEnableFabricAssignedBootLun = 131;
inline constexpr uint32_t kEnableDport = 132;
inline constexpr uint32_t kEnableLongRange = 133;
inline constexpr uint32_t kEnableDistanceSupport = 134;
inline constexpr uint32_t kMinimumSpeed = 135;
inline constexpr uint32_t kPreferFcp = 136;
inline constexpr uint32_t kDisableCongestionManagement = 137;
inline constexpr uint32_t kCongestionProfileControl = 138;
inline constexpr uint32_t kCongestionProfilePolicy = 141;
inline constexpr uint32_t kEnableNvme = 148;
inline constexpr uint32_t kAltBootPortName4 = 149;
inline constexpr uint32_t kAltBootLun4 = 157;
inline constexpr uint32_t kAltBootPortName5 = 158;
inline constexpr uint32_t kAltBootLun5 = 166;
inline constexpr uint32_t kAltBootPortName6 = 167;
inline constexpr uint32_t kAltBootLun6 = 175;
inline constexpr uint32_t kAltBootPortName7 = 176;
inline constexpr uint32_t kAltBootLun7 = 184;
inline constexpr uint32_t kPortDisabled = 185;
inline constexpr uint32_t kEnableFabricPriority = 186;
inline constexpr uint32_t kEnableVirtualLane = 187;
}  // namespace variable

}  // namespace zdm

extern "C" {

// A buffer larger than the port's image is filled up with zeros.
zdm::Status ZDGetNVRam(zdm::Handle handle, uint32_t port, uint32_t selector, void* image,
                       uint32_t size);
// Seals the checksum in the caller's image, then stores it.
zdm::Status ZDUpdateNVRam(zdm::Handle handle, uint32_t option, uint32_t selectors, void* image,
                          uint32_t size);
// Restarts the firmware with the stored image; kRebootNeeded when it cannot.
zdm::Status ZDReloadNvramAndInitFw(zdm::Handle handle, uint32_t port);

// Both work on the caller's image alone, which must be whole; the handle picks the layout.
// An unknown variable reads as 0 and ignores a write, and a value is cut to the variable's width.
// A read that fails answers 0 and, when `status` is given, puts its status there (else 0).
uint32_t ZDGetVariableValue(zdm::Handle handle, const void* image, uint32_t variable,
                            zdm::Status* status = nullptr);
zdm::Status ZDSetVariableValue(zdm::Handle handle, void* image, uint32_t variable, uint32_t value);
}

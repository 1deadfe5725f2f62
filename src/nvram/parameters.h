// The parameters in a port's NVRAM, decoded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "frame/wwn.h"
#include "inventory/records.h"
#include "nvram/preserve.h"

namespace kavu {

// The values of ConnectionOption. Those of DataRate are in adapter/feature_support.h.
enum ConnectionOptionSetting : uint32_t {
  kLoopOnly,
  kPointToPointOnly,
  kLoopPreferred,
  kPointToPointPreferred,
};

// The values of OperationMode: when the chip interrupts the host.
enum OperationModeSetting : uint32_t {
  kInterruptEveryIo = 0,
  kInterruptOnTimer = 5,
  kInterruptOnTimerOrIdle = 6,
};

// A device to boot from.
struct BootSlot {
  Wwn port_name{};
  uint16_t lun = 0;
};

// The first variable of each slot's name, the primary slot first. Its LUN follows the name.
inline constexpr std::array<uint32_t, 8> kBootSlotVariables = {
    zdm::variable::kBootPortName,     zdm::variable::kAltBootPortName1,
    zdm::variable::kAltBootPortName2, zdm::variable::kAltBootPortName3,
    zdm::variable::kAltBootPortName4, zdm::variable::kAltBootPortName5,
    zdm::variable::kAltBootPortName6, zdm::variable::kAltBootPortName7};

// A switch is 1 when on. What a chip does not have stays 0.
struct HBAParamsRecord {
  // The link.
  uint32_t DataRate = 0;
  uint32_t ConnectionOption = 0;
  uint32_t FrameSize = 0;
  uint32_t EnableHardLoopID = 0;
  uint32_t HardLoopID = 0;
  uint32_t DescendingLoopIDSearch = 0;
  uint32_t EnableLipReset = 0;
  uint32_t EnableLipFullLogin = 0;
  uint32_t EnableLR = 0;
  uint32_t EnableDistanceSupport = 0;  // 1 for 5 km, 0 for 10 km
  uint32_t EnableMinSpeed = 0;
  uint32_t EnableDPort = 0;
  uint32_t PortDisableState = 0;

  // Retries, and times in seconds.
  uint32_t LoopResetDelay = 0;
  uint32_t LoginRetryCount = 0;
  uint32_t PortDownRetryCount = 0;
  uint32_t LinkDownTimeout = 0;

  // Commands and interrupts.
  uint32_t EnableFCTape = 0;
  uint32_t EnableFibreChannelConfirm = 0;
  uint32_t MaxLunsPerTarget = 0;
  uint32_t EnableTargetReset = 0;
  uint32_t EnableExtendedLogging = 0;
  uint32_t ExecutionThrottle = 0;
  uint32_t OperationMode = 0;
  uint32_t InterruptDelayTimer = 0;  // in units of 100 microseconds
  uint32_t Enable64BitsAddressing = 0;
  uint32_t EnableFastCommandPosting = 0;
  uint32_t EnableReceiveOutOfOrderFrame = 0;
  uint32_t NVMeEnable = 0;
  uint32_t PreferFCP = 0;

  // The fabric.
  uint32_t EnableFabricAssignWWN = 0;
  uint32_t EnableFabricAssignBootLun = 0;
  uint32_t EnableFabricPriority = 0;
  uint32_t DisableScm = 0;
  uint32_t EnableVirtualLane = 0;

  // Booting.
  uint32_t DisableBIOS = 0;
  uint32_t EnableSelectableBoot = 0;
  uint32_t EnableSelectiveLogin = 0;
  uint32_t EnableSelectiveLUN = 0;
  uint32_t ForceWorldLogin = 0;
  std::array<BootSlot, kBootSlotVariables.size()> BootSlots{};
  // GetHBAParamsInfo leaves these four alone. NVRAM has no place for the target id.
  uint32_t EnableAltBootDevice = 0;
  uint32_t EnableBootOrderList = 0;
  Wwn BootNodeName{};
  uint16_t BootTargetId = 0;

  uint32_t SubsystemVendorId = 0;
  uint32_t SubsystemDeviceId = 0;
};

// One of the record's numbers, such as &HBAParamsRecord::FrameSize.
using ParameterMember = uint32_t HBAParamsRecord::*;

// The copy in the port's record that a read renews.
enum class NvramSet { kSaved, kCurrent };

// Reads the port's NVRAM and decodes it. 0, 61 for a chip without parameters, 81 when a variable
// cannot be read, or the API's status of the read.
int GetHBAParamsInfo(DeviceRecord& port, HBAParamsRecord& record,
                     NvramSet which = NvramSet::kCurrent);

// Writes the record, but not its boot slots, over a copy of the current one; stores and reloads
// that. 0, 82 when an edit or the store fails, or the status of a failed reload.
int UpdateHBAParameters(DeviceRecord& port, const HBAParamsRecord& record);
// The same; after an image that read back damaged, `in_force` says whether the old one is back.
int UpdateHBAParameters(DeviceRecord& port, const HBAParamsRecord& record, std::string& in_force);
// The same, for a caller that keeps the sentence as a C string (KeptText).
int UpdateHBAParameters(DeviceRecord& port, const HBAParamsRecord& record, const char*& in_force);

// The parameters that all generations share, from and to an image of the caller's. The first is
// false when a variable cannot be read; the second returns the API's status of a failed edit, with
// nothing stored, or the result of updateNVRam.
bool GetAdapterNVRAMSettings(const DeviceRecord& port, ByteView image, HBAParamsRecord& record);
int SaveAdapterNVRAMSettings(DeviceRecord& port, NvramCopy image, const HBAParamsRecord& record,
                             Preserve preserve);

// Slot 0 is the primary boot device; nothing when a variable of it cannot be read.
std::optional<BootSlot> GetBootSlot(const DeviceRecord& port, ByteView image, size_t slot);
[[nodiscard]] zdm::Status SetBootSlot(const DeviceRecord& port, ByteWriter image, size_t slot,
                                      const BootSlot& device);

}  // namespace kavu

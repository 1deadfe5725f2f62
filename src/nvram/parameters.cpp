#include "nvram/parameters.h"

#include <span>

#include "adapter/feature_support.h"
#include "adapter/nvram_write.h"
#include "frame/host_type.h"
#include "frame/log.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "nvram/chip_set.h"
#include "nvram/image.h"
#include "nvram/store.h"
#include "zdm/status.h"

namespace kavu {
namespace {

using namespace zdm::variable;
using Record = HBAParamsRecord;

constexpr ChipSet kFrom2Gb = ChipSet::From(kChip2300);
constexpr ChipSet kFrom4Gb = ChipSet::From(kChip5422);
constexpr ChipSet kFrom16Gb = ChipSet::From(kChip2031);
constexpr ChipSet kFromFenno = ChipSet::From(kChipFenno);

// A number of the record, and the chips on which each reader and writer touches it.
struct ParameterField {
  const char* name;
  ParameterMember member;
  uint32_t variable;
  ChipSet read = kEveryChip;   // GetHBAParamsInfo
  ChipSet write = kEveryChip;  // UpdateHBAParameters
  ChipSet image_read = kNoChip;
  ChipSet image_write = kNoChip;
  uint32_t mask = UINT32_MAX;
};

// A field that every reader and writer touches on the same chips.
constexpr ParameterField Shared(const char* name, ParameterMember member, uint32_t variable,
                                ChipSet chips = kEveryChip) {
  return {name, member, variable, chips, chips, chips, chips};
}

constexpr ParameterField OneByte(const char* name, ParameterMember member, uint32_t variable,
                                 ChipSet write) {
  return {.name = name, .member = member, .variable = variable, .write = write, .mask = UINT8_MAX};
}

// clang-format off
constexpr ParameterField kFields[] = {
    Shared("ConnectionOption", &Record::ConnectionOption, kConnectionOption),
    Shared("DataRate", &Record::DataRate, kDataRate, kFrom2Gb),
    Shared("FrameSize", &Record::FrameSize, kFrameSize),
    Shared("HardLoopID", &Record::HardLoopID, kHardLoopId),
    Shared("LoopResetDelay", &Record::LoopResetDelay, kLoopResetDelay),
    Shared("EnableHardLoopID", &Record::EnableHardLoopID, kEnableHardLoopId),
    Shared("EnableFCTape", &Record::EnableFCTape, kEnableFcTape),
    {"EnableFibreChannelConfirm", &Record::EnableFibreChannelConfirm, kEnableFcConfirm,
     kFirstGeneration, kChipsUpTo2Gb, kChipsUpTo2Gb, kChipsUpTo2Gb},
    Shared("OperationMode", &Record::OperationMode, kOperationMode, kFrom2Gb),
    Shared("InterruptDelayTimer", &Record::InterruptDelayTimer, kInterruptDelayTimer, kFrom2Gb),
    Shared("ExecutionThrottle", &Record::ExecutionThrottle, kExecutionThrottle),
    {"EnableExtendedLogging", &Record::EnableExtendedLogging, kEnableExtendedLogging,
     kEveryChip, kChipsUpTo2Gb, kEveryChip, kEveryChip},
    Shared("LoginRetryCount", &Record::LoginRetryCount, kLoginRetryCount),
    {"EnableLipReset", &Record::EnableLipReset, kEnableLipReset,
     kEveryChip, kChipsUpTo2Gb, kEveryChip, kChipsUpTo2Gb},
    Shared("PortDownRetryCount", &Record::PortDownRetryCount, kPortDownRetryCount),
    Shared("EnableLipFullLogin", &Record::EnableLipFullLogin, kEnableLipFullLogin),
    Shared("LinkDownTimeout", &Record::LinkDownTimeout, kLinkDownTimeout),
    Shared("EnableTargetReset", &Record::EnableTargetReset, kEnableTargetReset),
    Shared("MaxLunsPerTarget", &Record::MaxLunsPerTarget, kMaxLunsPerTarget),
    {"EnableFastCommandPosting", &Record::EnableFastCommandPosting, kEnableFastCommandPosting,
     kEveryChip, kNoChip, kEveryChip},
    {"Enable64BitsAddressing", &Record::Enable64BitsAddressing, kEnable64BitAddressing,
     kEveryChip, kNoChip, kEveryChip},
    // Which of the boot switches an image gives depends on the host, not on the chip.
    {"DisableBIOS", &Record::DisableBIOS, kDisableBios,
     kEveryChip, kEveryChip, kNoChip, kEveryChip},
    {"EnableSelectableBoot", &Record::EnableSelectableBoot, kEnableSelectableBoot,
     kEveryChip, kEveryChip, kNoChip, kEveryChip},
    {"EnableSelectiveLogin", &Record::EnableSelectiveLogin, kEnableSelectiveLogin},
    {"EnableSelectiveLUN", &Record::EnableSelectiveLUN, kEnableSelectiveLun},
    {"ForceWorldLogin", &Record::ForceWorldLogin, kForceWorldLogin, kEveryChip, kFrom4Gb},
    {"EnableReceiveOutOfOrderFrame", &Record::EnableReceiveOutOfOrderFrame, kEnableOutOfOrderFrames,
     ~kFirstGeneration, kFrom4Gb, kFrom4Gb, kFrom4Gb},
    Shared("DescendingLoopIDSearch", &Record::DescendingLoopIDSearch, kDescendingLoopIdSearch),
    {"EnableLR", &Record::EnableLR, kEnableLongRange,
     kEveryChip, ChipSet{kChip2532, kChip8001, kChip8031} | kFrom16Gb},
    {"EnableFabricAssignWWN", &Record::EnableFabricAssignWWN, kEnableFabricAssignedWwn,
     kEveryChip, kFrom16Gb, kFastFcChips},
    {"EnableFabricAssignBootLun", &Record::EnableFabricAssignBootLun, kEnableFabricAssignedBootLun,
     kEveryChip, kFrom16Gb, kFastFcChips},
    {"EnableDPort", &Record::EnableDPort, kEnableDport, kEveryChip, kFastFcChips},
    {"EnableDistanceSupport", &Record::EnableDistanceSupport, kEnableDistanceSupport,
     ChipSet{kChipFenno} | ChipSet::From(kChipZolt), kFromFenno},
    {"EnableMinSpeed", &Record::EnableMinSpeed, kMinimumSpeed},
    {"PreferFCP", &Record::PreferFCP, kPreferFcp, kFromFenno, kFromFenno},
    {"DisableScm", &Record::DisableScm, kDisableCongestionManagement, kFromFenno, kFromFenno},
    OneByte("NVMeEnable", &Record::NVMeEnable, kEnableNvme, kFromFenno),
    OneByte("PortDisableState", &Record::PortDisableState, kPortDisabled, kFrom16Gb),
    OneByte("EnableFabricPriority", &Record::EnableFabricPriority, kEnableFabricPriority,
            kFrom16Gb),
    OneByte("EnableVirtualLane", &Record::EnableVirtualLane, kEnableVirtualLane,
            ChipSet::From(kChipZolt)),
    {"SubsystemVendorId", &Record::SubsystemVendorId, kSubsystemVendorId, kEveryChip, kNoChip},
    {"SubsystemDeviceId", &Record::SubsystemDeviceId, kSubsystemDeviceId, kEveryChip, kNoChip},
};
// clang-format on

using Column = ChipSet ParameterField::*;

// The boot slots that the oldest chips have too.
constexpr size_t kCommonBootSlots = 4;

// False when a variable could not be read: the record is then to be neither shown nor written.
bool ReadFields(const char* caller, const DeviceRecord& port, ByteView image, Column column,
                Record& record) {
  for (const ParameterField& field : kFields) {
    if (!(field.*column).Has(port)) continue;
    const std::optional<uint32_t> value = GetNvramVariable(port, image, field.variable);
    if (!value) {
      Trace("%s: Unable to read %s", caller, field.name);
      return false;
    }
    record.*field.member = *value & field.mask;
    Trace("%s: %s=%d", caller, field.name, record.*field.member);
  }
  if (record.LinkDownTimeout > UINT8_MAX) record.LinkDownTimeout = 0;
  return true;
}

zdm::Status WriteFields(const char* caller, const DeviceRecord& port, ByteWriter image,
                        Column column, const Record& record) {
  if (const zdm::Status status = SetNvramVariable(port, image, kModified, 1)) return status;
  for (const ParameterField& field : kFields) {
    if (!(field.*column).Has(port)) continue;
    Trace("%s: %s=%d", caller, field.name, record.*field.member);
    const uint32_t value = record.*field.member & field.mask;
    if (const zdm::Status status = SetNvramVariable(port, image, field.variable, value))
      return status;
    if (field.variable == kEnableLongRange) {
      Trace("%s: New extended BB credit=%d", caller,
            GetNvramVariable(port, image, field.variable).value_or(0));
    }
  }
  return zdm::kOk;
}

bool ReadBootSlots(const char* caller, const DeviceRecord& port, ByteView image, size_t count,
                   Record& record) {
  for (size_t slot = 0; slot < count; ++slot) {
    const std::optional<BootSlot> device = GetBootSlot(port, image, slot);
    if (!device) {
      Trace("%s: Unable to read boot device %zu", caller, slot);
      return false;
    }
    record.BootSlots[slot] = *device;
    Trace("%s: Boot device %zu=%s LUN=%d", caller, slot, ColonHex(device->port_name).c_str(),
          device->lun);
  }
  return true;
}

// Some ports have only one speed or topology, whatever their NVRAM says.
void OverrideFixedSettings(const DeviceRecord& port, Record& record) {
  if (kFrom2Gb.Has(port) && (isFCoECNA(port) || isPlimsoHBA(port))) {
    Trace("GetHBAParamsInfo: Force data rate from (%d) to 0x5", record.DataRate);
    record.DataRate = kDataRate16Gb;
  }
  if (port.chip_type() == kChip8001) {
    Trace("GetHBAParamsInfo: Overriding current Connection Option (%d) to 1",
          record.ConnectionOption);
    record.ConnectionOption = kPointToPointOnly;
  }
}

// The switches that an image gives, for the host's kind of boot code. False when one could not be
// read.
bool ReadBootSwitches(const DeviceRecord& port, ByteView image, Record& record) {
  struct Switch {
    ParameterMember member;
    uint32_t variable;
  };
  static constexpr Switch kEfiSwitches[] = {
      {&Record::EnableSelectiveLogin, kEnableSelectiveLogin},
      {&Record::EnableAltBootDevice, kEnableAltBootDevice},
      {&Record::EnableBootOrderList, kEnableBootOrderList},
      {&Record::EnableSelectiveLUN, kEnableSelectiveLun},
      {&Record::ForceWorldLogin, kForceWorldLogin},
  };
  static constexpr Switch kBiosSwitches[] = {
      {&Record::EnableSelectableBoot, kEnableSelectableBoot},
      {&Record::DisableBIOS, kDisableBios},
  };
  for (const auto [member, variable] : g_bIsIA64Host ? std::span<const Switch>(kEfiSwitches)
                                                     : std::span<const Switch>(kBiosSwitches)) {
    const std::optional<uint32_t> value = GetNvramVariable(port, image, variable);
    if (!value) return false;
    record.*member = *value;
  }
  if (!g_bIsIA64Host || !kChipsUpTo2Gb.Has(port)) return true;
  // Here the usual place holds the target's node name.
  const std::optional<Wwn> port_name = GetNvramName(port, image, kEfiBootPortName);
  if (!port_name) return false;
  record.BootNodeName = record.BootSlots[0].port_name;
  record.BootSlots[0].port_name = *port_name;
  return true;
}

}  // namespace

std::optional<BootSlot> GetBootSlot(const DeviceRecord& port, ByteView image, size_t slot) {
  const uint32_t name = kBootSlotVariables[slot];
  const std::optional<Wwn> port_name = GetNvramName(port, image, name);
  const std::optional<uint32_t> lun = GetNvramVariable(port, image, name + sizeof(Wwn));
  if (!port_name || !lun) return std::nullopt;
  return BootSlot{.port_name = *port_name, .lun = static_cast<uint16_t>(*lun)};
}

zdm::Status SetBootSlot(const DeviceRecord& port, ByteWriter image, size_t slot,
                        const BootSlot& device) {
  const uint32_t name = kBootSlotVariables[slot];
  if (const zdm::Status status = SetNvramName(port, image, name, device.port_name)) return status;
  return SetNvramVariable(port, image, name + sizeof(Wwn), device.lun);
}

int GetHBAParamsInfo(DeviceRecord& port, HBAParamsRecord& record, NvramSet which) {
  if (isKTR2431(port)) return kChipUnsupported;
  NvramCopy& image = which == NvramSet::kSaved ? port.SavedNvram : port.CurrentNvram;
  if (const zdm::Status status = ReadNvram(port, image)) {
    CoreTrace("GetHBAParamsInfo: Error=0x%x (%s)", status, ZDGetErrorString(status));
    return status;
  }
  MarkNvramRead(port, image);
  // Only for the log: a damaged image is still shown, so that it can be repaired.
  CoreIsValidNvram(UsedPart(port, image));

  if (!ReadFields(__func__, port, image, &ParameterField::read, record) ||
      !ReadBootSlots(__func__, port, image, record.BootSlots.size(), record)) {
    Trace("GetHBAParamsInfo: exit %d", kNvramReadFailed);
    return kNvramReadFailed;
  }
  OverrideFixedSettings(port, record);
  Trace("GetHBAParamsInfo: exit %d", kOk);
  return kOk;
}

int UpdateHBAParameters(DeviceRecord& port, const HBAParamsRecord& record) {
  std::string in_force;
  return UpdateHBAParameters(port, record, in_force);
}

int UpdateHBAParameters(DeviceRecord& port, const HBAParamsRecord& record, const char*& in_force) {
  std::string said;
  const int status = UpdateHBAParameters(port, record, said);
  in_force = KeptText(std::move(said));
  return status;
}

int UpdateHBAParameters(DeviceRecord& port, const HBAParamsRecord& record, std::string& in_force) {
  NvramCopy image = port.CurrentNvram;
  if (WriteFields(__func__, port, image, &ParameterField::write, record) != zdm::kOk)
    return kNvramWriteFailed;
  return StoreNvramUnchanged(port, image, in_force);
}

bool GetAdapterNVRAMSettings(const DeviceRecord& port, ByteView image, HBAParamsRecord& record) {
  return ReadFields(__func__, port, image, &ParameterField::image_read, record) &&
         ReadBootSlots(__func__, port, image, kCommonBootSlots, record) &&
         ReadBootSwitches(port, image, record);
}

int SaveAdapterNVRAMSettings(DeviceRecord& port, NvramCopy image, const HBAParamsRecord& record,
                             Preserve preserve) {
  if (WriteFields(__func__, port, image, &ParameterField::image_write, record) != zdm::kOk) {
    return kNvramWriteFailed;
  }
  return updateNVRam(port, image, preserve);
}

}  // namespace kavu

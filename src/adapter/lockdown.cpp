#include "adapter/lockdown.h"

#include <span>

#include "adapter/word_sums.h"
#include "frame/bits.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/capabilities.h"
#include "inventory/chip_type.h"
#include "inventory/records.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr uint32_t kGlobalFlag = 1U << 0;
constexpr uint32_t kDriverFlag = 1U << 3;
constexpr uint8_t kNotRunning = 0xFF;

// The flags of a word, from bit 0.
constexpr const char* kUpdateFlags[] = {"Global", "BIOS", "UEFI",    "Driver",
                                        "ROM",    "MPI",  "Firmware"};
constexpr const char* kMpiFlags[] = {"Global", "SMBus", "PCIe VDM"};

struct AspectRule {
  const char* reader;
  const char* label;
  uint32_t AdapterLockdownState::*word;
  uint32_t support_bit;
  uint32_t locking_flags;
  std::span<const char* const> flag_names;
};

// In the order of LockdownAspect.
constexpr AspectRule kAspects[] = {
    {"GetAdapterConfigLockdownMode", "Config update", &AdapterLockdownState::config_disable,
     zdm::kLockdownConfig, kGlobalFlag | kDriverFlag, kUpdateFlags},
    {"GetAdapterFwLockdownMode", "Fw update", &AdapterLockdownState::firmware_update_disable,
     zdm::kLockdownFirmwareUpdate, kGlobalFlag | kDriverFlag, kUpdateFlags},
    {"GetAdapterMpiDisableMode", "Mpi", &AdapterLockdownState::mpi_disable, zdm::kLockdownMpi,
     kGlobalFlag, kMpiFlags},
};

const AspectRule& RuleOf(LockdownAspect aspect) { return kAspects[static_cast<size_t>(aspect)]; }

bool IsLocked(const AspectRule& rule, const AdapterLockdownState& state) {
  return (state.*rule.word & rule.locking_flags) != 0;
}

// The state comes from the MPI firmware: 0 when there is one to ask.
int CheckMpiFirmware(const DeviceRecord& port) {
  const zdm::NodeProperty& node = port.DeviceNodeProperty;
  if ((node.flash_flags & zdm::kFlashHasMpi) == 0) {
    Trace("GetAdapterLockdownMode: Adapter doesn't have MPI Fw");
    return kLockdownUnknown;
  }
  const zdm::Version& flash = node.flash_mpi;
  const zdm::Version& running = node.running_mpi;
  Trace("GetAdapterLockdownMode: Flash MPI FW: %d.%d.%d", flash.major, flash.minor, flash.sub);
  Trace("GetAdapterLockdownMode: Running MPI FW: %d.%d.%d", running.major, running.minor,
        running.sub);
  if (running.major == kNotRunning && running.minor == kNotRunning && running.sub == kNotRunning) {
    Trace("GetAdapterLockdownMode: MPI Fw is not running");
    return kLockdownMpiNotRunning;
  }
  return 0;
}

int ReadSingleAspect(const DeviceRecord& port, LockdownAspect aspect, bool& locked) {
  const AspectRule& rule = RuleOf(aspect);
  if (CoreGetKTRType(port) < kChipFenno) {
    Trace("%s: Option not supported with HBA %d (%s)", rule.reader, port.instance,
          port.model().c_str());
    return kModelUnsupported;
  }
  AdapterLockdownState state{};
  if (CoreGetAdapterLockDownState(port, state) != 0) {
    Trace("%s: Unable to retrieve firmware lockdown state of HBA instance %u (%s)!", rule.reader,
          port.instance, port.model().c_str());
    return kLockdownUnknown;
  }
  const uint32_t word = state.*rule.word;
  Trace("%s: Validity=0x%x Flags=0x%x", rule.reader, HLPR_GetByte3(word), HLPR_GetByte0(word));
  for (unsigned bit = 0; bit < rule.flag_names.size(); ++bit) {
    Trace("%s: %s lockdown mode (%s) is %s", rule.reader, rule.label, rule.flag_names[bit],
          bit_tst(word, bit) ? "Enable" : "Disable");
  }
  locked = IsLocked(rule, state);
  return 0;
}

}  // namespace

int CoreGetAdapterLockDownState(const DeviceRecord& port, AdapterLockdownState& state) {
  if (!CoreIsDriverWithLockdownSupport(port)) return kCoreDriverLacksLockdown;
  const zdm::Status status = ZDGetAdapterLockdownState(port.handle, 0, &state);
  if (status == zdm::kNotSupported) return kCoreFirmwareLacksLockdown;
  if (status != zdm::kOk && status != zdm::kLockedDown) return kCoreLockdownUnread;
  if (state.firmware_support == 0) {
    CoreTrace("CoreGetAdapterLockDownState: Risc/Mpi Fw not support lockdown feature!");
    return kCoreFirmwareLacksLockdown;
  }
  for (const AspectRule& rule : kAspects) {
    CoreTrace("CoreGetAdapterLockDownState: %s lockdown support is %s", rule.label,
              (state.support & rule.support_bit) != 0 ? "on" : "off");
  }
  return 0;
}

int GetAdapterLockdownMode(const DeviceRecord& port, LockdownAspect aspect, bool& locked) {
  if (CoreGetKTRType(port) < kChipFenno) {
    Trace("GetAdapterLockdownMode: Feature not supported with HBA %d (%s)", port.instance,
          port.model().c_str());
    return kModelUnsupported;
  }
  if (const int status = CheckMpiFirmware(port)) return status;

  locked = false;
  AdapterLockdownState state{};
  const int status = CoreGetAdapterLockDownState(port, state);
  if (status == kCoreFirmwareLacksLockdown) {
    Trace("GetAdapterLockdownMode: Risc/Mpi fw not support lockdown feature!");
    return kLockdownUnsupportedFirmware;
  }
  if (status == kCoreDriverLacksLockdown) {
    Trace("GetAdapterLockdownMode: Driver not support lockdown feature!");
    return kLockdownUnsupportedDriver;
  }
  if (status == kCoreLockdownUnread) return kDeviceCallFailed;
  if (status != 0) return status;

  const AspectRule& rule = RuleOf(aspect);
  if ((state.support & rule.support_bit) != 0) {
    locked = IsLocked(rule, state);
  } else {
    Trace("GetAdapterLockdownMode: %s lockdown disabled", rule.label);
  }
  Trace("GetAdapterLockdownMode: return %d", status);
  return status;
}

int GetAdapterConfigLockdownMode(const DeviceRecord& port, bool& locked) {
  return ReadSingleAspect(port, LockdownAspect::kConfiguration, locked);
}

int GetAdapterFwLockdownMode(const DeviceRecord& port, bool& locked) {
  return ReadSingleAspect(port, LockdownAspect::kFirmwareUpdate, locked);
}

int GetAdapterMpiDisableMode(const DeviceRecord& port, bool& disabled) {
  return ReadSingleAspect(port, LockdownAspect::kMpi, disabled);
}

}  // namespace kavu

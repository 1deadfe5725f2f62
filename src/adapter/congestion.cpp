#include "adapter/congestion.h"

#include <optional>
#include <string_view>
#include <utility>

#include "adapter/flash_status.h"
#include "adapter/nvram_write.h"
#include "adapter/region_restore.h"
#include "frame/log.h"
#include "frame/text.h"
#include "inventory/capabilities.h"
#include "inventory/nvram_copies.h"
#include "inventory/port_property.h"
#include "zdm/congestion_control.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// Each question reads the NVRAM afresh, through the one read of the port's copies.
bool Refresh(const char* caller, DeviceRecord& port) {
  return RefreshNvram(caller, port) == zdm::kOk;
}

// A variable of the copy just read; nothing when it could not be read.
std::optional<uint8_t> Variable(const DeviceRecord& port, uint32_t variable) {
  const std::optional<uint32_t> value = ReadNvramVariable(port, port.CurrentNvram, variable);
  if (!value) return std::nullopt;
  return static_cast<uint8_t>(*value);
}

bool SendToDriver(const char* caller, const DeviceRecord& port, zdm::ScmRequest& request) {
  const zdm::Status status = ZDSendSCMMgmt(port.handle, 0, &request);
  CoreTrace("%s: ZDSendSCMMgmt status=0x%x (%s) Control=%d Policy=%d", caller, status,
            ZDGetErrorString(status), request.profile_control, request.profile_policy);
  return status == zdm::kOk;
}

// What NVRAM holds after a store of the profile failed: what the store found where it knows it,
// else a read.
Held HeldAfterFailedStore(const DeviceRecord& port, ByteView image, ByteView as_read,
                          const InForce& stored) {
  switch (stored.held) {
    case Held::kNewInForce:
    case Held::kPreviousRestored:
    case Held::kPreviousKept:
    case Held::kDamaged:
      return stored.held;
    default:
      return NvramHeld(port, image, as_read);
  }
}

// The driver's profile after a failed store, by what NVRAM holds, then by whether the driver took
// its previous profile back: no, yes.
struct ProfileWords {
  const char* previous_nvram;
  const char* damaged_nvram;
  const char* unknown_nvram;
};
constexpr ProfileWords kProfileAfterFailedStore[] = {
    {kScmrNewProfileUnstoredText, kScmrNewProfileNvramDamagedText, kScmrNewProfileNvramUnknownText},
    {kScmrPreviousProfileText, kScmrDriverBackNvramDamagedText, kScmrDriverBackNvramUnknownText},
};

const char* ProfileAfterFailedStore(Held nvram, bool driver_back) {
  const ProfileWords& words = kProfileAfterFailedStore[driver_back ? 1 : 0];
  switch (nvram) {
    case Held::kPreviousKept:
    case Held::kPreviousRestored:
      return words.previous_nvram;
    case Held::kDamaged:
      return words.damaged_nvram;
    default:
      return words.unknown_nvram;
  }
}

}  // namespace

std::optional<uint8_t> CoreGetSanCongMgmtFabricConnectionMode(DeviceRecord& port) {
  if (RefreshPortProperty(port) != zdm::kOk) return std::nullopt;
  return port.DevicePortProperty.fabric_connection_flags;
}

std::optional<bool> CoreIsZEFNFeatureEnabled(DeviceRecord& port) {
  if (port.chip_type() < kChipFenno) {
    CoreTrace("CoreIsZEFNFeatureEnabled: Feature not supported with HBA!");
    return false;
  }
  if (!Refresh(__func__, port)) return std::nullopt;
  const std::optional<uint8_t> disabled =
      Variable(port, zdm::variable::kDisableCongestionManagement);
  if (!disabled) return std::nullopt;
  CoreTrace("CoreIsZEFNFeatureEnabled: ZEFN Enabled=%d", *disabled == 0);
  return *disabled == 0;
}

uint8_t CoreIsAdapterVirtualLaneEnabled(DeviceRecord& port) {
  if (port.chip_type() < kChipZolt || !Refresh(__func__, port) ||
      !CoreIsValidNvram(port.CurrentNvram)) {
    return 0;
  }
  return Variable(port, zdm::variable::kEnableVirtualLane).value_or(0);
}

int CoreGetSCMRProfile(DeviceRecord& port, ScmrProfileSetting& setting) {
  if (port.chip_type() < kChipFenno) return kCoreAdapterLacksFeature;
  if (!Refresh(__func__, port)) return kCoreFailure;
  const std::optional<uint8_t> disabled =
      Variable(port, zdm::variable::kDisableCongestionManagement);
  if (!disabled) return kCoreFailure;
  setting.disabled = *disabled;
  if (!CoreIsDriverWithSanCongMgmtProfileSupport(port)) {
    const bool manages_congestion =
        CoreIsDriverWithSanCongMgmtSupport(port) || CoreIsDriverWithSanCongMgmtV2Support(port);
    return manages_congestion ? kCoreDriverLacksFeature : kCoreFailure;
  }

  // The driver's answer holds over what NVRAM keeps; without it, NVRAM's must have been read.
  const std::optional<uint8_t> control = Variable(port, zdm::variable::kCongestionProfileControl);
  const std::optional<uint8_t> policy = Variable(port, zdm::variable::kCongestionProfilePolicy);
  zdm::ScmRequest request = {.command = zdm::kScmGetProfile};
  if (SendToDriver(__func__, port, request)) {
    setting.control = request.profile_control;
    setting.policy = request.profile_policy;
    return 0;
  }
  if (!control || !policy) return kCoreFailure;
  setting.control = *control;
  setting.policy = *policy;
  return 0;
}

int CoreSetSCMRProfile(DeviceRecord& port, const ScmrProfileSetting& setting,
                       const char** in_force) {
  std::string said;
  const int status = CoreSetSCMRProfile(port, setting, in_force ? &said : nullptr);
  if (in_force) *in_force = KeptText(std::move(said));
  return status;
}

int CoreSetSCMRProfile(DeviceRecord& port, const ScmrProfileSetting& setting,
                       std::string* in_force) {
  if (in_force) in_force->clear();
  if (port.chip_type() < kChipFenno) return kCoreAdapterLacksFeature;
  if (!Refresh(__func__, port)) return kCoreDriverLacksFeature;
  if (!CoreIsDriverWithSanCongMgmtProfileSupport(port) || !IsSealedCurrentNvram(port))
    return kCoreFailure;
  // Edited apart and first, so that a failed edit reaches neither the driver nor the adapter.
  NvramCopy nvram = port.CurrentNvram;
  for (const auto& [variable, value] :
       {std::pair{zdm::variable::kCongestionProfileControl, setting.control},
        std::pair{zdm::variable::kCongestionProfilePolicy, setting.policy}}) {
    if (ZDSetVariableValue(port.handle, nvram.data(), variable, value) != zdm::kOk) {
      CoreTrace("%s: Unable to set NVRAM variable %u", __func__, variable);
      return kCoreFailure;
    }
  }
  // The profile that the driver has in force now, which goes back should the store fail: one that
  // cannot be read stops the change before the driver is told.
  zdm::ScmRequest previous = {.command = zdm::kScmGetProfile};
  if (!SendToDriver(__func__, port, previous)) return kCoreFailure;
  zdm::ScmRequest request = {.command = zdm::kScmSetProfile,
                             .profile_control = setting.control,
                             .profile_policy = setting.policy};
  zdm::ScmRequest put_back = {.command = zdm::kScmSetProfile,
                              .profile_control = previous.profile_control,
                              .profile_policy = previous.profile_policy};
  if (!SendToDriver(__func__, port, request)) {
    // The driver may have taken the profile though it answered a failure: the previous one goes
    // back. NVRAM is not written yet and keeps the previous one.
    bool restored = SendToDriver(__func__, port, put_back);
    // A driver that refused both may still have the previous profile: it says so when asked.
    zdm::ScmRequest now = {.command = zdm::kScmGetProfile};
    restored = restored || (SendToDriver(__func__, port, now) &&
                            now.profile_control == previous.profile_control &&
                            now.profile_policy == previous.profile_policy);
    if (in_force) *in_force = ProfileAfterFailedStore(Held::kPreviousKept, restored);
    return kCoreFailure;
  }

  const NvramCopy as_read = port.CurrentNvram;
  InForce stored_in_force;
  const int stored = CoreUpdateNVRam(port, nvram, true, stored_in_force);
  if (stored == 0 || stored == kNvramWrittenNeedsReboot || stored == kNvramWrittenAndReloaded) {
    port.CurrentNvram = nvram;
    return 0;
  }
  // What the adapter now keeps decides: a store that took effect after all keeps the new profile,
  // any other puts the driver's previous one back.
  const std::string moved = stored_in_force.moved.empty() ? "" : " " + stored_in_force.moved;
  const Held held = HeldAfterFailedStore(port, nvram, as_read, stored_in_force);
  if (held == Held::kNewInForce) {
    if (in_force) *in_force = kScmrNewProfileText + moved;
    return kCoreFailure;
  }
  const bool restored = SendToDriver(__func__, port, put_back);
  if (in_force) {
    *in_force = ProfileAfterFailedStore(held, restored) + moved;
  }
  return kCoreFailure;
}

}  // namespace kavu

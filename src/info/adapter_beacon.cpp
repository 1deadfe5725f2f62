#include "info/adapter_beacon.h"

#include "adapter/region_restore.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "report/outcome.h"
#include "zdm/beacon.h"

namespace kavu {
namespace {

bool HasBeacon(const DeviceRecord& port) {
  return port.chip_type() >= kChip2300 && !isNoxserverRacklaneHBA(port) && !isMezzHBA(port) &&
         !isOstinelHBA(port) && !isGlennorHBA(port) && !isR7NHBA(port) && !isVirtualPortHBA(port) &&
         !isFCOeHBA(port);
}

uint32_t RecordedState(const DeviceRecord& port) {
  return HasBeacon(port) ? port.BeaconControl.state : kBeaconStateUnsupported;
}

bool IsOnOrOff(uint32_t state) { return state == zdm::kBeaconOn || state == zdm::kBeaconOff; }

uint32_t Opposite(uint32_t state) {
  return state == zdm::kBeaconOn ? zdm::kBeaconOff : zdm::kBeaconOn;
}

Outcome Describe(const DeviceRecord& port, uint32_t state) {
  const std::string name = ColonHex(port.wwpn());
  if (!IsOnOrOff(state)) {
    return Failure(kBeaconNotSupported,
                   "Port beaconing is not supported with current HBA %u WWPN %s!", port.instance,
                   name.c_str());
  }
  return Success(kOk, "HBA %u (WWPN %s) Beacon: %s", port.instance, name.c_str(),
                 state == zdm::kBeaconOn ? "ON" : "OFF");
}

Outcome Toggle(const DeviceRecord& port, uint32_t state) {
  if (!IsOnOrOff(state)) return Describe(port, state);
  const uint32_t wanted = Opposite(state);
  if (ZDUpdateBeaconControl(port.handle, wanted) == zdm::kOk) return Describe(port, wanted);
  const Outcome failure = Failure(
      kBeaconRefused, "Unable to turn the adapter port beaconning %s (HBA %u - WWPN %s)!",
      wanted == zdm::kBeaconOn ? "on" : "off", port.instance, ColonHex(port.wwpn()).c_str());
  // A refused toggle is read back: the beacon may have changed all the same.
  uint32_t now = kBeaconStateUnknown;
  const bool read = GetAdapterBeaconStatus(port, now) == zdm::kOk && IsOnOrOff(now);
  const Held held = HeldByReadBack(read ? std::optional(now == wanted) : std::nullopt);
  return WithInForce(failure, HeldText(held));
}

}  // namespace

int DisplayBeaconStatusOfSingleHBA(const DeviceRecord& port) {
  const uint32_t state = RecordedState(port);
  Trace("DisplayBeaconStatusOfSingleHBA: BeaconStatus=0x%x\n", state);
  return Report(Describe(port, state));
}

int SetAdapterBeacon(const DeviceRecord& port) {
  const uint32_t state = RecordedState(port);
  Trace("SetAdapterBeacon: BeaconStatus=0x%04x\n", state);
  return Report(Toggle(port, state));
}

int GetAdapterBeaconStatus(const DeviceRecord& port, uint32_t& state) {
  zdm::Status status = zdm::kOk;
  state = kBeaconStateUnsupported;
  if (HasBeacon(port)) {
    zdm::BeaconControl control{.state = kBeaconStateUnknown};
    status = ZDGetBeaconControl(port.handle, &control);
    Trace("GetAdapterBeaconStatus: Beacon status=0x%0x\n", control.state);
    if (status != zdm::kOk) {
      Trace("GetAdapterBeaconStatus: ZDGetBeaconControl returned 0x%0x (%s)\n", status,
            ZDGetErrorString(status));
    }
    const bool known = IsOnOrOff(control.state) || control.state == kBeaconStateUnsupported;
    state = known ? control.state : kBeaconStateUnknown;
  }
  Trace("GetAdapterBeaconStatus: return %d\n", status);
  return status;
}

int UpdateAdapterBeacon(const DeviceRecord& port, uint32_t mode) {
  Trace("UpdateAdapterBeacon: beaconUpdateMode=0x%04x\n", mode);
  uint32_t state = kBeaconStateUnknown;
  GetAdapterBeaconStatus(port, state);
  Trace("UpdateAdapterBeacon: uBeaconOption=0x%04x\n", state);

  int result = kOk;
  if (!IsOnOrOff(state) || mode == Opposite(state)) {
    const Outcome outcome = Toggle(port, state);
    Trace("%s", outcome.message.c_str());
    result = outcome.result;
  }
  Trace("UpdateAdapterBeacon: returnVal=%d\n", result);
  return result;
}

}  // namespace kavu

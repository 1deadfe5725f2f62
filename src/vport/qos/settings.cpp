#include "vport/qos/settings.h"

#include <optional>

#include "frame/format.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "frame/properties.h"
#include "frame/store_lock.h"
#include "frame/text.h"
#include "inventory/qos.h"
#include "inventory/records.h"
#include "vport/qos/bandwidth_lists.h"
#include "vport/vport_status.h"

namespace kavu {

bool g_bQoSConfigChanged = false;

namespace {

constexpr uint16_t kQoSDeviceIds[] = {0x2532, 0x8001, 0x2031, 0x8031, 0x8041, 0x8044, 0x2071,
                                      0x2171, 0x2271, 0x2371, 0x2871, 0x2971, 0x2061, 0x2261,
                                      0x2722, 0x2081, 0x2181, 0x2281, 0x2381, 0x2089, 0x2189,
                                      0x2289, 0x2389, 0x2881, 0x2889, 0x2989};

bool g_UpdateQoSList = true;

struct StoredState {
  const char* name;  // in the trace
  const char* vport_suffix;
  const char* port_suffix;
  uint16_t AdapterEntry::*field;
  int vport_failure;
  int port_failure;
};
constexpr StoredState kLock = {.name = "QoSLockState",
                               .vport_suffix = "lock.enable",
                               .port_suffix = "qos.lock",
                               .field = &AdapterEntry::QoSSettingLock,
                               .vport_failure = kVportLockNotStored,
                               .port_failure = kPortLockNotStored};
constexpr StoredState kEnable = {.name = "QoSEnableState",
                                 .vport_suffix = "qos.enable",
                                 .port_suffix = "qos.enable",
                                 .field = &AdapterEntry::QoSSettingEnable,
                                 .vport_failure = kVportEnableNotStored,
                                 .port_failure = kPortEnableNotStored};

// Nothing for a port whose names could not be read, which are never all zero.
std::optional<std::string> KeyPrefix(const AdapterEntry& port) {
  const auto unread = [](ByteView name) { return name == ByteView(Wwn{}); };
  if (unread(port.WWNN) || unread(port.WWPN)) return std::nullopt;
  return Format("adapter.wwnn.%s.wwpn.%s", HexText(port.WWNN, "-", HexCase::kUpper).c_str(),
                HexText(port.WWPN, "-", HexCase::kUpper).c_str());
}

// Nothing for a virtual port without a physical one.
std::optional<std::string> KeyOf(const StoredState& state, const AdapterEntry& entry,
                                 QoSOwner owner) {
  const AdapterEntry* physical = owner == QoSOwner::kPhysicalPort
                                     ? &entry
                                     : FindPhysicalAdapterEntryByVirtualPortInAdapterList(entry);
  const std::optional<std::string> prefix = physical ? KeyPrefix(*physical) : std::nullopt;
  if (!prefix) return std::nullopt;
  if (owner == QoSOwner::kPhysicalPort) return *prefix + ".vpp." + state.port_suffix;
  return *prefix + Format(".vp%d.%s", entry.VPortId, state.vport_suffix);
}

PropertyFile OpenStateFile() {
  PropertyFile file = DRELOpenPreferenceFile(DRELGetAliasFileName(), PreferenceMode::kUpdate);
  if (!file) Trace("Unable to open %s for the QoS states!", DRELGetAliasFileName().c_str());
  return file;
}

bool GetState(const StoredState& state, const AdapterEntry& entry, QoSOwner owner) {
  const auto key = KeyOf(state, entry, owner);
  if (!key) Trace("Get%s: Failed to get the physical port!", state.name);
  const auto stored = key ? DRELPrefGetProperty(OpenStateFile(), *key) : std::nullopt;
  return stored ? SameWord(*stored, "true") : entry.*state.field != 0;
}

int SetState(const StoredState& state, const AdapterEntry& entry, bool on, QoSOwner owner) {
  const auto key = KeyOf(state, entry, owner);
  if (!key) {
    Trace("Set%s: Failed to get the physical port!", state.name);
    return state.port_failure;
  }
  // Another process's change between the read and the write would be lost.
  const StoreLock lock(StoreWriter::kQoSStates, DRELGetAliasFileName().c_str());
  const PropertyFile file = lock.held() ? OpenStateFile() : PropertyFile{};
  if (!file) return state.vport_failure;
  const auto stored = DRELPrefGetProperty(file, *key);
  const char* const text = on ? "true" : "false";
  if (stored && SameWord(*stored, text)) return 0;
  if (DRELPrefSetProperty(DRELGetAliasFileName(), *key, text, stored.has_value()) != 0) {
    return owner == QoSOwner::kVirtualPort ? state.vport_failure : state.port_failure;
  }
  if (stored) g_bQoSConfigChanged = true;
  return 0;
}

// Changes the state in the file and in the entry.
int Switch(const StoredState& state, AdapterEntry& vport, bool on) {
  const int result = SetState(state, vport, on, QoSOwner::kVirtualPort);
  if (result == 0) vport.*state.field = on;
  return result;
}

// Whether the value with which a port comes back can no longer be used.
bool NeedsDefaultValue(const AdapterEntry& vport) {
  if (vport.QoSType == kQoSByPriority) {
    if (IsPriorityLevel(vport.QoSVal)) return false;
    Trace("SetvPortQoS: Detected invalid priority value, it will be set to default");
    return true;
  }
  const QoSvPortList* list = GetVirtualPortList(WwpnOf(vport));
  return list && GetTotalPercentageBW(*list, vport.QoSVal) > kMaxBandwidthPercentage;
}

struct QoSUpdate {
  uint32_t instance;
  uint32_t vport_id;
  int type;
  int value;
};
int UpdateAdapterQoS(const DeviceRecord&, const QoSUpdate&) { return 0; }

}  // namespace

bool IsQoSSupportedDevice(uint16_t device_id) {
  return AnyOf(kQoSDeviceIds, [&](uint16_t id) { return id == device_id; });
}

int GetMaxVportsSupportQOS(uint32_t) { return kMaxVportsWithQoS; }

bool GetQoSLockState(const AdapterEntry& entry, QoSOwner owner) {
  return GetState(kLock, entry, owner);
}

bool GetQoSEnableState(const AdapterEntry& entry, QoSOwner owner) {
  return GetState(kEnable, entry, owner);
}

int SetQoSLockState(const AdapterEntry& entry, bool locked, QoSOwner owner) {
  return SetState(kLock, entry, locked, owner);
}

int SetQoSEnableState(const AdapterEntry& entry, bool enabled, QoSOwner owner) {
  return SetState(kEnable, entry, enabled, owner);
}

int SetvPortQoS(const DeviceRecord& vport, const QoSChange& change) {
  AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(vport);
  if (!entry) return kVportRequestFailed;
  if (!GetQoSEnableState(*entry)) {
    Trace("SetvPortQoS: QoS settings is currently disabled with selected virtual port %d",
          entry->VPortId);
    return kQoSDisabled;
  }
  const bool was_locked = GetQoSLockState(*entry);
  const bool switches_lock = change.lock != kQoSNotGiven && (change.lock != 0) != was_locked;
  if (const int result = switches_lock ? Switch(kLock, *entry, !was_locked) : 0) return result;
  const bool switches_enable = change.enable != kQoSNotGiven && change.enable != 1;
  if (const int result = switches_enable ? Switch(kEnable, *entry, change.enable != 0) : 0) {
    return result;
  }

  if (change.type != kQoSNotGiven) {
    if (was_locked && !switches_lock) return kVportLocked;
    entry->QoSType = static_cast<uint16_t>(change.type);
    entry->QoSVal = static_cast<uint16_t>(change.value);
  } else if (switches_enable && change.enable != 0 && NeedsDefaultValue(*entry)) {
    entry->QoSVal = DefaultQoSValue(entry->QoSType);
  } else {
    return 0;
  }
  return UpdatevPortQoSTypeAndValue(vport, entry->QoSType, entry->QoSVal);
}

int UpdatevPortQoSTypeAndValue(const DeviceRecord& vport, int type, int value) {
  const int result =
      UpdateAdapterQoS(vport, {vport.instance, GetVirtualPortID(vport), type, value});
  if (result == 0)
    Trace("UpdatevPortQoSTypeAndValue: Successfully updated vPort QoS type and value");
  return result;
}

bool GetUpdateQoSListStatus() { return g_UpdateQoSList; }
void SetUpdateQoSListStatus(bool update) { g_UpdateQoSList = update; }

}  // namespace kavu

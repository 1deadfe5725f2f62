// The QoS setting of one virtual port: its type and value, which live in its adapter entry, and
// whether it is locked and enabled, which the installation's agent.properties keeps.
#pragma once

#include <cstdint>

#include "inventory/adapter_list.h"

namespace kavu {

// In a change, for an item that is to stay as it is.
inline constexpr int kQoSNotGiven = -1;

struct QoSChange {
  int type = kQoSNotGiven;
  int lock = kQoSNotGiven;
  int enable = kQoSNotGiven;
  int value = 0;
};

// Set when a stored state was rewritten, and by the menus; they then offer a new discovery.
extern bool g_bQoSConfigChanged;

constexpr bool IsPriorityLevel(int value) {
  return value == kPriorityLow || value == kPriorityMedium || value == kPriorityHigh;
}
constexpr bool IsQoSType(int type) { return type == kQoSByPriority || type == kQoSByBandwidth; }
// Low priority, or no share.
constexpr uint16_t DefaultQoSValue(int type) { return type == kQoSByBandwidth ? 0 : kPriorityLow; }

bool IsQoSSupportedDevice(uint16_t device_id);
int GetMaxVportsSupportQOS(uint32_t instance);

// Whose state is meant.
enum class QoSOwner { kVirtualPort, kPhysicalPort };
// The stored state, or without one the entry's own.
bool GetQoSLockState(const AdapterEntry& entry, QoSOwner owner = QoSOwner::kVirtualPort);
bool GetQoSEnableState(const AdapterEntry& entry, QoSOwner owner = QoSOwner::kVirtualPort);
// Store the state and leave the entry alone. 0, or 370 to 373.
int SetQoSLockState(const AdapterEntry& entry, bool locked,
                    QoSOwner owner = QoSOwner::kVirtualPort);
int SetQoSEnableState(const AdapterEntry& entry, bool enabled,
                      QoSOwner owner = QoSOwner::kVirtualPort);

// Applies a change that has been validated. 0; -1 without an entry; 291 locked; 379 disabled; or
// what a setter of a state gave.
int SetvPortQoS(const DeviceRecord& vport, const QoSChange& change);

// The Linux driver takes no QoS settings, so these accept what they are given and send nothing.
int UpdatevPortQoSTypeAndValue(const DeviceRecord& vport, int type, int value);
inline int UpdateQoSForVPortsPerHBA(const DeviceRecord&, int /*type*/) { return 0; }

// False while a virtual port is being created.
bool GetUpdateQoSListStatus();
void SetUpdateQoSListStatus(bool update);

}  // namespace kavu

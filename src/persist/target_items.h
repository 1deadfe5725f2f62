// The lists through which the binding commands read, edit and write bindings.
// A port binds by both names of a target (`by_port_name`), or else by its port id.
// A search gives the first match, or null; the pointer holds until its list changes.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;
struct TargetRecord;

inline constexpr uint16_t kMaxBindableId = 254;

// One target and the id to which it is bound.
struct TargetItem {
  Wwn node_name{};
  Wwn port_name{};
  PortId port_id{};
  uint16_t id = 0;
};
using PersistentDevice = TargetItem;
using TargetItems = std::vector<TargetItem>;

struct BindingLists {
  TargetItems g_headtargetitemlist;          // the binding list: that of the port being worked on
  TargetItems g_cmdtargetitemlist;           // what the command line asks for
  TargetItems g_GetDevicePersisListWWNList;  // the persistent devices: a copy of stored entries
};
extern BindingLists bindings;

// The target with the id that its record has.
TargetItem ItemOf(const TargetRecord& target);
// Whether a binding of the one applies to the other.
bool IsSameTarget(const TargetItem& one, const TargetItem& other, bool by_port_name);
// Whether the two share neither name nor the port id.
bool AreUnrelated(const TargetItem& one, const TargetItem& other);
TargetItem* FindSameTarget(TargetItems& list, const TargetItem& target, bool by_port_name);
TargetItem* FindIdHolder(TargetItems& list, uint16_t id);

// The binding list.

// Appends the port's stored bindings; by port id, only those of its present targets.
// 0, 114, 116 when there are none, or 8, reported.
int GetTargetItemBindingListfromHBA(const DeviceRecord* port, bool by_port_name);
// The same in place of what the list holds.
int LoadBindings(const DeviceRecord& port, bool by_port_name);
TargetItem* SearchTargetInTargetItemList(const TargetItem& target, bool by_port_name);
// The position of that item, or -1.
int FindLocationInTargetItemList(const TargetItem& target, bool by_port_name);
inline TargetItem* SearchPersistentDeviceInTargetItemList(const PersistentDevice& device) {
  return SearchTargetInTargetItemList(device, true);
}
uint16_t GetTotalTargetInTargetItemList();
void AddConfiguredTargetItemToList(const TargetItem& item);
// Removes the item with the same names and port id. 0 or 117.
int DeleteEntryInTargetItemList(const TargetItem& target);
// Whether the item's id is free, or held by a target that shares one of its names.
bool isUniqueID(const TargetItem& item);
// 0, or for the first problem 111 (an id out of range) or 110 (an id held twice).
int checkForInvalidAndDuplicateID();
// Writes the list to the trace.
void PrintTargetItemList();
void FreeTargetItemList();

// The command line's list.

// Appends the item, or changes the id of its target's item unless told to `keep` it.
// 110 when an earlier item holds the id.
int AddTargetItemToList(const TargetItem& item, bool keep = false);

// The persistent devices.

// Fills the list with the node names of the whole store, numbered from 0. The failover API's
// status; after a failure the list is empty.
int GetPersistentDeviceList();
// Appends the port's stored bindings that the list lacks, with the results of the binding list.
int GetPersistentDeviceListSpecificHBA(const DeviceRecord* port, bool by_port_name);
PersistentDevice* SearchPersistentDeviceInPersistentDeviceList(const Wwn& node_name);
PersistentDevice* SearchPersistentDeviceInPersistentDeviceListByWWPN(const Wwn& port_name,
                                                                     const Wwn& node_name);
PersistentDevice* SearchPersistentDeviceInPersistentDeviceListByPortId(const PortId& port_id);
// By one of the last two.
PersistentDevice* FindPersistentDevice(const TargetItem& target, bool by_port_name);
// By both names and the port id.
PersistentDevice* SearchDeviceInPersistentDeviceList(const PersistentDevice& device);
// Whether the device's id is free, or held by a device with its names.
bool SearchTargetIDInPersistentDeviceList(const PersistentDevice& device);
int PersistentDeviceListCount();
// Writes the list to the trace.
void PrintPersistentDeviceList();
void FreePersistentDeviceList();

}  // namespace kavu

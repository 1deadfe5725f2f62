// Working copies of the QoS settings, one list for each physical port, on which shares are checked
// and moved before they go back into the adapter entries.
//
// InitializeQoSList builds none on this platform. Until a caller enters one in `masterList`, every
// lookup finds nothing and no priority or share can be set.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "inventory/adapter_list.h"

namespace kavu {

struct QoSvPortEntry {
  uint16_t vPortId = 0;
  Wwn wwpn{};
  uint32_t physical_port = 0;
  uint16_t QoSType = kQoSByPriority;
  uint16_t bandwidth_type = 0;
  int QoSVal = 0;
  bool QoSSettingLock = false;
  bool QoSSettingEnable = false;
  uint32_t PortSpeed = 0;
  uint32_t instance = 0;
};

struct QoSvPortList {
  uint16_t QoSType = kQoSByPriority;
  uint16_t bandwidth_type = 0;
  uint16_t default_value = 0;
  int MaxPercentageBW = 0;           // what the virtual ports may divide
  int MaxRemainingPercentageBW = 0;  // what is left of it for those that are enabled and unlocked
  uint32_t physical_port = 0;
  Wwn physical_wwpn{};
  std::array<Wwn, KAVU_VPORT_SLOTS> virtualWwpn{};  // by id
  std::deque<QoSvPortEntry> nodes;
};

extern std::deque<QoSvPortList> masterList;
extern bool QoSListInitialized;

inline int InitializeQoSList() { return 0; }
void FreeQoSList();
void PrintQoSList();

// The copy of an entry's settings.
QoSvPortEntry QoSNodeOf(const AdapterEntry& entry);
// Fills a list with the physical port and those of its virtual ports that have QoS.
int CreateVirtualPortList(QoSvPortList& list, const QoSvPortEntry& physical_node,
                          const AdapterEntry& physical);
// Appends a copy. 11 when the list is full, or what the new totals give.
int AddVirtualPortToVirtualList(QoSvPortList& list, const QoSvPortEntry& node);
// Copies every list back into the adapter entries.
int CommitChangesToAdapterList();

// Lookups by name. They give null, or -1, when nothing matches.
QoSvPortList* GetVirtualPortList(const Wwn& wwpn);
QoSvPortEntry* GetVirtualPort(const Wwn& wwpn);
QoSvPortList* GetPhysicalPortList(const Wwn& physical_wwpn);
int GetVirtualPortListIndex(const Wwn& wwpn);
int GetVirtualPortIndex(const Wwn& wwpn);
// The list whose physical port has the node's name at the node's id.
int FindTargetVirtualList(const QoSvPortEntry& node);
// Whether this very record is in `masterList`.
bool IsVirtualListValid(const QoSvPortList* list);
bool IsVirtualPortValid(const QoSvPortEntry* node);

// The setters give 374 to 376 for a type or value that does not fit, and 10 for a list or node that
// is not in `masterList`.
int SetPriority(QoSvPortEntry& node, int level);
int SetQosType(QoSvPortEntry& node, int type);
int SetBwType(QoSvPortEntry& node, int bandwidth_type);
int SetMaxPercentageBW(QoSvPortList& list, int percent);
// These two also set every node.
int SetListQoSType(QoSvPortList& list, int type);
int SetListBwType(QoSvPortList& list, int bandwidth_type);
// The same by the physical port's name; 0 when it has no list.
int SetAdapterListQoSType(const Wwn& physical_wwpn, int type);
int SetAdapterListQoSBwType(const Wwn& physical_wwpn, int bandwidth_type);

// Each but the last calculates the totals anew. Only the ids below 15 can be enabled.
int LockVirtualPort(QoSvPortEntry& node, QoSvPortList& list);
int UnlockVirtualPort(QoSvPortEntry& node, QoSvPortList& list);
int LockAndEnableVirtualPort(QoSvPortEntry& node, QoSvPortList& list);
int UnlockAndEnableVirtualPort(QoSvPortEntry& node, QoSvPortList& list);
int EnableVirtualPort(QoSvPortEntry& node, QoSvPortList& list);
int DisableVirtualPort(QoSvPortEntry& node, QoSvPortList& list);
// A port with a higher id counts as locked and disabled.
bool IsVirtualPortLocked(const QoSvPortEntry& node);
bool IsVirtualPortEnabled(const QoSvPortEntry& node);

// Counts and sums, whether the ports are enabled or not.
int GetNumOfUnlockedPorts(const QoSvPortList& list);
int GetNumOfLockedPorts(const QoSvPortList& list);
int GetUnlockedPercentBw(const QoSvPortList& list);
int GetLockedPercentBw(const QoSvPortList& list);
// One percent for each unlocked port other than `node`.
int GetUnlockedReservedPercentBw(const QoSvPortEntry& node, const QoSvPortList& list);
// All shares and `more`.
int GetTotalPercentageBW(const QoSvPortList& list, int more);

// Sets MaxRemainingPercentageBW; 378, with nothing changed, when the locked shares do not fit.
int CalculateRemainingPercentageBW(QoSvPortList& list);
// The same with all of the port's bandwidth to divide.
int InitializePortListValues(QoSvPortList& list);
// Sets a share, and takes it back when the totals then fail.
int SetQoSValType(QoSvPortEntry& node, QoSvPortList& list, int percent);
// Sets a share. What is not free is taken from the unlocked ports; `taken` is set unless the share
// shrinks. 378 when the locked and the disabled ports leave too little.
int SetPercentBwFor(QoSvPortEntry& node, QoSvPortList& list, int percent, bool& taken);

}  // namespace kavu

// The list of adapter entries, which the host reads in place. An entry is identified by its node
// and port names. A lookup gives the first match, or null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/wwn.h"
#include "kavu/adapter_entry.h"

namespace kavu {

struct DeviceRecord;

// Values of AdapterEntry's fields.
inline constexpr int16_t kNoBoundFabric = -1;
inline constexpr uint16_t kQoSByPriority = 0;
inline constexpr uint16_t kQoSByBandwidth = 1;
inline constexpr uint16_t kBandwidthAsPercentage = 1;
inline constexpr uint16_t kBandwidthAsSpeed = 2;
inline constexpr uint16_t kPriorityLow = 1;
inline constexpr uint16_t kPriorityMedium = 3;
inline constexpr uint16_t kPriorityHigh = 5;
inline constexpr uint16_t kMaxBandwidthPercentage = 100;
// The longest texts that its fields hold, which reports that cut them cut them to.
inline constexpr size_t kMaxSerialNumberLength = sizeof(AdapterEntry::SerialNumber) - 1;
inline constexpr size_t kLongestDescription = sizeof(AdapterEntry::Description) - 1;

inline Wwn WwnnOf(const AdapterEntry& entry) { return std::to_array(entry.WWNN); }
inline Wwn WwpnOf(const AdapterEntry& entry) { return std::to_array(entry.WWPN); }

AdapterList& GetAdapterList();
uint32_t GetCountOfEntryInAdapterList();
// The entries in list order. Entries may be removed while this is walked.
std::vector<AdapterEntry*> AdapterEntries();

// A zeroed entry outside the list. Like every entry it lives until the next-but-one discovery
// (BeginAdapterGeneration), or FreeAdapterEntries.
AdapterEntry& CreateNewAdapter();
// Gives an entry of CreateNewAdapter its empty virtual-port slots.
void AllocateVPortSlots(AdapterEntry& entry);
// Fills an entry of CreateNewAdapter from a port, whose state it reads afresh.
void CreateAdapterEntryFromZDMDevice(DeviceRecord& port, AdapterEntry& entry);
// The same for a port that could not be opened or read, which the entry names by its instance
// alone: its texts say "Unknown", and its names stay zero, so that no lookup by names finds it.
void CreateUnreadAdapterEntry(const DeviceRecord& port, AdapterEntry& entry);
bool IsUnreadAdapterEntry(const AdapterEntry& entry);
// The port that such an entry names by its instance; null for any other entry.
const DeviceRecord* FindUnreadPortOfAdapterEntry(const AdapterEntry* entry);
// Link an entry of CreateNewAdapter at its sorted place, or at the end. -1 for a duplicate.
int AddAdapterToAdapterList(AdapterEntry& entry);
int AddNewAdapterToAdapterList(AdapterEntry& entry);
// Unlinks the entry with the same names; -1 when there is none.
int DeleteAdapterNodeFromAdapterList(const AdapterEntry& like);
// Unlinks every entry. The host may still hold them, so they stay readable.
void RemoveAllAdaptersFromAdapterList();
// Empties the list for a discovery, and frees the entries of the discovery before the last.
void BeginAdapterGeneration();
// Empties the list and frees all entries ever made. For clean-up alone.
void FreeAdapterEntries();

// Orderings: negative, zero or positive as `left` comes before, with or after `right`.
int CompareAdapterEntryWWPN(const AdapterEntry& left, const AdapterEntry& right);
int FindLocationInAdapterEntryList(const AdapterEntry& left, const AdapterEntry& right);
bool isR7NAdapter(const AdapterEntry& entry);
bool isKesraAdapter(const AdapterEntry& entry);

AdapterEntry* FindAdapterInAdapterList(const AdapterEntry& like);
AdapterEntry* FindAdapterInAdapterListByZDMDevice(const DeviceRecord& port);
AdapterEntry* FindAdapterInAdapterListByWWN(const Wwn& wwpn);
AdapterEntry* FindVirtualPortInAdapterListByVPortID(uint16_t vport_id);
// The first entry of the same card that is no virtual port, and that entry's core record.
AdapterEntry* FindPhysicalAdapterEntryByVirtualPortInAdapterList(const AdapterEntry& vport);
DeviceRecord* FindPhysicalPortByVirtualPortInAdapterList(const AdapterEntry& vport);
// The record in the commands' list for an entry that the host passed, which may be null.
DeviceRecord* FindDeviceInDeviceListByAdapterEntry(const AdapterEntry* entry);
// Also brings the entry's port number and virtual port id up to date.
AdapterEntry* FindAndUpdateAdapterInAdapterListByZDMDevice(const DeviceRecord& port);

// Whether adapters.properties supports any port, or this one.
bool DetectSupportedAdapter();
bool isAdapterSupported(const DeviceRecord& port);
// The description from adapters.properties; empty when there is none.
std::string GetAdapterDescription(const DeviceRecord& port);
// 255 for a port without an entry.
int GetAdapterOSInstance(const DeviceRecord& port);
// "Off" for a port without an entry.
uint32_t GetAdapterBeaconState(const DeviceRecord& port);
int UpdateAdapterBeaconState(const DeviceRecord& port, uint32_t state);
// Records the session of an online flash update in a physical port's entry.
int UpdateFlashAccessAdapterEntry(const DeviceRecord& port, uint32_t session);

// Copies the QoS settings, port number and virtual port id into the listed entry, and returns it.
AdapterEntry* UpdateAdapterEntryInAdapterList(const AdapterEntry& changed);
// Refreshes the virtual port id in the port's entry.
int UpdateAdapterEntryList(const DeviceRecord& port);
// Gives the physical port in the same domain the virtual port's kind of QoS, and returns it.
AdapterEntry* UpdatePhysicalAdapterEntryByVirtualPortInAdapterList(const AdapterEntry& vport);
// Copies `changed` over the listed entry, then sets its selection flag to `value` or toggles it.
void UpdateAdapterEntryNodeInAdapterList(const AdapterEntry& changed, uint8_t value, bool set);

// The valid names in a port's slots, and the entries that they name, in slot order.
std::vector<Wwn> VirtualPortNames(const AdapterEntry& physical);
std::vector<AdapterEntry*> VirtualPortEntries(const AdapterEntry& physical);
// Fills the slots of a physical port's entry from the driver.
int UpdatePhysicalAdapterEntryVportArray(const DeviceRecord& port, AdapterEntry& entry);
// Sets the selection flag of each virtual port of a physical port.
void UpdateAllAdapterEntryNodesInAdapterList(const DeviceRecord& port, uint8_t value);
// Whether one of them is selected.
bool CheckAdapterEntryConfigStatusInAdapterList(const DeviceRecord& port);
// Whether the flag of one of them differs from `state`.
bool CheckvPortConfigStatusInAdapterList(const DeviceRecord& port, uint8_t state);

}  // namespace kavu

// The two lists of ports, and the lookups in them. A lookup gives null when nothing matches.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>

#include "inventory/records.h"

namespace kavu {

// A record keeps its address until it is removed or the list is rebuilt.
using DeviceList = std::list<DeviceRecord>;

// The core list: every port that discovery found, by instance; one that it could not open has no
// handle. Its records own their handles.
DeviceList& GetDeviceList();
// The first port of it that was opened, for questions that any port answers for the host.
const DeviceRecord* FirstOpenedPort();
DeviceRecord* FindDeviceInDeviceList(const DeviceRecord& like);
DeviceRecord* FindZDMAPIAdapterByWWPN(const Wwn& wwpn);
DeviceRecord* FindZDMDeviceInZDMDeviceList(uint32_t instance);
// Appends a copy. Null when the list has a port with the same names and port id.
DeviceRecord* AddDeviceToDeviceList(const DeviceRecord& port);
// Disables the port's events and closes its handle.
void DeleteDevice(const DeviceRecord& port);
void RemoveAllDevicesFromDeviceList();
// Forgets the records without closing them.
void InitDeviceList();

// The list that commands and menus work on: copies of the core records, card by card, each port
// followed by its FCoE function and its virtual ports.
DeviceList& GetMyDeviceList();
// The port that a user named. During a Tolva command only FCoE functions are found.
DeviceRecord* FindDeviceInDeviceListByDeviceNumber(uint32_t instance);
DeviceRecord* FindDeviceInDeviceListByDeviceWWPN(const Wwn& wwpn);
DeviceRecord* FindDeviceInDRELDeviceList(const DeviceRecord& like);
// Removes the first record with the same names from the commands' list; -1 when there is none.
int DeleteZDMDeviceFromZDMDeviceList(const DeviceRecord& like);
void RemoveAllDevicesFromMyDeviceList();

// The serial number as the adapter has it now: from the VPD, else from the node property.
std::string GetSerialNo(const DeviceRecord& port);
// The serial number for display and grouping. It costs no device call once the port has an entry.
std::string GetAdapterSerialNo(const DeviceRecord& port);
// The serial number of the node property.
std::string GetAdapterSerialNoFromAPIs(const DeviceRecord& port);

// The ports of a card are those with its serial number, in any case. An empty one matches none.
bool IsSameCard(const DeviceRecord& one, const DeviceRecord& other);
// The card's ports, not counting virtual ones.
int GetNumberOfPortsOnThisHBA(const DeviceRecord& port);
// The same as a report shows it: none while a port that could not be read, whose card cannot be
// told, may be one of them.
std::optional<int> KnownNumberOfPortsOnThisHBA(const DeviceRecord& port);
// Whether the card has several ports, counting virtual ones.
bool QueryHBAType(const DeviceRecord& port);
// The same serial number, letter for letter, with other names and another instance.
bool IsOtherPortOfCard(const DeviceRecord& other, const DeviceRecord& port);
// The core record of the first such port.
DeviceRecord* FindAdapterPortMultiPortHBA(const DeviceRecord& port);

}  // namespace kavu

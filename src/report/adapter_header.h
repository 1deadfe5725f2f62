// The lines that say which port a text report is about.
#pragma once

#include <cstdio>
#include <string>

namespace kavu {

struct AdapterStatus;
struct DeviceRecord;

// What a port state that could not be read names, wherever it is shown.
inline constexpr char kPortStateRead[] = "the port state";
// The port's state as reports show it, read afresh: "Unknown" when it could not be read, which
// fails the command.
std::string ShownPortState(DeviceRecord& port);
// The same of a state that the caller read.
std::string ShownPortState(const DeviceRecord& port, const AdapterStatus& status);
// Reads the port state into the record (ReadHBADevicePortStatus) for a report that shows it, or
// what the record's port property and status bits say: false when the read failed, after noting it,
// so that the report shows Unknown for what follows from it and fails. A change that only needs to
// know whether the port is up asks GetHBADevicePortStatus.
bool RefreshPortStateForReport(DeviceRecord& port);
// The port's state as reports show it after such a read: "Unknown" when either read failed.
std::string FreshPortState(DeviceRecord& port);
// Identity and link state between two rules. Reads the port's state afresh.
void PrintHBAHeader(DeviceRecord& port);
// "Virtual Port" with the virtual port's index, or else "HBA Port" with the port's number.
void PrintPortNumberField(const DeviceRecord& port);
// The fields from "HBA Model" to "HBA Status", with which the congestion reports begin.
void PrintPortIdentityFields(DeviceRecord& port);

// Whether text reports show the port's ENode MAC address.
bool ShowsEnodeAddress(const DeviceRecord& port);
// The card's serial number, or else the one that the driver has for the port.
std::string SerialNumberOf(const DeviceRecord& port);

// The comment lines at the top of a monitor's CSV output; a null stream is standard output.
int DisplayAdapterHostInfo(const DeviceRecord& port, std::FILE* stream);

// Which lines DisplayNVMeHostInfo prints.
inline constexpr unsigned kShowHostNqn = 0x1;
inline constexpr unsigned kShowHostId = 0x2;
// 0, or 8 when the identity cannot be read.
int DisplayNVMeHostInfo(const DeviceRecord& port, unsigned lines);

}  // namespace kavu

// The targets that the user has left out of the tests.
#pragma once

#include <cstdint>

#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;
struct TargetRecord;

struct ExcludedTarget {
  Wwn node_name{};  // zero until a test has met the target
  Wwn port_name{};
  uint32_t number = 0;
};

// Appends an entry. Always 0.
int AddDeviceToDisableList(const Wwn& port_name, uint32_t number);
// The first entry with that name, or null. It lasts until the list changes.
const ExcludedTarget* FindDeviceInDisableDiagList(const Wwn& port_name);
// Removes the first entry with that name.
void DeleteDeviceFromDisableDiagList(const Wwn& port_name);
void DeleteAllDeviceFromDisableDiagList();
uint32_t CountDisableDiagDeviceList();
// To the trace.
void PrintDisableDiagDeviceList();

// Whether a target of `port` is left out.
bool IsExcluded(const DeviceRecord& port, const TargetRecord& target);

// Whether the list leaves the port something to test: 0, or after a report 119 for a port without
// targets, 46 for an entry that it does not see, 45 when every target is left out.
int CheckExDevicesToRunDiagnostics(const DeviceRecord& port);

}  // namespace kavu

/*
 * Runs the library's start-up in the test process and reads the results back from its global
 * lists. Discover fills those lists; Port, Entry and Target then dereference a lookup directly, so
 * the instance they are given must be listed, while the functions that return vectors also work on
 * an empty list.
 */
#include "inventory/inventory_fixture.h"

#include "frame/host_type.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "inventory/core_state.h"
#include "inventory/discovery.h"
#include "inventory/host.h"
#include "inventory/lifecycle.h"
#include "inventory/targets.h"

namespace kavu::test {

Outcome Discover(const std::string& machine) {
  // An empty description keeps the machine already in use, so a test can change a setting and
  // discover again on the same one.
  if (!machine.empty()) UseMachine(machine);
  return Capture([] {
    SetDRELPath();
    // Quiet mode is off during the start-up and goes on again at its end.
    CoreSetQuietMode(0);
    OSSInitialize();
    CoreInitialize();
    CoreInitializeDevices();
    getHostSystemType();
    BuildDRELDevices();
    CoreInitializeTargets();
    CoreSetQuietMode(1);
    OSSAdoptQuietMode();
    return 0;
  });
}

Outcome DiscoverTargets(const std::string& targets, const std::string& port) {
  // `port` is bare members without braces: `"ports": 2` gives `{"device": "0x2281", "ports": 2}`.
  return Discover(R"({"targets": )" + targets + R"(, "cards": [{"device": "0x2281")" +
                  (port.empty() ? "" : ", " + port) + "}]}");
}

DeviceRecord& Port(uint32_t instance) { return *FindDeviceInDeviceListByDeviceNumber(instance); }

AdapterEntry& Entry(uint32_t instance) {
  return *FindAdapterInAdapterListByZDMDevice(Port(instance));
}

TargetRecord& Target(size_t position) { return Port(0).targets()[position]; }

std::vector<uint32_t> Instances(const DeviceList& list) {
  std::vector<uint32_t> instances;
  for (const DeviceRecord& port : list) instances.push_back(port.instance);
  return instances;
}

std::vector<uint32_t> EntryInstances() {
  std::vector<uint32_t> instances;
  for (const AdapterEntry* entry : AdapterEntries()) instances.push_back(entry->Instance);
  return instances;
}

std::vector<uint16_t> LunIds(const TargetRecord& target) {
  std::vector<uint16_t> ids;
  for (const LunRecord& lun : target.luns) ids.push_back(lun.LunID);
  return ids;
}

DeviceRecord Board(uint16_t device_id, uint16_t ssvid, uint16_t ssdid) {
  DeviceRecord port;
  port.DeviceChipProperty.device_id = device_id;
  port.DeviceChipProperty.subsystem_vendor_id = ssvid;
  port.DeviceChipProperty.subsystem_device_id = ssdid;
  return port;
}

}  // namespace kavu::test

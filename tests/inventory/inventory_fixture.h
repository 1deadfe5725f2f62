// Discovery in the test's own process, and short ways to what it found.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/adapter_list.h"
#include "inventory/device_list.h"
#include "support/box.h"
#include "support/run.h"

namespace kavu::test {

using testing::ElementsAre;

// Starts the library on a machine, or on `lab`. The output has the core's messages.
Outcome Discover(const std::string& machine = "");
// The same on one 64 Gb port, with `targets` and further members of the port's description.
Outcome DiscoverTargets(const std::string& targets, const std::string& port = "");

DeviceRecord& Port(uint32_t instance);
AdapterEntry& Entry(uint32_t instance);
// A target of instance 0.
TargetRecord& Target(size_t position);

std::vector<uint32_t> Instances(const DeviceList& list);
std::vector<uint32_t> EntryInstances();
std::vector<uint16_t> LunIds(const TargetRecord& target);

// A record that is in no list.
DeviceRecord Board(uint16_t device_id, uint16_t ssvid = 0, uint16_t ssdid = 0);

}  // namespace kavu::test

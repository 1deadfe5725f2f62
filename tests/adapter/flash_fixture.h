// Discovers a machine in the test's own process, for tests of what works on a port's flash.
#pragma once

#include <gmock/gmock.h>

#include "inventory/device_list.h"
#include "inventory/records.h"
#include "kavu/kavu.h"
#include "support/box.h"
#include "support/device.h"

namespace kavu::test {

class FlashTest : public testing::Test {
 protected:
  // The `lab` machine's instances.
  static constexpr uint32_t kZolt = 0;
  static constexpr uint32_t kFenno = 2;
  static constexpr uint32_t k8Gb = 3;

  void SetUp() override {
    KAVU_Initialize(InstalledFile("").c_str());
    ForgetDeviceCalls();
  }
  void TearDown() override { KAVU_Cleanup(); }

  static DeviceRecord& Port(uint32_t instance) { return *FindZDMDeviceInZDMDeviceList(instance); }
};

}  // namespace kavu::test

// The library, started in the test's own process.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frame/log.h"
#include "frame/paths.h"
#include "inventory/device_list.h"
#include "kavu/kavu.h"
#include "support/box.h"
#include "support/device.h"
#include "support/run.h"

namespace kavu::test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// Starts it on `lab`, changed by the members of a description, and returns instance 0.
inline DeviceRecord& StartOnLab(const std::string& changes = "") {
  if (!changes.empty()) UseMachine(R"({"base": "lab", )" + changes + "}");
  KAVU_Initialize(kDefaultInstallationDir);
  ForgetDeviceCalls();
  return GetDeviceList().front();
}

// The core record of an instance.
inline DeviceRecord& CorePort(uint32_t instance) { return *FindZDMDeviceInZDMDeviceList(instance); }

// Capture, with the core's messages, which go to standard error.
inline Outcome CaptureCoreLog(const std::function<int()>& call, std::string_view input = "") {
  const auto set_quiet = [](int mode) {
    CoreSetQuietMode(mode);
    OSSAdoptQuietMode();
  };
  return Capture(
      [&] {
        set_quiet(0);
        const int result = call();
        set_quiet(1);
        return result;
      },
      input);
}

}  // namespace kavu::test

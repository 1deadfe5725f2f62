#include "adapter/lockdown.h"

#include "adapter/flash_fixture.h"
#include "frame/format.h"

namespace kavu::test {
namespace {

using enum LockdownAspect;
using Lockdown = FlashTest;

TEST_F(Lockdown, NeedsTheGlobalOrDriverFlagAndSupport) {
  const struct {
    LockdownAspect aspect;
    unsigned flags, support;
    bool locked;
  } cases[] = {
      {kFirmwareUpdate, 0x08, 2, true},
      {kFirmwareUpdate, 0x01, 5, false},
      {kFirmwareUpdate, 0x76, 7, false},
      {kConfiguration, 0x01, 1, true},
      {kMpi, 0x01, 4, true},
      {kMpi, 0x0E, 7, false},
  };
  constexpr const char* kKeys[] = {"config", "firmware_update", "mpi"};
  for (const auto& row : cases) {
    ChangeMachine(Format(R"({"lockdown": {"%s": %u, "support": %u}})",
                         kKeys[static_cast<int>(row.aspect)], row.flags, row.support));
    bool locked = !row.locked;
    EXPECT_EQ(GetAdapterLockdownMode(Port(kZolt), row.aspect, locked), 0);
    EXPECT_EQ(locked, row.locked) << "case " << &row - cases;
  }
}

TEST_F(Lockdown, SaysWhyItCannotTell) {
  bool locked = false;
  EXPECT_EQ(GetAdapterLockdownMode(Port(k8Gb), kMpi, locked), 121);
  ChangeMachine(R"({"lockdown": {"firmware_support": 0}})");
  DeviceRecord port = Port(kZolt);
  EXPECT_EQ(GetAdapterLockdownMode(port, kMpi, locked), 222);
  EXPECT_EQ(GetAdapterMpiDisableMode(port, locked), 221);
  port.DeviceDriverProperty = {};
  EXPECT_EQ(GetAdapterLockdownMode(port, kMpi, locked), 223);
  port.DeviceNodeProperty.running_mpi = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(GetAdapterLockdownMode(port, kMpi, locked), 224);
  port.DeviceNodeProperty.flash_flags = 0;
  EXPECT_EQ(GetAdapterLockdownMode(port, kMpi, locked), 221);
}

TEST_F(Lockdown, TheSingleReadersIgnoreWhatIsSupported) {
  ChangeMachine(R"({"lockdown": {"firmware_update": 8, "support": 0}})");
  bool locked = false;
  EXPECT_EQ(GetAdapterFwLockdownMode(Port(kFenno), locked), 0);
  EXPECT_TRUE(locked);
  EXPECT_EQ(GetAdapterConfigLockdownMode(Port(kFenno), locked), 0);
  EXPECT_FALSE(locked);
}

}  // namespace
}  // namespace kavu::test

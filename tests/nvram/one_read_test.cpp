// Every reader of a port's NVRAM goes through the one read of its copies: a read that fails leaves
// the copy marked unread, and what needs the copy reads it again rather than take it as zeros.
#include <functional>
#include <string>

#include "../adapter/running_library.h"
#include "adapter/congestion.h"
#include "diag/monitors/congestion_profile.h"
#include "info/supported_speeds.h"
#include "inventory/nvram_copies.h"
#include "nvram_test.h"
#include "zdm/status.h"

namespace kavu::test {
namespace {

constexpr char kReadsOfPort0Fail[] = "ZDGetNVRam port=0 status=0x20000070";

TEST(OneNvramRead, AFailedReadLeavesTheCopyUnread) {
  UseMachine("lab");
  struct Reader {
    const char* name;
    std::function<void(DeviceRecord&)> read;
  };
  const Reader readers[] = {
      {"congestion management", [](DeviceRecord& port) { CoreIsZEFNFeatureEnabled(port); }},
      {"virtual lanes", [](DeviceRecord& port) { CoreIsAdapterVirtualLaneEnabled(port); }},
      {"congestion profile",
       [](DeviceRecord& port) {
         ScmrProfileSetting setting{};
         CoreGetSCMRProfile(port, setting);
       }},
      {"congestion switch", [](DeviceRecord& port) { GetAdapterNvramScmDisableOpt(port); }},
      {"minimum speed", [](DeviceRecord& port) { GetAdapterMinSupportedSpeed(port); }},
  };
  DeviceRecord& port = StartOnLab();
  for (const Reader& reader : readers) {
    ASSERT_EQ(RefreshNvram("test", port), zdm::kOk);
    InjectFault(kReadsOfPort0Fail);
    reader.read(port);
    InjectFault("");
    EXPECT_FALSE(port.nvram_read.current) << reader.name;
  }
}

// The current copy of port 0 is the second read of the process, and only that read fails.
TEST(OneNvramRead, TheDPortTestReadsAnUnreadCopyAgain) {
  UseMachine(R"({"base": "lab", "nvram": {"132": 1}})");
  const struct {
    const char* fault;
    int result;
    std::string text;
  } cases[] = {
      {"ZDGetNVRam port=0 nth=2 status=0x20000070", 0, "Passed"},
      {kReadsOfPort0Fail, 81, "Unable to read NVRAM of HBA 0 (MXE2872)!"},
  };
  for (const auto& [fault, result, text] : cases) {
    InjectFault(fault);
    const Outcome run = RunHost("-dport 0 --show");
    InjectFault("");
    EXPECT_EQ(run.result, result) << fault << "\n" << run;
    EXPECT_TRUE(run.Says(text)) << fault << "\n" << run;
    EXPECT_FALSE(run.Says("currently disable")) << fault << "\n" << run;
  }
}

// The profile is kept in NVRAM beside everything else, so a damaged copy refuses it unwritten.
TEST(OneNvramRead, ACongestionProfileIsNotWrittenOverADamagedCopy) {
  DeviceRecord& port = StartOnLab(
      R"("cards": {"0": {"flash": {"regions": {"0x15": {"bytes": {"0": "00000000"}}}}}})");
  const ScmrProfileSetting setting = {.control = 1, .policy = 2};
  EXPECT_EQ(CoreSetSCMRProfile(port, setting), -1);
  EXPECT_THAT(DeviceCalls("ZDUpdate"), IsEmpty());
  EXPECT_THAT(DeviceCalls("ZDSendSCMMgmt"), IsEmpty());
  // A sound copy takes it.
  DeviceRecord& sound = CorePort(1);
  EXPECT_EQ(CoreSetSCMRProfile(sound, setting), 0);
  EXPECT_THAT(DeviceCalls("ZDUpdateNVRam"), SizeIs(1));
}

}  // namespace
}  // namespace kavu::test

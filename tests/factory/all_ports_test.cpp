// The factory's runs over all adapters: no card is written while a port of it, or any port that
// could not be opened, could not be read; the port is named and the run fails.
#include "factory/factory_test.h"

namespace kavu::test {
namespace {

constexpr char kTwoZolts[] =
    R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})";
constexpr char kOpen0[] = "ZDOpenDevice port=0 status=0x20000070";

std::string RegionLeft(int instance, const char* unread) {
  return Format(
      "Region 0x124 of HBA %d (MXE2872) was not erased while %s, which may share its "
      "card, could not be read! Its previous contents are in force.",
      instance, unread);
}

TEST(ErasureOfAllAdapters, WithAPortUnopenedErasesNoCardAndSaysWhatHolds) {
  UseMachine(kTwoZolts);
  ForgetDeviceCalls();
  const Outcome run = RunHostFaulted("-vfaboem all --rfe 0x124", kOpen0);
  EXPECT_EQ(run.result, 218) << run;
  EXPECT_THAT(Lines(run.out),
              ElementsAre("Unable to query adapter information (HBA 0)!", RegionLeft(1, "HBA 0"),
                          RegionLeft(2, "HBA 0"), RegionLeft(3, "HBA 0"),
                          "Unable to complete the command on HBA 0, HBA 1, HBA 2, HBA 3!"))
      << run;
  EXPECT_THAT(WritingPorts(), IsEmpty());
}

TEST(ErasureOfAllAdapters, WithAPortUnreadErasesTheOtherCard) {
  UseMachine(kTwoZolts);
  ChangeMachine(kNoReset);
  ForgetDeviceCalls();
  const Outcome run = RunHostFaulted("-vfaboem all --rfe 0x124",
                                     "ZDGetHbaDeviceNodeProperty port=1 status=0x20000070");
  EXPECT_EQ(run.result, 218) << run;
  EXPECT_TRUE(run.HasLine(RegionLeft(0, "HBA 1"))) << run;
  EXPECT_THAT(WritingPorts(), ElementsAre(2, 3));
}

// A Zolt port's NVRAM store switches the copy that its card's ports run from: while a port could
// not be opened, none is written, and each says what holds.
TEST(NvramLoadOfAllAdapters, WithAPortUnopenedSwitchesNoCopyAndSaysWhatHolds) {
  UseMachine(kTwoZolts);
  ASSERT_EQ(RunHost("-r 0 save port0.dat").result, 0);
  ForgetDeviceCalls();
  const Outcome run =
      RunHostFaulted("-vfaboem all --nvl port0.dat -zolt", "ZDOpenDevice port=1 status=0x20000070");
  const std::vector<std::string> written = DeviceCalls("ZDUpdate");
  EXPECT_NE(run.result, 0) << run;
  EXPECT_TRUE(run.HasLine("Unable to query adapter information (HBA 1)!")) << run;
  EXPECT_TRUE(
      run.HasLine("Unable to update NVRAM of HBA 0 (MXE2872) while HBA 1, which may share "
                  "its card, could not be read! Its previous settings are in force."))
      << run;
  EXPECT_THAT(written, IsEmpty());
}

}  // namespace
}  // namespace kavu::test

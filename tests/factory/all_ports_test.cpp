// The factory's runs over all adapters: no card is written while a port of it, or any port that
// could not be opened, could not be read; the port is named and the run fails.
#include <functional>

#include "factory/factory_test.h"
#include "support/images/components.h"
#include "support/images/description.h"

namespace kavu::test {
namespace {

constexpr char kTwoZolts[] =
    R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})";
constexpr char kTwoKesras[] =
    R"({"cards": [{"device": "0x8031", "ports": 2}, {"device": "0x8031", "ports": 2}]})";
constexpr char kTwoKesraFcs[] =
    R"({"cards": [{"device": "0x2031", "ports": 2}, {"device": "0x2031", "ports": 2}]})";
constexpr char kOpen0[] = "ZDOpenDevice port=0 status=0x20000070";
constexpr char kOpen1[] = "ZDOpenDevice port=1 status=0x20000070";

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

// Each run over all adapters that writes a card through one of its ports: while a port could not be
// opened none is written, and each port that it left says so and what holds, under -x in the one
// status too.
TEST(LoadsOfAllAdapters, WithAPortUnopenedNameEachPortLeftAndWhatHolds) {
  const auto zolt_image = [] { WriteBytes("new.bin", BuildImage("zolt")); };
  const struct {
    const char* machine;
    std::function<void()> prepare;
    std::string line;
  } cases[] = {
      {kTwoZolts, zolt_image, "--sil new.bin -zolt"},
      {kTwoZolts, zolt_image, "--sil new.bin -zolt -x"},
      {kTwoZolts, zolt_image, "--ufc new.bin -zolt"},
      {kTwoKesraFcs,
       [] {
         WriteBytes("in.bin", RiscFirmware(0x2031, 0x20, {8, 9, 1}));
       },
       "--fcfwl in.bin -ksr"},
      {kTwoKesras,
       [] {
         WriteBytes("in.bin", RiscFirmware(0x8031, 0x10, {8, 9, 1}));
       },
       "--fefwl in.bin -ksr"},
      {kTwoZolts, [] { WriteText("pep.dat", PepFile(0x1030000, kZoltPepSignature)); },
       "--pcl pep.dat -zolt -x"},
  };
  for (const auto& each : cases) {
    UseMachine(each.machine);
    each.prepare();
    ForgetDeviceCalls();
    const Outcome run = RunHostFaulted("-vfaboem all " + each.line, kOpen1);
    EXPECT_NE(run.result, 0) << each.line << run;
    for (const int left : {0, 2}) {
      EXPECT_TRUE(
          run.Says(Format("Nothing was written to HBA %d while HBA 1, which may share its "
                          "card, could not be read. Its previous contents are in force.",
                          left)))
          << each.line << run;
    }
    EXPECT_THAT(WritingPorts(), IsEmpty()) << each.line;
  }
}

// Each port of a card erases the card's region: one whose erasure fails after another port of its
// card erased it says that the card holds the erasure, whatever its own write left.
TEST(ErasureOfAllAdapters, APortThatFailsAfterItsCardWasErasedSaysTheCardHoldsIt) {
  const struct {
    const char* line;
    const char* what;
  } erasures[] = {
      {"--bse 243 -ksr", "FCoE boot code"},
      {"--cie 243 -ksr", "CRBInit"},
      {"--rfe 0xBA", "Region 0xba"},
  };
  for (const auto& erasure : erasures) {
    for (const char* fault : {"ZDUpdateOptionRomEx2 port=1 nth=1 status=0x20000070",
                              "ZDUpdateOptionRomEx2 port=1 nth=1 corrupt",
                              "ZDGetOptionRomLayout port=1 nth=1 status=0x20000070"}) {
      UseMachine(kTwoKesras);
      const Outcome run = RunHostFaulted(std::string("-vfaboem all ") + erasure.line, fault);
      EXPECT_NE(run.result, 0) << erasure.line << run;
      EXPECT_TRUE(run.Says(std::string(erasure.what) +
                           " of HBA 1 (MXE8362) was erased through HBA 0, on its card. The adapter "
                           "holds the new settings nonetheless, and they are in force."))
          << erasure.line << ", " << fault << run;
      EXPECT_FALSE(run.Says("previous contents")) << erasure.line << ", " << fault << run;
    }
  }
}

// Once a port's erasure failed, no other port erases its card, which holds what that port said.
TEST(ErasureOfAllAdapters, AfterAPortFailedItsCardIsNotErasedThroughAnother) {
  for (const char* line : {"-vfaboem all --rfe 0xBA", "-vfaboem all --bse 243 -ksr"}) {
    UseMachine(kTwoKesras);
    ForgetDeviceCalls();
    const Outcome run = RunHostFaulted(line, "ZDUpdateOptionRomEx2 port=0 nth=1 status=0x20000070");
    EXPECT_NE(run.result, 0) << run;
    EXPECT_TRUE(
        run.HasLine("Nothing was written to HBA 1 after the run failed on HBA 0, on its "
                    "card. Its previous contents are in force."))
        << line << run;
    EXPECT_THAT(WritingPorts(), ElementsAre(0, 2, 3)) << line;
  }
}

}  // namespace
}  // namespace kavu::test

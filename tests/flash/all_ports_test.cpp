// The updates of all adapters that the exports run: a port that could not be opened is named, no
// card is written while it could not be (nothing tells which card it is on), and the run fails.
#include <gmock/gmock.h>

#include <utility>

#include "flash/wizard.h"
#include "flash_test.h"

namespace kavu::test {
namespace {

using testing::IsEmpty;

constexpr char kTwoZolts[] =
    R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})";
constexpr char kUnread0[] = "Unable to query adapter information (HBA 0)!";

class UpdateOfAllAdapters : public testing::Test {
 protected:
  void SetUp() override {
    UseMachine(kTwoZolts);
    ChangeMachine(R"({"versions": {"multiboot": "9.10.0"}})");
    WriteBytes("new.bin", BuildImage("zolt version=10.1.0"));
    WriteText(InstalledFile("flashcfg.properties"),
              "0X02E2,0x1077,model\t3.70,3.72,3.71,9.14.1.7.7, new.bin ,10.1.0\n");
    InjectFault("ZDOpenDevice port=0 status=0x20000070");
    StartedPort(1);
    ForgetDeviceCalls();
  }
  void TearDown() override { InjectFault(""); }
};

TEST_F(UpdateOfAllAdapters, OfTheOptionRomNamesTheUnopenedPortAndWritesNoCard) {
  const Outcome run = Capture([] { return KAVU_UpdateOptionROMAllHBAs("new.bin"); });
  EXPECT_EQ(run.result, 34) << run;
  EXPECT_TRUE(run.HasLine(kUnread0)) << run;
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

TEST_F(UpdateOfAllAdapters, ByTheWizardsNamesTheUnopenedPortAndWritesNoCard) {
  const Outcome wizard = Capture(KAVU_UpdateFlashWizardAllHBAs);
  EXPECT_NE(wizard.result, 0) << wizard;
  EXPECT_NE(wizard.result, 201) << wizard;
  EXPECT_NE(wizard.result, 331) << wizard;
  EXPECT_TRUE(wizard.HasLine(kUnread0)) << wizard;
  // The OEM's wizard tells only its trace, and its result.
  const Outcome oem = Capture([] { return OUPupdateFlashWizard(0); });
  EXPECT_NE(oem.result, 0) << oem;
  EXPECT_NE(oem.result, 201) << oem;
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

// The command line's update of all adapters does the same.
TEST_F(UpdateOfAllAdapters, FromTheCommandLineNamesTheUnopenedPortAndWritesNoCard) {
  const std::pair<const char*, int> cases[] = {
      {"-b all new.bin", 34}, {"-b all new.bin --ports", 34}, {"-b all -op 1", 332}};
  for (const auto& [line, result] : cases) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, result) << line << "\n" << run;
    EXPECT_TRUE(run.HasLine(kUnread0)) << line << "\n" << run;
  }
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

// An update of one card's ports through one of them writes none while another could not be read.
TEST(UpdateOfACardsPorts, WritesNothingWhileAPortOfItCouldNotBeOpened) {
  UseMachine(kTwoZolts);
  WriteBytes("new.bin", BuildImage("zolt version=10.1.0"));
  InjectFault("ZDOpenDevice port=1 status=0x20000070");
  ForgetDeviceCalls();
  const Outcome text = RunHost("-b 0 new.bin --ports");
  const Outcome xml = RunHost("-b 0 new.bin --ports -x");
  InjectFault("");
  const std::string told =
      "Unable to query adapter information (HBA 1)! Flash update failed with HBA 0 (MXE2872). "
      "Error 34!";
  EXPECT_EQ(text.result, 34) << text;
  EXPECT_TRUE(text.HasLine(told)) << text;
  EXPECT_EQ(xml.result, 34) << xml;
  EXPECT_EQ(XPath(xml.out, "concat(count(//Status), normalize-space(//ErrorMsg))"), "1" + told)
      << xml;
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

}  // namespace
}  // namespace kavu::test

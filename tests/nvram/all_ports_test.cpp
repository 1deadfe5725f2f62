// A change of the HBA parameters of all ports: each port that refused or failed it is named, the
// command fails, and under -x one document holds an HBA element for each port and one status.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frame/format.h"
#include "nvram/nvram_test.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

std::string Refused(int instance) {
  return "Invalid HBA parameter setting for HBA " + std::to_string(instance) +
         " (ExecutionThrottle=32)!";
}

std::string Saved(int instance) {
  return "HBA Parameters update complete. Changes have been saved to HBA " +
         std::to_string(instance) + ".";
}

// Only the 0x2532 of lab takes a throttle of 32: the other ports' refusals fail the run, which ends
// naming them, so that the last port's success does not stand for it.
TEST(ParametersOfAllPorts, FailWhenAPortRefusedTheValue) {
  const Outcome text = RunHost("-n all ET 32");
  const Outcome xml = RunHost("-n all ET 32 -x");
  EXPECT_EQ(text.result, 60) << text;
  EXPECT_THAT(LinesWith(text, "HBA"),
              ElementsAre(Refused(0), Refused(1), Refused(2), Saved(3),
                          "Unable to complete the command on HBA 0, HBA 1, HBA 2!"))
      << text;
  EXPECT_EQ(xml.result, 60) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/ErrorMsg)"),
            "Unable to update all HBA ports (1 out of 4)! " + Refused(0) + " " + Refused(1) + " " +
                Refused(2))
      << xml;
  EXPECT_EQ(StoredVariable(3, zdm::variable::kExecutionThrottle), 32U);
  EXPECT_NE(StoredVariable(0, zdm::variable::kExecutionThrottle), 32U);
}

// A change that a port's chip does not permit merely is not one for that port.
TEST(ParametersOfAllPorts, PassOverAPortWhoseChipDoesNotPermitTheChange) {
  const Outcome run = RunHost("-n all DP 1");
  EXPECT_EQ(run.result, 0) << run;
  EXPECT_TRUE(run.Says("Change is not permitted!")) << run;
}

// Under -x each writer of every port's NVRAM has an element for each port, whether it was changed,
// left or could not be read; of a port that discovery could not read only its instance is shown.
TEST(NvramWritersOfAllPorts, WriteAnElementForEachPortUnderXml) {
  ASSERT_EQ(RunHost("-r 0 save port0.dat").result, 0);
  ASSERT_EQ(RunHost("-r 3 save global.dat").result, 0);
  constexpr const char* kLines[] = {"-n all FR 1024 -x", "-n all default -x", "-r all port0.dat -x",
                                    "-n all CRVN -x", "-gnvl all global.dat -x"};
  // Either spelling of the element.
  const auto element = [](int instance) {
    return Format("/Corvane/HBA/HBA[@Instance='%d' or @Port='%d']", instance, instance);
  };
  for (const char* line : kLines) {
    SCOPED_TRACE(line);
    const Outcome clean = RunHost(line);
    InjectFault("ZDGetHbaDeviceNodeProperty port=1 status=0x20000070");
    const Outcome unread = RunHost(line);
    InjectFault("");
    EXPECT_NE(unread.result, 0) << unread;
    for (int instance = 0; instance < 4; ++instance) {
      if (instance == 1 || XPath(clean.out, "count(" + element(instance) + ")") == "0") continue;
      EXPECT_EQ(XPath(unread.out, "count(" + element(instance) + ")"), "1") << instance << unread;
    }
    EXPECT_EQ(XPath(unread.out, "count(" + element(1) + ")"), "1") << unread;
    EXPECT_EQ(XPath(unread.out, "string(" + element(1) + "/@WWNN)"), "Unknown") << unread;
    EXPECT_EQ(XPath(unread.out, "string(" + element(1) + "/@WWPN)"), "Unknown") << unread;
    EXPECT_EQ(XPath(unread.out, "count(//Status)"), "1") << unread;
    EXPECT_THAT(XPath(unread.out, "string(/Corvane/ErrorMsg)"),
                HasSubstr("Unable to query adapter information (HBA 1)!"))
        << unread;
  }
}

// The FCoE engine that follows the first port of a card with the bridge chip is no port of its
// own: its port is written once, and said saved once.
TEST(NvramWritersOfAllPorts, PassOverTheBridgeChipsEngine) {
  UseMachine("converged");
  for (const char* line : {"-n all FR 1024", "-n all default"}) {
    ForgetDeviceCalls();
    const Outcome run = RunHost(line);
    EXPECT_THAT(DeviceCalls("ZDUpdateNVRam port=4 "), testing::SizeIs(1)) << line << "\n" << run;
    EXPECT_THAT(LinesWith(run, "HBA 4."), testing::SizeIs(1)) << line << "\n" << run;
  }
  InjectFault("ZDUpdateNVRam port=4 nth=2 status=0x20000070");
  const Outcome run = RunHost("-n all FR 1024");
  InjectFault("");
  EXPECT_EQ(run.result, 0) << run;
  EXPECT_FALSE(run.Says("Unable to update HBA Parameters of this HBA 4!")) << run;
}

}  // namespace
}  // namespace kavu::test

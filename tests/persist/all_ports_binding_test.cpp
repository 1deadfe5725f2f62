// The binding of every port's targets, and its removal: each port is changed where the driver's
// store can hold its bindings, and a port that it cannot is refused in its place. A port that could
// not be read stops the whole change, since the store holds all ports' bindings, and every port
// says what holds.
#include <gmock/gmock.h>

#include <string>
#include <utility>

#include "frame/format.h"
#include "support/box.h"
#include "support/run.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

std::string Saved(int instance, const char* wwpn) {
  return Format(
      "Configuration saved on HBA %d (WWPN %s). Changes have been saved to persistent storage.",
      instance, wwpn);
}

std::string Refused(int instance, const char* wwpn) {
  return Format("Unable to save persistent binding configuration on HBA %d (WWPN %s)!", instance,
                wwpn);
}

// The large machine numbers more ports than the driver has instances, whose store keeps nothing
// for the ports past them: the virtual ports of the first card. Its options text holds the
// bindings of 29 physical ports, and the store refuses the last ones, which is the family's
// failure and not the save's own -1. The run ends naming every port that was not bound.
TEST(BindingOfAllPorts, BindsEachPortThatTheStoreCanHoldAndNamesEachOther) {
  UseMachine("large");
  const Outcome run = RunHost("-p all bind all");
  EXPECT_EQ(run.result, 114) << run;
  EXPECT_TRUE(run.HasLine(Saved(0, "21:00:00:24:ff:00:01:00"))) << run;
  EXPECT_TRUE(run.HasLine(Refused(32, "21:01:00:24:ff:00:01:00"))) << run;
  EXPECT_TRUE(run.HasLine(Saved(1, "21:00:00:24:ff:00:01:01"))) << run;
  EXPECT_TRUE(run.HasLine(Saved(28, "21:00:00:24:ff:00:0b:00"))) << run;
  const std::pair<int, const char*> full[] = {{29, "21:00:00:24:ff:00:0b:01"},
                                              {30, "21:00:00:24:ff:00:0c:00"},
                                              {31, "21:00:00:24:ff:00:0c:01"}};
  for (const auto& [instance, wwpn] : full) {
    EXPECT_TRUE(run.HasLine(Refused(instance, wwpn))) << run;
  }
  EXPECT_FALSE(run.Says("The previous settings remain in force.")) << run;
  EXPECT_THAT(Lines(run.out).back(),
              testing::StartsWith("Unable to complete the command on HBA 29, HBA 30, HBA 31, "
                                  "HBA 32, "))
      << run;
  const Outcome bound = RunHost("-p 0 view");
  EXPECT_TRUE(bound.Says("50:06:01:68:b0:00:00:01")) << bound;

  const Outcome xml = RunHost("-p all bind all -x");
  EXPECT_EQ(xml.result, 114) << xml;
  EXPECT_EQ(XPath(xml.out, "concat(count(//Status), normalize-space(//Status))"), "11") << xml;
  EXPECT_THAT(XPath(xml.out, "string(//ErrorMsg)"),
              testing::HasSubstr(Refused(32, "21:01:00:24:ff:00:01:00")))
      << xml;
  EXPECT_THAT(XPath(xml.out, "string(//ErrorMsg)"),
              testing::HasSubstr(Refused(31, "21:00:00:24:ff:00:0c:01")))
      << xml;
  EXPECT_FALSE(xml.Says("Unable to complete the command")) << xml;
}

// The removal of every port's bindings holds to the same: each port that the store holds loses
// its bindings, and each other is refused in its place.
TEST(BindingOfAllPorts, RemovesEachPortThatTheStoreCanHoldAndNamesEachOther) {
  UseMachine("large");
  ASSERT_NE(RunHost("-p all bind all").result, 0);
  const Outcome run = RunHost("-p all unbind all");
  EXPECT_EQ(run.result, 114) << run;
  EXPECT_TRUE(run.Says("Configuration changed on HBA 0 (WWPN 21:00:00:24:ff:00:01:00).")) << run;
  EXPECT_TRUE(run.HasLine("Unable to read persistent data from persistent storage! (HBA 32)"))
      << run;
  const Outcome unbound = RunHost("-p 0 view");
  EXPECT_TRUE(unbound.Says("No target persistent binding configuration on HBA 0")) << unbound;
}

TEST(BindingOfAllPorts, SaysOfEachPortThatItLeftWhatHolds) {
  InjectFault("ZDOpenDevice port=1 status=0x20000070");
  const Outcome run = RunHost("-p all bind all");
  InjectFault("");
  EXPECT_EQ(run.result, 9) << run;
  EXPECT_TRUE(run.HasLine("Unable to query adapter information (HBA 1)!")) << run;
  EXPECT_TRUE(run.HasLine(Refused(0, "21:00:00:24:ff:00:01:00") +
                          " The previous settings remain in force."))
      << run;
  EXPECT_EQ(LinesWith(run, "The previous settings remain in force.").size(), 3U) << run;
  EXPECT_FALSE(run.Says("Configuration saved")) << run;
}

}  // namespace
}  // namespace kavu::test

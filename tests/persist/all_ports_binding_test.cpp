// The binding of every port's targets is one change of the store that holds all ports' bindings:
// when a port's bindings cannot be worked out none is saved, and every port says what holds.
#include <gmock/gmock.h>

#include <string>

#include "support/box.h"
#include "support/run.h"

namespace kavu::test {
namespace {

// The large machine's virtual ports have instances past those that the driver's store keeps.
TEST(BindingOfAllPorts, SaysOfEachPortThatItLeftWhatHolds) {
  UseMachine("large");
  const Outcome run = RunHost("-p all bind all");
  EXPECT_EQ(run.result, 114) << run;
  EXPECT_TRUE(
      run.HasLine("Unable to save persistent binding configuration on HBA 32 (WWPN "
                  "21:01:00:24:ff:00:01:00)!"))
      << run;
  EXPECT_TRUE(
      run.HasLine("Unable to save persistent binding configuration on HBA 0 (WWPN "
                  "21:00:00:24:ff:00:01:00)! The previous settings remain in force."))
      << run;
  EXPECT_EQ(LinesWith(run, "The previous settings remain in force.").size(), 32U) << run;
  EXPECT_FALSE(run.Says("Configuration saved")) << run;
}

}  // namespace
}  // namespace kavu::test

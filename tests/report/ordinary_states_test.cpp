// A port whose link is down, that is not online, or that sees no target is in a state: commands
// show it as such and do not fail for it.
#include <gmock/gmock.h>

#include <string>

#include "support/box.h"
#include "support/run.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

// HBA 1 of the lab, its link down; or HBA 2, not online. Both see no target.
constexpr char kLinkDown[] =
    R"({"base": "lab", "cards": {"0": {"ports": [{}, {"link": {"state": 3}}]}}})";
constexpr char kNotOnline[] = R"({"base": "lab", "cards": {"1": {"online": false}}})";

struct StateCase {
  const char* machine;
  const char* line;
  std::string shows;  // a line of the text form
};

TEST(OrdinaryStates, APortWithoutFabricFailsNoCommand) {
  const StateCase cases[] = {
      {kLinkDown, "-tp", "Port State               : LinkDown"},
      {kLinkDown, "-tp all", "Port State               : LinkDown"},
      {kNotOnline, "-tp", "Port State               : LinkDown"},
      {kLinkDown, "-q all -targets 8", "No fabric attached devices on selected HBA 1!"},
      {kNotOnline, "-q all -targets 8", "No fabric attached devices on selected HBA 2!"},
  };
  for (const auto& [machine, line, shows] : cases) {
    UseMachine(machine);
    const Outcome text = RunHost(line);
    EXPECT_EQ(text.result, 0) << machine << ' ' << line << text;
    EXPECT_TRUE(text.HasLine(shows)) << machine << ' ' << line << text;
    EXPECT_FALSE(text.Says("Unable to query adapter information")) << line << text;
    const Outcome xml = RunHost(std::string(line) + " -x");
    EXPECT_EQ(xml.result, 0) << machine << ' ' << line << xml;
    EXPECT_EQ(XPath(xml.out, "string(/Corvane/Status)"), " 0 ") << machine << ' ' << line << xml;
  }
}

}  // namespace
}  // namespace kavu::test

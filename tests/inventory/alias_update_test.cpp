/*
 * Changes aliases on a simulated host and checks both the message and what is in force afterwards.
 * Update calls the library directly on a discovered port, whereas the last test goes through the
 * command line so that the reports can be compared before and after. A failed change must leave
 * the earlier alias readable, and the result counts the ports that failed.
 */
#include <cstring>
#include <filesystem>

#include "info/aliases.h"
#include "inventory/inventory_fixture.h"

namespace kavu::test {
namespace {

Outcome Update(uint32_t instance, const std::string& alias, AliasKind kind) {
  return Capture([&] { return UpdateAdapterAlias(&Port(instance), alias, kind); });
}

TEST(AliasUpdate, NamesTheCardByItsNodeAndThePortByItsPortName) {
  Discover();
  EXPECT_EQ(Update(0, "rack-7", AliasKind::kAdapter).out,
            "Update completed. Changes have been saved to HBA WWNN 20:00:00:24:ff:00:01:00!\n");
  EXPECT_EQ(Update(0, "left", AliasKind::kPort).out,
            "Update completed. Changes have been saved to HBA WWPN 21:00:00:24:ff:00:01:00!\n");
  // The card alias set through port 0 is seen from port 1 as well, since both belong to one card.
  // The port alias stays with port 0.
  EXPECT_EQ(AliasOf(Port(1), AliasKind::kAdapter), "rack-7");
  EXPECT_EQ(AliasOf(Port(1), AliasKind::kPort), "");

  // Neither could be read back whole, so neither is stored.
  for (const char* alias : {"two\nlines", "a=b"}) {
    // A card alias is tried for both ports of the card, so refusing it counts 2, while refusing a
    // port alias counts 1.
    EXPECT_EQ(Update(0, alias, AliasKind::kAdapter).result, 2) << alias;
    const Outcome port = Update(0, alias, AliasKind::kPort);
    EXPECT_EQ(port.result, 1);
    EXPECT_EQ(port.out,
              "Failed to update alias of HBA WWPN 21:00:00:24:ff:00:01:00! The previous alias "
              "remains in force.\n");
  }
  EXPECT_EQ(AliasOf(Port(0), AliasKind::kPort), "left");
}

TEST(AliasUpdate, FailsForACardWithoutASerialNumber) {
  Discover(R"({"cards": [{"device": "0x2312", "serial": ""}]})");
  const Outcome outcome = Update(0, "rack-7", AliasKind::kAdapter);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.out,
            "Failed to update alias of HBA WWNN 20:00:00:24:ff:00:01:00! The previous alias "
            "remains in force.\n");
}

// The file of record is what the reports read: when its copy in the installation cannot be
// written, the file goes back as it was and the previous alias holds.
TEST(AliasUpdate, ThatCannotBeCopiedLeavesThePreviousAliasInForce) {
  const struct {
    const char* line;
    const char* info;
    const char* name;
    int result;  // the number of ports that failed: a card alias is stored for each
  } cases[] = {
      {"-pa 0 nm", "-pa 0 info", "WWPN 21:00:00:24:ff:00:01:00", 1},
      {"-ha 0 nm", "-ha 0 info", "WWNN 20:00:00:24:ff:00:01:00", 2},
  };
  for (const auto& [line, info, name, result] : cases) {
    for (const char* form : {"", " -x"}) {
      const std::string installed = InstalledFile("agent.properties");
      // Swaps the trailing "nm" for "old", so "-pa 0 nm" runs as "-pa 0 old" and sets the alias
      // that must survive.
      ASSERT_EQ(RunHost(std::string(line, std::strlen(line) - 2) + "old").result, 0);
      const std::string before = ReadText("/etc/agent.properties");
      const std::string copy = ReadText(installed);
      const std::string shown = RunHost(info).out;
      std::filesystem::remove(installed);
      // A directory in the copy's place makes writing it fail even for root, whom file permissions
      // would not stop.
      std::filesystem::create_directories(installed);
      const Outcome run = RunHost(line + std::string(form));
      EXPECT_EQ(run.result, result) << line << form << run;
      EXPECT_TRUE(run.Says(std::string("Failed to update alias of HBA ") + name +
                           "! The previous alias remains in force."))
          << run;
      EXPECT_EQ(ReadText("/etc/agent.properties"), before) << line;
      EXPECT_EQ(RunHost(info).out, shown) << line;
      // The directory must go before the copy can be written back for the next round. This removes
      // only an empty one, so a file left inside it would make the test fail.
      std::filesystem::remove(installed);
      WriteText(installed, copy);
    }
  }
}

}  // namespace
}  // namespace kavu::test

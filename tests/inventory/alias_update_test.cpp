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
  EXPECT_EQ(AliasOf(Port(1), AliasKind::kAdapter), "rack-7");
  EXPECT_EQ(AliasOf(Port(1), AliasKind::kPort), "");

  // Neither could be read back whole, so neither is stored.
  for (const char* alias : {"two\nlines", "a=b"}) {
    EXPECT_EQ(Update(0, alias, AliasKind::kAdapter).result, 2) << alias;
    const Outcome port = Update(0, alias, AliasKind::kPort);
    EXPECT_EQ(port.result, 1);
    EXPECT_EQ(port.out, "Failed to update alias of HBA WWPN 21:00:00:24:ff:00:01:00!\n");
  }
  EXPECT_EQ(AliasOf(Port(0), AliasKind::kPort), "left");
}

TEST(AliasUpdate, FailsForACardWithoutASerialNumber) {
  Discover(R"({"cards": [{"device": "0x2312", "serial": ""}]})");
  const Outcome outcome = Update(0, "rack-7", AliasKind::kAdapter);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.out, "Failed to update alias of HBA WWNN 20:00:00:24:ff:00:01:00!\n");
}

}  // namespace
}  // namespace kavu::test

/*
 * Changes the driver's settings with -fs and checks them in the options file, in the -fg report
 * and in the bindings that a change may drop. The settings belong to the driver and not to one
 * port, so a change made through port 0 shows on port 1 as well. The last test queues settings
 * with AddUserFeatureConfig and then commits them with SetHBAFeatureList, for a port that the
 * driver does not list.
 */
#include "persist/driver_settings.h"

#include "fixture.h"
#include "persist/feature_table.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

using testing::HasSubstr;

TEST(DriverSettings, AChangeStandsInTheOptionsLine) {
  UseDisks();
  EXPECT_THAT(Do("-fg 0 view").out, testing::EndsWith(R"(
-----------------------------------
Driver Settings - Group: Persistent
-----------------------------------
Present targets that are persistently bound plus any new target(s)   : Enable
Present targets that are persistently bound Only                     : Disable
--------------------------------
Driver Settings - Group: Binding
--------------------------------
Bind by World Wide Port Name      : Enable
Bind by Port ID                   : Disable
)"));
  EXPECT_TRUE(Do("-fs 0 PersistentOnly Enable").Says("The commit operation completed."));
  EXPECT_THAT(OptionsFile(), HasSubstr("ConfigRequired=1"));
  // Read through port 1, although the change was made on port 0.
  EXPECT_TRUE(Do("-fg 1 info -x").Says("PersistentOnly=\"Enable\""));
}

TEST(DriverSettings, BindingByPortIdDropsTheBindingsAndPresentsNewTargets) {
  UseDisks();
  Do("-p all bind all");
  // Sets ConfigRequired to 1 first, so that the 0 expected below has to come from the change of
  // binding.
  Do("-fs 0 PO 1");
  // Turning BW off turns binding by port ID on. The stored bindings of both ports go with it, and
  // ConfigRequired returns to 0 so that new targets are presented.
  Do("-fs 0 BW 0 -x");
  EXPECT_THAT(OptionsFile(), testing::AllOf(HasSubstr("Bind=1"), HasSubstr("ConfigRequired=0")));
  EXPECT_EQ(BoundIds(0) + BoundIds(1), "");
  Do("-p 0 bind all");
  EXPECT_EQ(BoundIds(), "0 1 2");
  // The driver already binds by port ID, so this changes nothing and must not drop the bindings a
  // second time.
  Do("-fs 0 BP 1");
  EXPECT_EQ(BoundIds(), "0 1 2");
}

TEST(DriverSettings, RefusalsWriteNothing) {
  UseDisks("", R"("vports": 1,)");
  // Gives the store something to lose: if the first line below applied BP 1 before it refused NO
  // 1, these bindings would be gone. Instance 2 is the virtual port, numbered after the two
  // physical ones.
  Do("-p 0 bind all");
  const std::string invalid = "Invalid driver parameter settings!";
  ExpectRefusals({
      {"-fs 0 BP 1 NO 1", 103, "Not a failover driver!"},
      {"-fs 2 BP 1", 286, "Option is not available with virtual port HBA"},
      {"-fs 0 PO 2", 134, invalid},
      {"-fs 0 XX 1", 134, invalid},
      {"-fs 0 PO 1 BP", 134, invalid},
      {"-fs 0 PO", 134, "Option requires additional input(s)!"},
      {"-fg 0 show", 134, "Unsupported command line option 'show'!"},
  });
}

TEST(DriverSettings, NewOnlyIsForTheFailoverDriver) {
  UseDisks(kFailoverDriver);
  Do("-fs 0 NO 1");
  EXPECT_THAT(OptionsFile(), HasSubstr("ConfigRequired=2"));
  EXPECT_TRUE(
      Do("-fg 0 view")
          .HasLine(
              "Present target with driver default                                   : Enable"));
}

TEST(DriverSettings, AFailedCommitIsAFailure) {
  UseDisks(R"("failover": {"options_file": ""},)");
  ExpectRefusals({{"-fs 0 PO 1", 101, "Unable to modify driver feature settings of this HBA 0!"}});
}

TEST(DriverSettings, APortThatTheDriverDoesNotKnowIsAFailure) {
  UseDisks();
  Do("-g");  // makes the driver's files
  const std::string before = OptionsFile();
  // A copy, so that the menu's record keeps its own instance.
  DeviceRecord port = MenuPort(0);
  port.instance = 40;  // in no device list
  const Outcome shown = Capture([&] { return GetHBAFeatureList(&port); });
  EXPECT_EQ(shown.result, 8);
  EXPECT_EQ(shown.out, "GetFeatures: Adapter not found.\n");

  AddUserFeatureConfig("PO", 1);
  AddUserFeatureConfig("BW", 1);  // every row is set, so nothing has to be read
  const Outcome committed = Capture([&] { return SetHBAFeatureList(&port); });
  EXPECT_EQ(committed.result, 8);
  EXPECT_EQ(committed.out, "Unable to modify driver feature settings of this HBA 40!\n");
  EXPECT_EQ(OptionsFile(), before);
}

}  // namespace
}  // namespace kavu::test

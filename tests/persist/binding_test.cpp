/*
 * Binds disks to target ids with the -p commands and checks the result in two places, the driver's
 * stored text and the tables that the next command prints. Most tests call UseDisks first, so that
 * two ports see the same three disks, and then read BoundIds, which gives one id or dash for each
 * disk in order. Where no command line reaches a case, the tests call the functions on a port
 * record taken from the menu. The last tests set up the lists and used ids in memory and need no
 * disks.
 */
#include "persist/binding.h"

#include "fixture.h"
#include "nvram/parameters.h"
#include "persist/binding_merge.h"
#include "persist/binding_report.h"
#include "persist/target_ids.h"
#include "persist/unbinding.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(Binding, StandsInTheStoreAndIsShownByTheNextCommand) {
  UseDisks();
  // With nothing bound the view is this one line and no table, although the port sees three disks.
  // BoundIds returns an empty string then, not three dashes.
  EXPECT_EQ(
      Do("-p 0 view").out,
      "No target persistent binding configuration on HBA 0 (WWPN 21:00:00:00:00:00:00:01).\n");
  EXPECT_TRUE(Do("-p 0" + Binding(2, 7)).Says("Configuration saved on HBA 0 (WWPN 21:00:"));
  EXPECT_THAT(Store(), HasSubstr("scsi-mxa0-tgt-7-di-0-node=5000000000000002\\;"
                                 "scsi-mxa0-tgt-7-di-0-port=5100000000000002\\;"
                                 "scsi-mxa0-tgt-7-di-0-pid=020002\\;"));
  // Disk 1 is seen but not bound, so only the view shows it and the store does not name it.
  EXPECT_THAT(Store(), Not(HasSubstr("5000000000000001")));

  const Outcome text = Do("-p 0 view");
  // A bound row ends with its id and an unbound row with its port id. BoundIds takes the text
  // after the last space of a "Yes" row, so a new last column would break it.
  EXPECT_TRUE(
      text.HasLine(" Yes   FCP Disk            ACME     Slab 51:00:00:00:00:00:00:02 02:00:02 7"))
      << text;
  EXPECT_TRUE(
      text.HasLine("  No   FCP Disk            ACME     Slab 51:00:00:00:00:00:00:01 02:00:01"));
  EXPECT_TRUE(
      Do("-p 0 view -x")
          .HasLine(
              R"(<TargetBinding TargetWWNN="50:00:00:00:00:00:00:01" TargetWWPN="51:00:00:00:00:00:00:01" )"
              R"(TargetPortID="02:00:01" TargetID=" " />)"));
  const Outcome all = Do("-p all view -x2");
  EXPECT_TRUE(all.HasLine(
      R"(<BindingInfo Bind="Yes" Type="FCP Disk " TargetInfo="ACME     Slab" )"
      R"(TargetWWPN="51:00:00:00:00:00:00:02" TargetPortID="02:00:02" TargetID="7" />)"));
  // Only port 0 was bound, so the empty element is port 1's.
  EXPECT_TRUE(all.Says("<PersistentBinding>\n</PersistentBinding>")) << all;
}

TEST(Binding, FillsGapsSwapsAndLeavesOtherPortsAlone) {
  UseDisks();
  Do("-p 1" + Binding(1, 9));
  Do("-p 0" + Binding(2, 1));
  // Disk 2 keeps the id 1 it already has, and disks 1 and 3 take the lowest free ids, 0 and 2.
  Do("-p 0 bind all");
  EXPECT_EQ(BoundIds(), "0 1 2");
  // Id 2 belongs to disk 3. Disk 1 takes it and disk 3 gets disk 1's old id 0, so no id is held
  // twice.
  Do("-p 0" + Binding(1, 2));
  EXPECT_EQ(BoundIds(), "2 1 0");
  EXPECT_TRUE(Do("-p 0 unbind" + Node(2)).Says("Configuration changed on HBA 0"));
  EXPECT_EQ(BoundIds(), "2 - 0");
  Do("-p 0 unbind all");
  EXPECT_EQ(BoundIds(), "");
  // Port 1 gave disk 1 the id 9 at the start, and no change of port 0, not even the removal of
  // all, has touched it.
  EXPECT_EQ(BoundIds(1), "9 - -");
}

TEST(Binding, KeepsAMaskThatTheDriverHasNotLoadedYet) {
  UseDisks();
  Do("-p 0" + Binding(1, 0));
  Do("-m 0" + Names(1) + " 1 disable");
  // This save rewrites port 0's bindings after the mask was stored. It has to carry the mask
  // along, or LUN 1 of disk 1 would be enabled again.
  Do("-p 0" + Binding(2, 1));
  // The table has two rows for each bound disk, LUNs 0 and 1; LUN 300 has none.
  EXPECT_EQ(EnabledLuns(), "YNYY");
}

TEST(Binding, RefusalsWriteNothing) {
  UseDisks("", R"("sees": [],)");
  Do("-p 0" + Binding(1, 4));
  // Disk 1 holds id 4 and disk 2 is not bound, so the first line is refused as a duplicate; the
  // swap in the test before began with both disks bound. Id 255 is refused as the boot target id
  // with 111, while 256 is out of range and ends with 134. Port 1 sees no disk, hence 119.
  ExpectRefusals({
      {"-p 0" + Binding(2, 4), 110, "Configuration aborted. Duplicate target id!"},
      {"-p 0" + Binding(2, 255), 111, "current boot target ID (HBA  0)!"},
      {"-p 0" + Binding(9, 1), 116, "Unable to find selected target(s)!"},
      {"-p 0 unbind" + Node(9), 116, "Target 50:00:00:00:00:00:00:09 is not found!"},
      {"-p 0 unbind" + Node(2), 117, "Target 51:00:00:00:00:00:00:02 is not persistently bound!"},
      {"-p all unbind" + Node(1), 8, "Adapter not found!"},
      {"-p 1 unbind all", 116, "with this HBA 1). No persistent binding data found!"},
      {"-p 1 bind all", 119, "No devices found on HBA 1"},
      {"-p 0" + Binding(2, 5) + Binding(3, 5), 134, "Error: Dupplicate target ID!"},
      {"-p 0" + Binding(2, 256), 134, "Target ID value must be 0-254!"},
      {"-p 0" + Binding(2, 5) + Names(3), 134, "Option requires additional input(s)!"},
      {"-p 0 bind some", 134, "Unsupported command line option 'some'!"},
      {"-p first view", 134, "Please specify the HBA instance or WWPN number!"},
      {"-p all" + Binding(2, 5), 134, "USAGE"},
  });
}

TEST(Binding, AllPortsMakeOneDocument) {
  UseDisks("", R"("sees": [],)");
  // Port 1 sees no disk and fails, yet port 0 is bound. This is checked with RunHost because Do
  // would also demand a result of 0.
  EXPECT_TRUE(RunHost("-p all bind all -x").Says("Configuration saved with some errors!"));
  EXPECT_EQ(BoundIds(), "0 1 2");
  EXPECT_TRUE(RunHost("-p all unbind all -x").Says("<Reboot> 1 </Reboot>"));
  EXPECT_EQ(BoundIds(), "");
}

// A port whose stored data could not be read is named, and no port's bindings change: the store
// holds them all, and is written only once every port's have been read.
TEST(Binding, OfAllPortsChangesNoneWhenOnePortsStoreIsUnreadable) {
  UseDisks();
  Do("-p 0" + Binding(1, 1));
  Do("-p 1" + Binding(2, 2));
  // The backup file is compared too, so that a write which was later undone would still show.
  const std::string before = Store() + OptionsFile() + ReadText("/etc/mxa2xxx.conf.bak");
  const std::pair<std::string, std::string> cases[] = {
      {"-p all bind all",
       "Unable to save persistent binding configuration on HBA 1 (WWPN 21:00:00:00:00:00:00:02)!"},
      {"-p all unbind all", "Unable to read persistent data from persistent storage! (HBA 1)"},
  };
  for (const auto& [line, named] : cases) {
    for (const std::string form : {"", " -x"}) {
      // The fault is on port 1, the later port, so a change made port by port would already have
      // altered port 0.
      InjectFault("cvapi_get_driver_specifics port=1");
      const Outcome run = RunHost(line + form);
      // The fault has to go before BoundIds runs, since its view reads the same store.
      InjectFault("");
      EXPECT_EQ(run.result, 114) << run;
      EXPECT_TRUE(run.Says(named)) << run;
      EXPECT_EQ(Store() + OptionsFile() + ReadText("/etc/mxa2xxx.conf.bak"), before) << run;
      EXPECT_EQ(BoundIds(0), "1 - -");
      EXPECT_EQ(BoundIds(1), "- 2 -");
    }
  }
  MenuPort(0);
  InjectFault("cvapi_get_driver_specifics port=1");
  // The direct call refuses in the same way, but with 117 where the command line gives 114.
  EXPECT_EQ(Capture(DeleteAllTargetPersistentBindingAllHBAs).result, 117);
  InjectFault("");
  EXPECT_EQ(BoundIds(0), "1 - -");
}

TEST(Binding, SaysWhenItCannotSave) {
  UseDisks(R"("failover": {"options_room": 0},)");
  ExpectRefusals(
      {{"-p 0 bind all", -1, "Unable to save persistent binding configuration on HBA 0"}});
}

TEST(Binding, WithoutAdaptersBothMessagesShareADocument) {
  UseMachine("empty");
  const Outcome run = RunHost("-p all bind all -x");
  EXPECT_EQ(run.result, 114);
  EXPECT_TRUE(run.Says("No compatible HBA(s)") && run.Says("Unable to read persistent data"))
      << run;
}

TEST(Binding, TheFailoverDriverIsOnlyShown) {
  UseDisks(kFailoverDriver);
  const std::string text = "Option is unsupported with failover driver!";
  // The view is in the list with result 0: it succeeds, and ExpectRefusals still checks that it
  // writes nothing.
  ExpectRefusals({{"-p 0 bind all", 126, text},
                  {"-p all unbind all", 126, text},
                  {"-p 0" + Binding(1, 1), 126, text},
                  {"-m 0 select all", 126, text},
                  {"-p 0 view", 0, "No target persistent binding"}});
}

TEST(Binding, TheSysfsDriverHasNoStore) {
  UseDisks(R"("driver": {"version": "8.07.00-k"},)");
  for (const char* line : {"-p 0 view", "-m 0 view", "-fg 0 view", "-fs 0 PO 1"}) {
    ExpectRefusals({{line, 120, "Feature is unsupported with current driver!"}});
  }
}

// The same names and port id that UseDisks gives the disk: Item(3, 0) has the port name
// 5100000000000003 and the port id 020003.
TargetItem Item(uint8_t disk, uint16_t id) {
  return {{0x50, 0, 0, 0, 0, 0, 0, disk}, {0x51, 0, 0, 0, 0, 0, 0, disk}, {2, 0, disk}, id};
}

TEST(Binding, BootDeviceAndDirectRemoval) {
  UseDisks();
  Do("-p all bind all");
  DeviceRecord& port = MenuPort(0);
  HBAParamsRecord settings{.EnableSelectableBoot = 1, .BootTargetId = 0};
  // The boot device is given by its port name alone. Disk 3 has id 2 and must get the boot id 0,
  // so it swaps with disk 1 and the ids 0 1 2 become 2 1 0.
  settings.BootSlots[0].port_name = Item(3, 0).port_name;
  EXPECT_EQ(Capture([&] { return UpdateBindingEntryWithBootSettings(&port, settings); }).result, 0);
  EXPECT_EQ(BoundIds(), "2 1 0");
  EXPECT_TRUE(Capture([&] { return GetTargetPersistentData(port); }).Says(":01 02:00:01 2\n"));

  const auto remove = [&] { return unbindSpecificTargetPerHBA(&port, Item(2, 0).node_name); };
  EXPECT_EQ(Capture(remove).result, 0);
  // The call was passed port 0, and the check is on port 1, so the removal reaches beyond the port
  // it is given. A second call finds nothing bound and returns 117.
  EXPECT_EQ(BoundIds(1), "0 - 2");
  EXPECT_EQ(Capture(remove).result, 117);
  EXPECT_EQ(Capture(DeleteAllTargetPersistentBindingAllHBAs).result, 0);
  EXPECT_EQ(BoundIds(0) + BoundIds(1), "");
}

TEST(Binding, TheStoredBindingsAsTheyStandInTheSecondFormatsElement) {
  UseDisks();
  Do("-p 0" + Binding(3, 5));
  // A copy, so that the instance set below does not change the menu's own record.
  DeviceRecord port = MenuPort(0);
  const std::string binding =
      R"(<TargetBinding TargetWWNN="50:00:00:00:00:00:00:03" TargetWWPN="51:00:00:00:00:00:00:03" )"
      R"(TargetPortID="02:00:03" TargetID="5" />)";
  const Outcome stored = Capture([&] {
    XML_3_EmitJustOneHBATargetPersistBinding(port, true);
    return 0;
  });
  EXPECT_THAT(stored.out, testing::StartsWith("     <HBA> \n        <HBA Instance=\"0\" "));
  EXPECT_THAT(stored.out, testing::EndsWith("\n" + binding + "\n     </HBA> \n"));

  port.instance = 40;  // beyond the failover API's table
  const Outcome unreadable = Capture([&] {
    XML_3_EmitJustOneHBATargetPersistBinding(port, true);
    return 0;
  });
  // The port's element is still opened and closed when its store cannot be read; only the bindings
  // are absent.
  EXPECT_THAT(unreadable.out, testing::EndsWith(" />\n     </HBA> \n"));
  EXPECT_THAT(unreadable.out, Not(HasSubstr("TargetBinding")));
}

TEST(TargetItems, ARequestKeepsItsIdOnlyWhenItComesFirst) {
  AddTargetItemToList(Item(1, 1));
  AddTargetItemToList(Item(2, 2));
  // Disk 1 is already listed with id 1. Asking for id 2 returns 0 but leaves the id at 1, whereas
  // disk 2 asking for id 1 gets 110, because the entry ahead of its own holds that id.
  EXPECT_EQ(AddTargetItemToList(Item(1, 2), true), 0);
  EXPECT_EQ(bindings.g_cmdtargetitemlist[0].id, 1);
  EXPECT_EQ(AddTargetItemToList(Item(2, 1), true), 110);
}

TEST(TargetItems, TheOlderMergeSwapsPersistentDevices) {
  // Disk 1 is requested with id 2, which the stored list gives to disk 2. The search moves disk 1
  // to id 2 and queues disk 2 with the freed id 1.
  bindings.g_headtargetitemlist = {Item(1, 2)};
  bindings.g_GetDevicePersisListWWNList = {Item(1, 1), Item(2, 2)};
  EXPECT_TRUE(SearchTargetItemList(Item(1, 1), false));
  EXPECT_EQ(bindings.g_GetDevicePersisListWWNList[0].id, 2);
  ASSERT_EQ(bindings.g_cmdtargetitemlist.size(), 1U);
  EXPECT_EQ(bindings.g_cmdtargetitemlist[0].port_name, Item(2, 0).port_name);
  EXPECT_EQ(bindings.g_cmdtargetitemlist[0].id, 1);
}

TEST(TargetIds, WhenAllAreTakenOneInUseComesBack) {
  for (uint32_t id = 0; id < kMaxBindableId; ++id) AddIDToUsedIDList(id);
  EXPECT_EQ(GetAvailableIDFromTargetItemList(kMaxBindableId), 254);
  // With 254 marked as well, the answer is 253, an id in use. A returned id is therefore no proof
  // that it is free.
  AddIDToUsedIDList(254);
  EXPECT_EQ(GetAvailableIDFromTargetItemList(kMaxBindableId), 253);
}

}  // namespace
}  // namespace kavu::test

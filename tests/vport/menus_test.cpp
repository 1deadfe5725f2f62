// The virtual port, QoS and link speed menus.
#include "fixture.h"
#include "frame/format.h"
#include "inventory/beacon_targets.h"
#include "support/xml.h"
#include "vport/qos/bandwidth_lists.h"
#include "vport/qos/settings.h"

namespace kavu::test {
namespace {

Outcome Npiv(std::string_view script) { return RunMenuScript(KAVU_VirtualPortsMenu, 0, script); }
Outcome QoS(std::string_view script) { return RunMenuScript(KAVU_QoSMenu, 0, script); }
Outcome LinkSpeed(uint32_t instance, std::string_view script) {
  return RunMenuScript(KAVU_TargetLinkSpeedMenu, instance, script);
}

TEST(NpivMenu, CreatesPortsWithEditedNamesAndAsksForARefresh) {
  UseVports("0");
  const Outcome run = Npiv("2,1,64,2,2,1,3,05,1A5,0x9,1234,a7,2,,3,,0,1");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_MAIN_MENU) << run;
  EXPECT_TRUE(run.Says("Number of vPort(s) to generate (1-63) [63]: "));
  EXPECT_TRUE(run.Says("Enter the new WWN (21:[XX]-00:24:ff:00:01:00) [04]: "));
  EXPECT_THAT(LinesWith(run, "Invalid WWN"), SizeIs(4));
  EXPECT_TRUE(run.Says("Configuration changed, 2 new vPort(s) have been created successfully."));
  EXPECT_EQ(KAVU_isRefreshAdapterListRequired(), 1);
  EXPECT_THAT(ListedVports(), ElementsAre(Vport(0xA7), Vport(5)));
}

// A creation that the adapter refused is read back, and its words say what the adapter holds. The
// proposed names are one change, as on the command line: a port that was not made takes back the
// ports made before it, and one that the adapter made though it refused it (docs/virtual-ports.md).
TEST(NpivMenu, SaysWhatAFailedCreationLeftAndTakesTheBatchBack) {
  const std::string not_made4 = "Unable to create vPort " + Vport(4) + " of HBA 0 (MXE2560)!";
  const std::string deleted4 =
      "Configuration changed, vPort " + Vport(4) + " of HBA 0 has been deleted.";
  const struct {
    const char* faults;
    const char* script;
    std::vector<std::string> said;
  } cases[] = {
      // The one that leaves nothing made goes first, so that all propose the same names.
      {"ZDCreateVport nth=1 corrupt",
       "2,2,2,,,0,0",
       {not_made4 + " The previous settings remain in force."}},
      {"ZDCreateVport nth=1 status=0x20000070 after", "2,2,2,,,0,0", {not_made4, deleted4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.faults);
    UseVports(R"([{"id": 1}])");
    InjectFault(c.faults);
    const Outcome run = Npiv(c.script);
    InjectFault("");
    for (const std::string& line : c.said) EXPECT_TRUE(run.Says(line)) << line << run;
    EXPECT_FALSE(run.Says("could not be read back")) << run;
    EXPECT_FALSE(run.Says("new vPort(s) have been created successfully")) << run;
    EXPECT_EQ(ListedVports().size(), 1U);
  }
}

// Two proposed: the second is refused, and the first goes again.
TEST(NpivMenu, TakesAFailedBatchBack) {
  UseVports(R"([{"id": 1}])");
  InjectFault("ZDCreateVport nth=2 status=0x20000070");
  const Outcome run = Npiv("2,1,2,2,3,,,0,0");
  InjectFault("");
  EXPECT_TRUE(run.Says("New vPort " + Vport(4) +
                       " of HBA 0 was created successfully\nUnable to "
                       "create vPort " +
                       Vport(5) +
                       " of HBA 0 (MXE2560)! The previous settings remain in force.\n"
                       "Configuration changed, vPort " +
                       Vport(4) + " of HBA 0 has been deleted."))
      << run;
  EXPECT_FALSE(run.Says("new vPort(s) have been created successfully")) << run;
  EXPECT_EQ(ListedVports().size(), 1U);
}

TEST(NpivMenu, ProposesNoMorePortsThanFit) {
  UseVports("60");
  const Outcome run = Npiv("2,1,2,2,3,,2,2,,2,,0,2");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST) << run;
  EXPECT_TRUE(run.Says("Configuration changed, 1 new vPort(s)"));
  EXPECT_TRUE(run.Says("already has the max number of vPorts!"));
  EXPECT_TRUE(run.Says("It is strongly recommended that a manual refresh"));
  EXPECT_THAT(DeviceCalls("ZDCreateVport"), SizeIs(3));
  EXPECT_EQ(KAVU_isRefreshAdapterListRequired(), 0);
}

TEST(NpivMenu, ACountOfNoneGeneratesNothing) {
  UseVports("0");
  const Outcome run = Npiv("2,1,0,2,,1,x,3,0,0");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST) << run;
  EXPECT_THAT(LinesWith(run, "already has the max number of vPorts!"), SizeIs(2));
  EXPECT_TRUE(run.Says("[63]: Invalid request (-1), please check your inputs!\n"));
  EXPECT_TRUE(run.Says("[63]: Updating number of vPort(s) to be generated to 3..., done\n"));
  EXPECT_FALSE(run.Says("Enter the new WWN"));
  EXPECT_THAT(DeviceCalls("ZDCreateVport"), IsEmpty());
}

TEST(NpivMenu, ShowsAndDeletesTheMarkedPorts) {
  UseVports("3");
  const Outcome view = Npiv("1,5,4,1,5,,0,0");
  EXPECT_EQ(view.result, VUMO_RETURN_TO_HOST);
  EXPECT_TRUE(view.Says("No virtual port was selected. Please check your input!\n"));
  EXPECT_TRUE(view.Says("    HBA Model MXE2560\n      1: vPort  1: WWPN: " + Vport(1) +
                        " Online [x]\n      2: vPort  2: "))
      << view;
  EXPECT_TRUE(view.HasLine("      4: Deselect All"));
  EXPECT_THAT(Fields(view, "Port Name"), ElementsAre(Vport(2), Vport(3)));

  Npiv("3,1,0,3,2,5,,2");
  EXPECT_THAT(ListedVports(), ElementsAre(Vport(1), Vport(3)));
}

// A delete whose list of the driver's virtual ports could not be read says so: one was marked.
TEST(NpivMenu, ADeleteWhoseListWentUnreadDoesNotCallTheMarkNone) {
  UseVports("1");
  StartMenus();
  InjectFault("ZDVportGetinfo status=0x20000070");
  ForgetDeviceCalls();
  const Outcome run = Npiv("3,1,3,,0");
  InjectFault("");
  EXPECT_TRUE(run.Says("Unable to query adapter information (HBA 0)!\n")) << run;
  EXPECT_FALSE(run.Says("were selected")) << run;
  EXPECT_THAT(DeviceCalls("ZDDeleteVport"), IsEmpty());
  EXPECT_THAT(ListedVports(), ElementsAre(Vport(1)));
}

// So does the command line's delete of the marked ports, and deletes nothing.
TEST(VirtualPorts, ADeleteWhoseListWentUnreadDeletesNothing) {
  UseVports("1");
  // The delete's own read, after the two of discovery.
  InjectFault("ZDVportGetinfo nth=253 status=0x20000070");
  const Outcome deleted = RunHost("-vp 0 delete all");
  InjectFault("");
  EXPECT_EQ(deleted.result, 9) << deleted;
  EXPECT_FALSE(deleted.Says("were selected")) << deleted;
  EXPECT_THAT(ListedVports(), ElementsAre(Vport(1)));
}

TEST(NpivMenu, SaysSoOnAPortWithoutVirtualPorts) {
  UseVports("0");
  // View and Delete each say so and show the menu again at once, so that 0 then leaves it.
  for (const char* item : {"1", "3"}) {
    const Outcome run = Npiv(std::string(item) + ",0");
    EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST) << run;
    EXPECT_TRUE(run.Says("does not have any virtual ports\n"));
    EXPECT_FALSE(run.Says("Press <Enter>"));
    EXPECT_THAT(Screens(run), SizeIs(2));
  }
}

TEST(NpivMenu, BindsAndUnbinds) {
  UseVports("1");
  const Outcome bind = Npiv("4,1,0,1,3,3,1,,1,1,1,,99");
  EXPECT_EQ(bind.result, VUMO_QUIT);
  EXPECT_TRUE(bind.Says("Binding vPort 1 (" + Vport(1) + ") to vF 2 (QoS=1)..., done\n")) << bind;
  EXPECT_TRUE(bind.Says("1: vPort  1 Bound VF 2: WWPN: "));
  EXPECT_TRUE(bind.Says("is currently bound to vF 2!\n"));
  EXPECT_EQ(KAVU_GetUserVSANList()->next->next->vport_ids[0], 1);

  const Outcome unbind = Npiv("5,1,1,,1,,0");
  EXPECT_EQ(unbind.result, VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_TRUE(unbind.Says(") from VF 2 ..., done"));
  EXPECT_TRUE(unbind.Says("is not currently bound!\n"));
}

TEST(NpivMenu, OffersOnlyWhatThePortCanDo) {
  UseMachine(R"({"cards": [{"device": "0x2432", "vports": 1}, {"device": "0x2322"}]})");
  SetSetting("node.hba.virtual.vf.enable", "0");
  EXPECT_THAT(MenuItems(Npiv("0")),
              ElementsAre("View vPorts Info", "Create vPorts", "Delete vPorts"));
  EXPECT_TRUE(
      RunMenuScript(KAVU_VirtualPortsMenu, 1, ",").Says("not supported with selected HBA 1"));
  EXPECT_TRUE(RunMenuScript(KAVU_VirtualPortsMenu, 2, ",").Says("not supported with virtual port"));
  EXPECT_TRUE(QoS(",").Says("Option is not supported with selected HBA 0 (MXE2460)!\n"));
}

// This generation of chips has no virtual fabrics: both entries lead straight back.
TEST(NpivMenu, OffersFabricsThatTheChipCannotUse) {
  UseCard(R"("device": "0x2281", "vports": 1)");
  SetSetting("node.hba.virtual.vf.enable", "1");
  const Outcome fabrics = Npiv("4,5,0");
  EXPECT_EQ(fabrics.result, VUMO_RETURN_TO_HOST);
  EXPECT_THAT(Screens(fabrics), SizeIs(3));
  EXPECT_THAT(MenuItems(fabrics), ElementsAre("View vPorts Info", "Create vPorts", "Delete vPorts",
                                              "Bind vPorts to VF", "Unbind vPorts from VF"));
}

TEST(QoSMenu, StoresStatesAndRediscovers) {
  UseVports(R"([{}, {"id": 15}])");
  EXPECT_TRUE(QoS("1,2,,0,0").Says("Save configuration aborted (No changes)!"));
  EXPECT_THAT(MenuItems(QoS("1,1")), SizeIs(1));
  EXPECT_THAT(MenuItems(QoS("1,1,1,1")), SizeIs(3));
  EXPECT_TRUE(QoS("1,1,3,2").Says("(Error=-1).\nPossible causes are:"));

  const Outcome run = QoS("1,1,2,1,0,2,,0,1");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST);
  EXPECT_TRUE(run.Says("Changes in QoS settings have been applied to selected vPort(s)")) << run;
  EXPECT_TRUE(run.Says("Refreshing..."));
  EXPECT_FALSE(g_bQoSConfigChanged);
  EXPECT_THAT(MenuItems(QoS("1,1,2")), ElementsAre("Lock (Current)", "Unlock"));
}

TEST(QoSMenu, AsksAgainForAShareThatIsTooLarge) {
  UseVports(R"([{"qos_type": 1, "qos_value": 10}, {"qos_type": 1, "qos_value": 70}])");
  VportEntry(1).QoSSettingEnable = 1;
  CreateVirtualPortList(masterList.emplace_back(), QoSNodeOf(*MenuEntry(0)), *MenuEntry(0));
  const Outcome refused = QoS("2,1,1,3,31");
  EXPECT_TRUE(refused.Says("[0-30%] [10%]: Invalid QoS bandwith percentage settings (31%)!"))
      << refused;
  EXPECT_EQ(VportEntry(1).QoSVal, 10);
  QoS("2,1,1,3,31,25");
  EXPECT_EQ(VportEntry(1).QoSVal, 25);
}

TEST(LinkSpeedMenu, OffersTheRatesOfTheChip) {
  EXPECT_THAT(MenuItems(LinkSpeed(3, "1")),
              ElementsAre("1  Gbps", "2  Gbps", "4  Gbps", "8  Gbps"));
  EXPECT_EQ(MenuItems(LinkSpeed(0, "2,1")).back(), "64 Gbps (Current)");
  EXPECT_THAT(MenuItems(LinkSpeed(2, "1")),
              ElementsAre("1  Gbps", "2  Gbps", "4  Gbps", "8  Gbps", "16 Gbps", "32 Gbps"));
  InjectFault("ZDGetTargetTLVQLinkSpeed");
  EXPECT_TRUE(LinkSpeed(3, "1,1").Says("Unable to read current ptlvq settings on selected port!"));
}

TEST(LinkSpeedMenu, OffersNo32GbOnA16GbModelOfA32GbChip) {
  UseMachine(R"({"base": "lab", "cards": {"1": {"ssdid": "0x029B"}}})");
  EXPECT_THAT(MenuItems(LinkSpeed(2, "1")),
              ElementsAre("1  Gbps", "2  Gbps", "4  Gbps", "8  Gbps", "16 Gbps"));
}

// Over all targets, a speed that came back damaged ends the change, as on the command line: the
// put-back is said, and so is each target after it, which keeps its speed.
TEST(LinkSpeedMenu, NamesEachTargetThatTheChangeEndedBefore) {
  const std::vector<std::string> before = Fields(RunHost("-q 0"), "Tessaline Factor");
  for (const bool menu : {true, false}) {
    InjectFault("ZDSetTargetTLVQLinkSpeed nth=1 corrupt");
    const Outcome run = menu ? LinkSpeed(0, "1,5,1,,0") : RunHost("-q 0 -targets 8");
    InjectFault("");
    EXPECT_TRUE(
        run.Says("to target 50:06:01:68:b0:00:00:01 (HBA 0)! The previous contents have "
                 "been written back and remain in force."))
        << run;
    for (const char* target : {"02", "03", "04"}) {
      EXPECT_TRUE(
          run.Says(Format("ptLVQ setting of target 50:06:01:68:b0:00:00:%s (HBA 0) was not "
                          "changed! The previous settings remain in force.",
                          target)))
          << target << run;
    }
  }
  EXPECT_EQ(Fields(RunHost("-q 0"), "Tessaline Factor"), before);
}

TEST(LinkSpeedMenu, AppliesOnlyWhatWasConfirmed) {
  EXPECT_TRUE(LinkSpeed(0, "1,5,2,0").Says("\nCommand aborted by user!"));
  EXPECT_TRUE(LinkSpeed(0, "2,1,2,1,0,2,5,,0").Says("Save configuration aborted (No changes)!"));
  EXPECT_EQ(LinkSpeed(0, "2,1,2,1,99").result, VUMO_QUIT);
  EXPECT_EQ(CountTargetInBeaconList(), 0U);
  EXPECT_THAT(DeviceCalls("ZDSetTargetTLVQ"), IsEmpty());

  EXPECT_EQ(LinkSpeed(0, "1,5,1,,2,2,1,2,4,5,,0").result, VUMO_RETURN_TO_HOST);
  EXPECT_THAT(Fields(RunHost("-q 0"), "Tessaline Factor"),
              ElementsAre("16 Gbps", "8 Gbps", "16 Gbps", "16 Gbps"));
}

// A port whose target list was not read whole offers no target to pick, nor a change of them all.
TEST(LinkSpeedMenu, RefusesAPortWhoseTargetsWentUnread) {
  StartMenus();
  MenuPort(0).targets().MarkIncomplete();
  ForgetDeviceCalls();
  for (const char* script : {"1,5,1,,0", "2,1,4,5,,0"}) {
    const Outcome run = LinkSpeed(0, script);
    EXPECT_TRUE(
        run.Says("Unable to query adapter information (HBA 0)!\n\tPress <Enter> to continue: "))
        << script << run;
    EXPECT_THAT(DeviceCalls("ZDSetTargetTLVQ"), IsEmpty()) << script;
  }
}

// A target that did not answer its ready check is offline: it stays in its place in the list, says
// so, and picking it sets nothing.
TEST(LinkSpeedMenu, ListsAnOfflineTargetAsSuchAndSetsItNot) {
  InjectFault("ZDSendScsiPassThruFC wwpn=50060168b0000001 opcode=0x0 status=0x20000075");
  StartMenus();
  ForgetDeviceCalls();
  // The advanced mode, the offline target, Enter; then the online one, 8 Gbps, and Apply.
  const Outcome run = LinkSpeed(0, "2,1,,2,4,5,,0,0");
  // Its inquiry was never answered: its facts are its state, not "N/A".
  EXPECT_TRUE(run.Says("    1:\tDevice  (Offline)\n\t   Vendor                       : Offline"))
      << run;
  EXPECT_TRUE(run.Says("    2:\tFCP Disk \n")) << run;
  EXPECT_TRUE(
      run.Says("Selected device is offline or unconfigured!\n\tPress <Enter> to continue: "))
      << run;
  EXPECT_THAT(DeviceCalls("ZDSetTargetTLVQ"), SizeIs(1));
  EXPECT_FALSE(run.Says("applied to target " + kFirstArray)) << run;
  EXPECT_TRUE(run.Says("(8 Gbps) has been applied to target " + kSecondArray)) << run;
}

// A target whose inquiry failed though it answered is listed with Unknown facts, not "N/A".
TEST(LinkSpeedMenu, ListsAFailedInquiryAsUnknown) {
  InjectFault("ZDSendScsiInquiryCmdFC nth=1 status=0x20000075");
  StartMenus();
  InjectFault("");
  const Outcome run = LinkSpeed(0, "2,0,0");
  EXPECT_TRUE(
      run.Says("    1:\tFCP Disk \n\t   Vendor                       : Unknown\n"
               "\t   Product ID                   : Unknown\n"
               "\t   Product Rev                  : Unknown\n"))
      << run;
  EXPECT_TRUE(run.Says("    2:\tFCP Disk \n\t   Vendor                       : HALDEN  \n")) << run;
}

// A change of all targets, from the menu's basic mode, the command line or over all ports, says
// that an offline target is offline, leaves its speed, sets the others and fails nothing. Aimed at
// the offline target alone it sets nothing and fails.
TEST(LinkSpeedOfAllTargets, PassesOverAnOfflineTargetAndSetsTheOthers) {
  InjectFault("ZDSendScsiPassThruFC wwpn=50060168b0000001 opcode=0x0 status=0x20000075");
  StartMenus();
  const std::string offline = "Target " + kFirstArray + " (HBA 0) is offline!";
  const auto expect_set = [&](const Outcome& run, int result, size_t writes) {
    EXPECT_EQ(run.result, result) << run;
    EXPECT_TRUE(run.Says(offline)) << run;
    EXPECT_FALSE(run.Says("applied to target " + kFirstArray)) << run;
    EXPECT_THAT(DeviceCalls("ZDSetTargetTLVQ"), SizeIs(writes)) << run;
  };
  ForgetDeviceCalls();
  const Outcome menu = LinkSpeed(0, "1,5,1,,0");
  expect_set(menu, menu.result, 3);
  EXPECT_TRUE(menu.Says("(16 Gbps) has been applied to target " + kSecondArray)) << menu;
  for (const char* line : {"-q 0 -targets 8", "-q all -targets 8"}) {
    ForgetDeviceCalls();
    const Outcome run = RunHost(line);
    // Each port sees the offline array, and sets the arrays it sees besides.
    expect_set(run, 0, std::string_view(line).starts_with("-q 0") ? 3 : 10);
    EXPECT_TRUE(run.Says("(8 Gbps) has been applied to target " + kSecondArray)) << run;
    // The document has no lines: its status says what was passed over, and fails nothing.
    const Outcome xml = RunHost(std::string(line) + " -x");
    EXPECT_EQ(xml.result, 0) << xml;
    EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Status)"), "0") << xml;
    EXPECT_THAT(XPath(xml.out, "normalize-space(/Corvane/ErrorMsg)"), HasSubstr(offline)) << xml;
  }
  ForgetDeviceCalls();
  expect_set(RunHost("-q 0 " + kFirstArray + " 8"), 119, 0);
  EXPECT_THAT(Fields(RunHost("-q 0 " + kFirstArray), "Tessaline Factor"),
              testing::Not(ElementsAre("8 Gbps")));
}

// A speed that the adapter refused is read back, and its words say which holds.
TEST(LinkSpeedMenu, SaysWhatARefusedSpeedLeft) {
  InjectFault("ZDSetTargetTLVQLinkSpeed nth=1 status=0x20000070 after");
  const Outcome run = LinkSpeed(0, "1,5,1,,0");
  InjectFault("");
  EXPECT_TRUE(run.Says("Failed to apply new ptLVQ setting (16 Gbps) to target " + kFirstArray +
                       " (HBA 0)! The adapter holds the new settings nonetheless, and they are in "
                       "force."))
      << run;
  EXPECT_THAT(Fields(RunHost("-q 0 " + kFirstArray), "Tessaline Factor"), ElementsAre("16 Gbps"));
}

}  // namespace
}  // namespace kavu::test

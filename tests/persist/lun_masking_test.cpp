#include "command/state.h"
#include "fixture.h"
#include "inventory/targets.h"
#include "persist/lun_report.h"
#include "support/menu.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(LunMasking, EachChangeLeavesTheRestAsItWas) {
  UseDisks();
  Do("-p 0" + Binding(1, 8) + Binding(2, 3));
  EXPECT_TRUE(Do("-m 0" + Names(1) + " 1 0").Says("LUN persistent data saved successfully."));
  EXPECT_THAT(Store(), testing::HasSubstr("tgt-8-di-0-lun-disabled=" + std::string(63, '0') + "2"));
  EXPECT_EQ(EnabledLuns(), "YNYY");
  Do("-m 0 unselect" + Names(2));
  EXPECT_EQ(EnabledLuns(), "YNNN");
  Do("-m 0" + Names(2) + " 1 select" + Names(1) + " 0 enable" + Names(1) + " 0 disable");
  EXPECT_EQ(EnabledLuns(), "NNNY");
  EXPECT_TRUE(
      Do("-m 0" + Names(2) + " 300 view")
          .HasLine("    No   FCP Disk                     Slab 51:00:00:00:00:00:00:02 300"));
  Do("-m 0 select all");
  EXPECT_EQ(EnabledLuns(), "YYYY");
  Do("-m 0 unselect all");
  EXPECT_EQ(EnabledLuns(), "NNNN");
  EXPECT_EQ(BoundIds(), "8 3 -");
}

// A change of every LUN of a target, or of every bound target, from a LUN list that discovery
// could not read whole would leave the LUN it lacks as it was: it is refused, on the command line
// and in the menu, and nothing is written.
TEST(LunMasking, AllLunsOfAListNotReadWholeAreRefused) {
  UseDisks();
  Do("-p 0 bind all");
  const std::string enabled = EnabledLuns();
  const std::string before = Store() + OptionsFile();
  const std::string kWords = "Unable to read every LUN of Target 51:00:00:00:00:00:00:01 (HBA 0)!";
  // The first disk's first LUN, whose READ CAPACITY the adapter fails.
  InjectFault("ZDSendScsiReadCapacityCmdFC port=0 nth=1 status=0x20000070");
  for (const std::string& line : {"-m 0 unselect" + Names(1), std::string("-m 0 unselect all")}) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, 9) << line << run;
    EXPECT_TRUE(run.HasLine(kWords)) << line << run;
    EXPECT_FALSE(run.Says("saved successfully")) << line << run;
    EXPECT_EQ(Store() + OptionsFile(), before) << line;
  }
  StartMenus();
  const TargetRecord& disk = MenuPort(0).targets().front();
  ASSERT_TRUE(disk.luns.incomplete());
  // Configure a specific LUN: the first disk, All LUNs, Disable; then Configure all LUNs, Disable.
  const std::string all_luns = std::to_string(disk.luns.size() + 1);
  for (const std::string& script : {"2,1," + all_luns + ",2,,0,0", std::string("3,2,,0,0")}) {
    const Outcome run = RunMenuScript(KAVU_SelectiveLUNsMenu, 0, script);
    EXPECT_TRUE(run.Says(kWords)) << script << run;
    EXPECT_FALSE(run.Says("saved successfully")) << script << run;
    EXPECT_EQ(Store() + OptionsFile(), before) << script;
  }
  InjectFault("");
  EXPECT_EQ(EnabledLuns(), enabled);
}

// A target that did not answer its ready check is offline: its LUNs are not known, which is its
// state. A change of every LUN, or of a list that names one of its LUNs beside another's, is made
// on the other targets and leaves its LUNs as the store has them, on the command line and in the
// menu; a change of its LUNs alone says so and changes nothing.
TEST(LunMasking, AnOfflineTargetBlocksNoChangeOfTheOthers) {
  UseDisks();
  Do("-p 0 bind all");
  Do("-m 0" + Names(1) + " 1 0");
  const std::string kOffline = "Target 51:00:00:00:00:00:00:01 (HBA 0) is offline!";
  const std::string kFirstDisk = "tgt-0-di-0-lun-disabled=" + std::string(63, '0') + "2\\;";
  ASSERT_THAT(Store(), HasSubstr(kFirstDisk));
  InjectFault("ZDSendScsiPassThruFC wwpn=5100000000000001 opcode=0x0 status=0x20000075");
  const struct {
    std::string line;
    std::string enabled;  // of the LUNs of the other two disks
  } cases[] = {
      {"-m 0 unselect all", "NNNN"},
      {"-m 0 select all", "YYYY"},
      {"-m 0" + Names(1) + " 0 0" + Names(2) + " 1 0", "YNYY"},
  };
  for (const auto& [line, enabled] : cases) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, 0) << line << run;
    EXPECT_TRUE(run.Says("LUN persistent data saved successfully.")) << line << run;
    EXPECT_EQ(run.HasLine(kOffline), line.find(Names(1)) != std::string::npos) << line << run;
    EXPECT_EQ(EnabledLuns(), enabled) << line;
    EXPECT_THAT(Store(), HasSubstr(kFirstDisk)) << line;
  }
  const std::string before = Store() + OptionsFile();
  const Outcome alone = RunHost("-m 0" + Names(1) + " 0 0");
  EXPECT_EQ(alone.result, 119) << alone;
  EXPECT_TRUE(alone.HasLine(kOffline)) << alone;
  EXPECT_FALSE(alone.Says("saved successfully")) << alone;
  EXPECT_EQ(Store() + OptionsFile(), before);
  // Configure all LUNs, Disable.
  const Outcome menu = RunMenuScript(KAVU_SelectiveLUNsMenu, 0, "3,2,,0,0");
  EXPECT_TRUE(menu.Says("LUN persistent data saved successfully.")) << menu;
  EXPECT_FALSE(menu.Says("not added")) << menu;
  InjectFault("");
  EXPECT_EQ(EnabledLuns(), "YNNNNN");
  EXPECT_THAT(Store(), HasSubstr(kFirstDisk));
}

// The list of a target's LUNs to view or change says so above them, as the other lists do.
TEST(LunMasking, TheLunListOfATargetWhoseLunsWentUnreadSaysSo) {
  UseDisks();
  Do("-p 0 bind all");
  const std::string kNote =
      "Unable to read every LUN of Target 51:00:00:00:00:00:00:01 (HBA 0)!\n    1:\tLUN   1";
  InjectFault("ZDSendScsiReadCapacityCmdFC port=0 nth=1 status=0x20000070");  // LUN 0
  StartMenus();
  InjectFault("");
  // Display, then a specific LUN, of the first disk; and Configure a specific LUN, of that disk.
  for (const char* script : {"1,1,1,0,0,0,0", "2,1,0,0,0"}) {
    const Outcome run = RunMenuScript(KAVU_SelectiveLUNsMenu, 0, script);
    EXPECT_TRUE(run.Says(kNote)) << script << run;
  }
}

// So is a change of every bound target when the port's target list was not read whole.
TEST(LunMasking, AllTargetsOfAListNotReadWholeAreRefused) {
  UseDisks();
  Do("-p 0 bind all");
  const std::string before = Store() + OptionsFile();
  StartMenus();
  MenuPort(0).targets().MarkIncomplete();  // as discovery leaves it when a target went unread
  const Outcome run = RunMenuScript(KAVU_SelectiveLUNsMenu, 0, "3,2,,0,0");
  EXPECT_TRUE(
      run.Says("Unable to query adapter information (HBA 0)!\nLUN configuration not added!"))
      << run;
  EXPECT_FALSE(run.Says("saved successfully")) << run;
  EXPECT_EQ(Store() + OptionsFile(), before);
}

// A change that names a LUN or a target that lists read in part lack: it may be there, and the
// save would leave it as it was. It is refused with what could not be read, never as not found.
TEST(LunMasking, WhatAListReadInPartLacksIsRefusedAsUnread) {
  UseDisks();
  Do("-p 0 bind all");
  const std::string before = Store() + OptionsFile();
  const std::string kLunsUnread =
      "Unable to read every LUN of Target 51:00:00:00:00:00:00:01 (HBA 0)!";
  const std::string kPortUnread = "Unable to query adapter information (HBA 0)!";
  const struct {
    const char* fault;
    std::string line;
    std::string words;
  } cases[] = {
      // The first disk's REPORT LUNS, so that none of its LUNs is listed.
      {"ZDSendScsiReportLunsCmdFC port=0 nth=1 status=0x20000070", "-m 0" + Names(1) + " 1 0",
       kLunsUnread},
      {"ZDSendScsiReportLunsCmdFC port=0 nth=1 status=0x20000070",
       "-m 0" + Names(2) + " 1 enable" + Names(1) + " 1 disable", kLunsUnread},
      // The first disk's LUN 0, whose TEST UNIT READY the adapter fails.
      {"ZDSendScsiPassThruFC port=0 nth=2 status=0x20000070", "-m 0" + Names(1) + " 0 0",
       kLunsUnread},
      // The first disk's property: the save would drop a disk that the list lacks.
      {"ZDGetDiscTargetProperty port=0 nth=1 status=0x20000070", "-m 0" + Names(1) + " 1 0",
       kPortUnread},
      {"ZDGetDiscTargetProperty port=0 nth=1 status=0x20000070", "-m 0 unselect" + Names(1),
       kPortUnread},
      {"ZDGetDiscTargetProperty port=0 status=0x20000070", "-m 0 select all", kPortUnread},
  };
  for (const auto& [fault, line, words] : cases) {
    InjectFault(fault);
    const Outcome run = RunHost(line);
    InjectFault("");
    EXPECT_EQ(run.result, 9) << fault << line << run;
    EXPECT_TRUE(run.HasLine(words)) << fault << line << run;
    EXPECT_FALSE(run.Says("saved successfully")) << fault << line;
    EXPECT_EQ(Store() + OptionsFile(), before) << fault << line;
  }
}

TEST(LunMasking, Xml) {
  UseDisks();
  Do("-p 0" + Binding(1, 0));
  Do("-m 0" + Names(1) + " 1 0");
  const std::string names = R"(LUNWWNN="50:00:00:00:00:00:00:01")";
  const std::string port = R"(LUNWWPN="51:00:00:00:00:00:00:01")";
  const Outcome first = Do("-m 0 view -x");
  EXPECT_TRUE(first.Says(std::string(16, ' ') + "<EnabledLUN ID=\"0\"  " + names +
                         std::string(17, ' ') + port + " />\n\n\t</Target>"))
      << first;
  const std::string disabled =
      "\t\t<SelectiveLunInfo Enable=\"No\" Type=\"FCP Disk \" LUNInfo=\"ACME     Slab\" " + port +
      " LUNID=\"1\" />\n\n";
  EXPECT_TRUE(Do("-m 0 view -x2").Says(disabled + "\t</Target>\n</SelectiveLUN>"));
  EXPECT_TRUE(Do("-m 0" + Names(1) + " 0 view -x")
                  .HasLine("<EnabledLUN ID=\"0\"  " + names + " " + port + " />"));
  EXPECT_FALSE(Do("-m 0" + Names(1) + " 1 view -x").Says("<HBA"));
  EXPECT_TRUE(Do("-m 0" + Names(1) + " 1 view -x2").Says(disabled + "    <Status> 0 </Status>"));
}

TEST(LunMasking, TheLunsOfOneTargetInXml) {
  UseDisks();
  Do("-p 0" + Binding(1, 0));
  Do("-m 0" + Names(1) + " 1 0");
  DeviceRecord& port = MenuPort(0);
  const Wwn node = {0x50, 0, 0, 0, 0, 0, 0, 1};
  const Wwn wwpn = {0x51, 0, 0, 0, 0, 0, 0, 1};
  const TargetRecord* target = FindTargetByWWNNAndWWPNInTargetList(port, node, wwpn);
  ASSERT_NE(target, nullptr);
  output.bXmlOutPut = true;
  const auto show = [&](const Wwn& port_name) {
    return Capture([&] { return retrieveLunDataSpecificTarget(&port, node, port_name); });
  };

  const Outcome first = show(wwpn);
  EXPECT_EQ(first.result, 0);
  EXPECT_THAT(first.out, testing::StartsWith("<?xml"));
  EXPECT_THAT(first.out, HasSubstr("     <HBA> \n        <HBA Port=\"0\" WWNN="));
  EXPECT_THAT(first.out, testing::EndsWith(
                             "\t\t<WWPN>51:00:00:00:00:00:00:01</WWPN>\n" + std::string(16, ' ') +
                             "<EnabledLUN ID=\"0\"  LUNWWNN=\"50:00:00:00:00:00:00:01\"" +
                             std::string(17, ' ') +
                             "LUNWWPN=\"51:00:00:00:00:00:00:01\" />\n\n\t</Target>\n     "
                             "</HBA> \n    <Status> 0 </Status>\n    <Reboot> 0 </Reboot>\n"
                             "</Corvane>\n"));

  command.bXmlOutPut2 = true;
  const Outcome second = show(wwpn);
  EXPECT_EQ(second.result, 0);
  EXPECT_THAT(second.out, Not(HasSubstr("SelectiveLUN>")));
  EXPECT_THAT(second.out, Not(HasSubstr("LUNID=\"300\"")));
  for (const char* lun : {"0", "1"}) {
    EXPECT_THAT(second.out,
                HasSubstr("<StorageType>FCP Disk</StorageType>\n\t\t<SelectiveLunInfo Enable=\"" +
                          std::string(*lun == '0' ? "Yes" : "No") +
                          "\" Type=\"FCP Disk \" LUNInfo=\"ACME     Slab\" "
                          "LUNWWPN=\"51:00:00:00:00:00:00:01\" LUNID=\"" +
                          lun + "\" />\n\n\t</Target>"));
  }

  const Outcome unknown = show({0x51, 0, 0, 0, 0, 0, 0, 9});
  EXPECT_EQ(unknown.result, 119);
  EXPECT_TRUE(unknown.Says("Specified device not found (51:00:00:00:00:00:00:09)!")) << unknown;

  const Outcome without_port = Capture([&] { return XML_EmitSelectiveLuns(nullptr, target); });
  EXPECT_THAT(without_port.out, Not(HasSubstr("<HBA")));
  EXPECT_TRUE(without_port.Says("<Status> 1 </Status>")) << without_port;
  EXPECT_TRUE(without_port.Says("Invalid Target/Device Combination")) << without_port;
}

TEST(LunMasking, AnUnreadableStoreIsNotShownAsNoLuns) {
  UseDisks();
  DeviceRecord port = MenuPort(0);
  port.instance = 40;  // beyond the failover API's table
  const Outcome run = Capture([&] { return XML_EmitSelectiveLuns(&port, nullptr); });
  EXPECT_EQ(run.result, 114);
  EXPECT_TRUE(run.Says("</HBA> \n    <Status> 1 </Status>")) << run;
}

// A change of all the port's targets, or of all LUNs of one, names the port whose store could
// not be read, under -x in its one document, and writes nothing.
TEST(LunMasking, AnUnreadableStoreIsNamed) {
  UseDisks();
  Do("-p 0 bind all");
  const std::string before = Store() + OptionsFile();
  const std::string named = "Unable to read persistent data from persistent storage! (HBA 0)";
  InjectFault("cvapi_get_driver_specifics port=0");
  for (const std::string& line : {std::string("-m 0 select all"), "-m 0 unselect" + Names(1)}) {
    const Outcome text = RunHost(line);
    const Outcome xml = RunHost(line + " -x");
    EXPECT_EQ(text.result, 114) << text;
    EXPECT_EQ(text.out, named + "\n") << text;
    EXPECT_EQ(xml.result, 114) << xml;
    EXPECT_EQ(XPath(xml.out, "string(/Corvane/ErrorMsg)"), " " + named + " ") << xml;
  }
  InjectFault("");
  EXPECT_EQ(Store() + OptionsFile(), before);
}

// The reports of a port's selected LUNs name the port whose store could not be read, and fail.
TEST(LunMasking, AReportOfAnUnreadableStoreNamesThePort) {
  UseDisks();
  Do("-p 0 bind all");
  InjectFault("cvapi_get_driver_specifics port=0");
  for (const std::string& line : {std::string("-m 0 view"), "-m 0" + Names(1) + " 0 view"}) {
    const Outcome text = RunHost(line);
    EXPECT_EQ(text.result, 114) << line << text;
    EXPECT_EQ(text.out, "Unable to read persistent data from persistent storage! (HBA 0)\n")
        << line << text;
  }
}

TEST(LunMasking, RefusalsWriteNothing) {
  UseDisks();
  ExpectRefusals({
      {"-m 0 view", 116, "LUN configuration is disabled with this HBA 0."},
      {"-m 0 select all", 116, "Configuration aborted. Device(s) not currently bound!"},
  });
  Do("-p 0" + Binding(1, 0));
  ExpectRefusals({
      {"-m 0" + Names(1) + " 0 0" + Names(1) + " 7 0", 118, "aborted. Invalid LUN number!"},
      {"-m 0" + Names(2) + " 0 0", 116, "No persistent binding data found!"},
      {"-m 0 select" + Names(2), 116, "Target 50:00:00:00:00:00:00:02 is not persistently bound!"},
      {"-m 0" + Names(1) + " 5000 view", 118, "Error: Specified LUN ID (5000) is invalid!"},
      {"-m 0" + Names(2) + " 0 view", 116, "Selective LUN configuration not available"},
      {"-m 0 select some", 134, "Unsupported command line option 'some'!"},
      {"-m 0" + Names(1) + " 0 maybe", 134, "Option requires additional input(s)!"},
      {"-m all view", 134, "Please specify the HBA instance or WWPN number!"},
  });
}

TEST(LunMasking, SaysWhenItCannotSave) {
  // Room for a binding, but not for its LUN flags too.
  UseDisks(R"("failover": {"options_room": 250},)");
  Do("-p 0" + Binding(1, 0));
  ExpectRefusals({
      {"-m 0 unselect all", 200,
       "Unable to save selective LUN configuration of all targets on this HBA 0)!"},
      {"-m 0 unselect" + Names(1), -1,
       "Unable to save selective LUN configuration of selected target!"},
  });
}

TEST(LunMasking, ALunBeyondTheStoresFlagsIsRefusedAndPassedOver) {
  UseMachine(R"({"targets": [{"wwnn": "5000000000000001", "wwpn": "5100000000000001",
                 "port_id": "020001", "luns": [{"id": 0}, {"id": 5000}]}],
                 "cards": [{"device": "0x2281", "ports": 1}]})");
  Do("-p 0" + Binding(1, 4));
  ExpectRefusals(
      {{"-m 0" + Names(1) + " 5000 0", 118, "Configuration aborted. Invalid LUN number!"}});
  Do("-m 0 unselect" + Names(1));
  EXPECT_EQ(EnabledLuns(), "N");
  EXPECT_THAT(Store(), testing::HasSubstr("tgt-4-di-0-lun-disabled=" + std::string(63, '0') + "1"));
}

TEST(LunMasking, ByPortIdEachTargetKeepsItsOwnId) {
  UseDisks();
  Do("-fs 0 BP 1");
  Do("-p 0" + Binding(1, 8) + Binding(2, 3));
  ExpectRefusals(
      {{"-m 0 view", 124, "(bind by port ID) does not support selective\nLUN feature."}});
  const uint8_t node[] = {0x50, 0, 0, 0, 0, 0, 0, 2};
  const uint8_t port[] = {0x51, 0, 0, 0, 0, 0, 0, 2};
  const AdapterEntry* entry = MenuEntry(0);
  EXPECT_EQ(Capture([&] { return KAVU_SaveLunDataSpecificTarget(entry, node, port, 0); }).result,
            0);
  EXPECT_EQ(BoundIds(), "8 3 -");
}

}  // namespace
}  // namespace kavu::test

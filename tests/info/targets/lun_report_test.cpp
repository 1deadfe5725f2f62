// -l and -pl.
#include "frame/status.h"
#include "info/targets/storage.h"

namespace kavu::test {
namespace {

TEST(LunReport, ShowsOneLunWhole) {
  UseTargets(
      R"({"luns": [{"id": 3, "blocks": 2097153, "lun_name": "6001020304050607", "os_name": "/dev/sdq"}]})");
  EXPECT_EQ(RunHost("-l 0 020000 3").out, R"(Product Vendor                 : HALDEN  
Product ID                     : Array 400       
Product Revision               : 0310
LUN ID                         : 3
Size                           : 1.00 GB
Type                           : SBC-2 Direct access block device (e.g. magnetic disk)
WWULN                          : 60:01:02:03:04:05:06:07
OS LUN Name                    : /dev/sdq
)" + kBlockRule + "\n");
  const Outcome xml = RunHost("-l 0 020000 3 -x");
  EXPECT_TRUE(xml.Says("\t<LUN ID=\"3\"\n\t\tWWULN=\"60:01:02:03:04:05:06:07\"\n")) << xml;
  EXPECT_TRUE(
      xml.out.ends_with("\t\tOSLunName=\"/dev/sdq\"/>\n\t</Target>\n     </HBA> \n</Corvane>\n"));
}

TEST(LunReport, TextAndXmlKnowDifferentSizes) {
  const struct {
    const char *lun, *text, *xml;
  } kCases[] = {
      {R"("blocks": 2045953)", "999.00 MB", "Size=\"999.00 MB\""},
      {R"("blocks": 2048001)", "0.98 GB", "Size=\"0.98 GB\""},
      {R"("blocks": 100)", "Unknown", "Size=\"0.00 MB\""},
      {R"("blocks": 2045953, "page_83": false, "page_80": false)", "999.00 MB",
       "Size= \"Unknown\""},
      {R"("type": 12)", "Unknown", "Type=\"SCC-2 Storage array controller device (e.g. RAID)\""},
  };
  for (const auto& each : kCases) {
    UseTargets(Format(R"({"luns": [{%s}]})", each.lun));
    EXPECT_EQ(Field(RunHost("-l 0"), "Size"), each.text) << each.lun;
    EXPECT_TRUE(RunHost("-l 0 -x").Says(each.xml)) << each.lun;
  }
  // A capacity that the disk withheld is no size of 0 MB in XML either.
  UseTargets(R"({"luns": [{"blocks": 2045953}]})");
  InjectFault("ZDSendScsiReadCapacityCmdFC sense:05/20/00");
  EXPECT_EQ(Field(RunHost("-l 0"), "Size"), "Unknown");
  const Outcome withheld = RunHost("-l 0 -x");
  EXPECT_EQ(withheld.result, 0);
  EXPECT_TRUE(withheld.Says("Size= \"Unknown\"")) << withheld;
}

TEST(LunReport, TheClosingRuleDependsOnHowTheTargetWasNamed) {
  const std::string long_rule(80, '-');
  EXPECT_TRUE(RunHost("-l 0 020000").HasLine(long_rule));
  EXPECT_TRUE(RunHost("-l " + kPortName + " " + kFirstArray).HasLine(long_rule));
  EXPECT_FALSE(RunHost("-l " + kPortName + " 020000").HasLine(long_rule));
  const Outcome plain = RunHost("-l 0 " + kFirstArray);
  EXPECT_FALSE(plain.HasLine(long_rule));
  EXPECT_TRUE(
      plain.out.starts_with("Target WWPN " + kFirstArray + " PortID 02:00:00\nStorage Type FCP\n"));
  EXPECT_EQ(XPath(RunHost("-l 0 020300 -x2").out, "count(/Corvane/Target/Namespace)"), "2");
}

TEST(LunReport, ANamespaceShowsTheRevisionOfItsController) {
  const Outcome shown = RunHost("-l 0 020300");
  EXPECT_TRUE(shown.HasLine("Storage Type NVME")) << shown;
  EXPECT_EQ(Field(shown, "Namespace ID"), "1");
  EXPECT_EQ(Field(shown, "LUN ID"), kLeftOut);
  EXPECT_EQ(Field(shown, "Product Revision"), "2.14.1  ");
}

TEST(LunReport, SaysWhatIsMissing) {
  ExpectFailure("-l 0 020000 40000", 118, "Unable to find the specified LUN (ID=-25536)!");
  ExpectFailure("-l 0 0a0b0c", 119, "Specified device not found (0a:0b:0c)!");
  UseTargets(R"({}, {"luns": []})");
  const Outcome last_is_empty = RunHost("-l 0");
  EXPECT_EQ(last_is_empty.result, 118);
  EXPECT_TRUE(last_is_empty.HasLine("Current target (" + kSecondArray + ") has no LUN(s)!"));
  // The LUNs of a target that is offline, whether it answered its ready check with a sense or the
  // adapter could not ask it, are not known to be none; its state stands in their place, and the
  // report of the port does not fail for it.
  const std::string kOffline =
      "Target WWPN " + kFirstArray + " PortID 02:00:00\nStorage Type FCP\nSecure Mode Disabled\n" +
      kBlockRule + "\nStatus                         : Offline\n" + kBlockRule + "\n";
  const std::pair<const char*, const char*> kOfflineFirst[] = {
      {R"({"ready_sense": "02 3e 00"}, {"luns": []})", ""},
      {R"({}, {"luns": []})", "ZDSendScsiPassThruFC nth=1 status=0x20000070"}};
  for (const auto& [targets, fault] : kOfflineFirst) {
    UseTargets(targets);
    InjectFault(fault);
    const Outcome offline = RunHost("-l 0");
    EXPECT_EQ(offline.result, 118) << targets;
    EXPECT_TRUE(offline.Says(kOffline)) << targets << offline;
    EXPECT_FALSE(offline.Says("Current target (" + kFirstArray + ")")) << offline;
    EXPECT_TRUE(offline.out.ends_with("has no LUN(s)!\n")) << offline;
    // A LUN of its own is not known either: the report of it says that the target is offline.
    ExpectFailure("-l 0 " + kFirstArray + " 0", 119,
                  "Target " + kFirstArray + " (HBA 0) is offline!");
  }
  InjectFault("");
  UseTargets("");
  EXPECT_EQ(RunHost("-l 0").out, "No fabric attached devices on selected HBA 0!\n");
  EXPECT_EQ(RunHost("-l " + kPortName).out,
            "LUN(s) not available or offline (HBA WWPN=" + kPortName + ")!\n");
}

TEST(UdevNames, AreAddedListedAndDeleted) {
  EXPECT_EQ(RunHost("-pl 0 --set 0 1 one 0 1 two").out,
            "Persistent LUN name two has been added to target 0 LUN 1.\n");
  const Outcome table = RunHost("-pl 0 --info");
  EXPECT_EQ(table.result, 0);  // although the last LUN has no name
  EXPECT_TRUE(table.HasLine("        HALDEN Array 400 " + kFirstArray + "   0   0")) << table;
  EXPECT_TRUE(table.HasLine("        HALDEN Array 400 " + kFirstArray + "   0   1 one;two"));
  EXPECT_FALSE(table.Says("Quiver"));
  EXPECT_TRUE(
      RunHost("-pl 0 --info 0 1")
          .out.ends_with(
              "Persistent LUN Name   0       : one\nPersistent LUN Name   1       : two\n\n"));
  ExpectFailure("-pl 0 --set 0 1 ONE", 348, "The LUN name ONE already exist");

  EXPECT_EQ(RunHost("-pl 0 --del 0 1 one").out,
            "Persistent LUN name one of target 0 LUN 1 has been successfully deleted.\n");
  EXPECT_EQ(XPath(RunHost("-pl 0 --info -x").out, "//LUN[@ID=1]/@Persistent_LUN_Name"), "two");
  EXPECT_EQ(RunHost("-pl 0 --del 0 1 one").result, 343);
  ExpectFailure("-pl 0 --del 0 9 one", 347, "Udev persistent device name one not found!");
}

// A change that the adapter refused is read back: the words say whether it holds all the same.
TEST(UdevNames, AFailedChangeSaysWhatTheAdapterThenHolds) {
  const std::string failed =
      "Error=0x20000070 (Unknown driver status)! The adapter holds the new settings nonetheless, "
      "and they are in force.";
  struct Case {
    const char* line;
    const char* faults;
    int result;
    std::string words;
    const char* names;
  };
  // Each starts from the names that the one before left.
  const Case cases[] = {
      {"-pl 0 --set 0 1 one", "ZDSetLunUdevName nth=1 status=0x20000070", 342,
       "Error=0x20000070 (Unknown driver status)! The previous settings remain in force.", ""},
      {"-pl 0 --set 0 1 one", "ZDSetLunUdevName nth=1 status=0x20000070 after", 342, failed, "one"},
      {"-pl 0 --del 0 1 one", "ZDDeleteLunUdevName nth=1 status=0x20000070", 343,
       "Error=0x20000070 (Unknown driver status)! The previous settings remain in force.", "one"},
      {"-pl 0 --del 0 1 one", "ZDDeleteLunUdevName nth=1 status=0x20000070 after", 343, failed, ""},
      // Not there before, nor after.
      {"-pl 0 --del 0 1 one", "", 343,
       "Error=0x20000078 (No data)! The previous settings remain in force.", ""},
      {"-pl 0 --set 0 1 two",
       "ZDSetLunUdevName nth=1 status=0x20000070 after; ZDGetLunUdevName from=3", 342,
       "Error=0x20000070 (Unknown driver status)! Which settings are in force could not be read "
       "from the adapter.",
       "two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " with " + c.faults);
    const Outcome run = RunHostFaulted(c.line, c.faults);
    EXPECT_EQ(run.result, c.result) << run;
    EXPECT_TRUE(run.HasLine(c.words)) << run;
    EXPECT_EQ(XPath(RunHost("-pl 0 --info -x").out, "string(//LUN[@ID=1]/@Persistent_LUN_Name)"),
              c.names);
  }
}

TEST(UdevNames, ALaterSuccessDoesNotHideAFailure) {
  const Outcome run = RunHost("-pl 0 --set 0 9 lost 0 0 kept");
  EXPECT_EQ(run.result, 135);
  EXPECT_EQ(run.out, "Unable to find specified target/lun ids!\n");
  EXPECT_TRUE(RunHost("-pl 0 --info").Says("kept"));

  InjectFault("ZDSetLunUdevName");
  ForgetDeviceCalls();
  EXPECT_EQ(RunHost("-pl 0 --set 0 0 second 0 1 first 0 5 never").result, 342);
  EXPECT_EQ(DeviceCalls("ZDSetLunUdevName").size(), 2u);  // failing at a first name ends it
}

TEST(UdevNames, AMissingLunIsAStatusInXml) {
  const Outcome run = RunHost("-pl 0 --info 0 9 0 0 -x");
  EXPECT_EQ(run.result, 347);
  EXPECT_EQ(XPath(run.out, "count(//LUN)"), "1");
  EXPECT_EQ(XPath(run.out, "/Corvane/ErrorMsg"),
            " Specified udev persistent device name does not exist with LUN 9 (TID=0)! ");
  EXPECT_EQ(XPath(RunHost("-pl 0 --info 0 0 -x").out, "count(//Status)"), "0");
}

// The XML of the name table shows the NVMe target that its text leaves out: when that target's
// LUNs could not be listed, the one document names it and fails, where the text shows what a
// clean run shows.
TEST(UdevNames, TheXmlNamesAnNvmeTargetWhoseLunsCouldNotBeListed) {
  const std::string nvme = "50:06:01:68:b0:00:00:04";
  InjectFault("ZDSendScsiReportLunsCmdFC port=0 wwpn=50060168b0000004 status=0x20000075");
  const Outcome xml = RunHost("-pl 0 --info -x");
  const Outcome text = RunHost("-pl 0 --info");
  InjectFault("");
  EXPECT_EQ(xml.result, 9) << xml;
  EXPECT_EQ(XPath(xml.out, "count(/Corvane/Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 1 ");
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"),
            " Unable to read every LUN of Target " + nvme + " (HBA 0)! ");
  EXPECT_EQ(XPath(xml.out, "count(//Target[WWPN='" + nvme + "']/LUN)"), "0") << xml;
  EXPECT_EQ(text.result, 0) << text;
  EXPECT_EQ(text.out, RunHost("-pl 0 --info").out);
}

// A LUN of a target whose LUNs the adapter could not list is not known to be absent: naming it,
// or deleting its name, says what could not be read, and writes nothing. A target that the adapter
// could not ask is offline, and that is said.
TEST(UdevNames, ALunThatCouldNotBeListedIsNotCalledMissing) {
  ForgetDeviceCalls();
  for (const char* line : {"-pl 0 --set 0 1 one", "-pl 0 --del 0 1 one"}) {
    InjectFault("ZDSendScsiPassThruFC port=0 nth=1 status=0x20000070");
    ExpectFailure(line, 119, "Target " + kFirstArray + " (HBA 0) is offline!");
    InjectFault("ZDSendScsiReportLunsCmdFC port=0 nth=1 status=0x20000070");
    ExpectFailure(line, 9, "Unable to read every LUN of Target " + kFirstArray + " (HBA 0)!");
  }
  InjectFault("ZDSendScsiPassThruFC port=0 nth=1 status=0x20000070");
  EXPECT_TRUE(DeviceCalls("ZDSetLunUdevName").empty());
  EXPECT_TRUE(DeviceCalls("ZDDeleteLunUdevName").empty());
  // A target that was read whole still has its missing LUN said as such.
  ExpectFailure("-pl 0 --del 1 9 one", 347, "Udev persistent device name one not found!");
}

TEST(UdevNames, SomeLunsAndDriversTakeNone) {
  UseTargets(R"({"type": 12}, {"protocol": "nvme"})");
  ExpectFailure("-pl 0 --set 0 0 a", 346,
                "Unable to set udev device name for LUN ID 0 (TID=0). Unsupported LUN type!");
  EXPECT_EQ(RunHost("-pl 0 --set 1 1 a").result, 346);
  EXPECT_EQ(RunHost("-pl 0 --del 0 0 a").result, 346);
  EXPECT_EQ(Attribute(RunHost("-pl 0 --info -x"), "Persistent_LUN_Name"), "Unsupported");
  UseTargets("{}", R"("driver": {"version": "9.01.00-vmw"})");
  ExpectFailure("-pl 0 --info", 120, "Feature is unsupported with current driver!");
}

TEST(UdevNames, AFailedQueryIsReported) {
  InjectFault("ZDGetLunUdevName");
  // A device's status is never a command's result.
  const Outcome table = RunHost("-pl 0 --info");
  EXPECT_EQ(table.result, kDeviceCallFailed);
  EXPECT_TRUE(
      table.Says("Unable to read the persistent names of LUN 0 of Target "
                 "50:06:01:68:b0:00:00:01 of HBA 0!"))
      << table;
  EXPECT_EQ(RunHost("-pl 0 --info 0 0").result, 341);
  EXPECT_TRUE(RunHost("-pl 0 --set 0 0 a").Says("of LUN 0 (TID=0).\nError=0x20000075 ("));
  // Names that could not be read are not shown as none: Unknown, and the document fails.
  const Outcome xml = RunHost("-pl 0 --info -x");
  EXPECT_EQ(Attribute(xml, "Persistent_LUN_Name"), "Unknown");
  EXPECT_EQ(xml.result, kDeviceCallFailed) << xml;
}

}  // namespace
}  // namespace kavu::test

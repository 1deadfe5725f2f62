// -t, the link speed display and the listing of slow devices.
#include "info/targets/target_report.h"

#include <gmock/gmock.h>

#include "frame/console.h"
#include "info/targets/slow_devices.h"
#include "info/targets/storage.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;

// A bare member without braces, to be put into a target's object through Format.
constexpr char kOffline[] = R"("ready_sense": "02 3e 00")";  // the target itself is not ready

TEST(TargetReport, ShowsAnOnlineDiskWhole) {
  // The target ID and the loop ID differ on purpose, since the formats do not show the same one:
  // 16 is the Target line, and 10 becomes the Device ID 0x0a.
  UseTargets(R"({"target_id": 16, "loop_id": 10, "serial": "S1", "luns": 3,
                 "remote": {"flags": 19, "auth_state": 4},
                 "congestion": {"state": 1, "link_integrity_events": 1, "io_throttling": 2,
                                "seconds_since_last_event": 7, "virtual_lane": 1}})");
  // The virtual lane is set on the card as well as on the target, and the report says Slow. The
  // offline target of the next test has it on neither and shows Disabled.
  ChangeMachine(R"({"cards": {"0": {"congestion": {"virtual_lane": 1}}}})");
  const Outcome shown = RunHost("-t 0");
  // The comparison runs from the Path line to the closing rule, so a line that is added, dropped
  // or moved breaks it. The blanks after the vendor, the product ID and the type belong to the
  // values: the inquiry fields are padded to 8 and 16 characters.
  EXPECT_TRUE(shown.out.ends_with(R"(Path                           : 0
Target                         : 16
Device ID                      : 0x0a
Product Vendor                 : HALDEN  
Product ID                     : Array 400       
Product Revision               : 0310
Storage NQN                    : N/A
Storage Controller ID          : 0x0000
Serial Number                  : S1
Node Name                      : 50:06:01:60:b0:00:00:01
Port Name                      : 50:06:01:68:b0:00:00:01
Port ID                        : 02:00:00
Product Type                   : FCP Disk 
LUN Count(s)                   : 3
Remote Type                    : Initiator-Target
Session State                  : Auth complete
Secure Mode                    : Enabled
Congestion Current State       : Congested
Link Integrity Events          : Yes
Seconds Since Last Event       : 7
I/O Throttling                 : Active
Virtual Lane                   : Slow
Status                         : Online
)" + kBlockRule + "\n"))
      << shown;

  const Outcome xml = RunHost("-t 0 -x");
  // ID is the loop ID here, 10, the same number that DeviceID gives as 0x0a.
  EXPECT_TRUE(xml.Says("\t\t<Info Path=\"0\"\n\t\tID=\"10\"\n\t\tVendor=\"HALDEN  \"\n")) << xml;
  EXPECT_TRUE(
      xml.Says("\t\tStorageCtlrId=\"0x0000\"\n\t\tSerialNumber=\"S1\"\n"
               "\t\tDeviceID=\"0x0a\"\n\t\tPortID=\"02:00:00\"\n\t\tLunCount=\"3\"\n"
               "\t\tType=\"FCP Disk \"\n\t\tDeviceStatus=\"Online\" />\n"))
      << xml;
  // The second XML format differs in more than layout: ID is now the target ID 16, the controller
  // attribute is spelled StorageCtrlId instead of StorageCtlrId, and its value is 0x0 instead of
  // 0x0000. Scripts may depend on either form, so neither can be changed to match the other.
  const Outcome xml2 = RunHost("-t 0 -x2");
  EXPECT_EQ(Attribute(xml2, "ID"), "16");
  EXPECT_EQ(Attribute(xml2, "StorageCtrlId"), "0x0");
  EXPECT_EQ(Attribute(xml2, "SecondsSinceLastEvents"), "7");
}

TEST(TargetReport, AnOfflineTargetHasFewerFacts) {
  UseTargets(Format(R"({"target_id": 16, %s})", kOffline));
  const Outcome text = RunHost("-t 0");
  EXPECT_EQ(text.result, 0);
  // No loop ID is to be had from this target, so the line stays with N/A, while the labels checked
  // in the loop below are missing from the report altogether.
  EXPECT_EQ(Field(text, "Device ID"), "N/A");
  EXPECT_EQ(Field(text, "Product Type"), "Device");
  // This target answered its ready check with a sense, and its count is 0. Where the check itself
  // ends in an adapter status, as in the test after this one, the word Offline stands in place of
  // the count.
  EXPECT_EQ(Field(text, "LUN Count(s)"), "0");
  EXPECT_EQ(Field(text, "Congestion Current State"), "Unknown");
  EXPECT_EQ(Field(text, "Virtual Lane"), "Disabled");
  EXPECT_EQ(Field(text, "Status"), "Offline");
  for (const char* label : {"Storage NQN", "Serial Number", "Link Integrity Events"}) {
    EXPECT_EQ(Field(text, label), kLeftOut) << label;
  }
  const Outcome xml = RunHost("-t 0 -x");
  // The offline form of the document writes the path as 0x0, where an online target has 0, and its
  // ID is the target ID, where an online one shows the loop ID.
  EXPECT_EQ(Attribute(xml, "Path"), "0x0");
  EXPECT_EQ(Attribute(xml, "ID"), "16");
  EXPECT_EQ(Attribute(xml, "StorageCtlrId"), kLeftOut);
  EXPECT_EQ(Attribute(RunHost("-t 0 -x2"), "SessionState"), "Auth unknown");
}

// An offline target is a state: the reports show it so, with a count of LUNs that is not known,
// and succeed. The machine of a SAN with a target offline beside one online.
constexpr char kOfflineBesideOnline[] =
    R"({"cards":[{"device":"0x2031","ports":1}],"targets":[{"name":"off","wwnn":"50:00:00:00:00:00:00:d0",
    "wwpn":"50:00:00:00:00:00:00:d1","port_id":"020100","luns":[{"id":0,"ready_status":"0x20000075"}]},
    {"name":"on","wwnn":"50:00:00:00:00:00:00:e0","wwpn":"50:00:00:00:00:00:00:d2",
    "port_id":"020200","luns":[{"id":0},{"id":5}]}]})";

TEST(TargetReport, AnOfflineTargetIsShownOfflineAndFailsNothing) {
  UseMachine(kOfflineBesideOnline);
  const Outcome text = RunHost("-t 0");
  EXPECT_EQ(text.result, 0) << text;
  // Fields gathers the values in the order of the report, so the matcher checks both the order of
  // the two targets and that there is no third.
  EXPECT_THAT(Fields(text, "Status"), ElementsAre("Offline", "Online"));
  // Its LUNs were never listed: no read failed, so its state stands in place of their count.
  EXPECT_THAT(Fields(text, "LUN Count(s)"), ElementsAre("Offline", "2"));
  EXPECT_FALSE(text.Says("Unable to")) << text;
  // It gave no inquiry: its state stands where the reports show its vendor, product and revision.
  for (const char* line : {"-t 0", "-q 0"}) {
    const Outcome report = RunHost(line);
    for (const char* label : {"Product Vendor", "Product ID", "Product Revision"}) {
      // The offline target comes first in the machine, so its values are at position 0.
      EXPECT_EQ(Fields(report, label).at(0), "Offline") << line << label << report;
    }
  }
  const Outcome document = RunHost("-t 0 -x");
  for (const char* attribute : {"Vendor", "ProductID", "Revision", "LunCount"}) {
    EXPECT_EQ(
        XPath(document.out, std::string("string(//Target[WWPN='50:00:00:00:00:00:00:d1']/Info/@") +
                                attribute + ")"),
        "Offline")
        << attribute << document;
  }
  const Outcome luns = RunHost("-l 0");
  EXPECT_EQ(luns.result, 0) << luns;
  // Both IDs belong to the online target. The offline one adds no LUN to the listing, just its one
  // Status line.
  EXPECT_THAT(Fields(luns, "LUN ID"), ElementsAre("0", "5"));
  EXPECT_THAT(Fields(luns, "Status"), ElementsAre("Offline"));
  EXPECT_FALSE(luns.Says("Unable to")) << luns;
  // Its LUNs' names are not known either: its state stands in their place.
  const Outcome names = RunHost("-pl 0 --info");
  EXPECT_EQ(names.result, 0) << names;
  // The state fills the vendor and the product column, hence the word twice, and then the name
  // column. The row carries LUN 0 although no LUN was listed.
  EXPECT_TRUE(names.HasLine("         Offline Offline 50:00:00:00:00:00:00:d1   0     Offline"))
      << names;
  // The online target keeps a row for each of its two LUNs, though neither has a name.
  EXPECT_THAT(LinesWith(names, "50:00:00:00:00:00:00:d2"), testing::SizeIs(2)) << names;
  const Outcome levels = RunHost("-lunqos 0 --info 50:00:00:00:00:00:00:d1");
  EXPECT_EQ(levels.result, 0) << levels;
  // The whole output is compared: the state is all that is said, with no table of levels and no
  // error after it.
  EXPECT_EQ(levels.out, "Status                         : Offline\n") << levels;
  for (const char* line : {"-t 0 -x", "-l 0 -x", "-t all", "-t all -x"}) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, 0) << line << run;
    EXPECT_FALSE(run.Says("Unable to")) << line << run;
  }
  // The documents of its LUNs show its state where the text does.
  for (const char* line : {"-l 0 -x", "-pl 0 --info -x", "-l 0 50:00:00:00:00:00:00:d1 -x"}) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, 0) << line << run;
    EXPECT_EQ(XPath(run.out, "string(//Target[WWPN='50:00:00:00:00:00:00:d1']/Status)"), "Offline")
        << line << run;
    // A Status inside a Target marks a target that is offline, so the online one must have none.
    // The Status directly under the root is the result of the command, and the two must not be
    // confused.
    EXPECT_EQ(XPath(run.out, "count(//Target[WWPN='50:00:00:00:00:00:00:d2']/Status)"), "0")
        << line << run;
    // The element's text has a blank on either side of the number, which normalize-space removes.
    EXPECT_EQ(XPath(run.out, "normalize-space(/Corvane/Status)"), "0") << line << run;
  }
  // A LUN of its own is not known: the report of it says that the target is offline.
  const Outcome one = RunHost("-l 0 50:00:00:00:00:00:00:d1 0");
  // The same state that leaves the reports of the port at 0 fails this one, because the LUN asked
  // for cannot be shown.
  EXPECT_EQ(one.result, 119) << one;
  EXPECT_EQ(one.out, "Target 50:00:00:00:00:00:00:d1 (HBA 0) is offline!\n") << one;
}

// A target that answered but whose LUNs the adapter could not list or probe has a count of LUNs
// that is not known; the report shows the rest and fails, naming that target.
TEST(TargetReport, ALunCountThatWasNotReadIsUnknown) {
  UseTargets(R"({"luns": 3}, {"luns": 2})");
  const std::string kUnread = "Unable to read every LUN of Target 50:06:01:68:b0:00:00:01 (HBA 0)!";
  // The first fault stops the listing of the LUNs, the second the probing of a LUN that was
  // listed. With nth=1 each strikes the first target alone, and the second is still read.
  for (const char* fault : {"ZDSendScsiReportLunsCmdFC nth=1 status=0x20000070",
                            "ZDSendScsiReadCapacityCmdFC nth=1 status=0x20000075"}) {
    SCOPED_TRACE(fault);
    InjectFault(fault);
    const Outcome text = RunHost("-t 0");
    const Outcome xml = RunHost("-t 0 -x");
    // The fault is lifted before the checks, since the clean run after the loop must not meet it.
    InjectFault("");
    EXPECT_EQ(text.result, 9);
    EXPECT_THAT(Fields(text, "LUN Count(s)"), ElementsAre("Unknown", "2"));
    // The failure is told after the last target's closing rule: the report is finished first, and
    // the second target's block is not lost to the first one's error.
    EXPECT_TRUE(text.out.ends_with(kBlockRule + "\n" + kUnread + "\n")) << text;
    EXPECT_EQ(xml.result, 9);
    EXPECT_EQ(XPath(xml.out, "//Target[1]//@LunCount"), "Unknown");
    EXPECT_EQ(XPath(xml.out, "//Target[2]//@LunCount"), "2");
    // One status for the whole document, at its root. The target that was not read gets none of
    // its own, as that would read like the offline state.
    EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1");
    EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 1 ");
    EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), " " + kUnread + " ");
  }
  const Outcome clean = RunHost("-t 0");
  EXPECT_EQ(clean.result, 0);
  EXPECT_THAT(Fields(clean, "LUN Count(s)"), ElementsAre("3", "2"));
}

TEST(TargetReport, AnNvmeTargetShowsItsLongNqnWhole) {
  const std::string nqn(256, 'q');
  UseTargets(R"({"protocol": "nvme", "revision": "12345678", "luns": 2, "nqn": ")" + nqn + "\"}");
  const Outcome text = RunHost("-t 0");
  // The name given has 256 characters and the field shows 255. They are all the same letter, so
  // dropping the first one yields the expected text.
  EXPECT_EQ(Field(text, "Storage NQN"), nqn.substr(1));
  // An NVMe target's revision is shown with all eight characters, where the inquiry of a SCSI disk
  // has room for four.
  EXPECT_EQ(Field(text, "Product Revision"), "12345678");
  EXPECT_EQ(Field(text, "Namespace Count(s)"), "2");
  // The first XML format says LunCount even for namespaces; the second has a name of its own for
  // them.
  EXPECT_EQ(Attribute(RunHost("-t 0 -x"), "LunCount"), "2");
  EXPECT_EQ(Attribute(RunHost("-t 0 -x2"), "NamespaceCount"), "2");
}

// NVMe storage whose NVMe information the adapter could not give stays NVMe storage, its
// namespaces stay namespaces with the revision they gave themselves, and what only that information
// tells is unknown; the reports name the target as not read and fail.
TEST(TargetReport, NvmeStorageWhoseInformationWentUnreadIsNotShownAsFcp) {
  const std::string kUnread = "Unable to read every LUN of Target 50:06:01:68:b0:00:00:01 (HBA 0)!";
  // A controller ID other than 0 is given, so that Unknown below cannot stand for a value that
  // merely was zero.
  UseTargets(R"({"protocol": "nvme", "revision": "12345678", "luns": 2, "nqn": "nqn.storage",
                 "controller_id": 26})");
  // Discovery's read, and the port database's, which would read it again.
  InjectFault("ZDGetNVMeTargetInfo status=0x20000070; ZDGetPortDatabase status=0x20000070");
  const Outcome targets = RunHost("-t 0");
  const Outcome luns = RunHost("-l 0");
  const Outcome xml = RunHost("-t 0 -x");
  InjectFault("");
  EXPECT_EQ(targets.result, 9) << targets;
  EXPECT_EQ(Field(targets, "Product Type"), "NVMe Disk ");
  // The revision now comes from the inquiry data, whose field holds four characters: 12345678 is
  // cut to 1234. With the NVMe information at hand the report shows all eight.
  EXPECT_EQ(Field(targets, "Product Revision"), "1234");
  EXPECT_EQ(Field(targets, "Storage NQN"), "Unknown");
  EXPECT_EQ(Field(targets, "Storage Controller ID"), "Unknown");
  EXPECT_EQ(Field(targets, "Namespace Count(s)"), "Unknown");
  // The NQN's read is named beside the LUNs'.
  const std::string kNvmeUnread =
      "Unable to read the NVMe information of Target 50:06:01:68:b0:00:00:01 of HBA 0!";
  // The order is fixed: the LUNs first, then the NVMe information, on lines of their own. The XML
  // below puts the same two sentences into one ErrorMsg with a blank between them.
  EXPECT_TRUE(targets.out.ends_with(kBlockRule + "\n" + kUnread + "\n" + kNvmeUnread + "\n"))
      << targets;
  EXPECT_EQ(luns.result, 9) << luns;
  EXPECT_TRUE(luns.HasLine("Storage Type NVME")) << luns;
  // Both namespaces are still listed, with IDs that start at 1, although the command fails.
  EXPECT_THAT(Fields(luns, "Namespace ID"), ElementsAre("1", "2"));
  EXPECT_EQ(Field(luns, "LUN ID"), kLeftOut);
  EXPECT_EQ(Field(luns, "Product Revision"), "1234");
  EXPECT_TRUE(luns.HasLine(kUnread)) << luns;
  EXPECT_EQ(xml.result, 9);
  EXPECT_EQ(Attribute(xml, "StorageCtlrId"), "Unknown");
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), " " + kUnread + " " + kNvmeUnread + " ");
}

TEST(TargetReport, AnOlderDriverTellsOfSessionsThroughSecurePorts) {
  const struct {
    int state, auth_state;
    const char *session, *mode;
  } kCases[] = {{0, 1, "N/A", "Disabled"},
                {0, 5, "Auth pending", "Disabled"},
                {0, 6, "Auth failed", "Disabled"},
                {1, 5, "Auth complete", "Enabled"},
                {2, 0, "Auth unknown", "Disabled"}};
  for (const auto& each : kCases) {
    UseTargets(Format(R"({"secure": {"type": 2, "state": %d, "auth_state": %d}})", each.state,
                      each.auth_state),
               R"("driver": {"attributes": 0, "attributes2": 0})");
    const Outcome text = RunHost("-t 0");
    EXPECT_EQ(Field(text, "Remote Type"), "Initiator");
    EXPECT_EQ(Field(text, "Session State"), each.session);
    EXPECT_EQ(Field(text, "Secure Mode"), each.mode);
    EXPECT_EQ(Field(text, "Seconds Since Last Event"), kLeftOut);
  }
  // The machine is still that of the last case.
  EXPECT_EQ(Attribute(RunHost("-t 0 -x2"), "CurrentState"), "Unknown");
}

TEST(TargetReport, ATargetKeepsItsNamesAfterDiscoverySkippedAnEntry) {
  UseTargets(R"({"product": "One"}, {"product": "Two"})");
  // Discovery loses the entry at index 0, so the second target is now the first in the list while
  // its index at the adapter is still 1. Looking its names up by its place in the list would give
  // those of the lost one.
  InjectFault("ZDGetDiscTargetProperty index=0 nth=1");
  const Outcome shown = RunHost("-t 0");
  EXPECT_EQ(Field(shown, "Port Name"), kSecondArray);
  EXPECT_TRUE(Field(shown, "Product ID").starts_with("Two")) << shown;
  // One occurrence shows that the surviving target was not listed a second time in place of the
  // lost one.
  EXPECT_EQ(Occurrences(shown.out, kSecondArray), 1u);
}

TEST(TargetReport, FindsOneTargetEveryWayOrSaysWhyNot) {
  // Four ways lead to the same target: the port by instance or by name, and the target by name or
  // by port ID.
  for (const std::string& port : {std::string("0"), kPortName}) {
    for (const std::string& target : {kSecondArray, std::string("02:01:00")}) {
      const std::string line = "-t " + port + " " + target;
      EXPECT_EQ(Field(RunHost(line), "Port Name"), kSecondArray) << line;
      // The union comes to 1 when the document has one target and no status element.
      EXPECT_EQ(XPath(RunHost(line + " -x").out, "count(//Info | //Status)"), "1") << line;
    }
  }
  ExpectFailure("-t 9", 8, "Adapter not found!");
  ExpectFailure("-t 0 " + kStranger, 119, "Specified device not found (" + kStranger + ")!");
  // The port ID is typed without colons, but the message shows it with them.
  ExpectFailure("-t 0 0a0b0c", 119, "Specified device not found (0a:0b:0c)!");
  UseTargets("");
  // On a port without targets the message speaks of the port and no longer of the ID asked for,
  // yet the result stays 119. The plain report of the same port, below, gives the same words and
  // succeeds.
  ExpectFailure("-t 0 0a0b0c", 119, "No fabric attached devices on selected HBA 0!");
  // A port that sees none is in a state, which fails no report of its targets.
  const Outcome none = RunHost("-t");
  EXPECT_EQ(none.result, 0) << none;
  EXPECT_TRUE(none.HasLine("No fabric attached devices on selected HBA 0!")) << none;
}

TEST(TargetReport, HostileTextsLeaveEveryDocumentWellFormed) {
  UseMachine("hostile");
  for (const char* line :
       {"-t", "-t 0 020100", "-l 0", "-l 0 020000 1", "-pl 0 --info", "-pl 0 --info 0 1", "-tp"}) {
    for (const char* format : {"", " -x", " -x2"}) {
      // The device texts hold a literal %n, which must come out unchanged in the text and in both
      // XML formats. If a device text were used as a printf format, the %n would be taken as a
      // conversion and vanish from the output.
      EXPECT_TRUE(RunHost(std::string(line) + format).Says("%n")) << line << format;
    }
  }
}

TEST(TargetReport, PausesInTheMenusButNotAfterTheLastTarget) {
  UseTargets(R"({"count": 11})");
  // The second argument picks the display: 1 gives the target report, and 0, used in the next
  // test, the link speed display.
  const Outcome run = RunMenuScript([] { return KAVU_DisplayHBATargetInfoByDevNum(0, 1); }, ",");
  EXPECT_EQ(Occurrences(run.out, "Press <Enter>"), 1u);
  // The one pause falls just before the target with ID 6. The targets after it run to the end of
  // the report without another prompt.
  EXPECT_TRUE(run.Says(
      "to continue: Path                           : 0\nTarget                         : 6\n"));
}

TEST(LinkSpeedDisplay, TextAndXmlAcceptDifferentChips) {
  // Four cards, one per outcome, told apart by their device IDs; instance numbers follow their
  // order. The models of the last two are there for the messages, such as the Z in the refusal
  // below.
  UseMachine(R"({"targets": [{}], "cards": [{"device": "0x2422"}, {"device": "0x2532"},
                 {"device": "0x8021", "model": "C"}, {"device": "0x2281", "model": "Z"}]})");
  const auto show = [](uint32_t instance) {
    return RunMenuScript([=] { return KAVU_DisplayHBATargetInfoByDevNum(instance, 0); }, "");
  };
  // Card 0 is accepted in text but has no factor to show, card 1 shows a speed, card 2 is refused
  // and card 3 succeeds.
  EXPECT_EQ(Field(show(0), "Tessaline Factor"), "N/A");
  EXPECT_TRUE(Field(show(1), "Tessaline Factor").ends_with(" Gbps"));
  EXPECT_EQ(Field(show(1), "Port ID"), kLeftOut);
  EXPECT_EQ(show(2).result, 121);
  EXPECT_EQ(show(3).result, 0);

  // From here on the runs write XML. The flag is shared state, so the text checks have to come
  // before it.
  output.bXmlOutPut = true;
  EXPECT_TRUE(show(0).Says("\t\t<Info Vendor="));
  // Card 0, whose factor is N/A in text, still carries the attribute in XML. Card 3, which text
  // accepted, is refused below.
  EXPECT_NE(Attribute(show(0), "TessalineFactor"), kLeftOut);
  const Outcome refused = show(3);
  EXPECT_EQ(refused.result, 121);
  EXPECT_EQ(XPath(refused.out, "/Corvane/ErrorMsg"),
            " Operation not supported or disabled with current HBA 3 (Z)! ");
  EXPECT_EQ(XPath(refused.out, "count(//Status)"), "1");
}

// The list argument decides between a listing, 1, and the statement that there is no congestion,
// 0. It is passed on as it is and does not depend on the targets.
Outcome ListSlowDevices(uint8_t list = 1) {
  return RunMenuScript([=] { return KAVU_ListAdapterSanCongMgmtSlowDevices(MenuEntry(0), list); },
                       "");
}

TEST(SlowDevices, ListsOnlyCongestedTargets) {
  // Three targets: one without congestion, one congested, and one congested but offline.
  UseTargets(
      Format(R"({}, {"congestion": {"state": 1}}, {"congestion": {"state": 1}, %s})", kOffline));
  const Outcome text = ListSlowDevices();
  EXPECT_EQ(text.result, 0) << text;  // the last one is offline, a state that fails nothing
  EXPECT_EQ(Field(text, "Port Name"), kSecondArray);
  EXPECT_EQ(Field(text, "Congestion Current State"), "Congested");
  // The target reports no such events, so the value after the colon is empty; the line itself
  // stays.
  EXPECT_TRUE(text.HasLine("Link Integrity Events          : "));
  // The machine still has congested targets: the words follow from the argument 0, not from the
  // targets.
  EXPECT_EQ(ListSlowDevices(0).out, "Congestion not detected with HBA 0 (M)\n");

  output.bXmlOutPut = true;
  // Two of the three targets are counted, the offline one among them; the first, with no
  // congestion, is left out.
  EXPECT_EQ(XPath(ListSlowDevices().out,
                  "count(//Target/ZefnStatus[CongestionCurrentState='Congested'])"),
            "2");
  const Outcome none = ListSlowDevices(0);
  // With nothing to list the Congestion element is still opened and closed, and the message comes
  // with status 0: the absence of congestion is no failure.
  EXPECT_TRUE(
      none.Says("\t\t<Congestion>\n\t\t</Congestion>\n\t</HBA>\n    <Status> 0 </Status>\n"
                "    <ErrorMsg> Congestion not detected </ErrorMsg>"))
      << none;
}

TEST(SlowDevices, AFirstGenerationDriverGoesByTheEvents) {
  // The first target has a congestion state but no current events, the second has events but no
  // state. With this driver the second is the one listed, and the line of the state is left out.
  UseTargets(R"({"congestion": {"state": 1}}, {"congestion": {"current_events": 8}})",
             R"("driver": {"attributes": "0x800000"})");
  const Outcome text = ListSlowDevices();
  EXPECT_EQ(Field(text, "Port Name"), kSecondArray);
  EXPECT_EQ(Field(text, "Congestion Current State"), kLeftOut);
}

TEST(SlowDevices, SaysWhatIsLacking) {
  // The first card is refused for its chip. The next three share a chip and lack one thing each,
  // and the last lacks nothing but targets.
  UseMachine(R"({"targets": [], "cards": [{"device": "0x2031"},
                 {"device": "0x2261", "nvram": {"137": 1}},
                 {"device": "0x2261", "congestion": {"fabric_connection_flags": 0}},
                 {"device": "0x2261", "driver": {"attributes": 0}}, {"device": "0x2261"}]})");
  uint32_t instance = 0;
  // The results stand in the order of the cards. None of the cards sees a target, so these
  // refusals also show that the port's abilities are checked before its targets are looked for.
  for (const int result : {121, 267, 261, 120}) {
    DeviceRecord& port = MenuPort(instance++);
    EXPECT_EQ(Capture([&] { return ListAdapterSanCongMgmtSlowDevices(port); }).result, result);
  }
  // A port that sees no target is in a state, which fails nothing.
  DeviceRecord& empty = MenuPort(instance);
  const Outcome none = Capture([&] { return ListAdapterSanCongMgmtSlowDevices(empty); });
  EXPECT_EQ(none.result, 0) << none;
  EXPECT_EQ(none.out, "No fabric attached devices on selected HBA 4!\n");
}

}  // namespace
}  // namespace kavu::test

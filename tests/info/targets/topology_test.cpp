// -tp.
#include "info/topology/topology.h"

#include "frame/format.h"
#include "info/targets/storage.h"
#include "info/topology/switch_lists.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

// Exact counts fail both when a switch is missing and when one is listed again for another port
// that sees it. The longer strings are matched as whole runs of lines, so the order of the fields
// is tested along with their values.
TEST(Topology, ShowsBothSwitchesOnceAndWhole) {
  const Outcome text = RunHost("-tp");
  EXPECT_EQ(Occurrences(text.out, "Type                     : Switch\n"), 2u);
  EXPECT_TRUE(
      text.Says("Domain ID                : 2 (0x2)\nManagement ID            : 0\n"
                "IP Address               : 192.0.2.2\nBeacon Status            : Off\n"));
  // Vendor, product and revision keep the fixed widths of SCSI inquiry data, 8, 16 and 4
  // characters. "TESSEL" is therefore followed by two blanks and "Ribbon 8" by eight, and trimming
  // them in the report would break this match.
  EXPECT_TRUE(
      text.Says("\tTarget/Initiator       : Tape\n"
                "\tNode Name              : 50:06:01:60:b0:00:00:03\n"
                "\tPort Name              : 50:06:01:68:b0:00:00:03\n"
                "\tVendor Id              : TESSEL  \n"
                "\tProduct Id             : Ribbon 8        \n"
                "\tProduct Revision       : H4K2\n"
                "\tProduct Serial Number  : HLD4200003\n\n"))
      << text;
  EXPECT_EQ(Occurrences(text.out, "\tDriver Version         : STOR Miniport  "), 4u);
  EXPECT_EQ(Occurrences(text.out, "\tHost                   : Data Unvailable\n"), 2u);

  const Outcome xml = RunHost("-tp -x");
  // The first element alone spells out std::pair. The braced ones after it cannot be deduced and
  // take their type from it, so it must stay first or be replaced by another full pair. The counts
  // are strings because XPath returns text. A tape has a type of its own here and is not among the
  // three targets.
  for (const auto& [type, count] :
       {std::pair("Initiator", "4"), {"Target", "3"}, {"Tape", "1"}, {"ISL", "2"}}) {
    EXPECT_EQ(XPath(xml.out, Format("count(//PhysicalPort/AttachedPort[@Type='%s'])", type)), count)
        << type;
  }
  EXPECT_EQ(Attribute(xml, "Alias"), " ");
  // The two forms word the driver differently: the text above says STOR Miniport, the XML says
  // SCSI Miniport. Giving both one shared string would break one of them.
  EXPECT_TRUE(Attribute(xml, "DriverVersion").starts_with("SCSI Miniport 1"));
}

TEST(Topology, AnAdapterWithoutAFabricStandsForItself) {
  // With the configuration server off there is no switch to gather the adapters under, so each of
  // the 34 cards must appear as an element of its own, neither merged with another nor cut off by
  // a limit.
  UseMachine(R"({"fabric": {"configuration_server": false}, "targets": [{}],
                 "cards": [{"device": "0x2532", "count": 34}]})");
  const Outcome text = RunHost("-tp");
  EXPECT_EQ(Occurrences(text.out, "Type                     : HBA\n"), 34u);
  EXPECT_TRUE(
      text.Says("Number of Port           : 1\nBeacon status            : Off\n"
                "Port Type                : N_Port\nPort State               : Online\n"));
  // The predicates count an element only if it holds both an HBA and an attached target. The
  // single target must thus be repeated under all 34 adapters, not shown once for the fabric.
  EXPECT_EQ(XPath(RunHost("-tp -x").out, "count(//InterConnectElement[HBA][AttachedPort/Target])"),
            "34");
}

// A port whose question to the fabric failed, the first or a later one, saw less than is there:
// it is named, and fails the report. A fabric that refuses the question is a state, and fails
// nothing: the port stands for itself.
TEST(Topology, APortWhoseViewWentUnreadIsNamed) {
  constexpr char kNamed[] = "Unable to query adapter information (HBA 1)!";
  // The first fault strikes port 1's first pass-through call whatever it asks. The second picks
  // its call by command code, so it strikes after an earlier question has been answered and checks
  // that a partly read view is not reported as a whole one.
  for (const char* fault : {"HBA_SendCTPassThruV2 port=1 nth=1 status=0x20000070",
                            "HBA_SendCTPassThruV2 port=1 command=0x126 status=0x20000070"}) {
    InjectFault(fault);
    const Outcome text = RunHost("-tp all");
    const Outcome xml = RunHost("-tp all -x");
    EXPECT_EQ(text.result, 9) << fault << text;
    EXPECT_TRUE(text.HasLine(kNamed)) << fault << text;
    // A port whose view went unread must not fall back to standing for itself, since that would
    // look like the refused case below. Zero adapter elements here against one there is what tells
    // the two apart.
    EXPECT_EQ(Occurrences(text.out, "Type                     : HBA\n"), 0u) << fault << text;
    EXPECT_EQ(xml.result, 9) << fault << xml;
    EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << fault << xml;
    // The XML message carries a blank on either side of the sentence that the text form prints
    // bare, hence the padding around kNamed.
    EXPECT_EQ(XPath(xml.out, "string(/Corvane/ErrorMsg)"), std::string(" ") + kNamed + " ")
        << fault << xml;
  }
  // The rejection reaches port 1 as an answer from the fabric, not as a failed call. The result
  // stays 0 and exactly one adapter element appears, the one for port 1.
  InjectFault("HBA_SendCT* port=1 command=0x101 reject:09");
  const Outcome refused = RunHost("-tp all");
  EXPECT_EQ(refused.result, 0) << refused;
  EXPECT_EQ(Occurrences(refused.out, "Type                     : HBA\n"), 1u) << refused;
}

// An adapter that the HBA API cannot open tells no port name, and is named by its number.
TEST(Topology, AnAdapterThatCouldNotBeOpenedIsNamed) {
  std::vector<std::string> named;
  for (int index = 0; index < 4; ++index) {
    named.push_back(
        Format("Unable to open adapter %d of the HBA API to read its view of the fabric!", index));
  }
  InjectFault("HBA_OpenAdapter status=1");
  const Outcome text = RunHost("-tp all");
  const Outcome xml = RunHost("-tp all -x");
  InjectFault("");
  EXPECT_EQ(text.result, 9) << text;
  EXPECT_EQ(LinesWith(text, "HBA API"), named) << text;
  EXPECT_EQ(xml.result, 9) << xml;
  // XPath's concat takes only the first node of //ErrorMsg, so all four sentences must sit in one
  // message, in adapter order. The message opens with a blank, which is why the count is followed
  // by one: "1 Unable to open adapter 0 ...".
  EXPECT_EQ(XPath(xml.out, "concat(count(//Status), //ErrorMsg)"),
            "1 " + named[0] + " " + named[1] + " " + named[2] + " " + named[3] + " ")
      << xml;
}

// Each fact of a target is shown as discovery read it, or is the target's state, or is Unknown:
// a target that did not answer its ready check is offline, which its facts show and which fails
// nothing; one whose inquiry could not be read shows Unknown, which names the read and fails.
TEST(Topology, ATargetShowsItsStateOrUnknownInPlaceOfFactsThatWereNotRead) {
  // One string fills all three facts because they share one fate when a read fails. The serial
  // number is compared apart from them: in the last case below it is still HLD4200001 while the
  // facts are Unknown.
  const auto block = [](const std::string& port_name, const std::string& facts) {
    return "\tPort Name              : " + port_name + "\n\tVendor Id              : " + facts +
           "\n\tProduct Id             : " + facts + "\n\tProduct Revision       : " + facts + "\n";
  };
  const struct {
    const char* machine;
    const char* fault;
    std::string port_name;
    std::string serial;
    const char* facts;
    int result;
  } kCases[] = {
      {"offline", "", "50:00:00:00:00:00:00:d1", "Offline", "Offline", 0},
      // The last port that sees a target tells its facts.
      {"lab", "ZDSendScsiPassThruFC port=3 nth=1 status=0x20000070", "50:06:01:68:b0:00:00:01",
       "Offline", "Offline", 0},
      {"lab", "ZDSendScsiInquiryCmdFC port=3 nth=1 status=0x20000070", "50:06:01:68:b0:00:00:01",
       "HLD4200001", "Unknown", 9},
  };
  for (const auto& each : kCases) {
    UseMachine(each.machine);
    RunHost("-p 0 bind all");  // as a user of the offline machine would
    for (const char* line : {"-tp", "-tp all"}) {
      const Outcome text = RunHostFaulted(line, each.fault);
      EXPECT_EQ(text.result, each.result) << line << text;
      EXPECT_TRUE(text.Says(block(each.port_name, each.facts) +
                            "\tProduct Serial Number  : " + each.serial + "\n"))
          << line << text;
      const Outcome xml = RunHostFaulted(line + std::string(" -x"), each.fault);
      EXPECT_EQ(xml.result, each.result) << line << xml;
      const std::string attached = "//AttachedPort/Target[@PortName='" + each.port_name + "']";
      for (const char* attribute : {"VendorId", "ProductId", "ProductRevision"}) {
        EXPECT_EQ(XPath(xml.out, attached + "/@" + attribute), each.facts) << attribute << xml;
      }
      EXPECT_EQ(XPath(xml.out, attached + "/@ProductSerialNumber"), each.serial) << xml;
      // Status is a flag and not the exit code: a run that returns 9 shows 1 here, and one that
      // returns 0 shows 0.
      EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Status)"), each.result ? "1" : "0");
    }
  }
}

// The elements are put in the list directly, so that one without ports and one with the same port
// twice can be tested. Counting only direct children of the root fails if an element is left open
// and swallows the next.
TEST(Topology, AdapterElementsCloseOnceWhateverTheirPorts) {
  const InterConnectPort adapter_port{.port_name = {0x21, 0, 0, 0xE0, 0x8B, 0, 0, 1}};
  AddElementToInterConnectElementList({.type = kElementAdapter});
  AddElementToInterConnectElementList({.beacon_state = 5, .ports = {adapter_port, adapter_port}});
  AddElementToInterConnectElementList({.ports = {{}}});  // of no type, and so not shown
  // The comma operator drops whatever the printer returns and gives Capture a result of 0. The
  // list is printed twice, as XML and then as text, so printing must not empty it.
  const auto print = [](TopologyForm form) {
    return Capture([=] { return PrintInterConnectElementList(form), 0; });
  };
  const Outcome xml = print(TopologyForm::kXml);
  EXPECT_EQ(XPath(xml.out, "count(/Corvane/InterConnectElement)"), "2");
  EXPECT_EQ(XPath(xml.out, "count(//InterConnectElement[2]/HBA)"), "2");
  EXPECT_TRUE(print(TopologyForm::kText).HasLine("Beacon status           : Unknown"));
}

TEST(Topology, TheLongestAddressLosesItsSlashes) {
  UseMachine(R"({"base": "lab", "fabric": {"address_length": 255,
                 "switches": [{"domain": 1, "addresses": ["http://10.0.0.1/"]}]}})");
  EXPECT_EQ(Attribute(RunHost("-tp -x"), "IPAddress"), "10.0.0.1");
}

TEST(Topology, NeedsScanningAndTheStandardDriver) {
  UseTargets("{}", R"("driver": {"version": "9.01.00-vmw"})");
  ExpectFailure("-tp", 120, "Feature is unsupported with current driver!");
  // The driver is still the one refused above, yet the disabled message is the whole output, so in
  // the menu the setting counts ahead of the driver.
  SetSetting("node.agent.fabric.scanning.enable", "0");
  EXPECT_EQ(RunMenuScript([] { return KAVU_ShowHostTopology(nullptr); }, "").out,
            "Topology support is currently disabled!\n");
}

TEST(SwitchLists, LeaveOutWhatIsListed) {
  const Topology view = {{.name = {1}, .type = kElementSwitch},
                         {.type = kElementAdapter},
                         {.name = {2}, .type = kElementHub, .domain_id = 16}};
  // The indices offer the switch, the adapter, the hub and the switch again. The adapter is not a
  // switch element and the repeat is already listed, which leaves 2.
  for (const size_t index : {0, 1, 2, 0}) AddSwitchElementToInterConnectSwitchList(view[index]);
  EXPECT_EQ(GetNumberOfConnectSwitch(), 2u);

  // This lists element {1} under {9}, so GetConnectedSwitch leaves the switch out. The hub still
  // prints as number 2: the numbers are not closed up over what is skipped.
  InsertInterConnectElementToLocalList({9}, {1}, 0);
  const Outcome shown = Capture([&] { return GetConnectedSwitch(view), 0; });
  EXPECT_FALSE(shown.Says("- Switch"));
  EXPECT_TRUE(
      shown.Says("2 - Hub\n    World Wide Name          : 02:00:00:00:00:00:00:00\n"
                 "    Domain ID                : 16 (0x10)\n"))
      << shown;
  // An entry is found only by both names together. {8} with {1} matches nothing and gives -1,
  // while {9} with {1} removes the entry inserted above.
  EXPECT_EQ(DeleteEntryFromInterConnectElementLocalList({8}, {1}), -1);
  EXPECT_EQ(DeleteEntryFromInterConnectElementLocalList({9}, {1}), 0);
}

}  // namespace
}  // namespace kavu::test

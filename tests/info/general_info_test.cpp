/*
 * Feeds JSON machine descriptions to the -i report and checks what comes back as text, as XML
 * format 1 (-x) and as XML format 2 (-x2). A test picks its machine with UseMachine or UseCard,
 * then runs command lines through RunHost and picks values out by text label (Field) or attribute
 * name (Attribute). Alias files and injected faults belong to the same simulated host, so they
 * have to be in place before the run that should notice them. Two tests skip the command line and
 * call KAVU_DisplayAdapterGeneralInformation under Capture, which needs KAVU_Initialize first.
 */
#include "frame/console.h"
#include "frame/os.h"
#include "frame/paths.h"
#include "info/reports.h"
#include "kavu/kavu.h"

namespace kavu::test {
namespace {

// A 32 Gb port with every value given.
constexpr char kFenno[] = R"({
  "targets": [{"count": 2}],
  "driver": {"version": "10.02.09.100"},
  "nvme_host": {"id": "000102030405060708090a0b0c0d0e0f", "nqn": "nqn.host"},
  "cards": [{
    "device": "0x2261", "ssvid": "0x1077", "ssdid": "0x029b", "revision": 2,
    "model": "MXE2742", "serial": "S123",
    "versions": {"firmware": "9.12.1", "bios": "3.62", "fcode": "4.11", "efi": "7.5",
                 "mpi": "1.3.20", "pep": "2.0.14", "multiboot": "1.2.3", "family": "4.5.6"},
    "pci": {"bus": 65, "device": 3, "link_capabilities": "0x103", "link_status": "0x82"},
    "link": {"speed": "0x16", "supported_speeds": "0x70", "state3": 0},
    "temperature": {"degrees": 48, "fraction": 5},
    "congestion": {"state": 1, "severity": "0xF7", "seconds_since_last_event": 9,
                   "delivery_events": 1, "fabric_connection_flags": 3},
    "ports": [{"wwnn": "2000000e1e0000aa", "wwpn": "2100000e1e0000aa", "port_id": "010400"}]
  }]})";

// The report opens and closes with this line of 80 dashes, so a single port's output begins and
// ends with it.
const std::string kRule = std::string(80, '-') + "\n";

// Compares the whole output, so a line that is added, dropped, moved or padded differently fails
// here. The PCIe lines come from the two link registers: 0x103 has speed code 3 (8.0 Gtps) in its
// low four bits and width 0x10 (x16) above them, and 0x82 has speed code 2 (5.0 Gtps) and width 8
// (x8).
TEST(GeneralInfo, PrintsEveryLineOfAPort) {
  UseMachine(kFenno);
  // The HBA alias is looked up by the card's serial number, S123. The file has no entry for the
  // port's own name, which is why Port Alias is expected to be empty below.
  WriteText("/etc/agent.properties", "host.S123.hba.alias=rack 7\n");
  const Outcome shown = RunHost("-i 0");
  EXPECT_EQ(shown.result, 0);
  // Two values, HBA Description and Chip Model Name, are copied from the output itself, so their
  // wording is free but their lines must exist in this place. Version parts after the first are
  // padded to two digits, as in 9.12.1 to 9.12.01. The blanks after "Port Alias :" and after "48"
  // are part of the expected text and must survive editing.
  EXPECT_EQ(shown.out, kRule + "Host Name                      : " + ReadHostFacts().host_name + R"(
Host NQN                       : nqn.host
Host ID                        : 000102030405060708090a0b0c0d0e0f
HBA Instance                   : 0
HBA Model                      : MXE2742
HBA Description                : )" +
                           Field(shown, "HBA Description") +
                           R"(
HBA ID                         : 0-MXE2742
HBA Alias                      : rack 7
HBA Port                       : 1
Port Alias                     : )"
                           R"(
Node Name                      : 20:00:00:0e:1e:00:00:aa
Port Name                      : 21:00:00:0e:1e:00:00:aa
Port ID                        : 01:04:00
Principal Fabric WWN           : 10:00:00:05:1e:00:00:01
Adjacent Fabric WWN            : 20:04:00:05:1e:00:00:01
Serial Number                  : S123
Driver Version                 : 10.02.09.100
BIOS Version                   : 3.62
Running Firmware Version       : 9.12.01
Running MPI Firmware Version   : 1.03.20
Running PEP Firmware Version   : 2.00.14
Flash BIOS Version             : 3.62
Flash FCode Version            : 4.11
Flash EFI Version              : 7.05
Flash Firmware Version         : 9.12.01
Flash MPI Firmware Version     : 1.03.20
Flash PEP Firmware Version     : 2.00.14
Actual Connection Mode         : Point to Point
Actual Data Rate               : 16 Gbps
Supported Speed(s)             : 8 16 32 Gbps
Chip Model Name                : )" +
                           Field(shown, "Chip Model Name") +
                           R"(
Chip Revision                  : 0x2(B0)
PortType (Topology)            : NPort
Target Count                   : 2
PCI Bus Number                 : 65
PCI Device Number              : 3
PCI Function Number            : 0
PCI Device ID                  : 0x2261
Subsystem Device ID            : 0x029b
Subsystem Vendor ID            : 0x1077
KTR Chip Revision              : 0x2
PCIe Max Bus Width             : x16
PCIe Negotiated Width          : x8
PCIe Max Bus Speed             : 8.0 Gtps
PCIe Negotiated Speed          : 5.0 Gtps
HBA Temperature (C)            : 48 )"
                           R"(
Congestion Current State       : Congested
Congestion Severity            : Alarm
Link Integrity Events          : No
Delivery Notification Events   : Yes
Seconds Since Last Event       : 9
Fabric Connection Flags        : RDF Completed (Brocade)
Config Lockdown                : Disabled
Firmware Update Lockdown       : Disabled
MPI Lockdown                   : Disabled
HBA Status                     : Online
)" + kRule);
  // The port name selects the same port as instance 0 does, so the report may not depend on how
  // the port was named.
  EXPECT_EQ(RunHost("-i 21:00:00:0e:1e:00:00:aa").out, shown.out);
  // With one port in the machine, "all" adds no heading or count of its own.
  EXPECT_EQ(RunHost("-i all").out, shown.out);
}

// The names of the attributes, in order.
std::string AttributeNames(const Outcome& outcome) {
  // Collects what stands between the two leading tabs and the equals sign. In a line that starts
  // with two tabs and Status=, the sign is at index 8, so six characters are taken from index 2,
  // giving "Status".
  std::string names;
  for (const std::string& line : Lines(outcome.out)) {
    // The element's opening line carries its first attribute, so "<GeneralInfo Port" comes out as
    // one entry and the expected lists start with the element name. A line with two tabs but no
    // equals sign would be added whole and so break the comparison.
    if (line.starts_with("\t\t")) names += line.substr(2, line.find('=') - 2) + " ";
  }
  // Each name is followed by a blank, including the last, hence the blank at the end of the
  // expected lists.
  return names;
}

// The two formats share few rules: format 1 says Port, Model and OptionROMBiosVersion where format
// 2 says Instance, HBAModel and FlashBiosVersion. The lists are compared letter for letter and in
// order, so a renamed or moved attribute fails.
TEST(GeneralInfo, EachXmlFormatHasItsOwnAttributesAndOrder) {
  UseMachine(kFenno);
  const Outcome first = RunHost("-i 0 -x");
  EXPECT_EQ(
      AttributeNames(first),
      "<GeneralInfo Port HostNQN HostID Model WWNN WWPN PortID SerialNumber DriverVersion "
      "BIOSVersion FirmwareVersion OptionROMBiosVersion OptionROMFCodeVersion "
      "OptionROMEFIVersion OptionROMFirmwareVersion TargetCount PCIBus PCIDevice PCIFunction "
      "ActualConnectionMode ActualDataRate PortType SubsystemVendorID SubsystemDeviceID Status ");
  // The name list cannot show how lines are broken, so the first and last lines of the element are
  // checked as raw text.
  EXPECT_TRUE(first.Says("\t<HBA>\n\t\t<GeneralInfo Port=\"0\"\n")) << first;
  EXPECT_TRUE(first.Says("\t\tStatus=\"Online\" />\n\t</HBA>\n    <Status> 0 </Status>\n"))
      << first;
  // Format 1 has no temperature attribute, and the sensor must not be read for it. The check comes
  // before the format 2 run, whose report does show a temperature.
  EXPECT_TRUE(DeviceCalls("ZDGetBoardTemp").empty());

  const Outcome second = RunHost("-i 0 -x2");
  EXPECT_EQ(AttributeNames(second),
            "<GeneralInfo Instance HostNQN HostID HBAModel Description HBAID HBAAlias HBAPort "
            "PortAlias WWNN WWPN PortID PrincipalFabricWNN AdjacentFabricWNN SerialNumber "
            "DriverVersion BIOSVersion RunningFirmwareVersion RunningMPIFirmwareVersion "
            "RunningPEPFirmwareVersion FlashBiosVersion FlashFCodeVersion FlashEFIVersion "
            "FlashFirmwareVersion FlashMPIFirmwareVersion FlashPEPFirmwareVersion PCIBus PCIDevice "
            "PCIFunction ActualConnectionMode ActualDataRate supportedSpeed ChipModelName "
            "ChipRevision TargetCount PortType SubsystemVendorID SubsystemDeviceID PCIeMaxBusWidth "
            "PCIeMaxBusSpeed PCIeNegotiatedWidth PCIeNegotiatedSpeed HBATemperature "
            "CongestionCurrentState CongestionSeverity LinkIntegrityEvents "
            "DeliveryNotificationEvents SecondsSinceLastEvent FabricConnectionFlags ConfigLockdown "
            "FWUpdateLockdown MpiLockdown Status ");
  // The card reports 48 degrees and a fraction of 5. XML joins them to 48.5, while the text report
  // above shows only "48 ".
  EXPECT_EQ(Attribute(second, "HBATemperature"), "48.5");
  // The capital T of "To" is the XML wording; the text report writes "Point to Point".
  EXPECT_EQ(Attribute(second, "ActualConnectionMode"), "Point To Point");
}

// One fact of one card, as the text and as XML format 2 have it.
struct Fact {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
  // underscores, as GoogleTest requires.
  const char* name;
  // JSON members of the card without the surrounding braces, which UseCard adds.
  const char* card;
  // The complete label: Field pads it to 31 columns and appends a colon, so a shortened label
  // matches nothing.
  const char* label;
  // Compared exactly, trailing blanks included, as in "52 ". kLeftOut here or in xml means that
  // the line or attribute must be absent.
  const char* text;
  // Need not be the counterpart of the label: the Offline row pairs the principal switch in text
  // with the adjacent one in XML.
  const char* attribute;
  const char* xml;
};

// Many rows hold cases where text and XML word the same state differently. For SpeedsOfAnOldChip
// the bits 0x0E read as 2 4 8 in text but 2 10 4 in XML, and for SeveralEvents the value 5 has two
// bits set, of which text names one and XML both. In LowestDomainFirstByName the two switches of
// domain 3 beat domain 5, although that one has the lowest name, and of the two the name ending in
// 02 wins over 03.
constexpr Fact kFacts[] = {
    {"ZoltTemperature", R"("device": "0x2281")", "HBA Temperature (C)", "52 ", "HBATemperature",
     "N/A"},
    {"NoSensor", R"("device": "0x2532")", "HBA Temperature (C)", "N/A", "HBATemperature", "N/A"},
    {"TooOldForTemperature", R"("device": "0x2432")", "HBA Temperature (C)", kLeftOut,
     "HBATemperature", "N/A"},
    {"OldFirmware", R"("device": "0x2031", "running": {"firmware": "5.00.00"})",
     "HBA Temperature (C)", "Firmware mailbox failed", "HBATemperature", "Firmware mailbox failed"},
    {"MpiStopped", R"("device": "0x2281", "running": {"mpi": "255.255.255"})",
     "Running MPI Firmware Version", "Not Running", "RunningMPIFirmwareVersion", "N/A"},
    {"LockdownWithoutMpi", R"("device": "0x2281", "running": {"mpi": "255.255.255"})",
     "Firmware Update Lockdown", "MPI Firmware not active", "FWUpdateLockdown", "N/A"},
    {"LockdownWithoutDriver", R"("device": "0x2281", "driver": {"attributes": 0})",
     "Config Lockdown", "Unsupported driver", "ConfigLockdown", "Unsupported driver"},
    {"FastestRate", R"("device": "0x2281", "link": {"speed": "0x128"})", "Actual Data Rate",
     "128 Gbps", "ActualDataRate", "Unknown"},
    {"AutomaticRate", R"("device": "0x2532", "link": {"speed": 3})", "Actual Data Rate", "Auto",
     "ActualDataRate", "Unknown"},
    {"SpeedsOfAnOldChip", R"("device": "0x2532", "link": {"supported_speeds": "0x0E"})",
     "Supported Speed(s)", "2 4 8 Gbps", "supportedSpeed", "2 10 4 Gbps"},
    {"Offline", R"("device": "0x2281", "online": false)", "Principal Fabric WWN", "Not connected",
     "AdjacentFabricWNN", "Not connected"},
    {"LowestDomainFirstByName", R"("device": "0x2281", "fabric": {"element_count": 3, "switches": [
       {"domain": 3, "name": "1000000000000003"}, {"domain": 5, "name": "1000000000000001"},
       {"domain": 3, "name": "1000000000000002"}]})",
     "Principal Fabric WWN", "10:00:00:00:00:00:00:02", "PrincipalFabricWNN",
     "10:00:00:00:00:00:00:02"},
    {"EndlessElementList", R"("device": "0x2281", "fabric": {"element_count": "0xFFFFFFFF"})",
     "Port ID", "01:00:00", "PortID", "01:00:00"},
    {"ZeroBootCode", R"("device": "0x2532", "running": {"bios": "0.00"})", "BIOS Version", "N/A",
     "BIOSVersion", "0.00"},
    {"Fcode", R"("device": "0x2532", "running": {"bios": "2.01.03"})", "FCode Version", "2.01.03",
     "FCodeVersion", "2.01.03"},
    {"LumaspanFlash", R"("device": "0x6312", "running": {"bios": "1.47"})", "Flash BIOS Version",
     "1.47", "FlashBiosVersion", kLeftOut},
    {"EnodeAddress", R"("device": "0x8001", "mac": "00c0dd010203")", "ENode MAC Address",
     "00:c0:dd:01:02:03", "MACAddress", "00:c0:dd:01:02:03"},
    {"SeveralEvents", R"("device": "0x2261", "driver": {"attributes": "0x800000"},
       "congestion": {"current_events": 5})",
     "Last Event Notification", "Congestion", "LastEventNotification",
     "Congestion, Link Integrity"},
    {"NoEvents", R"("device": "0x2261", "driver": {"attributes": "0x800000"})",
     "Last Event Notification", "None", "LastEventNotification", "Clear"},
    {"NotRegistered", R"("device": "0x2261", "congestion": {"fabric_connection_flags": 0})",
     "Congestion Current State", "Unknown", "CongestionCurrentState", "Healthy"},
    {"NoCongestionManagement", R"("device": "0x2031")", "Fabric Connection Flags", "Unknown",
     "CurrentState", "N/A"},
};

class GeneralFact : public testing::TestWithParam<Fact> {};

// Text and XML are read in separate runs over the same card, so a row states both wordings and
// neither is derived from the other.
TEST_P(GeneralFact, IsWordedForTextAndForXml) {
  const Fact& fact = GetParam();
  UseCard(fact.card);
  EXPECT_EQ(Field(RunHost("-i 0"), fact.label), fact.text);
  EXPECT_EQ(Attribute(RunHost("-i 0 -x2"), fact.attribute), fact.xml);
}

// Naming the cases after their rows makes a failure show up as, for example, NoSensor instead of
// an index.
INSTANTIATE_TEST_SUITE_P(Cards, GeneralFact, testing::ValuesIn(kFacts),
                         [](const auto& row) { return row.param.name; });

// A value whose read failed is "Unknown", never the empty or zero record, nor "Not connected" on
// a port whose link is up.
TEST(GeneralInfo, AValueThatWasNotReadIsUnknown) {
  UseCard(R"("device": "0x2281")");
  // A fault names a device call and can be narrowed to one command, so one fabric query fails
  // while the other still works. The NQN and the ID come from the same call, hence two rows with
  // one fault.
  const struct {
    const char* fault;
    const char* label;
    const char* attribute;
  } cases[] = {
      {"ZDGetNVMeHostInfo", "Host NQN", "HostNQN"},
      {"ZDGetNVMeHostInfo", "Host ID", "HostID"},
      {"ZDSendCTPassThru command=0x101", "Principal Fabric WWN", "PrincipalFabricWNN"},
      {"ZDSendCTPassThru command=0x11c", "Adjacent Fabric WWN", "AdjacentFabricWNN"},
  };
  // Both formats are run under the same fault, since each gathers its values in a run of its own.
  for (const auto& [fault, label, attribute] : cases) {
    InjectFault(fault);
    EXPECT_EQ(Field(RunHost("-i 0"), label), "Unknown") << fault;
    EXPECT_EQ(Attribute(RunHost("-i 0 -x2"), attribute), "Unknown") << fault;
  }
}

// The limit lies between the two lengths: 256 characters are dropped entirely, not cut short, and
// 255 are kept. The limit counts raw characters, because 255 ampersands take 1275 characters once
// escaped in XML and still arrive whole.
TEST(GeneralInfo, AnOverlongAliasIsShownAsNone) {
  UseMachine(kFenno);
  // The port alias has a key of its own, built from node and port name with dashes and capital hex
  // digits, unlike the colons and small letters of the report.
  WriteText("/etc/agent.properties",
            "host.S123.hba.alias=" + std::string(256, 'a') +
                "\nadapter.wwnn.20-00-00-0E-1E-00-00-AA.wwpn.21-00-00-0E-1E-00-00-AA.name=" +
                std::string(255, '&') + "\n");
  const Outcome shown = RunHost("-i 0 -x2");
  EXPECT_EQ(Attribute(shown, "HBAAlias"), "");
  EXPECT_EQ(Attribute(shown, "PortAlias"), std::string(255, '&'));
}

// The message repeats the port the way it was asked for: an instance by number, a name with colons
// even if it was typed without them. The vpd report has a shorter message but the same result, 8.
TEST(GeneralInfo, SaysWhichPortItDidNotFind) {
  ExpectFailure("-i 9", 8, "Unable to locate the specified HBA (Instance 9)!");
  ExpectFailure("-i 0102030405060708", 8, "Adapter not found (WWPN=01:02:03:04:05:06:07:08)!");
  ExpectFailure("-i 9 vpd", 8, "Adapter not found!");
}

// On a host without ports the kind of report makes no difference: all four are refused with the
// same message and result 8.
TEST(GeneralInfo, RefusesAHostWithoutPorts) {
  UseMachine("empty");
  for (const char* report : {"all", "vpd", "pci", "flash"}) {
    ExpectFailure(std::string("-i ") + report, 8, "No compatible HBA(s) found in current system !");
  }
}

// The function is asked about port 1 only, yet it lists the PCI location of both functions of the
// card.
TEST(GeneralInfo, TheShortFormIsAboutTheAdapter) {
  UseCard(
      R"("device": "0x2031", "ports": 2, "pci": {"bus": 5}, "vpd": {"RM": null, "VV": "FFV03.05.16"},
             "flash": {"regions": {"0x89": {"fill": 255}}})");
  KAVU_Initialize(kDefaultInstallationDir);
  const Outcome shown = Capture([] { return KAVU_DisplayAdapterGeneralInformation(1); });
  EXPECT_TRUE(
      shown.Says("PCI Location                   : PCI bus 5 device 0 function 0\n"
                 "PCI Location                   : PCI bus 5 device 0 function 1\n"))
      << shown;
  EXPECT_EQ(Field(shown, "Device KTR ID"), "KTR2031");
  // The VPD's VV text is FFV03.05.16; the report shows it without the leading FFV.
  EXPECT_EQ(Field(shown, "Flash Image Version"), "03.05.16");
  EXPECT_EQ(Field(shown, "Family Firmware Version"), "N/A");
  // The caller gets 121 even though the report has been printed, so a nonzero result does not mean
  // empty output.
  EXPECT_EQ(shown.result, 121);
}

TEST(GeneralInfo, TheShortFormInXmlIsOneElement) {
  UseMachine(kFenno);
  WriteText("/etc/agent.properties", "host.S123.hba.alias=rack <7>\n");
  KAVU_Initialize(kDefaultInstallationDir);
  // No command line is parsed in a direct call, so the test switches the shared output state to
  // XML itself.
  output.bXmlOutPut = true;
  const Outcome shown = Capture([] { return KAVU_DisplayAdapterGeneralInformation(0); });
  EXPECT_EQ(shown.result, 0);
  EXPECT_EQ(XPath(shown.out, "/Corvane/Status"), " 0 ");
  // The exact text matters here: the attributes sit on an inner HBA element inside HBAGeneralInfo,
  // within the outer HBA, and the alias's angle brackets must arrive escaped.
  EXPECT_TRUE(
      shown.Says("\t<HBA>\n"
                 "<HBAGeneralInfo>\n"
                 "\t\t<HBA Model=\"MXE2742\"\n"
                 "\t\tAlias=\"rack &lt;7&gt;\"\n"
                 "\t\tSerialNumber=\"S123\"\n"
                 "\t\tDriverVersion=\"10.02.09.100\"\n"
                 "\t\tDriverFirmwareVersion=\"9.12.01\"/>\n"
                 "</HBAGeneralInfo>\n"
                 "\t</HBA>\n"))
      << shown;
}

// The runner checks that each document is well-formed and that nothing crashes.
class EveryReport : public testing::TestWithParam<const char*> {};

// Gives 15 runs per machine, five reports in three forms. The result is not compared, so a report
// that the machine refuses passes as long as it prints something.
TEST_P(EveryReport, RunsInEveryForm) {
  UseMachine(GetParam());
  for (const char* report : {"all", "vpd", "pci", "flash", "sfp"}) {
    for (const char* form : {"", " -x", " -x2"}) {
      const Outcome shown = RunHost(std::string("-i ") + report + form);
      EXPECT_FALSE(shown.out.empty());
      // The form is an empty string only for text, so the XML declaration must be present in the
      // other two forms and absent in text.
      EXPECT_EQ(shown.out.starts_with("<?xml"), *form != '\0') << shown;
    }
  }
}

// The machine's name doubles as the test's suffix, so a new machine here needs a name of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Machines, EveryReport,
                         testing::Values("lab", "legacy", "converged", "hostile"),
                         [](const auto& row) { return row.param; });

}  // namespace
}  // namespace kavu::test

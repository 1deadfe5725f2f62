// The PCI, flash version, transceiver, serdes and congestion reports.
#include "command/state.h"
#include "frame/paths.h"
#include "info/hardware.h"
#include "info/host_features.h"
#include "info/port_congestion.h"
#include "info/reports.h"
#include "info/supported_speeds.h"
#include "inventory/device_list.h"
#include "kavu/kavu.h"
#include "report/adapter_header.h"

namespace kavu::test {
namespace {

DeviceRecord& Discovered(uint32_t instance) {
  KAVU_Initialize(kDefaultInstallationDir);
  return *FindDeviceInDeviceListByDeviceNumber(instance);
}

TEST(PciReport, OnePortGivesJustItsFunctionWhateverTheOutputFile) {
  EXPECT_EQ(RunHost("-i 1 pci -s -o report").out, "1\n");
  EXPECT_EQ(ReadText("report"), "");
  EXPECT_TRUE(RunHost("-i 1 pci -x")
                  .Says("<PCIFunction>\n\t\t<PCI BusNum=\"4\"/>\n"
                        "\t\t<PCI DeviceNum=\"0\"/>\n"
                        "\t\t<PCI FunctionNum=\"1\"/>\n</PCIFunction>\n"));
}

TEST(PciReport, AllPortsIncludeTheVirtualOnes) {
  UseCard(R"("device": "0x2532", "model": "MXE2560", "ports": [{"port_id": "010400",
             "vports": [{"id": 2, "wwpn": "2102000e1e0000aa"}]}])");
  const Outcome shown = RunHost("-i pci");
  EXPECT_TRUE(
      shown.HasLine("HBA Instance 1: MXE2560 vPort 2 WWPN 21:02:00:0e:1e:00:00:aa PortID 01:04:02"))
      << shown;
  EXPECT_EQ(Field(shown, "Device ID"), "0x2532");
}

TEST(ChipRevision, HasASteppingNameOnlyOnSomeChips) {
  EXPECT_EQ(GetFCChipVersionMappingStr(2, kChipZolt), "0x2(A1)");
  EXPECT_EQ(GetFCChipVersionMappingStr(2, kChip2031), "0x2(B0)");
  EXPECT_EQ(GetFCChipVersionMappingStr(2, kChip2532), "0x2");
  EXPECT_EQ(GetFCChipVersionMappingStr(0x5C, kChipZolt), "0x5c(D0)");
}

TEST(FlashReport, ListsTheComponentsOfTheChip) {
  UseCard(R"("device": "0x2281", "ports": 2, "model": "M", "serial": "S",
             "versions": {"firmware": "9.12.1", "bios": "3.62", "fcode": "4.11", "efi": "7.5",
               "mpi": "1.3.20", "pep": "2.0.14", "soft_rom": "3.1.2", "tables": "6.5.4",
               "multiboot": "1.2.3", "family": "0.0.0"},
             "flash": {"regions": {"0x102": {"fill": 255}, "0x13": {"bytes": {"4": "00 07 08 09"}},
                                   "0xBA": {"bytes": {"4": "00 01 02 03"}}}})");
  const std::string rule = std::string(54, '-') + "\n";
  const Outcome shown = RunHost("-i flash");
  EXPECT_EQ(shown.result, 0);
  EXPECT_EQ(shown.out, rule +
                           "HBA Model                      : M\n"
                           "Serial Number                  : S\n" +
                           rule +
                           "Flash Image Version            : 1.02.03\n"
                           "Family Firmware Version        : N/A\n"
                           "FC Bios Version                : 3.62.00\n"
                           "FC FCode Version               : 4.11.00\n"
                           "FC EFI Version                 : 7.05.00\n"
                           "FC Firmware Version            : 9.12.01\n"
                           "MPI Firmware Version           : 1.03.20\n"
                           "MPI SoftROM Version            : 3.01.02\n"
                           "PEP Firmware Version           : 2.00.14\n"
                           "PEP SoftROM Version            : 3.01.02\n"
                           "PEP Brd Cfg Version            : 6.05.04\n"
                           "Firmware Preload Area Version  : 9.08.07\n"
                           "FC Brd Cfg Version             : 3.02.01\n"
                           "PCIe Serdes Version            : N/A\n");
  const Outcome xml = RunHost("-i 0 flash -x");
  EXPECT_TRUE(xml.Says("<Flash>\n<Info \n\t\tMBI=\"1.02.03\"\n\t\tFFV=\"0.00.00\"\n")) << xml;
  EXPECT_TRUE(xml.Says("\t\tPCIeSerdes=\"255.255.255\"\n />\n</Flash>\n")) << xml;
}

TEST(FlashReport, An8GbChipHasNoFamilyVersionAndNeedsNoBoardConfig) {
  UseCard(R"("device": "0x2532", "versions": {"multiboot": "2.4.6"},
             "flash": {"regions": {"0x13": {"bytes": {"24": "03 02 01"}}}})");
  const Outcome shown = RunHost("-i 0 flash");
  EXPECT_EQ(shown.result, 0);
  EXPECT_EQ(Field(shown, "Flash Image Version"), "2.04.06");
  EXPECT_EQ(Field(shown, "Family Firmware Version"), kLeftOut);
  EXPECT_EQ(Attribute(RunHost("-i 0 flash -x"), "PreloadFwWrea"), "1.02.03");
}

TEST(FlashReport, ALaterAdapterDoesNotHideAFailure) {
  InjectFault("ZDGetOptionRomEx port=0");
  EXPECT_EQ(RunHost("-i flash").result, 36);
  const Outcome all = RunHost("-i flash -x");
  EXPECT_EQ(all.result, 36);
  EXPECT_EQ(XPath(all.out, "count(//Flash)"), "3");
  EXPECT_EQ(XPath(all.out, "//ErrorMsg"),
            " Unable to get flash components version of HBA 0 (MXE2872)! ");
  EXPECT_TRUE(RunHost("-i 0 flash -x").Says("Unable to get flash components version of HBA 0 ("));
}

TEST(TransceiverCheck, TheResultTellsTheState) {
  const struct {
    const char* link;
    int result;
    const char* text;
  } cases[] = {
      {R"("state2": 9, "state3": 0)", 0, "64Gb SFP Present"},
      {R"("state2": 1)", 411, "SFP Not Present"},
      {R"("state2": 5)", 413, "8Gb SFP is present, but the requested data rate is 1 Gb"},
      {R"("state2": 6, "state3": 2)", 415, "SFP speed validation failed!"},
      {R"("state2": 6, "state3": 4)", 416, "SFP validation failed (Unknown error)!"},
      {R"("state2": 12)", 8, kLeftOut},
  };
  for (const auto& [link, result, text] : cases) {
    ChangeMachine(Format(R"({"cards": {"0": {"link": {%s}}}})", link));
    const Outcome shown = RunHost("-i 0 sfp");
    EXPECT_EQ(shown.result, result) << link;
    EXPECT_EQ(Field(shown, "Optics SFP Transceiver Status"), text);
    const Outcome xml = RunHost("-i 0 sfp -x");
    EXPECT_EQ(Attribute(xml, "OpticsSFPTransceiverStatus"), text);
    EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 0 ");
    EXPECT_EQ(RunHost("-i sfp").result, result) << link;
  }
}

TEST(TransceiverCheck, ShowsErrorCorrectionOnlyWhereTheChipHasIt) {
  ChangeMachine(R"({"link": {"state3": "0x8000"}})");
  EXPECT_EQ(Field(RunHost("-i 0 sfp"), "HBA Status"), "Online (FEC)");
  EXPECT_EQ(Attribute(RunHost("-i 0 sfp -x"), "Status"), "Online (FEC)");
  EXPECT_EQ(Field(RunHost("-i 3 sfp"), "HBA Status"), "Online");
}

// Neither the transceiver's state nor the link's, as discovery read them, stands for the ones that
// could not be read now; nor is the module said to be missing.
TEST(TransceiverCheck, APortThatStopsAnsweringShowsUnknownAndIsNamed) {
  const size_t during_discovery =
      (RunHost("-i 0 pci"), DeviceCalls("ZDGetHbaDevicePortProperty port=0").size());
  InjectFault(Format("ZDGetHbaDevicePortProperty port=0 from=%zu", during_discovery + 1));
  constexpr char kUnread[] = "Unable to read the port state of HBA 0!";
  const Outcome shown = RunHost("-i 0 sfp -x");
  EXPECT_EQ(shown.result, 9);
  EXPECT_EQ(Attribute(shown, "OpticsSFPTransceiverStatus"), "Unknown");
  EXPECT_EQ(Attribute(shown, "Status"), "Unknown");
  EXPECT_EQ(XPath(shown.out, "normalize-space(/Corvane/ErrorMsg)"), kUnread);
  const Outcome text = RunHost("-i 0 sfp");
  EXPECT_EQ(text.result, 9);
  EXPECT_EQ(Field(text, "Optics SFP Transceiver Status"), "Unknown");
  EXPECT_EQ(Field(text, "HBA Status"), "Unknown");
  EXPECT_TRUE(text.HasLine(kUnread)) << text;
}

TEST(Serdes, TheDriversTextIsData) {
  UseCard(R"("device": "0x2532", "model": "M 1", "serdes_text": "a<%n")");
  const auto show = [&port = Discovered(0)] { return DisplayAdapterSerdesParams(port); };
  EXPECT_EQ(Capture(show).out, "a<%n\n");
  output.bXmlOutPut = true;
  EXPECT_EQ(Attribute(Capture(show), "Params"), "a<%n");

  InjectFault("ZDReadSerdesParams");
  EXPECT_EQ(XPath(Capture(show).out, "//ErrorMsg"), " Unable to read serdes parameter! ");
  output.bXmlOutPut = false;
  EXPECT_EQ(Capture(show).out, "Unable to read serdes parameter of adapter instance 0 (M1)\n");
  EXPECT_EQ(Capture(show).result, 700);
}

// Over all ports each port's text stands under its header or in its adapter element; a port whose
// text could not be read, or that could not be opened, is named and fails the run.
TEST(Serdes, OfAllPortsNamesThePortThatWentUnread) {
  constexpr char kText[] = "swing=5 emphasis=2 gain=7\n";
  const Outcome text = RunHost("-sd all");
  EXPECT_EQ(text.result, 0) << text;
  EXPECT_EQ(Occurrences(text.out, kText), 4u) << text;
  EXPECT_TRUE(text.Says("HBA Instance 3: MXE2560 Port 1 WWPN 21:00:00:24:ff:00:03:00")) << text;
  EXPECT_EQ(RunHost("-sd").out, text.out);
  const Outcome xml = RunHost("-sd all -x");
  EXPECT_EQ(xml.result, 0) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//HBA/Serdes/Read)"), "4") << xml;

  struct Unread {
    const char* fault;
    int result;
    const char* text;
    const char* xml;
  };
  constexpr Unread kUnread[] = {
      {"ZDReadSerdesParams port=1 status=0x20000070", 700,
       "Unable to read serdes parameter of adapter instance 1 (MXE2872)",
       "Unable to read serdes parameter! (HBA 1)"},
      {"ZDOpenDevice port=1 status=0x20000070", 9, "Unable to query adapter information (HBA 1)!",
       "Unable to query adapter information (HBA 1)!"},
  };
  for (const Unread& unread : kUnread) {
    InjectFault(unread.fault);
    const Outcome failed = RunHost("-sd all");
    const Outcome failed_xml = RunHost("-sd all -x");
    EXPECT_EQ(failed.result, unread.result) << failed;
    EXPECT_TRUE(failed.HasLine(unread.text)) << failed;
    EXPECT_EQ(Occurrences(failed.out, kText), 3u) << failed;
    EXPECT_EQ(failed_xml.result, unread.result) << failed_xml;
    EXPECT_EQ(XPath(failed_xml.out, "count(//Status)"), "1") << failed_xml;
    EXPECT_EQ(XPath(failed_xml.out, "string(/Corvane/ErrorMsg)"),
              std::string(" ") + unread.xml + " ")
        << failed_xml;
    EXPECT_EQ(XPath(failed_xml.out, "count(//HBA/Serdes/Read)"), "3") << failed_xml;
  }
}

TEST(CongestionStatus, AFirstGenerationDriverReportsEachEvent) {
  UseCard(R"("device": "0x2261", "driver": {"attributes": "0x800000"}, "congestion": {
             "current_events": 5, "link_integrity_type": 6, "link_integrity_threshold": 10,
             "delivery_reason": 7, "type": 2, "period_ms": 250, "severity": "0xF1",
             "fabric_connection_flags": 7})");
  const auto show = [&port = Discovered(0)] { return DisplayAdapterSanCongMgmtStatus(port); };
  const Outcome shown = Capture(show);
  EXPECT_TRUE(
      shown.out.ends_with("Last Event Notification        : Congestion\n"
                          "Last Event Notification        : Link Integrity\n"
                          "Seconds Since Last Event       : 0\n"
                          "Link Integrity Event Type      : Invalid CRC\n"
                          "Link Integrity Event Threshold : 10\n"
                          "Delivery Reason Code           : Reserved\n"
                          "Congestion Event Type          : Credit Stall\n"
                          "Congestion Event Period (ms)   : 250\n"
                          "Congestion Severity            : Warning\n"
                          "Fabric Connection Flags        : RDF Completed (Cisco)\n"
                          "I/O Throttling                 : None\n"
                          "Virtual Lane                   : N/A\n"))
      << shown;
  output.bXmlOutPut = true;
  EXPECT_EQ(XPath(Capture(show).out, "count(//Congestion/LastEventNotification)"), "2");
}

TEST(CongestionStatus, NeedsTheChipAndTheNvramSwitch) {
  UseMachine(R"({"base": "lab", "nvram": {"137": 1}})");
  EXPECT_EQ(Capture([] { return DisplayAdapterSanCongMgmtStatus(Discovered(0)); }).result, 267);
  DeviceRecord& old_port = *FindDeviceInDeviceListByDeviceNumber(3);
  EXPECT_EQ(Capture([&] { return DisplayAdapterSanCongMgmtStatus(old_port); }).result, 7);
}

TEST(NvmeHostIdentity, PrintsTheAskedLinesAndNoneItCannotRead) {
  UseMachine(R"({"base": "lab", "nvme_host": {"id": "000102030405060708090a0b0c0d0e0f",
                                                "nqn": "nqn.host"}})");
  DeviceRecord& port = Discovered(0);
  constexpr char kId[] = "Host ID        : 000102030405060708090a0b0c0d0e0f\n";
  const Outcome both =
      Capture([&] { return DisplayNVMeHostInfo(port, kShowHostNqn | kShowHostId); });
  EXPECT_EQ(both.result, 0);
  EXPECT_EQ(both.out, std::string("Host NQN       : nqn.host\n") + kId);
  EXPECT_EQ(Capture([&] { return DisplayNVMeHostInfo(port, kShowHostId); }).out, kId);

  InjectFault("ZDGetNVMeHostInfo");
  const Outcome failed =
      Capture([&] { return DisplayNVMeHostInfo(port, kShowHostNqn | kShowHostId); });
  EXPECT_EQ(failed.result, 8);
  EXPECT_EQ(failed.out, "Host NQN       : N/A\nHost ID        : N/A\n");
}

TEST(HostFeatures, FollowTheChipsAndTheDriver) {
  UseCard(R"("device": "0x2031", "link": {"supported_speeds": "0x38"}, "nvram": {"135": 1})");
  DeviceRecord& port = Discovered(0);
  EXPECT_TRUE(CheckAdapterSupportedFeature(Feature::kFec));
  EXPECT_FALSE(CheckAdapterSupportedFeature(Feature::kFcPing));
  EXPECT_TRUE(CheckFeatureSupport(port, Feature::kFcPing));
  EXPECT_EQ(GetAdapterMaxSupportedSpeed(port), 16);
  EXPECT_EQ(GetAdapterMinSupportedSpeed(port), 1);
}

}  // namespace
}  // namespace kavu::test

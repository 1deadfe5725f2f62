// A value that a report on one port shows was read, is a state that the device reported, or is
// "Unknown": a failed read shows Unknown, names the read and fails the command, in text and in
// its document's one status, never the value of a default, an earlier read or a neighbour.
#include <gmock/gmock.h>

#include <ostream>
#include <string>

#include "support/box.h"
#include "support/run.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

using testing::HasSubstr;

struct UnreadCase {
  const char* machine;
  const char* setup;  // a line run first, cleanly; null for none
  const char* line;
  const char* fault;
  const char* clean;  // the line that the clean run shows
  const char* shown;  // the line in its place when the read fails; null: the words that name it
  const char* named;  // the words that name the read
  int result;
};

std::ostream& operator<<(std::ostream& stream, const UnreadCase& entry) {
  return stream << entry.machine << ": " << entry.line << " with " << entry.fault;
}

constexpr char kPortStateUnread[] = "Unable to read the port state of HBA 0!";
constexpr char kInquiryUnread[] =
    "Unable to read the inquiry data of Target 50:06:01:68:b0:00:00:01 of HBA 0!";
constexpr char kSessionsUnread[] = "Unable to read the remote port sessions of HBA 0!";

const UnreadCase kCases[] = {
    // The header's own read of the link.
    {"lab", nullptr, "-c 0", "ZDGetHbaDevicePortProperty nth=13 status=0x20000075",
     "Link: Online (FEC)", "Link: Unknown", kPortStateUnread, 9},
    {"lab", nullptr, "-c 3", "ZDGetHbaDevicePortProperty nth=13 status=0x20000075", "Link: Online",
     "Link: Unknown", "Unable to read the port state of HBA 3!", 9},
    {"lab", nullptr, "-mbiv 0 --info", "ZDGetHbaDevicePortProperty nth=13 status=0x20000075",
     "Link: Online (FEC)", "Link: Unknown", kPortStateUnread, 9},
    {"lab", nullptr, "-e 0 view", "ZDGetHbaDevicePortProperty nth=13 status=0x20000075",
     "Link: Online (FEC)", "Link: Unknown", kPortStateUnread, 9},
    {"lab", nullptr, "-scm 0 --config", "ZDGetHbaDevicePortProperty nth=13 status=0x20000075",
     "HBA Status                     : Online (FEC)", "HBA Status                     : Unknown",
     kPortStateUnread, 9},
    {"converged", nullptr, "-cna 2 --fcf --info",
     "ZDGetHbaDevicePortProperty nth=21 status=0x20000075", "Link: Online", "Link: Unknown",
     "Unable to read the port state of HBA 2!", 9},
    // The report's own read of the port property, whose rows are not the record's earlier ones.
    {"lab", nullptr, "-i 0", "ZDGetHbaDevicePortProperty port=0 nth=4 status=0x20000075",
     "Actual Data Rate               : 64 Gbps", "Actual Data Rate               : Unknown",
     kPortStateUnread, 9},
    {"lab", nullptr, "-scm 0 --stats AP 1",
     "ZDGetHbaDevicePortProperty port=0 nth=5 status=0x20000075", "HBA Status : Online (FEC)",
     "HBA Status : Unknown", kPortStateUnread, 9},
    // The settings that the congestion status reads from the port property afresh.
    {"lab", nullptr, "-scm 0 --hba", "ZDGetHbaDevicePortProperty port=0 nth=7 status=0x20000075",
     "I/O Throttling                 : None", "I/O Throttling                 : Unknown",
     kPortStateUnread, 9},
    {"lab", nullptr, "-scm 0 --hba", "ZDGetHbaDevicePortProperty port=0 nth=8 status=0x20000075",
     "Virtual Lane                   : Disabled", "Virtual Lane                   : Unknown",
     kPortStateUnread, 9},
    // A state that the monitor's gate could not read is no link that is down.
    {"lab", nullptr, "-scm 0 --tgtstats AP 1",
     "ZDGetHbaDevicePortProperty port=0 nth=5 status=0x20000075", "Congestion Mitigation", nullptr,
     "Unable to query adapter information (HBA 0)!", 9},
    // A failed read of the flags is no fabric that rejected the registration.
    {"lab", nullptr, "-i 0", "ZDGetHbaDevicePortProperty nth=14 status=0x20000075",
     "Fabric Connection Flags        : RDF Completed", "Fabric Connection Flags        : Unknown",
     "Unable to read the fabric connection flags of HBA 0!", 9},
    // The saved switch that could not be read is not Disabled.
    {"lab", "-e 2 --nvme 50060160b0000004 50060168b0000004 1 1 drive0", "-e 2 --nvme view",
     "ZDGetNVRam nth=10 status=0x20000075", "FC NVME                 : Enabled",
     "FC NVME                 : Unknown", "Unable to retrieve HBA parameters of HBA 2 (MXE2740)!",
     90},
    {"lab", "-e 2 --nvme 50060160b0000004 50060168b0000004 1 1 drive0", "-e 2 --nvme view",
     "ZDGetVariableValue nth=82 status=0x20000075", "FC NVME                 : Enabled",
     "FC NVME                 : Unknown", "Unable to retrieve HBA parameters of HBA 2 (MXE2740)!",
     81},
    // A chip that could not be read is not asked as if it were a Zolt.
    {"legacy", nullptr, "-l 0", "ZDGetHbaDeviceChipProperty nth=7 status=0x20000075",
     "Secure Mode Disabled", "Secure Mode Unknown", kSessionsUnread, 9},
    {"legacy", nullptr, "-t 0", "ZDGetHbaDeviceChipProperty nth=13 status=0x20000075",
     "Secure Mode                    : Disabled", "Secure Mode                    : Unknown",
     kSessionsUnread, 9},
    // Neither zeros nor SPMA stand in for FCoE data that could not be read.
    {"converged", nullptr, "-cna 0 --geninfo", "ZDGetCnaPortData nth=1 status=0x20000075",
     "VN Port MAC Address            : 0e:fc:00:01:00:00",
     "VN Port MAC Address            : Unknown", "Unable to read the FCoE port data of HBA 0!", 9},
    // An address whose NVRAM copy could not be read.
    {"converged", nullptr, "-i 0", "ZDGetNVRam nth=2 status=0x20000075",
     "ENode MAC Address              : 00:24:ff:00:01:00",
     "ENode MAC Address              : Unknown", "Unable to read the current NVRAM of HBA 0!", 9},
    // A version of the VPD that could not be read is not one that the VPD lacks.
    {"converged", nullptr, "-mbiv 0 --mbi", "ZDGetVpd port=0 nth=3 status=0x20000075",
     "MBI Version   : 02.06.18", "MBI Version   : N/A",
     "Unable to read MBI version of HBA instance 0 (MXE8142)", 164},
    // A port state that could not be read is no port that is down.
    {"converged", nullptr, "-cna 0 --geninfo",
     "ZDGetHbaDevicePortProperty port=0 nth=5 status=0x20000075",
     "VN Port MAC Address            : 0e:fc:00:01:00:00",
     "VN Port MAC Address            : Unknown", kPortStateUnread, 9},
    // Each section of the report of everything that says it could not be read fails it.
    {"converged", nullptr, "-z 0", "ZDGetCnaPortData port=0 nth=3 status=0x20000075",
     "DCBX Parameters Details for CNA 0 - MXE8142", nullptr,
     "Error getting DCBX parameters for CNA 0 (MXE8142)!", 9},
    {"converged", nullptr, "-z 0", "ZDGetOptionRomLayout port=0 nth=22 status=0x20000075",
     "Data Center Bridging", nullptr,
     "Unable to retrieve current MPI config settings of HBA 0 (MXE8142)!", 9},
    {"legacy", nullptr, "-z 0", "ZDGetVariableValue port=0 nth=191 status=0x20000075",
     "Boot Settings:", nullptr,
     "Unable to retrieve HBA parameters of HBA WWPN 21:00:00:24:ff:00:01:00!", 9},
    {"lab", nullptr, "-z 0", "cvapi_get_api_inst_by_handle port=0 nth=6 status=0x20000075",
     "Driver Settings - Group: Persistent", "Unable to read driver paramters (Error 0x20000064)",
     "Unable to query adapter information (HBA 0)!", 9},
    {"legacy", nullptr, "-z 0", "cvapi_get_api_inst_by_handle port=0 nth=10 status=0x20000075",
     "   Device Vendor ID : TESSEL", nullptr, "Unable to query adapter information (HBA 0)!", 9},
    {"lab", nullptr, "-z 0", "ZDGetHbaDevicePortProperty port=0 nth=33 status=0x20000075",
     "Congestion not detected with HBA 0 (MXE2872)", nullptr,
     "Unable to query adapter information (HBA 0)!", 9},
    // A component that does not count towards the read's result still fails the report.
    {"lab", nullptr, "-i 0 flash", "ZDGetOptionRomLayout nth=5 status=0x20000070",
     "FC Bios Version                : 3.62.00", "FC Bios Version                : Unknown",
     "Unable to get flash components version of HBA 0 (MXE2872)!", 9},
    // A region that could not be read is named, not left to an end without a word.
    {"lab", nullptr, "-i 0 rclock", "ZDGetOptionRomLayout port=0 nth=1 status=0x20000075",
     "RISC Clock (Mhz): 800", nullptr, "Unable to read the firmware preload area of HBA 0!", 38},
    // A target's facts whose read failed, and a LUN's name for the system.
    {"lab", nullptr, "-pl 0 --info", "ZDSendScsiInquiryCmdFC nth=1 status=0x20000075",
     "        HALDEN Array 400 50:06:01:68:b0:00:00:01   0   0",
     "         Unknown Unknown 50:06:01:68:b0:00:00:01   0   0",
     "Unable to read the inquiry data of Target 50:06:01:68:b0:00:00:01 of HBA 0!", 9},
    {"lab", nullptr, "-t 0", "ZDSendScsiInquiryCmdFC nth=1 status=0x20000075",
     "Product Vendor                 : HALDEN  ", "Product Vendor                 : Unknown",
     kInquiryUnread, 9},
    {"lab", nullptr, "-t 0", "ZDSendScsiPassThruFC nth=4 status=0x20000075",
     "Serial Number                  : HLD4200001", "Serial Number                  : Unknown",
     "Unable to read the serial number of Target 50:06:01:68:b0:00:00:01 of HBA 0!", 9},
    // The inquiry of a target that answered, in the binding and LUN mask tables.
    {"lab", "-p 0 bind all", "-p 0 view", "ZDSendScsiInquiryCmdFC nth=1 status=0x20000075",
     " Yes   FCP Disk       HALDEN   Array 400 50:06:01:68:b0:00:00:01 02:00:00 0",
     " Yes   FCP Disk                  Unknown 50:06:01:68:b0:00:00:01 02:00:00 0", kInquiryUnread,
     9},
    {"lab", "-p 0 bind all", "-m 0 view", "ZDSendScsiInquiryCmdFC nth=1 status=0x20000075",
     "   Yes   FCP Disk                Array 400 50:06:01:68:b0:00:00:01 0",
     "   Yes   FCP Disk                  Unknown 50:06:01:68:b0:00:00:01 0", kInquiryUnread, 9},
    // The second read of the name, which the listing refreshes.
    {"lab", nullptr, "-l 0", "mxa_get_os_device_name_by_handle port=0 nth=10 status=0x20000075",
     "OS LUN Name                    : /dev/sdb", "OS LUN Name                    : Unknown",
     "Unable to read the OS name of LUN 0 of Target 50:06:01:68:b0:00:00:01 of HBA 0!", 9},
    // The report of everything fails for a section whose read failed, as it names the port.
    {"lab", nullptr, "-z 0", "ZDGetVpd nth=9 status=0x20000075",
     "Product Identifier             : Corvane MXE2872 Fibre Channel Adapter",
     "Unable to read VPD of this HBA 0). Error=(x20000075) (Request failed)!",
     "Unable to query adapter information (HBA 0)!", 9},
    // The monitors name what they left out.
    {"lab", nullptr, "-ls 0 AP 1", "ZDGetPortStatisticsFC port=0 nth=1 status=0x20000075",
     "50:06:01:68:b0:00:00:01        0        0        0        0         0             0",
     "Get link stats failed",
     "Unable to read the link status of target 50:06:01:68:b0:00:00:01 of HBA 0!", 9},
    {"lab", nullptr, "-scm 0 --stats AP 1", "ZDGetSCMStatistics port=0 nth=1 status=0x20000075",
     "Congestion Mitigation", "Unable to retrieve SCMR statistics for initiator!",
     "Unable to read the congestion statistics of HBA 0!", 9},
    {"lab", nullptr, "-scm 0 --tgtstats AP 1",
     "ZDGetPortSCMStatisticsFC port=0 nth=1 status=0x20000075", "Congestion Mitigation",
     "Link Failure",
     "Unable to read the congestion statistics of target 50:06:01:68:b0:00:00:01 of HBA 0!", 9},
    // A read of the host's own names no port.
    {"lab", nullptr, "-g", "ZDGetVersion nth=1 status=0x20000075",
     "ZDM API Version                : V6.04 build3", "ZDM API Version                : Unknown",
     "Unable to read the ZDM API version!", 9},
    // The view of the fabric that an adapter of the HBA API could not give is named by its index,
    // and one that it gave only in part by its port.
    {"lab", nullptr, "-tp", "HBA_GetAdapterName nth=1 status=0x20000075",
     "\tTarget/Initiator       : Tape", nullptr,
     "Unable to get the name of adapter 0 of the HBA API to read its view of the fabric!", 9},
    {"lab", nullptr, "-tp", "HBA_GetNumberOfAdapters nth=1 status=0x20000075",
     "\tTarget/Initiator       : Tape", nullptr,
     "Unable to list the adapters of the HBA API to read their view of the fabric!", 9},
    {"lab", nullptr, "-tp", "HBA_SendScsiInquiry nth=4 status=0x20000075",
     "\tTarget/Initiator       : Tape", "\tTarget/Initiator       : Target",
     "Unable to query adapter information (HBA 3)!", 9},
    // A port that could not be opened may be one of the card's.
    {"lab", nullptr, "-i 0 sfp", "ZDOpenDevice nth=2 status=0x20000075",
     "Number Of Ports                : 2", "Number Of Ports                : Unknown",
     "Unable to read the number of ports of the card of HBA 0!", 9},
    {"converged", nullptr, "-fcoe 4 --info", "ZDTolvaMgt port=4 nth=1 status=0x20000075",
     "Running Firmware Version       : 1.2.3 (Operational)",
     "Running Firmware Version       : Unknown",
     "Unable to read the running firmware version of the FCoE engine of HBA 4!", 9},
};

class UnreadValue : public testing::TestWithParam<UnreadCase> {};

INSTANTIATE_TEST_SUITE_P(Reports, UnreadValue, testing::ValuesIn(kCases));

TEST_P(UnreadValue, ShowsUnknownNamesTheReadAndFails) {
  const UnreadCase& entry = GetParam();
  UseMachine(entry.machine);
  if (entry.setup) {
    ASSERT_EQ(RunHost(entry.setup).result, 0);
  }
  const Outcome clean = RunHost(entry.line);
  EXPECT_EQ(clean.result, 0) << clean;
  EXPECT_TRUE(clean.HasLine(entry.clean)) << clean;

  const Outcome unread = RunHostFaulted(entry.line, entry.fault);
  EXPECT_EQ(unread.result, entry.result) << unread;
  EXPECT_TRUE(unread.HasLine(entry.shown ? entry.shown : entry.named)) << unread;
  // Another target may show the value that a later read gave.
  EXPECT_LT(LinesWith(unread, entry.clean).size(), LinesWith(clean, entry.clean).size()) << unread;
  EXPECT_TRUE(unread.Says(entry.named)) << unread;
}

// The document's one status says what the text says, and no Status 0 stands beside Unknown.
TEST(UnreadValueInXml, FailsTheDocumentThatShowsUnknown) {
  UseMachine("lab");
  const Outcome unread =
      RunHostFaulted("-i 0 -x", "ZDGetHbaDevicePortProperty nth=14 status=0x20000075");
  EXPECT_EQ(unread.result, 9) << unread;
  EXPECT_EQ(XPath(unread.out, "string(//HBA/GeneralInfo/@Status)"), "Unknown") << unread;
  EXPECT_EQ(XPath(unread.out, "normalize-space(/Corvane/Status)"), "1") << unread;
  EXPECT_THAT(XPath(unread.out, "string(/Corvane/ErrorMsg)"), HasSubstr(kPortStateUnread));
}

// A report's first read of the port state, which the link's facts follow, is no earlier state:
// what follows from it is Unknown, and the one status names it.
TEST(UnreadValueInXml, ShowsTheLinkAsUnknownWhenTheReportsReadOfItFails) {
  const struct {
    const char* line;
    const char* value;  // an XPath of a value that the read gives
  } cases[] = {
      {"-i 0 -x", "string(//HBA/GeneralInfo/@ActualDataRate)"},
      {"-i 0 sfp -x", "string(//SFPModuleInfo/@Status)"},
  };
  UseMachine("lab");
  for (const auto& [line, value] : cases) {
    SCOPED_TRACE(line);
    const Outcome clean = RunHost(line);
    EXPECT_EQ(clean.result, 0) << clean;
    EXPECT_NE(XPath(clean.out, value), "Unknown") << clean;
    const Outcome unread =
        RunHostFaulted(line, "ZDGetHbaDevicePortProperty port=0 nth=4 status=0x20000075");
    EXPECT_EQ(unread.result, 9) << unread;
    EXPECT_EQ(XPath(unread.out, value), "Unknown") << unread;
    EXPECT_EQ(XPath(unread.out, "normalize-space(/Corvane/Status)"), "1") << unread;
    EXPECT_EQ(XPath(unread.out, "normalize-space(/Corvane/ErrorMsg)"), kPortStateUnread) << unread;
  }
}

// Beside another port's failure, the one status names the read too.
TEST(UnreadValueInXml, NamesTheReadBesideAnotherFailure) {
  UseMachine("lab");
  const Outcome unread = RunHostFaulted("-i all -x",
                                        "ZDGetHbaDeviceChipProperty port=2 status=0x20000070;"
                                        "ZDGetNVMeHostInfo port=1 status=0x20000070");
  EXPECT_EQ(unread.result, 9) << unread;
  EXPECT_EQ(XPath(unread.out, "count(//Status)"), "1") << unread;
  EXPECT_EQ(XPath(unread.out, "normalize-space(/Corvane/ErrorMsg)"),
            "Unable to query adapter information (HBA 2)! Unable to read the NVMe host identity of "
            "HBA 1!")
      << unread;
}

// Under -x, each section of a report that could not be read is left out and named in the one
// status, which fails; none is left out in silence, nor shown from a default record.
TEST(UnreadValueInXml, LeavesOutASectionThatCouldNotBeReadAndNamesIt) {
  const struct {
    const char* machine;
    const char* line;
    const char* fault;
    const char* element;  // of the section, which the clean run has
    const char* named;
    int result;
    int clean_result = 0;
    bool left_out = true;
  } cases[] = {
      {"converged", "-z 0 -x", "ZDGetCnaPortData port=0 nth=3", "DCBXTLVData",
       "Error getting DCBX parameters for CNA 0 (MXE8142)!", 9},
      {"converged", "-z 0 -x", "ZDGetOptionRomLayout port=0 nth=22", "DCBX",
       "Unable to retrieve current MPI config settings of HBA 0 (MXE8142)!", 9},
      {"converged", "-z 0 -x", "ZDGetVpd port=0 nth=3", "VPD[@ProductIdentifier]",
       "Unable to read VPD of this HBA 0). Error=(x20000075) (Request failed)!", 9},
      {"lab", "-z 0 -x", "cvapi_get_api_inst_by_handle port=0 nth=10", "DriverSettings",
       "Unable to read driver paramters (Error 0x20000064) Unable to query adapter information "
       "(HBA 0)!",
       9},
      {"legacy", "-z 0 -x", "ZDGetNVRam port=0 nth=4", "BootParam",
       "Unable to retrieve HBA parameters of HBA 0 (MXA2342)!", 9},
      // A chip without the memo block ends with that failure, its version as the message.
      {"converged", "-mbiv 0 --mbi -x", "ZDGetVpd port=0 nth=3", "MBIVer",
       "Unable to read MBI version of HBA instance 0 (MXE8142)", 164, 7, false},
  };
  for (const auto& [machine, line, fault, element, named, result, clean_result, left_out] : cases) {
    SCOPED_TRACE(std::string(machine) + ": " + line + " with " + fault);
    UseMachine(machine);
    const std::string count = "count(//" + std::string(element) + ")";
    const Outcome clean = RunHost(line);
    EXPECT_EQ(clean.result, clean_result) << clean;
    EXPECT_NE(XPath(clean.out, count), "0") << clean;
    const Outcome unread = RunHostFaulted(line, std::string(fault) + " status=0x20000075");
    EXPECT_EQ(unread.result, result) << unread;
    if (left_out) {
      EXPECT_EQ(XPath(unread.out, count), "0") << unread;
    }
    EXPECT_EQ(XPath(unread.out, "count(/Corvane/Status)"), "1") << unread;
    EXPECT_EQ(XPath(unread.out, "normalize-space(/Corvane/Status)"), "1") << unread;
    EXPECT_THAT(XPath(unread.out, "string(/Corvane/ErrorMsg)"), HasSubstr(named)) << unread;
  }
}

// A value of a target or a LUN that could not be read is Unknown in the document too, whose one
// status names the read; also where the document has a status only for a failure.
TEST(UnreadValueInXml, ShowsATargetsOrALunsValueAsUnknown) {
  const struct {
    const char* line;
    const char* fault;
    const char* value;  // an XPath of the value
    const char* named;
  } cases[] = {
      {"-pl 0 --info -x", "ZDGetLunUdevName nth=7 status=0x20000075",
       "string(//Target[WWPN='50:06:01:68:b0:00:00:03']/LUN/@Persistent_LUN_Name)",
       "Unable to read the persistent names of LUN 0 of Target 50:06:01:68:b0:00:00:03 of HBA 0!"},
      {"-pl 0 --info 0 0 -x", "ZDGetLunUdevName nth=1 status=0x20000075",
       "string(//LUN/@Persistent_LUN_Name)",
       "Unable to read the persistent names of LUN 0 of Target 50:06:01:68:b0:00:00:01 of HBA 0!"},
      {"-t 0 -x", "ZDSendScsiPassThruFC nth=4 status=0x20000075",
       "string((//Info)[1]/@SerialNumber)",
       "Unable to read the serial number of Target 50:06:01:68:b0:00:00:01 of HBA 0!"},
      {"-l 0 -x", "mxa_get_os_device_name_by_handle port=0 nth=10 status=0x20000075",
       "string((//LUN)[1]/@OSLunName)",
       "Unable to read the OS name of LUN 0 of Target 50:06:01:68:b0:00:00:01 of HBA 0!"},
      {"-l 0 50:06:01:68:b0:00:00:01 0 -x",
       "mxa_get_os_device_name_by_handle port=0 nth=10 status=0x20000075",
       "string(//LUN/@OSLunName)",
       "Unable to read the OS name of LUN 0 of Target 50:06:01:68:b0:00:00:01 of HBA 0!"},
  };
  UseMachine("lab");
  for (const auto& [line, fault, value, named] : cases) {
    SCOPED_TRACE(line);
    const Outcome clean = RunHost(line);
    EXPECT_EQ(clean.result, 0) << clean;
    EXPECT_NE(XPath(clean.out, value), "Unknown") << clean;
    const Outcome unread = RunHostFaulted(line, fault);
    EXPECT_EQ(unread.result, 9) << unread;
    EXPECT_EQ(XPath(unread.out, value), "Unknown") << unread;
    EXPECT_EQ(XPath(unread.out, "normalize-space(/Corvane/Status)"), "1") << unread;
    EXPECT_EQ(XPath(unread.out, "normalize-space(/Corvane/ErrorMsg)"), named) << unread;
  }
}

// The version read from elsewhere is shown, but the document's failure names the block that could
// not be read, and the result is that failure's.
TEST(UnreadValueInXml, NamesTheMemoBlockBesideTheVersionReadElsewhere) {
  UseMachine("lab");
  const Outcome unread =
      RunHostFaulted("-mbiv 0 --mbi -x", "ZDGetOptionRomLayout port=0 nth=1 status=0x20000075");
  EXPECT_EQ(unread.result, 38) << unread;
  EXPECT_EQ(XPath(unread.out, "normalize-space(/Corvane/Status)"), "1") << unread;
  EXPECT_EQ(XPath(unread.out, "normalize-space(/Corvane/ErrorMsg)"),
            "Unable to read flash layout table of HBA 0 (MXE2872)!");
  EXPECT_EQ(XPath(unread.out, "normalize-space(//MBIVer)"), "02.06.18") << unread;
}

// The text says what the document says: the version read elsewhere, and the block that could not
// be read, whose failure is the result.
TEST(UnreadMemoBlock, IsNamedInTextBesideTheVersionReadElsewhere) {
  UseMachine("lab");
  const Outcome unread =
      RunHostFaulted("-mbiv 0 --mbi", "ZDGetOptionRomLayout port=0 nth=1 status=0x20000075");
  EXPECT_EQ(unread.result, 38) << unread;
  EXPECT_TRUE(unread.HasLine("MBI Version   : 02.06.18")) << unread;
  EXPECT_TRUE(unread.Says("Unable to read flash layout table of HBA 0 (MXE2872)!")) << unread;
}

// A command that fails for a reason of its own keeps its words and result, and still names the
// read that it showed as Unknown.
TEST(UnreadValue, IsNamedBesideAnotherFailure) {
  UseMachine("lab");
  const Outcome clean = RunHost("-e 0 --nvme view");
  const Outcome unread =
      RunHostFaulted("-e 0 --nvme view", "ZDGetHbaDevicePortProperty nth=13 status=0x20000075");
  constexpr char kNoBoot[] = "No boot configuration found on HBA 0 (MXE2872)!";
  EXPECT_EQ(clean.result, 88) << clean;
  EXPECT_TRUE(clean.HasLine("Link: Online (FEC)")) << clean;
  EXPECT_FALSE(clean.Says(kPortStateUnread)) << clean;
  EXPECT_EQ(unread.result, 88) << unread;
  EXPECT_TRUE(unread.HasLine("Link: Unknown")) << unread;
  EXPECT_TRUE(unread.Says(kNoBoot)) << unread;
  EXPECT_TRUE(unread.Says(kPortStateUnread)) << unread;
}

// A chip without the preload table has no clock to show, and says so in either form.
TEST(ReferenceClock, OfAChipWithoutThePreloadTableSaysWhy) {
  UseMachine("legacy");
  for (const char* line : {"-i 0 rclock", "-i 0 rclock -x"}) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, 121) << run;
    EXPECT_TRUE(run.Says("Operation not supported or disabled with current HBA 0 (MXA2342)!"))
        << run;
  }
}

// A region that the adapter's layout lacks is not there: a state, which fails nothing.
TEST(FlashComponentState, ShowsARegionTheLayoutLacksAsNotAvailable) {
  UseMachine("converged");
  const Outcome shown = RunHost("-i 3 flash");
  EXPECT_EQ(shown.result, 0) << shown;
  EXPECT_TRUE(shown.HasLine("MPI Firmware Version           : N/A")) << shown;
  EXPECT_TRUE(shown.HasLine("FC Firmware Version            : 8.08.05")) << shown;
}

}  // namespace
}  // namespace kavu::test

#include "frame/format.h"
#include "nvram_test.h"

namespace kavu::test {
namespace {

using namespace zdm::variable;

TEST(ParameterReport, ListsTheSettingsOfA64GbPort) {
  ExpectRun("-c 0", 0,
            "Connection Options             : 2 - Loop Preferred, Otherwise Point-to-Point\n"
            "Data Rate                      : Auto\n"
            "Frame Size                     : 2048\n"
            "Hard Loop ID                   : 0\n"
            "Loop Reset Delay (seconds)     : 5\n"
            "Host Adapter BIOS              : Disabled\n"
            "Enable Hard Loop ID            : Disabled\n"
            "Enable FC Tape Support         : Enabled\n"
            "Operation Mode                 : 0 - Interrupt for every I/O completion\n"
            "Interrupt Delay Timer (100us)  : 0\n"
            "Execution Throttle             : 65535\n"
            "Login Retry Count              : 8\n"
            "Port Down Retry Count          : 30\n"
            "LIP Full Login                 : Enabled\n"
            "Link Down Timeout (seconds)    : 30\n"
            "Target Reset                   : Enabled\n"
            "LUNs Per Target                : 128\n"
            "LR Extended Credits            : Disabled\n"
            "Fabric Assigned WWN            : Disabled\n"
            "Prefer FCP Support             : 0 - Login to NVMe LUNs, ignore FCP LUNs behind the "
            "same storage\n"
            "ZEFN Support                   : Enabled\n"
            "Virtual Lane                   : Disabled\n");
}

TEST(ParameterReport, FollowsTheKindOfPort) {
  UseMachine(R"({"cards": [{"device": "0x2200"}, {"device": "0x5432"}, {"device": "0x8031"},
      {"device": "0x2532", "nvram": {"44": 7, "48": 0, "97": 300}}]})");
  const struct {
    uint32_t instance;
    const char* text;
    bool shown;
  } cases[] = {
      {0, "Data Rate", false},
      {0, "LIP Reset                      : Disabled", true},
      {1, "Hard Loop ID", false},
      {2, "Data Rate                      : 10 Gbps", true},
      {2, "LIP Full Login", false},
      {2, "Execution Throttle", false},
      {3, "Connection Options             : \n", true},
      {3, "\nFC Tape Support                : Disabled", true},
      {3, "Link Down Timeout (seconds)    : 0", true},
  };
  for (const auto& [instance, text, shown] : cases) {
    const Outcome report = RunOn("-c", instance, "");
    EXPECT_EQ(report.Says(text), shown) << text << report;
  }
}

TEST(ParameterReport, XmlFormatsDiffer) {
  const Outcome first = RunHost("-c 2 -x");
  EXPECT_TRUE(first.Says("\n<Param \nConnectionOption=\"2\"\nDataRate=\"2\"\n")) << first;
  EXPECT_TRUE(first.Says("\nZEFNSupport=\"1\"\nVirtualLane=\"0\"\n />\n")) << first;
  const Outcome second = RunHost("-c all -x2");
  EXPECT_EQ(XPath(second.out, "count(//Param)"), "4");
  EXPECT_EQ(XPath(second.out, "count(//@ZEFNSupport | //@OperationMode)"), "0");
}

TEST(ParameterReport, XmlAttributesFollowTheKindOfPort) {
  UseMachine(R"({"cards": [{"device": "0x6312", "ports": 1}, {"device": "0x2031", "ports": 1},
      {"device": "0x2281", "ports": 1, "driver": {"attributes": 0, "attributes2": 0}},
      {"device": "0x2261", "ports": 1, "nvram": {"137": 1}}]})");
  const std::string first = RunHost("-c all -x").out;
  const std::string second = RunHost("-c all -x2").out;
  const struct {
    const std::string& document;
    uint32_t instance;
    const char* attribute;
    const char* value;  // empty when the attribute is left out
  } cases[] = {
      {first, 0, "ConnectionOption", "2"},
      {first, 0, "DataRate", "1"},
      {first, 0, "FrameSize", "2048"},
      {first, 0, "HardLoopID", ""},
      {first, 0, "EnableHardLoopId", ""},
      {first, 0, "OperationMode", ""},
      {first, 0, "IntDelayTimer", ""},
      {first, 1, "ExecutionThrottle", ""},
      {second, 1, "ExecutionThrottle", "65535"},
      {first, 2, "VirtualLane", "N/A"},
      {second, 2, "VirtualLane", ""},
      {first, 3, "ZEFNSupport", "0"},
      {first, 3, "PreferFCP", "0"},
      {first, 1, "PreferFCP", "N/A"},
  };
  for (const auto& [document, instance, attribute, value] : cases) {
    const std::string path =
        Format("string(//HBA[HBA/@Instance='%u']/Param/@%s)", instance, attribute);
    EXPECT_EQ(XPath(document, path), value) << instance << " " << attribute;
  }
}

TEST(ParameterReport, AnUnreadablePortDoesNotStopTheOthers) {
  InjectFault("ZDGetNVRam port=1");
  ExpectRun("-c 1", 81, "Unable to retrieve HBA parameters of HBA 1 (MXE2872)!");
  const Outcome all = RunHost("-c -x");
  EXPECT_EQ(all.result, 81);
  EXPECT_EQ(XPath(all.out, "count(//Param)"), "3");
  EXPECT_TRUE(all.Says("Warning: Command completed with errors")) << all;
}

TEST(ParameterChange, IsShownByTheNextCommand) {
  ExpectRun("-n 0 FR 1024 EB Enable ec 0 OM 5 ID 10 HL 1 HD 7 DP 1 SL 1 LL 1 WL 1", 0,
            "Changes have been saved to HBA 0.");
  ExpectRun("-c 0", 0, "Frame Size                     : 1024");
  const std::pair<uint32_t, uint32_t> stored[] = {{kDisableBios, 0},
                                                  {kDisableCongestionManagement, 1},
                                                  {kInterruptDelayTimer, 10},
                                                  {kHardLoopId, 7},
                                                  {kEnableDport, 1},
                                                  {kEnableSelectiveLogin, 1},
                                                  {kEnableSelectiveLun, 1},
                                                  {kForceWorldLogin, 1},
                                                  {kModified, 1}};
  for (const auto& [variable, value] : stored)
    EXPECT_EQ(StoredVariable(0, variable), value) << variable;
  EXPECT_EQ(StoredVariable(1, kFrameSize), 2048U);
}

TEST(ParameterChange, LeavesAloneWhatTheChipDoesNotHave) {
  UseMachine(R"({"cards": [{"device": "0x2322", "ports": 1, "nvram": {"56": 1}},
      {"device": "0x2422", "ports": 1, "nvram": {"49": 1}}]})");
  ExpectRun("-n all LR 9", 0);
  EXPECT_EQ(StoredVariable(0, kEnableOutOfOrderFrames), 1U);
  EXPECT_EQ(StoredVariable(1, kEnableFcConfirm), 1U);
  EXPECT_EQ(StoredVariable(0, kLoginRetryCount) + StoredVariable(1, kLoginRetryCount), 18U);
}

// The long range switch needs a chip with the option; its distance, a 16 or 32 Gb one.
TEST(ParameterChange, OfTheLongRangeFollowsTheChip) {
  UseMachine(R"({"base": "lab", "cards": {"3": {"device": "0x2432", "ports": 1}}})");
  ExpectRun("-n 0 EE 1 ED 1", 0, "Changes have been saved to HBA 0.");
  EXPECT_EQ(StoredVariable(0, kEnableLongRange), 1U);
  EXPECT_EQ(StoredVariable(0, kEnableDistanceSupport), 1U);
  ExpectRun("-n 3 EE 1", 0, "Changes have been saved to HBA 3.");
  EXPECT_EQ(StoredVariable(3, kEnableLongRange), 1U);

  ForgetDeviceCalls();
  ExpectRun("-n 3 ED 1", 65, "to HBA HBA 3 (MXE2560). Change is not permitted!");
  ExpectRun("-n 4 EE 1", 65, "Change is not permitted!");
  EXPECT_TRUE(DeviceCalls("ZDUpdateNVRam").empty());
}

TEST(ParameterChange, RefusalsWriteNothing) {
  UseMachine(R"({"base": "lab", "cards": {"1": {"nvram": {"57": 6}},
      "3": {"device": "0x8001"}, "4": {"device": "0x2312"}}})");
  const struct {
    const char* request;
    int result;
    const char* text;
  } cases[] = {
      {"3 LR 9 DR 0", 60, "Invalid HBA parameter setting for HBA 3 (DataRate=0)!"},
      {"2 DR 3", 60, "(DataRate=3)!"},
      {"2 DR 7", 60, "(DataRate=7)!"},
      {"2 CO 0", 60, "Loop Only and Data Rate of 32Gbit/s is not supported!"},
      {"2 CO 0 DR 5", 60, "Loop Only and Data Rate of 16Gbit/s is not supported!"},
      {"0 CO 0", 60, "(ConnectionOption=0)!"},
      {"3 FR 2112", 60, "(FrameSize=2112)!"},
      {"0 ET 16", 60, "(ExecutionThrottle=16)!"},
      {"0 HD 3", 60, "not allowed when hard loop ID option is disabled)!"},
      {"0 EL 1", 60, "EnableExtendedLogging is only available with 2G HBAs!"},
      {"0 OM 0 ID 10", 60, "Interrupt Delay setting to 10 with current Operation Mode set to 0"},
      {"0 PD 9 PS 1", 60, "HBA parameter PortDisable is not supported with HBA 0 (MXE2872)!"},
      {"3 DP 1", 65, "to HBA HBA 3 (MXE2560). Change is not permitted!"},
      {"2 VL 1", 65, "Virtual lane feature is unsupported with HBA 2 (MXE2740)!"},
      {"4 DR 2 LR 9", 65, "Change is not permitted!"},
      {"4 HL 1", 60, "(EnableHardLoopID=1)!"},
      {"5 DR 3", 60, "(DataRate=3)!"},
      {"all PS 1 -x", 60, "Unable to update all HBA ports (0 out of 6)!"},
      {"0 FR 1000", 134, "FC frame size value must be"},
      {"0 FR", 134, "Option requires additional input(s)!"},
      {"x FR 512", 134, "Unsupported command line option 'x'!"},
      {"x default", 134, "Please specify the HBA instance or WWPN number!"},
  };
  for (const auto& [request, result, text] : cases)
    ExpectRun(std::string("-n ") + request, result, text);
  EXPECT_TRUE(DeviceCalls("ZDUpdateNVRam").empty());
}

// A driver that does not report the port's speeds leaves the rates to the board's own kind.
TEST(ParameterChange, OfTheDataRateFollowTheBoardWhenTheDriverTellsNoSpeeds) {
  UseMachine(R"({"driver": {"version": "3.02.01"},
                 "cards": [{"device": "0x2261"}, {"device": "0x2071", "ssdid": "0x0292"}]})");
  const std::string list = InstalledFile("adapters.properties");
  WriteText(list, ReadText(list) + "0x0292,0x1077,2071,A 16 Gb board,TRUE,FALSE,FALSE\n");
  const struct {
    const char* request;
    int result;
    uint32_t stored;
  } cases[] = {
      {"0 DR 6", 0, 6}, {"0 DR 3", 60, 6}, {"0 DR 4", 0, 4},
      {"1 DR 5", 0, 5}, {"1 DR 6", 60, 5}, {"1 DR 3", 0, 3},
  };
  for (const auto& [request, result, stored] : cases) {
    ExpectRun(std::string("-n ") + request, result,
              result == 0 ? "Changes have been saved" : "(DataRate=");
    EXPECT_EQ(StoredVariable(request[0] - '0', kDataRate), stored) << request;
  }
}

TEST(ParameterChange, APermittedChangeHidesOneThatIsNot) {
  ExpectRun("-n 3 DP 1 LR 9", 0, "update complete");
  EXPECT_EQ(StoredVariable(3, kLoginRetryCount), 9U);
  EXPECT_EQ(StoredVariable(3, kEnableDport), 0U);
}

TEST(ParameterChange, TellsOfAPendingReboot) {
  InjectFault("ZDReloadNvramAndInitFw status=0x20000100");
  ExpectRun("-n 3 LR 9", 0, "saved to HBA 3 and a reboot is required.");
  ExpectRun("-n all LR 9 -x", 0, "<Reboot> 1 </Reboot>");
}

TEST(ParameterChange, AFailedPortFailsTheCommandButNotTheOthers) {
  InjectFault("ZDUpdateNVRam port=1");
  ExpectRun("-n all LR 9", 82, "Unable to update HBA Parameters of this HBA 1!");
  ExpectRun("-n all LR 9 -x", 82, "Unable to update all HBA ports (3 out of 4)!");
  EXPECT_EQ(StoredVariable(1, kLoginRetryCount), 8U);
  EXPECT_EQ(StoredVariable(3, kLoginRetryCount), 9U);
}

TEST(NvramCommands, RefuseAVirtualPort) {
  UseMachine(R"({"cards": [{"device": "0x2532", "vports": 1}]})");
  for (const char* line : {"-c 1", "-n 1 LR 9", "-n 1 default", "-n 1 CRVN", "-r 1 a",
                           "-r 1 save a", "-gnvl 1 a", "-pn 1 MP 1"}) {
    ExpectRun(line, 286);
  }
}

}  // namespace
}  // namespace kavu::test

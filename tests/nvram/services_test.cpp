// The operations that other commands and the menus call.
#include "command/user_parameters.h"
#include "frame/console.h"
#include "frame/paths.h"
#include "inventory/device_list.h"
#include "kavu/kavu.h"
#include "nvram/builder.h"
#include "nvram/definition_files.h"
#include "nvram/edc_settings.h"
#include "nvram/fcf_vlan.h"
#include "nvram/port_options.h"
#include "nvram/save.h"
#include "nvram/serial_number.h"
#include "nvram/store.h"
#include "nvram/user_changes.h"
#include "nvram_test.h"
#include "support/boot.h"
#include "tables/table_files.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using namespace zdm::variable;

DeviceRecord& Port(uint32_t instance) {
  if (GetMyDeviceList().empty()) KAVU_Initialize(kDefaultInstallationDir);
  return *FindDeviceInDeviceListByDeviceNumber(instance);
}

void ExpectCall(const std::function<int()>& call, int result, const std::string& text = "") {
  const Outcome outcome = Capture(call);
  EXPECT_EQ(outcome.result, result) << outcome;
  EXPECT_TRUE(outcome.Says(text)) << outcome;
}

TEST(NvramStore, AFailedWriteLeavesTheCurrentCopyAlone) {
  InjectFault("ZDUpdateNVRam");
  DeviceRecord& port = Port(0);
  const NvramCopy before = port.CurrentNvram;
  EXPECT_EQ(UpdateHBAParameters(port, {.FrameSize = 512}), 82);
  ExpectCall([&] { return ConfigureAdapterDPortSettings(port, 1, false); }, 82);
  EXPECT_EQ(port.CurrentNvram, before);
}

// Every road by which an edited image reaches the adapter: an edit that the API refuses fails the
// command as a failed store would, and writes nothing.
TEST(NvramStore, AFailedEditFailsTheCommandAndWritesNothing) {
  constexpr char kConverged[] = R"({"cards": [{"device": "0x8031", "ports": 1}]})";
  const struct {
    const char* machine;  // the boot machine when null
    std::string line;
    int result;
    std::string text;
  } cases[] = {
      {nullptr, "-n 0 LR 16", 82, "Unable to update HBA Parameters of this HBA 0!"},
      {nullptr, "-n all LR 16 -x", 82, "Unable to update all HBA ports (0 out of 6)!"},
      {nullptr, "-n 4 default", 63, "Unable to restore defaults settings on this HBA 4 (MXE2560)!"},
      {nullptr, "-n 4 CRVN", 82, "Failed to program HBA parameters (HBA 4)!"},
      {nullptr, "-pn 4 SN RFD2041K12345 MP 1", 82, "Failed to program HBA parameters (HBA 4)!"},
      {nullptr, "-r 4 port4.dat", 82, "Failed to update HBA parameters of selected HBA 4!"},
      {nullptr, "-e 2 enable", 82,
       "Boot device settings failed. Changes has not been saved toHBA 2 (MXE2740)!"},
      {nullptr, "-e 2 " + kDisk + " 5 prim", 82,
       "Boot device settings failed. Changes has not been saved toHBA 2 (MXE2740)!"},
      {nullptr, "-e 0 " + kNvme + " 1 1 drive3 --nvme", 82,
       "Boot device settings failed. Changes has not been saved toHBA 0 (MXE2872)!"},
      {nullptr, "-dport 0 --enable", 82, "Failed to update HBA parameters of selected HBA 0!"},
      {nullptr, "-scm 2 --enable -x", 82, "Failed to update HBA parameters of selected HBA 2!"},
      {nullptr, "-scm 2 --profile AC 1", -1, ""},
      {kConverged, "-vfaboem 0 --nvl in.dat -ksr", 82,
       "Failed to update HBA parameters of selected HBA 0!"},
  };
  for (const auto& [machine, line, result, text] : cases) {
    if (machine) {
      UseMachine(machine);
      WriteText("in.dat", Template("default/nvram83fe.dat"));
    } else {
      UseBootMachine();
      ASSERT_EQ(RunHost("-r 4 save port4.dat").result, 0);
    }
    const Bytes before = StoredNvram(0);
    ForgetDeviceCalls();
    InjectFault("ZDSetVariableValue");
    ExpectRun(line, result, text);
    InjectFault("");
    EXPECT_TRUE(DeviceCalls("ZDUpdate").empty()) << line;
    EXPECT_TRUE(DeviceCalls("ZDSendSCMMgmt").empty()) << line;
    EXPECT_EQ(StoredNvram(0), before) << line;
  }
}

TEST(NvramStore, OldChipsKeepTheirFactoryAreas) {
  UseMachine(R"({"cards": [{"device": "0x2432"}, {"device": "0x5432"}]})");
  for (const uint32_t instance : {0, 1}) {
    NvramCopy image;
    image.fill(0xFF);
    ASSERT_EQ(PreserveNvramData(Port(instance), image, Preserve::kIdentity), 0);
    for (const size_t kept : {128, 255, 384, 399, 488, 502}) EXPECT_EQ(image[kept], 0) << kept;
    for (const size_t taken : {64, 72, 127, 256, 400, 503}) EXPECT_EQ(image[taken], 0xFF) << taken;
    EXPECT_EQ(image[257], 0x1F);
    EXPECT_EQ(image[259], 0xFC);
    EXPECT_EQ(image[476], instance == 1 ? 0 : 0xFF);
  }
}

TEST(NvramSettings, GoThroughAnImageOfTheCaller) {
  DeviceRecord& port = Port(3);
  HBAParamsRecord record;
  ASSERT_TRUE(GetAdapterNVRAMSettings(port, port.CurrentNvram, record));
  record.LoginRetryCount += 1;
  EXPECT_EQ(SaveAdapterNVRAMSettings(port, port.CurrentNvram, record, Preserve::kIdentity), 0);
  EXPECT_EQ(StoredVariable(3, kLoginRetryCount), 9U);
  EXPECT_EQ(StoredVariable(3, kDisableBios), 1U);
}

TEST(UserChanges, OnlyADifferenceIsAChange) {
  HBAParamsRecord record;
  ASSERT_EQ(GetHBAParamsInfo(Port(0), record), 0);
  AddUserNVRAMConfig("FR", 2048);
  AddUserNVRAMConfig("ES", 1);
  EXPECT_FALSE(IsConfigChanged(Port(0), record));
  AddUserNVRAMConfig("EB", 0);
  EXPECT_TRUE(IsConfigChanged(Port(0), record));
}

TEST(UserChanges, ALowCostBoardTakesOnlyBootSwitches) {
  UseMachine(R"({"cards": [{"device": "0x5432"}]})");
  HBAParamsRecord record{.DisableBIOS = 1};
  const auto apply = [&] { return UpdateUserNVRAMConfig(Port(0), record); };
  Port(0);
  AddUserNVRAMConfig("LR", 9);
  ExpectCall(apply, 65, "Change is not permitted!");
  AddUserNVRAMConfig("EB", 0);
  ExpectCall(apply, 0);
  EXPECT_EQ(record.DisableBIOS + record.LoginRetryCount, 0U);
}

TEST(DPortOption, IsSetAndShownForTheWholeAdapter) {
  InjectFault("ZDUpdateNVRam port=0");
  ExpectCall([] { return ConfigureAdapterDPortSettings(Port(0), 2, true); }, 60, "setting (2)");
  ExpectCall([] { return ConfigureAdapterDPortSettings(Port(3), 1, true); }, 7);
  ExpectCall([] { return ConfigureAdapterDPortSettings(Port(0), 1, true); }, 82, "saved to HBA 1.");
  const Outcome shown = Capture([] { return DisplayAdapterDPortCfgInfo(Port(0), true); });
  EXPECT_TRUE(shown.Says("Port 1: \n=======\nDPort  : Disable\n")) << shown;
  EXPECT_TRUE(shown.Says("Port 2: \n=======\nDPort  : Enable\n")) << shown;
  EXPECT_EQ(StoredVariable(2, kEnableDport), 0U);
}

TEST(DPortOption, TheSetterLooksAtTheMezzanineCardFirst) {
  UseMachine(R"({"cards": [{"device": "0x2532", "ssdid": "0x0176"}]})");
  ExpectCall([] { return ConfigureAdapterDPortSettings(Port(0), 1, false); }, 49,
             "Port Diagnostics test is unsupported with current HBA 0 (");
  ExpectCall([] { return DisplayAdapterDPortCfgInfo(Port(0), false); }, 7,
             "Operation not supported or disabled with current HBA 0 (");
}

TEST(CongestionOption, TellsOfARebootAndOfAnyFailure) {
  InjectFault("ZDUpdateNVRam port=0; ZDReloadNvramAndInitFw port=2 status=0x20000100");
  ExpectCall([] { return ConfigureAdapterSANCongMgmtOption(Port(3), 0, false); }, 7);
  ExpectCall([] { return ConfigureAdapterSANCongMgmtOption(Port(2), 0, false); }, 201,
             "reboot is required");
  EXPECT_EQ(StoredVariable(2, kDisableCongestionManagement), 1U);
  output.bXmlOutPut = true;
  ExpectCall([] { return ConfigureAdapterSANCongMgmtOption(Port(0), 0, true); }, 82,
             "Unable to update config of all ports!");
  EXPECT_EQ(StoredVariable(1, kDisableCongestionManagement), 1U);
}

TEST(FcfVlan, EachSettingKeepsTheOther) {
  UseMachine("converged");
  const auto set = [] { return SetFCFPrimaryVLanIdSettings(Port(2)); };
  ExpectCall(set, 2012, "No configuration change!");
  AddUserFcFParamConfig("SE", 1);
  ExpectCall(set, 0);
  AddUserFcFParamConfig("VI", 1002);
  ExpectCall(set, 0);
  const Bytes stored = StoredNvram(2);
  EXPECT_EQ(ByteView(stored).Clip(130, 6).Copy(), (Bytes{1, 0, 0, 0, 0xEA, 0x03}));
  ExpectCall(
      [] { return DisplayFCFPrimaryVLanIdSettings(Port(2)); }, 0,
      "Primary FCF VLAN ID                 : 1002\nPrimary FCF VLAN ID Selection Enable: 1\n");
  ExpectCall([] { return DisplayFCFPrimaryVLanIdSettings(Port(0)); }, 2011);
  EXPECT_EQ(setVLANIDSelectableEnable(Port(2), 2), 85);
  EXPECT_TRUE(isVLANIDSelectableEnabled(Port(2)));
}

TEST(EdcSettings, AreSummedUp) {
  UseMachine(R"({"cards": [{"device": "0x2532", "ssdid": "0x0176"}, {"device": "0x2532"}]})");
  const struct {
    uint8_t status;
    int result;
    const char* text;
  } cases[] = {
      {0x00, 446, "Undefined state."},
      {0x02, 445, "A reboot may be needed!\n"},
      {0x10, 0, "Corvane or Cisco IO Module is running."},
      {0x20, 0, "\nBrocade IO Module.\n"},
      {0x30, 444, "Invalid status"},
      {0x11, 446, "Invalid configuration."},
  };
  const auto show = [] { return DisplayAdapterEDCSettings(Port(0)); };
  Bytes region = ReadFlash(0, zdm::region::kGlobalNvram, 512);
  for (const auto& [status, result, text] : cases) {
    region[8] = status;
    WriteFlash(0, zdm::region::kGlobalNvram, region);
    ExpectCall(show, result, text);
  }
  WriteFlash(0, zdm::region::kGlobalNvram, Bytes(512));
  ExpectCall(show, 443, "Unable to find valid signature.");
  ExpectCall(DisplayAllAdapterEDCSettings, 442, "Unable to query all adapters (0 of 2)");
}

TEST(EdcSettings, AllPortsEndQuietlyWhenEveryReportWorked) {
  UseMachine(R"({"cards": [{"device": "0x2532", "ssdid": "0x0176"}, {"device": "0x2532"},
                           {"device": "0x2532", "ssdid": "0x0176"}]})");
  for (const uint32_t instance : {0U, 2U}) {
    Bytes region = ReadFlash(instance, zdm::region::kGlobalNvram, 512);
    region[8] = 0x20;
    WriteFlash(instance, zdm::region::kGlobalNvram, region);
  }
  const Outcome text = RunHost("-sfp all --info config");
  EXPECT_EQ(text.result, 0) << text;
  EXPECT_TRUE(text.Says("Brocade IO Module is running.\n-----")) << text;
  EXPECT_FALSE(text.Says("Unable to query")) << text;
  const Outcome xml = RunHost("-sfp all --info config -x");
  EXPECT_EQ(XPath(xml.out, "count(//StatusSummary)"), "2");
  EXPECT_TRUE(xml.Says("<Status> 0 </Status>\n    <Reboot> 1 </Reboot>\n</Corvane>")) << xml;
}

TEST(EdcSettings, AreNotFoundWhereNoPortHasTheChip) {
  UseMachine(R"({"cards": [{"device": "0x2532", "ports": 2}]})");
  const Outcome text = RunHost("-sfp all --info config");
  EXPECT_EQ(text.result, 8);
  EXPECT_TRUE(text.HasLine("No compatible HBA(s) found in current system !")) << text;
  const Outcome xml = RunHost("-sfp all --info config -x");
  EXPECT_EQ(xml.result, 8);
  EXPECT_TRUE(xml.Says("<Status> 1 </Status>\n    <ErrorMsg> No compatible HBA(s)")) << xml;
}

TEST(FactorySave, ACompleteSaveIsASuccess) {
  UseMachine("converged");
  Port(2);
  ExpectCall(
      [] {
        return VFABSaveAllAdapterNVRAMToFiles("a.dat", NvramKind::kFcoe, AdapterFamily::k83xx);
      },
      0, "HBA Parameters saved successfully (HBA 2 - MXE8362_2_a.dat).");
  NvramCopy rebuilt{};
  EXPECT_EQ(updateNvramBuffer(Port(2), "MXE8362_2_a.dat", rebuilt), 0);
  EXPECT_EQ(rebuilt, Port(2).CurrentNvram);
  EXPECT_EQ(VFABSaveAllAdapterNVRAMToFiles("a.dat", NvramKind::kFc, AdapterFamily::k28xx), 8);
}

TEST(SerialArea, OnlyItsLastThreeBytesStay) {
  std::string file;
  for (int line = 0; line < 6; ++line) file += "serial number [0-255] = 9\n";
  WriteText("six.dat", file);
  Bytes image(6);
  EXPECT_EQ(
      BuildNvramImage(Port(0), "six.dat", image, {.name = "", .checksum = NvramChecksum::kNone}),
      0);
  EXPECT_EQ(image, (Bytes{0, 0, 0, 9, 9, 9}));
  EXPECT_EQ(updateIscsiNvramBuffer(Port(0), "six.dat", image), 0);
  EXPECT_EQ(image, Bytes(6, 9));
}

TEST(SerialArea, CanBeThePortName) {
  NvramCopy image{};
  updateNOVRAMBuffer(Port(0), image, 0x12345, 525);
  EXPECT_EQ(GetNvramName(Port(0), image, kPortName), (Wwn{0, 0, 0, 0, 0, 0x81, 0x45, 0x23}));
}

TEST(DefinitionFiles, AreLookedForInTheFolderOfTheBoardFirst) {
  UseMachine(R"({"cards": [{"device": "0x2261", "ports": 1, "ssvid": "0x103C", "ssdid": "0x02A1"},
      {"device": "0x2261", "ports": 1, "ssdid": "0x02A1"},
      {"device": "0x2422", "ports": 1, "ssdid": "0x0133"},
      {"device": "0x2432", "ports": 1, "ssdid": "0x0137"}]})");
  const struct {
    uint32_t instance;
    const char* of_board;
    const char* by_default;
  } cases[] = {
      {0, "x103cx02a1/nvram20fc.dat", "nvram20fc.dat"},
      {1, "x02a1/nvram20fc.dat", "nvram20fc.dat"},
      {2, "x0133/nvram24.dat", "nvram24a.dat"},
      {3, "x0137/nvram24.dat", "nvram24b.dat"},
  };
  for (const auto& [instance, of_board, by_default] : cases) {
    DeviceRecord& port = Port(instance);
    const DefinitionFile fallback = FindNVRAMDir(port, GetNvramIds(port).value());
    EXPECT_EQ(fallback.path, InstalledFile(std::string("nvramdefs/default/") + by_default));
    EXPECT_TRUE(fallback.is_default) << instance;
    WriteText(InstalledFile(std::string("nvramdefs/") + of_board), "; the board's own\n");
    const DefinitionFile own = FindNVRAMDir(port, GetNvramIds(port).value());
    EXPECT_EQ(own.path, InstalledFile(std::string("nvramdefs/") + of_board));
    EXPECT_FALSE(own.is_default) << instance;
  }
}

TEST(DefinitionLines, GivePrefixesAndValues) {
  DefinitionCursor cursor{"; head\nMode [0-7] = 5\nName [\"2\"] = \"AB\"\nno field here\n"};
  const auto prefix = BuildPreFixStringFromDefFile(cursor);
  ASSERT_TRUE(prefix);
  EXPECT_EQ(prefix->text, "Mode [0-7] = ");
  EXPECT_EQ(prefix->mask, 7U);
  EXPECT_EQ(cursor.copied, "; head\n");
  EXPECT_EQ(BuildSuffixStringFromDefFile(cursor), 0x4241U);
  ExpectCall([&] { return BuildSuffixStringFromDefFile(cursor).has_value(); }, 0,
             "Error: Invalid source line number 4");
}

}  // namespace
}  // namespace kavu::test

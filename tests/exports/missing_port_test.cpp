// Every export that takes an entry, given one for which there is no port.
#include <gmock/gmock.h>

#include "exports/header.h"
#include "exports/plausible.h"
#include "inventory/adapter_list.h"
#include "support/device.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

// Deduces the parameters that follow the entry from the export's own type and makes each with
// Plausible, so one template serves every signature. Arguments of the same pointer type share one
// buffer. The result must not be void, and the first parameter must be exactly a const
// AdapterEntry*.
template <typename Result, typename... Arguments>
int CallWith(const AdapterEntry* entry, Result (*function)(const AdapterEntry*, Arguments...)) {
  const Result result = function(entry, Plausible<Arguments>()...);
  if constexpr (std::is_pointer_v<Result>) {
    // A pointer counts as 1 and null as 0, so an export that finds nothing and returns null stands
    // under 0 in the table.
    return result != nullptr;
  } else {
    return static_cast<int>(result);
  }
}

// Gives exports with different parameters one shape, so that they fit in one table. A plain
// function pointer is enough, as the lambdas that EXPORT makes capture nothing.
struct Export {
  const char* name;
  int (*call)(const AdapterEntry* entry);
};
// EXPORT(GetSwitchWWN) gives the name "KAVU_GetSwitchWWN" and a call of that function. Both come
// from one token, so they cannot drift apart, and the prefix makes the name equal to the one that
// DeclaredFunctions reads from the header.
#define EXPORT(name)                                                                      \
  Export {                                                                                \
    "KAVU_" #name, [](const AdapterEntry* entry) { return CallWith(entry, KAVU_##name); } \
  }

// Exports that answer alike.
struct Answer {
  // The export's result as CallWith reduces it to an int.
  int result;
  const char* output;  // null where it is not about the missing port
  std::vector<Export> exports;
};

// Empty and not null: an export listed with it must print nothing, while null leaves the output
// unchecked.
constexpr char kSilence[] = "";
constexpr char kNotFound[] = "Adapter not found!\n";
constexpr char kNoAdapters[] = "No compatible HBA(s) found in current system !\n";
constexpr char kNoEngine[] = "Unable to find the specified FCoE engine!\n";

// The expected answer of each export for an entry without a port, grouped by result and text.
// ExpectAnswers, the test of the unopened port and NoExportIsLeftOut all walk this table, so a new
// export that takes an entry first belongs here. KAVU_SANCongMgmtResetStatistics stands outside
// it, as its result differs between a null entry and one whose card is gone.
const Answer kAnswers[] = {
    {8,
     kNotFound,
     {EXPORT(GetHBAVPDData),
      EXPORT(DisplayAdapterAlias),
      EXPORT(UpdateTargetBeaconControlFlag),
      EXPORT(ViewSingleAdapterBootDevices),
      EXPORT(SetAutoBootDevices),
      EXPORT(ClearBootDevices),
      EXPORT(SetAdapterBootDevices),
      EXPORT(UpdateAdapterNVRAMFromFile),
      EXPORT(UpdateOptionROMSingleHBA),
      EXPORT(UpdateFlashWizardSingleHBA),
      EXPORT(UpdateSpecificFlashRegionFromFile),
      EXPORT(UpdateAdapterFirmwareTableFromFile),
      EXPORT(DisplayNicMpiParameters),
      EXPORT(DisplayCNAGeneralInfo),
      EXPORT(GetCnaDcbxParametersInfo),
      EXPORT(CreateLoopbackThreadTest),
      EXPORT(CheckExDevicesToRunDiagnostics),
      EXPORT(GetAdapterFCETrace),
      EXPORT(UpdateAdapterEDCChipset),
      EXPORT(DisplayAdapterEDCChipsetStatus),
      EXPORT(DisplayAdapterEDCChipsetVersion),
      EXPORT(DisplayDMIDetailsHBA),
      EXPORT(DisplayDMIGenHBA),
      EXPORT(CreateThreadForHBAStatistics),
      EXPORT(StartResetHBAStatistics),
      EXPORT(CreateThreadForLinkStatus),
      EXPORT(StartResetLinkStatus),
      EXPORT(CreateThreadForAdapterTemperatureMonitoring),
      EXPORT(CreateThreadForBBCreditStats),
      EXPORT(SANCongMgmtStatistics),
      EXPORT(SANCongMgmtTargetStatistics),
      EXPORT(DisplayHBAPortSCMRProfile),
      EXPORT(UnbindAllTargetsSpecificHBA),
      EXPORT(UnbindSingleTarget),
      EXPORT(SaveTargetData),
      EXPORT(SaveLunDataSpecificTargetSpecificLun),
      EXPORT(SaveLunDataSpecificTarget),
      EXPORT(SaveLunDataAll),
      EXPORT(CmdLineListVirtualPortsHBA),
      EXPORT(UpdateVirtualPorts),
      EXPORT(UpdateVirtualFabrics),
      EXPORT(SetFCTargetLinkSpeedAllTargets),
      EXPORT(StartGetCnaStatisticsData),
      EXPORT(ConfigureDPortDiagnosticTest)}},
    {8,
     kNoAdapters,
     {EXPORT(ProgramAdapterNOVRAM), EXPORT(LoadHBAParametersFromTemplateFile),
      EXPORT(SaveSingleAdapterNVRAMToFile), EXPORT(SaveFlashToFile),
      EXPORT(DisplayAdapterFMBInformation), EXPORT(SaveAdapterFirmwareTableToFile),
      EXPORT(SaveAdapterSerdesRegionToFile), EXPORT(UpdateAdapterSerdesRegionFromFile),
      EXPORT(SaveAdapterMpiCfgToDatFile), EXPORT(SetCNADataCenterBridgingParameters),
      EXPORT(ChangeAdapterFeatureConfig), EXPORT(GetAdapterFCDump),
      EXPORT(ListAdapterSanCongMgmtSlowDevices), EXPORT(GetHBAFeatureList),
      EXPORT(SetHBAFeatureList), EXPORT(SetFCTargetLinkSpeedSelectedTargets)}},
    {8,
     kSilence,
     {EXPORT(GetDrvAttributes),
      EXPORT(SetAdapterAlias),
      EXPORT(GetAdapterBeaconStatus),
      EXPORT(UpdateAdapterBeacon),
      EXPORT(RetrieveFFVVersionFromAdapter),
      EXPORT(RetrieveFirmwareMBImageVersionFromAdapter),
      EXPORT(GetAdapterMultibootImageVersion),
      EXPORT(GetFlashFirmwareVersion),
      EXPORT(GetSerdesVersionFromAdapter),
      EXPORT(GetSerdesVersionFromFile),
      EXPORT(GetFwPreloadVersionFromAdapter),
      EXPORT(GetFwPreloadVersionFromFile),
      EXPORT(GetAdapterFeatureMask),
      EXPORT(GetAdapterFeatureConfig),
      EXPORT(CreateReadWriteBufferThreadTest),
      EXPORT(CreateFCPThreadTest),
      EXPORT(CreateCTPingThreadTest),
      EXPORT(CreateCTFabricTraceRouteThreadTest),
      EXPORT(RunDPortDiagnosticTest),
      EXPORT(RunEchoPingDiagnosticTest),
      EXPORT(DisplayAdapterSanCongMgmtStatus),
      EXPORT(AutoConfigureTargetPersistentBinding),
      EXPORT(UpdateBindingEntriesFromCmdLine)}},
    {8,
     kNoEngine,
     {EXPORT(GetTolvaStatisticsCPU), EXPORT(GetTolvaStatisticsASIC),
      EXPORT(GetTolvaStatisticsEthernet), EXPORT(GetTolvaStatisticsFC),
      EXPORT(GetTolvaStatisticsNSL), EXPORT(DisplayTolvaGeneralInfo),
      EXPORT(DisplayTolvaLogDataPerLogID), EXPORT(GetTolvaPanicLog), EXPORT(DisplayTolvaParameters),
      EXPORT(TolvaFirmwareUpdate), EXPORT(ResetTolvaChip), EXPORT(TolvaReadMemory),
      EXPORT(TolvaWriteMemoryCmdLine)}},
    {1109, kNoEngine, {EXPORT(SetTolvaParameters)}},
    {1120, kSilence, {EXPORT(ListTolvaLogEntryLayOut)}},
    {8, "Cannot find the selected HBA!\n", {EXPORT(UpdateAdapterAlias)}},
    {8, "Please specify the HBA instance or WWPN number!\n", {EXPORT(SetAdapterNVRAM)}},
    {8, "Adapter not found!\n\n\n", {EXPORT(CreateThreadForTargetBeacon)}},
    {8, "\n", {EXPORT(RestoreDefaultNVRAM)}},
    {8, nullptr, {EXPORT(XML_EmitHbaVPDInfo)}},
    {0,
     kSilence,
     {EXPORT(FindPhysicalAdapterEntryByVirtualPortInAdapterList), EXPORT(GetAdapterAlias),
      EXPORT(IsConfigureToBootFromSAN), EXPORT(CheckKesraPersonalityChangeUserOption),
      EXPORT(CheckAdapterDPortOption), EXPORT(GetFeatureConfig), EXPORT(HBAParamsTemplatesMenu),
      EXPORT(TargetLinkSpeedMenu), EXPORT(FCoEMenu)}},
    {0,
     nullptr,
     {EXPORT(ShowHostTopology), EXPORT(DisplayTargetPersistBinding),
      EXPORT(DisplayDiagnosticSettings)}},
    {1, kSilence, {EXPORT(GetAdapterPortStatus)}},
    {2, kSilence, {EXPORT(GetAdapterConnectionMode)}},
    {207, kSilence, {EXPORT(GetSwitchWWN)}},
    {230, kSilence, {EXPORT(GetFCTargetLinkSpeed)}},
    {-1, kSilence, {EXPORT(RunRDPTestFromHBA)}},
    {-1,
     kSilence,
     {EXPORT(GetFlashImageVersionPreUpdateInfo)}},  // it goes on to the file, and finds none
    {0, kSilence, {EXPORT(UpdateAdapterMpiCfgFromDatFile)}},
    {-5,
     kSilence,
     {EXPORT(DriverParametersMenu), EXPORT(MENU_Display_Diagnostics_EchoPing_Targets_in_HBA)}},
    {VUMO_RETURN_TO_HOST,
     kSilence,
     {EXPORT(ExportConfigurationMenu), EXPORT(QoSMenu), EXPORT(SelectiveLUNsMenu),
      EXPORT(TargetPersistentBindingMenu), EXPORT(VirtualPortsMenu),
      EXPORT(AdapterFECConfigurationMenu), EXPORT(AdapterBBCreditConfigurationMenu),
      EXPORT(SelectDevicesForReadWriteBufferTestMenu)}},
    // The encryption menus edit a host-wide file and never use the port.
    {VUMO_RETURN_TO_HOST, nullptr, {EXPORT(AdapterEDifConfigurationMenu)}},
    {-8, kSilence, {EXPORT(BootDevicesMenu), EXPORT(ConfigureSCMRProfileMenu)}},
    {VUMO_RETURN_TO_MAIN_MENU, kSilence, {EXPORT(HBAParamsMenu)}},
};

// `over_all_ports` are those that, without a port, report on every port.
void ExpectAnswers(const AdapterEntry* entry, const Names& over_all_ports = {}) {
  // Calls each export in turn with the same entry and compares it with its row. The trace names
  // the export, as many share a row and a failure would otherwise not tell which one it was.
  for (const Answer& answer : kAnswers) {
    for (const auto& [name, call] : answer.exports) {
      if (over_all_ports.contains(name)) continue;
      SCOPED_TRACE(name);
      // The record must hold the calls of this export alone, or one that touches a port would fail
      // all those after it.
      ForgetDeviceCalls();
      // The two zeros are input for the exports that ask something, such as the menus.
      const Outcome outcome = Capture([&] { return call(entry); }, "0\n0\n");
      EXPECT_EQ(outcome.result, answer.result);
      // With a null output only the result is compared. This skips the check of the device calls
      // too, as such an export may rightly report on other ports.
      if (answer.output == nullptr) continue;
      EXPECT_EQ(outcome.out, answer.output);
      EXPECT_THAT(DeviceCalls(), testing::IsEmpty());
    }
  }
}

TEST(MissingPort, ANullEntry) {
  StartMenus();
  ExpectAnswers(nullptr);
  // Checked by hand, as this export answers 8 for a null entry but 263 for an entry whose card is
  // gone.
  EXPECT_EQ(KAVU_SANCongMgmtResetStatistics(nullptr), 8);
}

TEST(MissingPort, AnEntryWhoseCardIsGone) {
  // Taken while the card is still there. The pointer is used after the refresh below, which relies
  // on entries staying readable through the next discovery; a second refresh here would break
  // that.
  const AdapterEntry* entry = MenuEntry(3);
  ChangeMachine(R"({"cards": {"2": null}})");
  // Stops the test if the refresh fails, as the entry could then still have its port and the
  // exports would act on it.
  ASSERT_EQ(Capture(KAVU_Refresh).result, 0);
  // Four ports less the one on the removed card.
  ASSERT_EQ(KAVU_GetAdapterList()->Count, 3U);
  ExpectAnswers(entry);
  EXPECT_EQ(KAVU_SANCongMgmtResetStatistics(entry), 263);
}

// A port that could not be opened has an entry that names it by its instance alone, with no names
// that a lookup would find. It, and an entry with the names the port would seem to have, is
// refused by every export as one for which there is no port, and no call goes to the port.
TEST(MissingPort, APortThatCouldNotBeOpened) {
  // The fault has to be in place before the start, as it is the discovery that opens the ports.
  InjectFault("ZDOpenDevice port=1 status=0x20000070");
  StartMenus();
  const AdapterList* list = KAVU_GetAdapterList();
  // The port that failed to open still counts: the list has four entries, not three.
  ASSERT_EQ(list->Count, 4U);
  const AdapterEntry* listed = nullptr;
  for (const AdapterEntry* entry = list->First; entry != nullptr; entry = entry->Next) {
    const bool unread = WwpnOf(*entry) == Wwn{};
    // Compared in both directions: the entry of instance 1 has no port name, and each of the
    // others has one.
    EXPECT_EQ(unread, entry->Instance == 1) << entry->Instance;
    if (unread) listed = entry;
  }
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(WwnnOf(*listed), Wwn{});
  for (const char* text : {listed->Model, listed->WwpnText, listed->WwnnText, listed->Status}) {
    EXPECT_STREQ(text, "Unknown");
  }
  char status[KAVU_PORT_STATUS_SIZE] = {};
  KAVU_GetAdapterPortStatus(listed, status);
  EXPECT_STREQ(status, "Unknown");
  const Wwn none{};
  // An entry without a name must not match a lookup for an empty one, or the unopened port would
  // be found after all.
  EXPECT_EQ(KAVU_FindAdapterInAdapterListByWWN(none.data()), nullptr);
  // An entry with the names the port would seem to have finds no port.
  const AdapterEntry unread{};
  // These name the port among the failures, as a walk over all ports does.
  ExpectAnswers(&unread, {"KAVU_DisplayTargetPersistBinding", "KAVU_ShowHostTopology"});
  // Both kinds of entry get the same refusals: the topology, left out of the table check above,
  // fails with 9, and setting an alias fails with 8.
  for (const AdapterEntry* entry : {listed, &unread}) {
    EXPECT_EQ(Capture([&] { return KAVU_ShowHostTopology(entry); }).result, 9);
    EXPECT_EQ(KAVU_SetAdapterAlias(entry, "rack-7", 0), 8);
  }
  // The refused aliases must not have been written: the settings file was not even created.
  EXPECT_FALSE(Exists("/etc/agent.properties"));
}

// Given the entry of a port that could not be opened, an export names the port as the command line
// does and fails; only those that print nothing give their answer for a missing port, silently.
// None calls the port.
TEST(MissingPort, AnUnopenedPortIsNamedByEveryExportThatSpeaks) {
  // The same fault as in the test before, but here the exports of the table get the listed entry
  // itself, which still tells them the instance to name.
  InjectFault("ZDOpenDevice port=1 status=0x20000070");
  StartMenus();
  const AdapterEntry* listed = nullptr;
  for (const AdapterEntry* entry = KAVU_GetAdapterList()->First; entry; entry = entry->Next) {
    if (entry->Instance == 1) listed = entry;
  }
  ASSERT_NE(listed, nullptr);
  // The 1 in this text is the instance of the listed entry, the one thing it knows about its port.
  constexpr char kNamed[] = "Unable to query adapter information (HBA 1)!\n";
  // Those that report on every port without one, and the encryption menu, which edits a host-wide
  // file, are not about the port.
  const Names elsewhere = {"KAVU_ShowHostTopology", "KAVU_DisplayTargetPersistBinding",
                           "KAVU_AdapterEDifConfigurationMenu"};
  for (const Answer& answer : kAnswers) {
    for (const auto& [name, call] : answer.exports) {
      if (elsewhere.contains(name)) continue;
      SCOPED_TRACE(name);
      ForgetDeviceCalls();
      const Outcome outcome = Capture([&] { return call(listed); }, "0\n0\n");
      // Checked for each export called here, also for those whose output the table leaves open,
      // unlike in ExpectAnswers.
      EXPECT_THAT(DeviceCalls(), testing::IsEmpty());
      // The null test comes first, as a string_view must not be made from a null pointer.
      const bool silent = answer.output != nullptr && std::string_view(answer.output).empty();
      // An export listed as silent may stay so, and then owes the result of its row. If it prints
      // something, it is held to the same rule as the others below.
      if (silent && outcome.out.empty()) {
        EXPECT_EQ(outcome.result, answer.result);
        continue;
      }
      // Only the beginning is compared, as an export may print more after it. The 1 taken off is
      // the terminator, which std::size counts.
      EXPECT_EQ(outcome.out.substr(0, std::size(kNamed) - 1), kNamed);
      // This holds even where the table has 0: KAVU_DisplayDiagnosticSettings gives 0 for a
      // missing port, but its output is left open there, so here it must name the port and fail.
      EXPECT_NE(outcome.result, 0);
    }
  }
}

// Compares the table with the header, so that an export declared with an entry as its first
// parameter fails this test until it has a row. The failure lists the names that lack one.
TEST(MissingPort, NoExportIsLeftOut) {
  // Starts with the one export that the tests above call outside the table.
  Names tested = {"KAVU_SANCongMgmtResetStatistics"};
  for (const Answer& answer : kAnswers) {
    for (const Export& each : answer.exports) tested.insert(each.name);
  }
  EXPECT_THAT(Without(DeclaredFunctions("const AdapterEntry*"), tested), testing::IsEmpty());
}

}  // namespace
}  // namespace kavu::test

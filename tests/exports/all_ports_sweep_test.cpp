// Every export over all ports, called as a host calls it once the library has started, on every
// machine where it acts, with each port in turn unopened, its reads failing or its writes refused:
// it names the port, fails, and writes nothing to a port that could not be opened nor to that
// port's card through another. The host calls them from its menus, whose output is never XML: the
// XML forms of these reports and changes are those of their command lines, which the sweep over
// several items runs under -x.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/awaiting_fix.h"
#include "factory/factory_test.h"
#include "kavu/kavu.h"
#include "support/forms.h"
#include "support/menu.h"
#include "support/sweep.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

// A machine, and its ports by card: a port's card is written through its other port too.
struct Machine {
  const char* name;
  std::vector<std::vector<uint32_t>> cards;
};
const Machine kLab = {"lab", {{0, 1}, {2}, {3}}};
// The cards that take the templates of the NVRAM.
const Machine kTemplateCards = {
    R"({"cards": [{"device": "0x2312", "ports": 2}, {"device": "0x2432"}]})", {{0, 1}, {2}}};
const Machine kTwoZolts = {
    R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})",
    {{0, 1}, {2, 3}}};
const Machine kLegacy = {"legacy", {{0, 1}, {2}, {3}, {4}, {5}}};
const Machine kConverged = {"converged", {{0}, {1}, {2}, {3}, {4, 5}}};
const Machine kTwoFennos = {
    R"({"cards": [{"device": "0x2261", "ports": 2}, {"device": "0x2261", "ports": 2}]})",
    {{0, 1}, {2, 3}}};

// The ports of the card of `port`, itself among them.
std::vector<uint32_t> CardOf(const Machine& machine, uint32_t port) {
  for (const std::vector<uint32_t>& card : machine.cards) {
    if (std::ranges::find(card, port) != card.end()) return card;
  }
  return {port};
}

constexpr uint32_t kFennoFamily = 7;
constexpr uint32_t kCrvnTemplates = 3;
constexpr char kFailed[] = "status=0x20000070";
// The writes of the flash, which a card's ports share. Each port keeps its own NVRAM; where a
// card's ports share the record that chooses its copy, the command line's sweep holds them to it.
constexpr char kCardWrite[] = "ZDUpdateOptionRom";

void SavedParameters() { RunHost("-r 0 save port0.dat"); }
void BoundTargets() { RunHost("-p all bind all"); }
void ZoltImage() { WriteBytes("new.bin", BuildImage("zolt")); }
// The wizard's image, newer than the cards' and named by the flash control file.
void WizardImage() {
  ChangeMachine(R"({"versions": {"multiboot": "9.10.0"}})");
  WriteBytes("new.bin", BuildImage("zolt version=10.1.0"));
  WriteText(InstalledFile("flashcfg.properties"),
            "0X02E2,0x1077,model\t3.70,3.72,3.71,9.14.1.7.7, new.bin ,10.1.0\n");
}
// The payload files of the 0x2261's board, each newer than its table.
void FennoPayloads() {
  WriteText("x1077x0299/PEP27BC.dat", PepFile(0x1030000));
  WriteText("x1077x0299/X27FWA.dat", NextVersion("pfwa27xx.dat", "Preload Checksum"));
  WriteText("x1077x0299/X27FBC.dat", NextVersion("fbc27xx.dat", "Board Config Checksum"));
}

// An export over all ports, on a machine where it acts, with what it needs beforehand.
struct ExportCall {
  const char* name;
  const Machine* machine;
  std::function<int()> call;
  void (*prepare)() = nullptr;
};

std::ostream& operator<<(std::ostream& stream, const ExportCall& swept) {
  return stream << swept.name;
}

int SaveAllNvram() {
  char name[KAVU_FILE_NAME_SIZE] = "nv.dat";
  return KAVU_SaveAllHBAsNVRAMToFile(name);
}

const ExportCall kExportCalls[] = {
    {"KAVU_AutoConfigureTargetPersistentBindingAllHBAs", &kLab,
     KAVU_AutoConfigureTargetPersistentBindingAllHBAs},
    {"KAVU_DisplayAllHBAGeneralInfo", &kLab,
     [] { return static_cast<int>(KAVU_DisplayAllHBAGeneralInfo()); }},
    {"KAVU_DisplayAllHBAParamsInfo", &kLab, KAVU_DisplayAllHBAParamsInfo},
    {"KAVU_DisplayAllHBATargetInfo", &kLab, [] { return KAVU_DisplayAllHBATargetInfo(1); }},
    {"KAVU_DisplayAllInformation", &kLab, KAVU_DisplayAllInformation},
    {"KAVU_DisplayDMIDetailsAllHBAs", &kLab, KAVU_DisplayDMIDetailsAllHBAs},
    {"KAVU_DisplayDMIGenAllHBAs", &kLab, KAVU_DisplayDMIGenAllHBAs},
    {"KAVU_DoRawNVRAMUpdateAll", &kTwoZolts, [] { return KAVU_DoRawNVRAMUpdateAll("port0.dat"); },
     SavedParameters},
    {"KAVU_GetAllHBAsVPDData", &kLab, KAVU_GetAllHBAsVPDData},
    {"KAVU_LoadHBAParametersFromTemplateFileAllHBAs", &kTemplateCards,
     [] { return KAVU_LoadHBAParametersFromTemplateFileAllHBAs(kCrvnTemplates); }},
    {"KAVU_RestoreNVRAMDefaultAllHBAs", &kTwoZolts, KAVU_RestoreNVRAMDefaultAllHBAs},
    {"KAVU_SaveAllHBAsNVRAMToFile", &kTwoZolts, SaveAllNvram},
    {"KAVU_SetFCTargetLinkSpeedAllTargetsAllHBAs", &kLab,
     KAVU_SetFCTargetLinkSpeedAllTargetsAllHBAs},
    {"KAVU_UnbindAllTargetsAllHBAs", &kLab, [] { return KAVU_UnbindAllTargetsAllHBAs(0); },
     BoundTargets},
    // Of the regions, it writes the tables that have a file format: the preload's, here.
    {"KAVU_UpdateAllHBAsWithSpecificFlashRegionFromFile", &kTwoFennos,
     [] {
       return KAVU_UpdateAllHBAsWithSpecificFlashRegionFromFile(zdm::region::kFirmwarePreload,
                                                                "x1077x0299/X27FWA.dat");
     },
     FennoPayloads},
    {"KAVU_UpdateFCBoardCfgTableFromFileToAllHBAs", &kTwoFennos,
     [] { return KAVU_UpdateFCBoardCfgTableFromFileToAllHBAs("X27FBC.dat", kFennoFamily); },
     FennoPayloads},
    {"KAVU_UpdateFWPreloadTableFromFileToAllHBAs", &kTwoFennos,
     [] { return KAVU_UpdateFWPreloadTableFromFileToAllHBAs("X27FWA.dat", kFennoFamily); },
     FennoPayloads},
    {"KAVU_UpdateFlashWizardAllHBAs", &kTwoZolts, KAVU_UpdateFlashWizardAllHBAs, WizardImage},
    {"KAVU_UpdateOptionROMAllHBAs", &kTwoZolts,
     [] { return KAVU_UpdateOptionROMAllHBAs("new.bin"); }, ZoltImage},
    {"KAVU_UpdatePEPBoardConfigFromFileToAllHBAs", &kTwoFennos,
     [] { return KAVU_UpdatePEPBoardConfigFromFileToAllHBAs("PEP27BC.dat", kFennoFamily); },
     FennoPayloads},
    {"KAVU_ViewAllAdaptersAllBootDevices", &kTwoZolts, KAVU_ViewAllAdaptersAllBootDevices},
    {"KAVU_XML_EmitAllHBAsVPDData", &kLab, KAVU_XML_EmitAllHBAsVPDData},
};

// The exports that change what the adapters hold; the others report, or save a file.
const std::set<std::string> kWriters = {
    "KAVU_AutoConfigureTargetPersistentBindingAllHBAs",
    "KAVU_DoRawNVRAMUpdateAll",
    "KAVU_LoadHBAParametersFromTemplateFileAllHBAs",
    "KAVU_RestoreNVRAMDefaultAllHBAs",
    "KAVU_SetFCTargetLinkSpeedAllTargetsAllHBAs",
    "KAVU_UnbindAllTargetsAllHBAs",
    "KAVU_UpdateAllHBAsWithSpecificFlashRegionFromFile",
    "KAVU_UpdateFCBoardCfgTableFromFileToAllHBAs",
    "KAVU_UpdateFWPreloadTableFromFileToAllHBAs",
    "KAVU_UpdateFlashWizardAllHBAs",
    "KAVU_UpdateOptionROMAllHBAs",
    "KAVU_UpdatePEPBoardConfigFromFileToAllHBAs",
};

// Of the writers, those that change the driver's binding store, which no device call names.
const std::set<std::string> kStoreWriters = {"KAVU_AutoConfigureTargetPersistentBindingAllHBAs",
                                             "KAVU_UnbindAllTargetsAllHBAs"};

// The other machines on which an export acts, and on which the sweep calls it too.
const std::map<std::string, std::vector<const Machine*>> kAlsoOn = {
    {"KAVU_AutoConfigureTargetPersistentBindingAllHBAs", {&kLegacy, &kConverged}},
    {"KAVU_DisplayAllHBAGeneralInfo",
     {&kLegacy, &kConverged, &kTwoZolts, &kTwoFennos, &kTemplateCards}},
    {"KAVU_DisplayAllHBAParamsInfo",
     {&kLegacy, &kConverged, &kTwoZolts, &kTwoFennos, &kTemplateCards}},
    {"KAVU_DisplayAllHBATargetInfo",
     {&kLegacy, &kConverged, &kTwoZolts, &kTwoFennos, &kTemplateCards}},
    {"KAVU_DisplayAllInformation",
     {&kLegacy, &kConverged, &kTwoZolts, &kTwoFennos, &kTemplateCards}},
    {"KAVU_DisplayDMIDetailsAllHBAs", {&kConverged, &kTwoZolts, &kTwoFennos, &kTemplateCards}},
    {"KAVU_DisplayDMIGenAllHBAs", {&kConverged, &kTwoZolts, &kTwoFennos, &kTemplateCards}},
    {"KAVU_DoRawNVRAMUpdateAll", {&kLab, &kLegacy, &kConverged, &kTwoFennos, &kTemplateCards}},
    {"KAVU_GetAllHBAsVPDData", {&kLegacy, &kConverged, &kTwoZolts, &kTwoFennos, &kTemplateCards}},
    {"KAVU_LoadHBAParametersFromTemplateFileAllHBAs", {&kLab}},
    {"KAVU_RestoreNVRAMDefaultAllHBAs",
     {&kLab, &kLegacy, &kConverged, &kTwoFennos, &kTemplateCards}},
    {"KAVU_SaveAllHBAsNVRAMToFile", {&kLab, &kLegacy, &kConverged, &kTwoFennos, &kTemplateCards}},
    {"KAVU_SetFCTargetLinkSpeedAllTargetsAllHBAs", {&kConverged}},
    {"KAVU_UnbindAllTargetsAllHBAs", {&kLegacy, &kConverged}},
    {"KAVU_UpdateAllHBAsWithSpecificFlashRegionFromFile", {&kLab}},
    {"KAVU_UpdateFCBoardCfgTableFromFileToAllHBAs", {&kLab}},
    {"KAVU_UpdateFlashWizardAllHBAs", {&kLab}},
    {"KAVU_ViewAllAdaptersAllBootDevices",
     {&kLab, &kLegacy, &kConverged, &kTwoFennos, &kTemplateCards}},
    {"KAVU_XML_EmitAllHBAsVPDData",
     {&kLegacy, &kConverged, &kTwoZolts, &kTwoFennos, &kTemplateCards}},
};

// The machines of the sweep. An export is swept on each of them where its clean call acts.
const Machine* const kEveryMachine[] = {&kLab,      &kLegacy,    &kConverged,
                                        &kTwoZolts, &kTwoFennos, &kTemplateCards};

// Each export over all ports that the header declares has a call here.
TEST(EveryExportOverAllPorts, IsCalledByTheSweep) {
  std::set<std::string> called;
  for (const ExportCall& each : kExportCalls) {
    EXPECT_TRUE(ExportsOverAllPorts().contains(each.name)) << each.name << " is no such export";
    called.insert(each.name);
  }
  for (const std::string& name : ExportsOverAllPorts()) {
    EXPECT_TRUE(called.contains(name)) << name << " walks all ports, but the sweep calls it not";
  }
  for (const std::string& writer : kWriters) EXPECT_TRUE(called.contains(writer)) << writer;
  for (const auto& [name, machines] : kAlsoOn) EXPECT_TRUE(called.contains(name)) << name;
}

// How a port fails: unopened from the start, or, once the library has started, each of its reads
// or each of its writes refused.
struct PortFault {
  const char* name;
  bool at_start;
  std::vector<const char*> calls;
};
const PortFault kPortFaults[] = {
    {"unopened", true, {"ZDOpenDevice"}},
    {"unread", false, {"ZDGet*"}},
    {"unwritten", false, {"ZDUpdate*", "ZDSet*", "ZDWrite*", "ZDErase*"}},
};

std::string Rules(const PortFault& fault, uint32_t port) {
  std::string rules;
  for (const char* call : fault.calls) {
    rules += std::string(rules.empty() ? "" : "; ") + call + " port=" + std::to_string(port) + " " +
             kFailed;
  }
  return rules;
}

// The calls of the log that were made on `port` and failed as the rule makes them fail.
std::vector<std::string> FailedCalls(const std::vector<std::string>& calls, uint32_t port) {
  std::vector<std::string> failed;
  for (const std::string& call : calls) {
    if (CallPort(call) == std::to_string(port) && call.ends_with("-> 0x20000070")) {
      failed.push_back(call);
    }
  }
  return failed;
}

// Whether the text names the port as "HBA 1" or "HBA instance 1".
bool Names(const std::string& text, uint32_t port) {
  for (const char* name : {"HBA ", "HBA instance "}) {
    const std::string named = std::string(name) + std::to_string(port);
    for (size_t at = text.find(named); at != std::string::npos; at = text.find(named, at + 1)) {
      const size_t after = at + named.size();
      if (after == text.size() || !std::isdigit(static_cast<unsigned char>(text[after])))
        return true;
    }
  }
  return false;
}

// Calls the export once the library has started on `machine`, its own unless another, with
// `faults` set before the start or after it.
Outcome Called(const ExportCall& swept, const std::string& at_start, const std::string& after,
               const Machine* machine = nullptr) {
  UseMachine((machine ? machine : swept.machine)->name);
  if (swept.prepare) swept.prepare();
  InjectFault(at_start);
  StartMenus();
  InjectFault(after);
  ForgetDeviceCalls();
  const Outcome run = Capture(swept.call);
  InjectFault("");
  return run;
}

// The machines on which an export is swept: its own first.
std::vector<const Machine*> SweptOn(const ExportCall& swept) {
  std::vector<const Machine*> machines = {swept.machine};
  if (const auto also = kAlsoOn.find(swept.name); also != kAlsoOn.end()) {
    machines.insert(machines.end(), also->second.begin(), also->second.end());
  }
  return machines;
}

// Whether a call wrote anything to an adapter.
bool WroteAdapters(const std::vector<std::string>& calls) {
  return std::ranges::any_of(calls, [](const std::string& call) { return Writes(CallName(call)); });
}

class EveryExportCall : public testing::TestWithParam<ExportCall> {};

INSTANTIATE_TEST_SUITE_P(OverAllPorts, EveryExportCall, testing::ValuesIn(kExportCalls),
                         [](const auto& info) { return std::string(info.param.name + 5); });

// Its clean call acts: it ends 0, or 201 for a change that takes effect after a reboot, and a
// writer writes.
TEST_P(EveryExportCall, ActsOnItsMachine) {
  const Outcome run = Called(GetParam(), "", "");
  EXPECT_TRUE(run.result == 0 || run.result == 201) << run;
  const std::string rule = UntruthfulEnd(run) + UnsaidEnd(run);
  EXPECT_EQ(rule, "") << run;
  const std::string name = GetParam().name;
  if (!kStoreWriters.contains(name)) {
    EXPECT_EQ(WroteAdapters(DeviceCalls()), kWriters.contains(name))
        << (kWriters.contains(name) ? "wrote nothing" : "wrote, though no writer") << "\n"
        << run;
  }
}

// An export on a machine of the sweep other than its own, and whether the sweep calls it there.
struct Elsewhere {
  const ExportCall* swept;
  const Machine* machine;
  bool swept_there;
};

std::ostream& operator<<(std::ostream& stream, const Elsewhere& elsewhere) {
  return stream << elsewhere.swept->name << " on " << elsewhere.machine->name;
}

std::vector<Elsewhere> Elsewheres() {
  std::vector<Elsewhere> pairs;
  for (const ExportCall& swept : kExportCalls) {
    const std::vector<const Machine*> swept_on = SweptOn(swept);
    for (const Machine* machine : kEveryMachine) {
      if (machine == swept.machine) continue;
      pairs.push_back({&swept, machine, std::ranges::find(swept_on, machine) != swept_on.end()});
    }
  }
  return pairs;
}

class EveryExportOnEveryMachine : public testing::TestWithParam<Elsewhere> {};

INSTANTIATE_TEST_SUITE_P(OverAllPorts, EveryExportOnEveryMachine, testing::ValuesIn(Elsewheres()));

// An export acts on a machine when its clean call there ends 0 (or 201) and, for a writer, writes:
// it is swept there, and only there. Where it refuses or changes nothing, that is why it is not.
TEST_P(EveryExportOnEveryMachine, IsSweptWhereItActs) {
  const auto& [swept, machine, swept_there] = GetParam();
  Outcome run;
  try {
    run = Called(*swept, "", "", machine);
  } catch (const std::exception& error) {
    ASSERT_FALSE(swept_there) << "swept there, but what it needs cannot be made there";
    GTEST_SKIP() << "what it needs cannot be made there: " << error.what();
  }
  const bool refused = run.result != 0 && run.result != 201;
  const bool changes = WroteAdapters(DeviceCalls()) || kStoreWriters.contains(swept->name);
  const bool acts = !refused && (changes || !kWriters.contains(swept->name));
  ASSERT_EQ(acts, swept_there) << (acts ? "acts where it is not swept" : "swept where it acts not")
                               << "\n"
                               << run;
  if (!acts) {
    GTEST_SKIP() << (refused ? "refused, " + std::to_string(run.result) : "changes nothing")
                 << ", and so not swept there";
  }
}

struct FaultedCall {
  const ExportCall* swept;
  const Machine* machine;
  const PortFault* fault;
  uint32_t port;
};

std::ostream& operator<<(std::ostream& stream, const FaultedCall& faulted) {
  stream << faulted.swept->name;
  if (faulted.machine != faulted.swept->machine) stream << " on " << faulted.machine->name;
  return stream << " with port " << faulted.port << " " << faulted.fault->name;
}

std::vector<FaultedCall> FaultedCalls() {
  std::vector<FaultedCall> calls;
  for (const ExportCall& swept : kExportCalls) {
    for (const Machine* machine : SweptOn(swept)) {
      for (const PortFault& fault : kPortFaults) {
        for (const std::vector<uint32_t>& card : machine->cards) {
          for (uint32_t port : card) calls.push_back({&swept, machine, &fault, port});
        }
      }
    }
  }
  return calls;
}

// The rules that a call of an export broke with `port` failing, or nothing: it names the port,
// fails truthfully, and, when the port could not be opened, writes nothing to it nor flash to its
// card through another port.
std::string BrokenRule(const Outcome& run, const std::vector<std::string>& calls,
                       const Machine& machine, uint32_t port, bool unopened) {
  std::string rule = UntruthfulEnd(run) + UnsaidEnd(run);
  if (run.result == 0 || run.result == 201) rule += "ends " + std::to_string(run.result) + "; ";
  if (!Names(run.out, port)) rule += "never names port " + std::to_string(port) + "; ";
  if (!unopened) return rule;
  const std::vector<uint32_t> card = CardOf(machine, port);
  for (const std::string& call : calls) {
    const std::string on = CallPort(call);
    const bool through_card =
        CallName(call).starts_with(kCardWrite) &&
        std::ranges::any_of(card, [&](uint32_t mate) { return on == std::to_string(mate); });
    if (Writes(CallName(call)) && (on == std::to_string(port) || through_card)) {
      rule += "writes port " + std::to_string(port) + " or its card: " + call + "; ";
    }
  }
  return rule;
}

// The judge fails a call that ends 0, one that names another port only, and one that writes the
// flash of an unopened port's card through its other port; it passes one that names the port and
// fails, and one that writes the NVRAM of the other port, which that port keeps alone.
TEST(ExportJudge, FailsWhatBreaksItsRules) {
  const auto outcome = [](int result, std::string out) {
    Outcome run;
    run.result = run.exit_status = result;
    run.out = std::move(out);
    return run;
  };
  const std::string named = "Unable to query adapter information (HBA 1)!\n";
  const std::vector<std::string> flash_of_card = {
      "ZDUpdateOptionRomEx2 port=0 region=0xba size=16 -> 0x0"};
  const std::vector<std::string> nvram_of_other = {"ZDUpdateNVRam port=0 size=512 -> 0x0"};
  EXPECT_EQ(BrokenRule(outcome(34, named), {}, kTwoZolts, 1, true), "");
  EXPECT_EQ(BrokenRule(outcome(34, named), nvram_of_other, kTwoZolts, 1, true), "");
  EXPECT_NE(BrokenRule(outcome(0, named), {}, kTwoZolts, 1, true), "");
  EXPECT_NE(BrokenRule(outcome(34, "Unable to query adapter information (HBA 10)!\n"), {},
                       kTwoZolts, 1, true),
            "");
  EXPECT_NE(BrokenRule(outcome(34, named), flash_of_card, kTwoZolts, 1, true), "");
  EXPECT_EQ(BrokenRule(outcome(34, named), flash_of_card, kTwoZolts, 1, false), "");
  EXPECT_NE(BrokenRule(outcome(34, named), flash_of_card, kLab, 1, true), "");
  EXPECT_EQ(BrokenRule(outcome(34, named), flash_of_card, kTwoZolts, 3, true).find("writes"),
            std::string::npos);
}

class EveryExportWithAPortFailing : public testing::TestWithParam<FaultedCall> {};

INSTANTIATE_TEST_SUITE_P(OverAllPorts, EveryExportWithAPortFailing,
                         testing::ValuesIn(FaultedCalls()));

// The port is named ("HBA 1", "HBA instance 1"), the call fails and says so truthfully, and a port
// that could not be opened, and its card, are written through no port.
TEST_P(EveryExportWithAPortFailing, NamesThePortAndFails) {
  const auto& [swept, machine, fault, port] = GetParam();
  const std::string rules = Rules(*fault, port);
  const Outcome run =
      Called(*swept, fault->at_start ? rules : "", fault->at_start ? "" : rules, machine);
  const std::vector<std::string> calls = DeviceCalls();
  if (!fault->at_start && FailedCalls(calls, port).empty()) {
    GTEST_SKIP() << "makes no such call on port " << port;
  }
  const std::string rule = BrokenRule(run, calls, *machine, port, fault->at_start);
  std::vector<Finding> findings;
  if (!rule.empty()) findings.push_back({swept->name, rules, rule, run});
  ReportFindings(findings, kAwaitingFix);
}

// What an export says of a port whose reads fail once the library has started: a line that names
// the port, its own failure and never the device's status, and, of a writer, the ports through
// which it still wrote flash, none on that port's card.
struct SaidOfAPort {
  const char* name;
  const char* fault;
  int result;
  const char* line;
  std::optional<std::vector<uint32_t>> writing = std::nullopt;
  const Machine* machine = nullptr;  // else the one on which the sweep calls the export
  // What it says of each port that it left for the sake of the port's card.
  std::vector<std::string> left = {};
};

std::ostream& operator<<(std::ostream& stream, const SaidOfAPort& said) {
  return stream << said.name << " with " << said.fault;
}

const SaidOfAPort kSaidOfAPort[] = {
    // The binding's refusal used to end with the status of the target read that failed.
    {"KAVU_AutoConfigureTargetPersistentBindingAllHBAs", "ZDGet* port=1", 9,
     "Unable to save persistent binding configuration on HBA 1 (WWPN 21:00:00:24:ff:00:01:01)!"},
    // The report showed the port's values as Unknown, named no read and ended 0.
    {"KAVU_DisplayAllHBAGeneralInfo", "ZDGetAdapterLockdownState port=1", 9,
     "Unable to read the lockdown state of HBA 1!"},
    {"KAVU_DisplayDMIGenAllHBAs", "ZDGetSFPData port=1", 42,
     "HBA instance 1: Unable to retrieve SFP data!"},
    // The file was refused as invalid, without the port; the other card may be written.
    {"KAVU_UpdateFCBoardCfgTableFromFileToAllHBAs", "ZDGet* port=0", 360,
     "Unable to read FC board config version of HBA instance 0 (MXE2740)",
     std::vector<uint32_t>{2}},
    // The port was passed over without a word, and its card written through its other port.
    {"KAVU_UpdateFWPreloadTableFromFileToAllHBAs",
     "ZDGet* port=0",
     350,
     "Unable to query fw preload area version of HBA instance 0 (MXE2740)",
     std::vector<uint32_t>{2},
     nullptr,
     {"Nothing was written to HBA 1 while HBA 0, which may share its card, could not be read. Its "
      "previous contents are in force."}},
    // The second card's first port was said to have no entry in the control file, and the run
    // ended 0 with "1 out of 1".
    {"KAVU_UpdateFlashWizardAllHBAs", "ZDGet* port=2", 333,
     "Unable to read NVRAM of HBA 2 (MXE2872)!", std::vector<uint32_t>{0}},
};

class ExportsWithAPortUnread : public testing::TestWithParam<SaidOfAPort> {};

INSTANTIATE_TEST_SUITE_P(OverAllPorts, ExportsWithAPortUnread, testing::ValuesIn(kSaidOfAPort),
                         [](const auto& info) { return std::string(info.param.name + 5); });

TEST_P(ExportsWithAPortUnread, NameItFailAndWriteNotItsCard) {
  const SaidOfAPort& said = GetParam();
  ExportCall swept = *std::ranges::find_if(
      kExportCalls, [&](const ExportCall& each) { return std::string(each.name) == said.name; });
  if (said.machine) swept.machine = said.machine;
  const Outcome run = Called(swept, "", std::string(said.fault) + " " + kFailed);
  EXPECT_EQ(run.result, said.result) << run;
  EXPECT_TRUE(run.HasLine(said.line)) << run;
  if (said.writing) {
    EXPECT_EQ(WritingPorts(), *said.writing) << run;
  }
  for (const std::string& left : said.left) EXPECT_TRUE(run.HasLine(left)) << run;
}

}  // namespace
}  // namespace kavu::test

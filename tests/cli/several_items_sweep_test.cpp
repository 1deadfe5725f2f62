// Every command over several ports, targets, LUNs or virtual ports, taken from the parser's own
// table of command words, with one port unopened, one read failing, and one write refused, damaged
// or refused after it stored, each in turn: the one walk names what failed, ends with the failure,
// writes one document and says what holds on every port.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <numeric>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/awaiting_fix.h"
#include "cli/family.h"
#include "command/operation.h"
#include "factory/factory_test.h"
#include "frame/bytes.h"
#include "frame/status.h"
#include "support/box.h"
#include "support/device.h"
#include "support/forms.h"
#include "support/images/description.h"
#include "support/menu.h"
#include "support/run.h"
#include "support/sweep.h"
#include "tables/board/iscsi_images.h"
#include "tables/table_files.h"

namespace kavu::test {
namespace {

// Two two-port Zolt cards: a port's card is written through the other port too.
constexpr char kTwoZolts[] =
    R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})";
// The same at 16 Gbps, where FEC may be changed.
constexpr char kTwoZoltsAt16G[] = R"({"link": {"speed": 22}, "cards": [
    {"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})";
// Two two-port cards of each converged family, of the 16 Gb Kesra, of Fenno and of the 8 Gb chip.
constexpr char kTwoKesras[] =
    R"({"cards": [{"device": "0x8031", "ports": 2}, {"device": "0x8031", "ports": 2}]})";
constexpr char kTwoKesraFcs[] =
    R"({"cards": [{"device": "0x2031", "ports": 2}, {"device": "0x2031", "ports": 2}]})";
constexpr char kTwoSoftRomBoards[] = R"({"cards": [
    {"device": "0x2031", "ports": 2, "ssvid": "0x103C", "ssdid": "0x8002"},
    {"device": "0x2031", "ports": 2, "ssvid": "0x103C", "ssdid": "0x8002"}]})";
constexpr char kTwoR7Ns[] =
    R"({"cards": [{"device": "0x8021", "ports": 2}, {"device": "0x8021", "ports": 2}]})";
constexpr char kTwoPavons[] =
    R"({"cards": [{"device": "0x8044", "ports": 2}, {"device": "0x8044", "ports": 2}]})";
constexpr char kTwoFennos[] =
    R"({"cards": [{"device": "0x2261", "ports": 2}, {"device": "0x2261", "ports": 2}]})";
constexpr char kTwoL8s[] =
    R"({"cards": [{"device": "0x2532", "ports": 2}, {"device": "0x2532", "ports": 2}]})";
// Two 0x2532 cards with the dispersion compensation chip.
constexpr char kTwoEdcCards[] = R"({"cards": [{"device": "0x2532", "ssdid": "0x0176", "ports": 2},
    {"device": "0x2532", "ssdid": "0x0176"}]})";

// The copy of the firmware preload table that the report of the RISC clock leaves for each port.
constexpr char kRiscClockDump[] = "MXE284FWA.bin";

// What a line needs beforehand: files that port 0 saves, and the records that a line changes.
void SavedPreload() { RunHost("-u 0 save table.dat"); }
void SavedBoardConfig() { RunHost("-sp 0 save table.dat"); }
void SavedParameters() { RunHost("-r 0 save port0.dat"); }
// Lab's 0x2532 keeps the global NVRAM.
void SavedGlobalNvram() { RunHost("-r 3 save global.dat"); }
void SavedMpiTable() { RunHost("-cna 0 --savecfg mpi.dat"); }
void SavedRawRegion() { RunHost("-vfaboem 0 --rfd 0xBA board.bin"); }
void ZoltImage() { WriteBytes("new.bin", BuildImage("zolt")); }
// A PEP board config newer than the one the boards leave the factory with.
constexpr uint32_t kNewerPepVersion = 0x1030000;
void PepTable() { WriteText("pep.dat", PepFile(kNewerPepVersion, kZoltPepSignature)); }
// 256 bytes of EDC firmware as objcopy writes them.
void EdcFirmware() {
  Bytes firmware(256);
  std::iota(firmware.begin(), firmware.end(), 0);
  WriteBytes("edc.bin", firmware);
  ASSERT_EQ(std::system("objcopy -I binary -O ihex --change-addresses 0x40 edc.bin edc.hex"), 0);
}
// The factory's files, each from a save of port 0 where its family has one.
void SavedCnaBoardConfig() { RunHost("-vfaboem 0 --cfs cfg.dat -ksr"); }
void SavedFcoeNvram() { RunHost("-vfaboem 0 --fns fn.dat -ksr"); }
void SavedSerdes() { RunHost("-sp 0 save serdes.dat"); }
void JumpTable() { WriteText("in.dat", TableFile(0x504B474E, "FJT Signature")); }
void FeatureConfig() { WriteText("in.dat", FeatureFile()); }
void FlashLayout() { WriteText("in.dat", WordLine("Start", 1) + "Checksum [0-FFFFh] = 0\n"); }
void ConfigArea() {
  WriteText("in.dat", WordLine("Signature", 0xFADEFADE) + "Port [0-FFFFh] = 1\n" +
                          "Checksum [0-FFFFh] = 0\n");
}
void UserInfo() { WriteText("in.dat", TableFile(0x5A5A5A5A)); }
void KesraEPortParameters() { WriteText("in.dat", EPortFile()); }
void R7NDcbxParameters() { WriteText("in.dat", EPortFile("r7ncfg1.dat")); }
// The iSCSI factory defaults as port 0 holds them, a word a line.
void IscsiDefaults() {
  const Bytes image = ReadFlash(0, zdm::region::kIscsiFactoryDefaults, kIscsiDefaultsSize);
  std::string file;
  for (size_t at = 0; at < image.size(); at += sizeof(uint32_t)) {
    file += WordLine("Word", *ByteView(image).U32(at));
  }
  WriteText("in.dat", file);
}
void IscsiParameters() { WriteText("in.dat", Repeated("Byte [0-255] = 17\n", 4096)); }
void BinaryRegion() { WriteText("in.dat", "bytes"); }
void FcFirmware() { WriteBytes("in.bin", RiscFirmware(0x2031, 0x20, {8, 9, 1})); }
void FcoeFirmware() { WriteBytes("in.bin", RiscFirmware(0x8031, 0x10, {8, 9, 1})); }
// The soft ROM goes to a board that the list of supported adapters names.
void SoftRomBoard() {
  const std::string list = InstalledFile("adapters.properties");
  WriteText(list, ReadText(list) + "0x8002,0x103C,2031,Another board,TRUE,FALSE,FALSE\n");
  BinaryRegion();
}
// The same, as the payload of the 0x2261's board.
void FennoPepPayload() { WriteText("x1077x0299/PEP27BC.dat", PepFile(kNewerPepVersion)); }
// Each EDC card runs the Brocade module, as a board in use does.
void EdcModuleRunning() {
  for (const uint32_t card : {0U, 2U}) RunBrocadeEdcModule(card);
}
void BoundTargets() { RunHost("-p all bind all"); }
void TwoVirtualPorts() { RunHost("-vp 0 create auto 2"); }
void SmartSanOn() { RunHost("-ss all --enable"); }
void FcPersonality() { RunHost("-pc all --type fc"); }

// The machines on which a line is swept: each where its form does something.
struct Machines {
  std::vector<const char*> names;
  Machines(const char* one) : names{one} {}
  Machines(std::initializer_list<const char*> several) : names(several) {}
};

// A line over several items, on each machine where it does something.
struct ItemLine {
  Machines machines;
  std::string line;
  // The line changes what the adapters hold or a file; a report changes nothing.
  bool changes = false;
  void (*prepare)() = nullptr;
  // Why the line is swept in text alone, if it is: its XML is no document that parses, or its
  // command refuses -x over all (kRefusedOverAll holds that line).
  std::string_view text_only = {};
  // It updates the flash, which is not rolled back (docs/flash-update.md).
  bool updates_flash = false;
  // The port whose items the line walks, when it walks those of one port: only its calls fail.
  // Empty for a line over all ports or a card's, which every port in turn fails.
  std::string port = {};
  // The files that the line replaces at each port that it visits (SweepOptions).
  std::vector<std::string> replaced_at_each_port = {};
};

// A form of the parser's table: its word, and what tells it from the word's other forms.
// kEveryOtherForm stands for each form of the word that no other row names and that has no
// call of its own for "all".
constexpr Operation kEveryOtherForm = static_cast<Operation>(INT32_MIN);
struct FormKey {
  std::string_view word;
  Operation operation = Operation::kNone;
  Flag when = nullptr;
  std::string_view tail_word = {};

  bool Fits(const CommandForm& form) const {
    return word == form.word && tail_word == form.tail_word &&
           (operation == kEveryOtherForm || (operation == form.operation && when == form.when));
  }
};

// Of each form, its lines over several items: over `all`, a card's `--ports`, a port's targets
// and LUNs, or all its virtual ports; the operands are the help's. A form without lines says why.
struct FormLines {
  FormKey form;
  std::vector<ItemLine> lines;
  std::string_view why_not = {};
};

// A form whose table takes `all`, but whose command refuses it: kRefusedOverAll holds its line.
constexpr std::string_view kRefusesAll = "refuses all";
// A report over all ports that refuses -x before it reads any port.
constexpr std::string_view kNoXmlOverAll = "refuses -x over all";
// A factory form that compares or does nothing, on one port as on all.
constexpr std::string_view kDoesNothing = "does nothing, on one port as on all";
// The factory's runs on some families print a line for each port under -x too, and write no
// document.
constexpr std::string_view kPlainLines = "prints a line for each port, and no document";

using enum Operation;
using S = CommandState;

FormKey Word(std::string_view word) { return {word, kEveryOtherForm}; }
FormKey Factory(std::string_view tail_word, Operation operation) {
  return {"-vfaboem", operation, nullptr, tail_word};
}

const FormLines kFormLines[] = {
    {Word("-a"), {}, "one port's authentication"},
    {{"-b"},
     {{kTwoZolts, "-b all new.bin", true, ZoltImage},
      {{kTwoZolts, "lab"}, "-b 0 new.bin --ports", true, ZoltImage}}},
    {{"-bbcr", kBbcrInfo},
     {{{kTwoZolts, "lab"}, "-bbcr all --info"}, {{kTwoZolts, "lab"}, "-bbcr 0 --info --ports"}}},
    {{"-bbcr", kBbcrEnable},
     {{{kTwoZolts, "lab"}, "-bbcr all --enable 8", true},
      {{kTwoZolts, "lab"}, "-bbcr 0 --enable 8 --ports", true}}},
    {{"-bbcr", kBbcrDisable}, {{{kTwoZolts, "lab"}, "-bbcr all --disable 0", true}}},
    {{"-bbcr", kBbcrStatistics}, {}, kRefusesAll},
    {{"-c"}, {{{"lab", "legacy", "converged", kTwoZolts}, "-c all"}}},
    {{"-cna", kCnaUpdateConfig},
     {{"converged", "-cna all --updatecfg mpi.dat", true, SavedMpiTable}}},
    {Word("-cna"), {}, "one port's converged settings; only the MPI table takes all"},
    {Word("-ctp"), {}, "a ping of one target"},
    {{"-dm", kDmiGeneral}, {{{"lab", "converged", kTwoZolts}, "-dm all general"}}},
    {{"-dm", kDmiDetails}, {{{"lab", "converged", kTwoZolts}, "-dm all details"}}},
    {{"-dm", kDmiSave}, {}, kRefusesAll},
    {{"-dport", kDPortInfo}, {{{kTwoZolts, "lab"}, "-dport 0 --info --ports"}}},
    {{"-dport", kDPortEnable}, {{{kTwoZolts, "lab"}, "-dport 0 --enable --ports", true}}},
    {Word("-dport"), {}, "one port's diagnostic test, or the card's ports as the lines above"},
    {{"-e", kBiosBootShow}, {{{kTwoZolts, "lab", "legacy", "converged"}, "-e all view"}}},
    {{"-e", kBootShow}, {{{"lab", "legacy", "converged", kTwoZolts}, "-e all view --uefi"}}},
    {Word("-e"), {}, "one port's boot settings"},
    {Word("-ei"), {}, "the host's event log"},
    {Word("-fcep"), {}, "an echo to one port of the fabric"},
    {Word("-fcoe"), {}, "one bridge chip"},
    {Word("-fcp"), {}, "a ping of one target"},
    {{"-fec", kFecInfo},
     {{{kTwoZoltsAt16G, "lab", "legacy", "converged", kTwoZolts}, "-fec all --info"},
      {{kTwoZoltsAt16G, "lab", kTwoZolts}, "-fec 0 --info --ports"}}},
    {{"-fec", kFecEnable}, {{kTwoZoltsAt16G, "-fec all --enable", true}}},
    {{"-fec", kFecDisable},
     {{kTwoZoltsAt16G, "-fec all --disable", true},
      {kTwoZoltsAt16G, "-fec 0 --disable --ports", true}}},
    {{"-fec", kFecStatistics}, {}, kRefusesAll},
    {{"-fec", kFecClear}, {{{kTwoZoltsAt16G, "lab", kTwoZolts}, "-fec all --clear", true}}},
    {Word("-fg"), {}, "one port's fabric"},
    {Word("-fs"), {}, "one port's switch"},
    {Word("-ftr"), {}, "a route to one target"},
    {Word("-fwdump"), {}, "one port's dump"},
    {{"-g"}, {{{"lab", "legacy", "converged", kTwoZolts}, "-g"}}},
    {{"-gnvl"}, {{"lab", "-gnvl all global.dat", true, SavedGlobalNvram}}},
    {{"-gs"}, {}, kRefusesAll},
    {Word("-ha"), {}, "one port's alias"},
    {{"-i", kGeneralInfo}, {{{"lab", "legacy", "converged", kTwoZolts}, "-i all"}}},
    {{"-i", kVpd}, {{{"lab", "legacy", "converged", kTwoZolts}, "-i all vpd"}}},
    {{"-i", kPciFunction}, {{{"lab", "legacy", "converged", kTwoZolts}, "-i all pci"}}},
    {{"-i", kFlashVersions}, {{{"lab", "legacy", "converged", kTwoZolts}, "-i all flash"}}},
    {{"-i", kTransceiverCheck}, {{{"lab", "legacy", "converged", kTwoZolts}, "-i all sfp"}}},
    {{"-i", kReferenceClock},
     {{{kTwoZolts, "lab", "converged"},
       "-i all rclock",
       false,
       nullptr,
       kNoXmlOverAll,
       false,
       {},
       {kRiscClockDump}}}},
    {Word("int"), {}, "the menus"},
    {{"-kl"}, {}, kRefusesAll},
    {{"-kr"}, {}, kRefusesAll},
    {Word("-l"),
     {{{"lab", "legacy", "converged", kTwoZolts}, "-l 0", false, nullptr, {}, false, "0"}}},
    {Word("-lcb"), {}, "one port's beacon"},
    {{"-ls"}, {}, kRefusesAll},
    {Word("-lunqos"), {}, "one target's LUNs"},
    {Word("-m"),
     {{{"lab", "legacy", "converged"}, "-m 0 select all", true, BoundTargets, {}, false, "0"}}},
    {Word("-mbiv"), {}, "one adapter's image sets"},
    {Word("-mpidump"), {}, kRefusesAll},
    {{"-n"},
     {{kTwoZolts, "-n all FR 1024", true},
      {{kTwoZolts, "lab", "converged"}, "-n all default", true},
      {{"lab", "legacy", "converged"}, "-n all FR 1024", true}}},
    {{"-p", kNone, &S::bViewPersistentBinding},
     {{{"lab", "legacy", "converged", kTwoZolts}, "-p all view", false, BoundTargets}}},
    {{"-p", kNone, &S::bAutoSetPersistentBinding},
     {{{"lab", "legacy", "converged"}, "-p all bind all", true}}},
    {{"-p", kNone, &S::bRemovePersistentBinding},
     {{{"lab", "legacy", "converged"}, "-p all unbind all", true, BoundTargets}}},
    {Word("-p"), {}, "one port's binding of one target"},
    {Word("-pa"), {}, "one port's alias"},
    {{"-pc", kPersonalityShow}, {{{"converged", "lab", "legacy", kTwoZolts}, "-pc all --info"}}},
    {{"-pc", kPersonalityFc}, {{{"converged", kTwoKesras}, "-pc all --type fc", true}}},
    {{"-pc", kPersonalityCna},
     {{{"converged", kTwoKesras}, "-pc all --type cna", true, FcPersonality}}},
    {{"-pcl", kPepConfigUpdate}, {{{kTwoZolts, "lab"}, "-pcl all pep.dat", true, PepTable}}},
    {{"-pcl", kPepConfigVersion}, {}, kRefusesAll},
    {Word("-pcl"), {}, "one port's table saved"},
    {Word("-pl"), {}, "one target's LUN names"},
    {Word("-pn"), {}, "one port's serial number"},
    // Of converged's chips, the XML form of the link speeds takes only the 0x8001's, and its
    // clean run ends with the last port's refusal; it takes no Zolt chip.
    {{"-q"},
     {{"lab", "-q all"},
      {{"converged", kTwoZolts},
       "-q all",
       false,
       nullptr,
       "its XML form refuses the last port's chip"},
      {"lab", "-q all -targets 8", true}}},
    {Word("-qos"), {}, "one port's virtual ports, which no branch runs"},
    // On lab the file fits the Zolt ports, and the others refuse it.
    {{"-r"}, {{{kTwoZolts, "lab"}, "-r all port0.dat", true, SavedParameters}}},
    {Word("-rdp"), {}, "one port's diagnostic parameters"},
    {{"-scm", kScmDisable}, {{{kTwoZolts, "lab"}, "-scm 0 --disable --ports", true}}},
    {{"-scm", kScmProfile}, {{{kTwoZolts, "lab"}, "-scm 0 --profile AC 2 --ports", true}}},
    {{"-scm", kScmMonitor},
     {{{kTwoZolts, "lab", "legacy", "converged"}, "-scm all --mon --Period 1 --Interval 1"}}},
    {{"-scm", kScmCheck}, {}, kRefusesAll},
    {{"-scm", kScmConfig}, {}, kRefusesAll},
    {{"-scm", kScmEnable}, {}, kRefusesAll},
    {{"-scm", kScmStatistics}, {}, kRefusesAll},
    {{"-scm", kScmTargetStatistics}, {}, kRefusesAll},
    {{"-scm", kScmPortStatus}, {}, kRefusesAll},
    {{"-scm", kScmClear}, {}, kRefusesAll},
    {{"-sd", kSerdesParameters}, {{{"lab", "legacy", "converged", kTwoZolts}, "-sd all"}}},
    // The chip's firmware, once erased, is not put back (docs/transceivers.md).
    {{"-sfp", kEdcLoad}, {{kTwoEdcCards, "-sfp all --load edc.hex", true, EdcFirmware, {}, true}}},
    {{"-sfp", kEdcVersion},
     {{{"lab", "legacy", "converged", kTwoZolts}, "-sfp all --info version"}}},
    {{"-sfp", kEdcStatus}, {{{"lab", "legacy", "converged", kTwoZolts}, "-sfp all --info status"}}},
    {{"-sfp", kEdcConfig}, {{kTwoEdcCards, "-sfp all --info config", false, EdcModuleRunning}}},
    {{"-sfp", kEdcSave},
     {},
     "the firmware cannot be read back: the status report of --info status"},
    {Word("-sfpupdate"), {}, "one port's transceiver"},
    {{"-sp", kSerdesTableUpdate},
     {{{kTwoZolts, "lab"}, "-sp all table.dat", true, SavedBoardConfig}}},
    {Word("-sp"), {}, "one port's table saved or shown"},
    {{"-ss", kSmartSanInfo}, {{{"lab", "legacy", "converged", kTwoZolts}, "-ss all --info"}}},
    {{"-ss", kSmartSanEnable},
     {{{kTwoZolts, "lab", "legacy", "converged"}, "-ss all --enable", true}}},
    {{"-ss", kSmartSanDisable},
     {{{kTwoZolts, "lab", "legacy", "converged"}, "-ss all --disable", true, SmartSanOn}}},
    {{"-t"},
     {{{"lab", "legacy", "converged", kTwoZolts}, "-t all"},
      {{"lab", "legacy", "converged", kTwoZolts}, "-t 1", false, nullptr, {}, false, "1"}}},
    {{"-tb"}, {}, kRefusesAll},
    {{"-tm", kTemperatureInfo}, {}, kRefusesAll},
    {{"-tm", kTemperatureMonitor}, {}, kRefusesAll},
    {{"-tp"}, {{{"lab", "legacy", "converged", kTwoZolts}, "-tp all"}}},
    {{"-tr", kTemperatureInfo}, {}, kRefusesAll},
    {{"-tr", kTemperatureMonitor}, {}, kRefusesAll},
    {Word("-trace"), {}, "one port's trace"},
    {{"-u", kPreloadTableUpdate},
     {{{kTwoZolts, "lab", "converged"}, "-u all table.dat", true, SavedPreload}}},
    {Word("-u"), {}, "one port's table saved or shown"},
    {Word("-v"), {}, "the library's version"},
    {Word("-vp"),
     {{{"lab", "converged", kTwoZolts}, "-vp 0 create auto 2", true, nullptr, {}, false, "0"},
      {{"lab", "converged", kTwoZolts}, "-vp 0 list all", false, TwoVirtualPorts, {}, false, "0"},
      {{"lab", "converged", kTwoZolts},
       "-vp 0 delete all",
       true,
       TwoVirtualPorts,
       {},
       false,
       "0"}}},
    {{"-z"},
     {{{"lab", "legacy", "converged", kTwoZolts}, "-z all"},
      {{"lab", "legacy", "converged", kTwoZolts}, "-z 1", false, nullptr, {}, false, "1"}}},
    // The factory's words.
    {Factory("--brc", kFactoryRepairBootCode),
     {{{"converged", "lab", kTwoZolts}, "-vfaboem all --brc", true}}},
    {Factory("--rfe", kFactoryEraseRegion),
     {{"converged", "-vfaboem all --rfe 0xBA 243", true},
      {kTwoZolts, "-vfaboem all --rfe 0x124", true}}},
    {Factory("--rfl", kFactoryLoadRegion),
     {{{kTwoZolts, "lab"}, "-vfaboem all --rfl 0xBA board.bin -zolt", true, SavedRawRegion}}},
    {Factory("--rfd", kFactorySaveRegion),
     {{kTwoZolts, "-vfaboem all --rfd 0xBA board.bin", true}}},
    {Factory("--efd", kFactorySaveRegion), {}, "the whole flash of each card: as --rfd"},
    {Factory("--fbs", kFactorySaveFcBoardConfig),
     {{kTwoZolts, "-vfaboem all --fbs fbc.bin", true}}},
    {Factory("--nvl", kFactoryLoadFcNvram),
     {{{kTwoZolts, "lab"}, "-vfaboem all --nvl port0.dat -zolt", true, SavedParameters}}},
    {Factory("--ufc", kFactoryUpdateConfig),
     {{{kTwoZolts, "lab"}, "-vfaboem all --ufc new.bin -zolt", true, ZoltImage, {}, true}}},
    {Factory("--dre", kFactoryEraseIscsiDriverRegion),
     {{{kTwoR7Ns, "converged"}, "-vfaboem all --dre -r7n", true}}},
    {Factory("--cie", kFactoryEraseCrbInit),
     {{{kTwoKesras, "converged"}, "-vfaboem all --cie 243 -ksr", true, nullptr, kPlainLines}}},
    {Factory("--pbe", kFactoryEraseNicBootCode),
     {{{kTwoKesras, "converged"}, "-vfaboem all --pbe 243 -ksr", true, nullptr, kPlainLines}}},
    {Factory("--ibe", kFactoryEraseIscsiBootCode),
     {{{kTwoKesras, "converged"}, "-vfaboem all --ibe 243 -ksr", true, nullptr, kPlainLines}}},
    {Factory("--bse", kFactoryEraseFcoeBootCode),
     {{{kTwoKesras, "converged"}, "-vfaboem all --bse 243 -ksr", true, nullptr, kPlainLines}}},
    {Factory("--cfs", kFactorySaveCnaBoardConfig),
     {{{kTwoKesras, "converged"}, "-vfaboem all --cfs cfg.dat -ksr", true}}},
    {Factory("--nvs", kFactorySaveFcNvram),
     {{{kTwoKesras, "converged"}, "-vfaboem all --nvs nv.dat -ksr", true}}},
    {Factory("--fns", kFactorySaveFcoeNvram),
     {{{kTwoKesras, "converged"}, "-vfaboem all --fns fn.dat -ksr", true}}},
    {Factory("--fcs", kFactorySaveFeatureConfig),
     {{{kTwoKesras, kTwoPavons}, "-vfaboem all --fcs fc.bin", true}}},
    {Factory("--cfl", kFactoryLoadCnaBoardConfig),
     {{kTwoKesras, "-vfaboem all --cfl cfg.dat -ksr", true, SavedCnaBoardConfig}}},
    {Factory("--fnl", kFactoryLoadFcoeNvram),
     {{kTwoKesras, "-vfaboem all --fnl fn.dat -ksr", true, SavedFcoeNvram, kPlainLines}}},
    {Factory("--fal", kFactoryLoadPreloadTable),
     {{kTwoFennos, "-vfaboem all --fal table.dat -fnn", true, SavedPreload}}},
    {Factory("--fjl", kFactoryLoadPreloadJumpArea),
     {{{kTwoFennos, "lab"}, "-vfaboem all --fjl in.dat -fnn", true, JumpTable},
      {{kTwoZolts, "lab"}, "-vfaboem all --fjl in.dat -zolt", true, JumpTable}}},
    {Factory("--fcl", kFactoryLoadFeatureConfig),
     {{{kTwoKesras, "converged"}, "-vfaboem all --fcl in.dat -ksr", true, FeatureConfig}}},
    {Factory("--fbl", kFactoryLoadFcBoardConfig),
     {{kTwoFennos, "-vfaboem all --fbl table.dat -fnn", true, SavedBoardConfig, kPlainLines}}},
    {Factory("--fll", kFactoryLoadFlashLayout),
     {{{kTwoZolts, "lab"}, "-vfaboem all --fll in.dat -zolt", true, FlashLayout},
      {{kTwoR7Ns, "converged"}, "-vfaboem all --fll in.dat -r7n", true, FlashLayout}}},
    {Factory("--ecl", kFactoryLoadEportParameters),
     {{{kTwoPavons, "converged"}, "-vfaboem all --ecl in.dat -pvn", true, KesraEPortParameters}}},
    {Factory("--ldc", kFactoryLoadDefaultConfig),
     {{{kTwoR7Ns, "converged"}, "-vfaboem all --ldc in.dat -r7n", true, ConfigArea}}},
    {Factory("--lac", kFactoryLoadActiveConfig),
     {{{kTwoPavons, "converged"}, "-vfaboem all --lac in.dat -pvn", true, ConfigArea}}},
    {Factory("--sil", kFactoryLoadImage),
     {{{kTwoZolts, "lab"}, "-vfaboem all --sil new.bin -zolt", true, ZoltImage, {}, true}}},
    {Factory("--rsl", kFactoryLoadResetSequence),
     {{{kTwoKesras, "converged"},
       "-vfaboem all --rsl in.dat -ksr",
       true,
       BinaryRegion,
       kPlainLines}}},
    {Factory("--uil", kFactoryLoadUserInfo),
     {{{kTwoPavons, "converged"}, "-vfaboem all --uil in.dat -pvn", true, UserInfo}}},
    {Factory("--mtl", kFactoryLoadMiniDumpTemplate),
     {{{kTwoKesras, "converged"},
       "-vfaboem all --mtl in.dat -ksr",
       true,
       BinaryRegion,
       kPlainLines}}},
    {Factory("--idl", kFactoryLoadIscsiDefaults),
     {{kTwoR7Ns, "-vfaboem all --idl in.dat -r7n", true, IscsiDefaults}}},
    {Factory("--ipl", kFactoryLoadIscsiParameters),
     {{{kTwoR7Ns, "converged"}, "-vfaboem all --ipl in.dat -r7n", true, IscsiParameters}}},
    {Factory("--dxl", kFactoryLoadDcbxParameters),
     {{{kTwoR7Ns, "converged"}, "-vfaboem all --dxl in.dat -r7n", true, R7NDcbxParameters}}},
    {Factory("--lsa", kFactoryLoadFcSerdes),
     {{kTwoL8s, "-vfaboem all --lsa serdes.dat -ksr", true, SavedSerdes}}},
    {Factory("--fcfwl", kFactoryLoadFcFirmware),
     {{kTwoKesraFcs, "-vfaboem all --fcfwl in.bin -ksr", true, FcFirmware, kPlainLines}}},
    {Factory("--fefwl", kFactoryLoadFcoeFirmware),
     {{{kTwoKesras, "converged"},
       "-vfaboem all --fefwl in.bin -ksr",
       true,
       FcoeFirmware,
       kPlainLines}}},
    {Factory("--srl", kFactoryLoadSoftRom),
     {{kTwoSoftRomBoards, "-vfaboem all --srl in.dat -ksr", true, SoftRomBoard, kPlainLines}}},
    {Factory("--pcl", kFactoryLoadPepBoardConfig),
     {{{kTwoZolts, "lab"}, "-vfaboem all --pcl pep.dat -zolt", true, PepTable}}},
    {Factory("--pcld", kFactoryLoadPepBoardConfigDirect),
     {{kTwoFennos, "-vfaboem all --pcld PEP27BC.dat -fnn", true, FennoPepPayload}}},
    {Factory("--pol", kFactoryLoadPepSoftRom),
     {{{kTwoZolts, "lab"}, "-vfaboem all --pol in.dat -zolt", true, BinaryRegion, kPlainLines}}},
    {Factory("--ifc", kFactoryPopulateIfcb), {}, kDoesNothing},
    {Factory("--fwps", kFactoryFwps), {}, kDoesNothing},
    {Factory("--nvfs", kFactorySaveFlashNvram), {}, kDoesNothing},
    {Factory("--nvc", kFactoryVerifyFcNvram), {}, kDoesNothing},
    {Factory("--fnc", kFactoryVerifyFcoeNvram), {}, kDoesNothing},
    {Factory("--fcc", kFactoryVerifyFeatureConfig), {}, kDoesNothing},
    {Factory("--fbc", kFactoryVerifyFcBoardConfig), {}, kDoesNothing},
    {Factory("--flc", kFactoryVerifyFlashLayout), {}, kDoesNothing},
    {Factory("--ecc", kFactoryVerifyEportParameters), {}, kDoesNothing},
    {Factory("--cdc", kFactoryVerifyDefaultConfig), {}, kDoesNothing},
    {Factory("--cac", kFactoryVerifyActiveConfig), {}, kDoesNothing},
    {Factory("--sic", kFactoryVerifyImage), {}, kDoesNothing},
    {Factory("--rsc", kFactoryVerifyResetSequence), {}, kDoesNothing},
    {Factory("--uic", kFactoryVerifyUserInfo), {}, kDoesNothing},
    {Factory("--mtc", kFactoryVerifyMiniDumpTemplate), {}, kDoesNothing},
    {Factory("--fac", kFactoryVerifyPreloadTable), {}, kDoesNothing},
};

// The lines over all of the forms whose commands refuse it, and how they end: the monitors,
// loopbacks and beacons, and the congestion reports other than the monitor, take one port.
struct Refused {
  std::string_view line;
  int result;
};
constexpr Refused kRefusedOverAll[] = {
    {"-bbcr all --stats", 136},
    {"-dm all save dmi.txt", 136},
    {"-fec all --stats", 136},
    {"-gs all AP 1 SR 1", 8},
    {"-i all rclock -x", 136},
    {"-kl all TC 1 TI 1", 8},
    {"-kr all TC 1 TI 1", 8},
    {"-ls all AP 1 SR 1", 8},
    {"-mpidump all --trigger", 8},
    {"-pcl all --version", 136},
    {"-scm all --hba", 136},
    {"-scm all --config", 136},
    {"-scm all --enable", 136},
    {"-scm all --clear", 136},
    {"-scm all --profile AC 2", 136},
    {"-scm all --stats AP 1 SR 1", 136},
    {"-tb all 50:06:01:68:b0:00:00:01 on", 134},
    {"-tm all AP 1 SR 1", 134},
    {"-tr all --info", 136},
};

bool HasRefusedLine(std::string_view word) {
  return std::ranges::any_of(kRefusedOverAll, [&](const Refused& refused) {
    return refused.line.starts_with(std::string(word) + " ");
  });
}

// The row that names the form, else the word's row for its other forms.
const FormLines* RowOf(const CommandForm& form) {
  const FormLines* other = nullptr;
  for (const FormLines& row : kFormLines) {
    if (!row.form.Fits(form)) continue;
    if (row.form.operation != kEveryOtherForm) return &row;
    other = &row;
  }
  return other;
}

// Each form of the parser has a row, with lines or a reason; a form with a call of its own for
// "all" has a row of its own, and one whose command refuses all has a line that shows it.
TEST(EveryCommandForm, IsSweptOverSeveralItemsOrSaysWhyNot) {
  std::set<const FormLines*> used;
  for (const CommandForm& form : EveryCommandForm()) {
    const FormLines* row = RowOf(form);
    if (!row) {
      ADD_FAILURE() << form.Name() << " has no lines over several items, nor says why not";
      continue;
    }
    used.insert(row);
    if (form.OverAll() && row->form.operation == kEveryOtherForm) {
      ADD_FAILURE() << form.Name() << " has a call for all, but no row of its own";
    }
    if (row->why_not == kRefusesAll && !HasRefusedLine(form.word)) {
      ADD_FAILURE() << form.Name() << " refuses all, but no line shows it";
    }
  }
  for (const FormLines& row : kFormLines) {
    EXPECT_TRUE(used.contains(&row))
        << row.form.word << " " << row.form.tail_word << " names no form of the parser";
    EXPECT_NE(row.lines.empty(), row.why_not.empty()) << row.form.word << row.form.tail_word;
  }
}

// A command that refuses all still does, and says so; once it takes all, it needs a line above.
TEST(EveryCommandWord, ThatRefusesAllSaysSo) {
  std::vector<Finding> findings;
  for (const Refused& refused : kRefusedOverAll) {
    const Outcome run = RunHost(refused.line);
    EXPECT_EQ(run.result, refused.result) << refused.line << "\n" << run;
    const std::string rule = UntruthfulEnd(run) + UnsaidEnd(run);
    if (!rule.empty()) findings.push_back({std::string(refused.line), "no fault", rule, run});
  }
  ReportFindings(findings, kAwaitingFix);
}

// Each line, in text and in XML, with each port in turn failing, its faulty runs split into
// shares.
constexpr int kShares = 4;
constexpr const char* kForms[] = {"", " -x"};

// The switches that pick the family of the factory's lines.
constexpr std::string_view kFamilySwitches[] = {" -zolt", " -ksr", " -r7n", " -pvn", " -fnn"};

// The line without the switch of its family, if it has one.
std::string WithoutFamily(std::string line) {
  for (const std::string_view family : kFamilySwitches) {
    if (line.ends_with(family)) line.resize(line.size() - family.size());
  }
  return line;
}

// A factory's line without its family's switch serves no port, or not the ports it serves with
// it: a run that fails for that says why, in text and in XML, and never ends in silence.
TEST(EveryFactoryLineWithoutItsFamily, SaysWhyItFails) {
  std::vector<Finding> findings;
  for (const FormLines& row : kFormLines) {
    if (row.form.word != "-vfaboem") continue;
    for (const ItemLine& line : row.lines) {
      const std::string words = WithoutFamily(line.line);
      for (const char* machine : line.machines.names) {
        for (const char* form : kForms) {
          UseMachine(machine);
          if (line.prepare) line.prepare();
          const Outcome run = RunHost(words + form);
          const std::string rule = UntruthfulEnd(run) + UnsaidEnd(run);
          if (!rule.empty()) findings.push_back({words + form, "no fault", rule, run});
        }
      }
    }
  }
  ReportFindings(findings, kAwaitingFix);
}

struct SweptCase {
  ItemLine line;
  const char* machine;
  const char* form;
  int share;
};

std::ostream& operator<<(std::ostream& stream, const SweptCase& swept) {
  return stream << swept.machine << ": " << swept.line.line << swept.form << ", share "
                << swept.share;
}

std::vector<SweptCase> Cases() {
  std::vector<SweptCase> cases;
  for (const FormLines& row : kFormLines) {
    for (const ItemLine& line : row.lines) {
      for (const char* machine : line.machines.names) {
        for (const char* form : kForms) {
          if (!line.text_only.empty() && *form != '\0') continue;
          for (int share = 0; share < kShares; ++share) {
            cases.push_back({line, machine, form, share});
          }
        }
      }
    }
  }
  return cases;
}

class EveryLineOverSeveralItems : public testing::TestWithParam<SweptCase> {};

INSTANTIATE_TEST_SUITE_P(FromTheParser, EveryLineOverSeveralItems, testing::ValuesIn(Cases()));

TEST_P(EveryLineOverSeveralItems, NamesWhatFailedAndEndsWithIt) {
  const SweptCase& swept = GetParam();
  UseMachine(swept.machine);
  if (swept.line.prepare) swept.line.prepare();
  std::vector<std::string> ports;
  if (!swept.line.port.empty()) ports.push_back(swept.line.port);
  ReportFindings(SweepLine(swept.line.line + swept.form,
                           {.ports = ports,
                            .updates_flash = swept.line.updates_flash,
                            .deaths = false,
                            .over_ports = true,
                            .several_items = true,
                            .changes = swept.line.changes,
                            .replaced_at_each_port = swept.line.replaced_at_each_port,
                            .shard = swept.share,
                            .shards = kShares}),
                 kAwaitingFix);
}

// The machines of the sweep. A line is swept on each of them where its clean run acts (ends 0, or
// 201 for a change that takes effect after a reboot); where it refuses, the refusal is the reason
// that it is not.
const char* const kEveryMachine[] = {"lab", "legacy", "converged", kTwoZolts};

// The machines where a line acts but is not swept, and why; by default, as the sweep's time
// allows.
constexpr std::string_view kSweepTime = "not yet swept there, as the sweep's time allows";
struct NotYetOn {
  std::string_view line;
  Machines machines;
  std::string_view why = kSweepTime;
};
// None now: every line is swept wherever it acts.
const std::vector<NotYetOn> kNotYetSweptOn = {};

bool Names(const Machines& machines, std::string_view machine) {
  return std::ranges::any_of(machines.names, [&](const char* name) { return name == machine; });
}

// A line, by its words, on a machine that none of its rows names.
struct Elsewhere {
  const ItemLine* line;
  const char* machine;
};

std::ostream& operator<<(std::ostream& stream, const Elsewhere& elsewhere) {
  return stream << elsewhere.machine << ": " << elsewhere.line->line;
}

std::vector<Elsewhere> Elsewheres() {
  std::map<std::string, std::vector<const ItemLine*>> by_words;
  for (const FormLines& row : kFormLines) {
    for (const ItemLine& line : row.lines) by_words[line.line].push_back(&line);
  }
  std::vector<Elsewhere> pairs;
  for (const auto& [words, lines] : by_words) {
    for (const char* machine : kEveryMachine) {
      if (std::ranges::none_of(
              lines, [&](const ItemLine* line) { return Names(line->machines, machine); })) {
        pairs.push_back({lines.front(), machine});
      }
    }
  }
  return pairs;
}

const NotYetOn* NotYetSwept(const Elsewhere& pair) {
  const auto entry = std::ranges::find_if(kNotYetSweptOn, [&](const NotYetOn& entry) {
    return entry.line == pair.line->line && Names(entry.machines, pair.machine);
  });
  return entry == kNotYetSweptOn.end() ? nullptr : &*entry;
}

class EveryLineOnEveryMachine : public testing::TestWithParam<Elsewhere> {};

INSTANTIATE_TEST_SUITE_P(Machines, EveryLineOnEveryMachine, testing::ValuesIn(Elsewheres()));

// A line acts on a machine when its clean run there ends 0 (or 201, a change that takes effect
// after a reboot) and, for a writer, changes something. Where it refuses or changes nothing, that
// is why it is not swept there.
TEST_P(EveryLineOnEveryMachine, IsSweptWhereItActs) {
  const Elsewhere& pair = GetParam();
  UseMachine(pair.machine);
  try {
    if (pair.line->prepare) pair.line->prepare();
  } catch (const std::exception& error) {
    EXPECT_FALSE(NotYetSwept(pair)) << "listed as not yet swept, but its file cannot be made";
    GTEST_SKIP() << "its file cannot be made there: " << error.what();
  }
  Outcome run;
  const bool changes = CleanRunChanges(pair.line->line, run);
  const bool refused = run.result != 0 && run.result != kRebootRequired;
  const bool acts = !refused && (changes || !pair.line->changes);
  if (acts && NotYetSwept(pair)) GTEST_SKIP() << "acts there: " << NotYetSwept(pair)->why;
  ASSERT_FALSE(acts) << "acts where it is not swept\n" << run;
  EXPECT_FALSE(NotYetSwept(pair)) << "listed as not yet swept, but does not act there\n" << run;
  GTEST_SKIP() << (refused ? "refused, " + std::to_string(run.result) : "changes nothing")
               << ", and so not swept there";
}

// The reports of a port that sees one target offline and one online, in text and XML. A state of
// the fabric is shown as that state, and fails no report.
constexpr const char* kReportsOfTargets[] = {"-t 0", "-t all", "-l 0", "-z 0",     "-z all",
                                             "-i 0", "-g",     "-c 0", "-e 0 view"};

class OnASanWithATargetOffline : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Forms, OnASanWithATargetOffline, testing::ValuesIn(kForms));

TEST_P(OnASanWithATargetOffline, EveryReportShowsItsStateAndFailsNot) {
  UseMachine("offline");
  std::vector<Finding> findings;
  for (const char* report : kReportsOfTargets) {
    const std::string line = report + std::string(GetParam());
    const Outcome run = RunHost(line);
    std::string rule = UntruthfulEnd(run) + UnsaidEnd(run);
    if (run.result != 0)
      rule += "a target offline fails the report with " + std::to_string(run.result);
    if (!rule.empty()) findings.push_back({line, "a target offline", rule, run});
  }
  const Outcome targets = RunHost("-t 0");
  if (!targets.Says("Offline")) {
    findings.push_back({"-t 0", "a target offline", "does not show it as Offline", targets});
  }
  ReportFindings(findings, kAwaitingFix);
}

// The menus, typed key by key, with a port that could not be opened: it stands in no list as an
// adapter. The main list, the first port's menus, and its writers beyond regions: a virtual port
// created, a LUN named, and the link speed of all targets and of one.
constexpr const char* kMenuScripts[] = {"99",
                                        "1,99,99",
                                        "1,4,,99,99",
                                        "1,10,2,2,2,,99",
                                        "1,9,1,1,2,1,payroll_db,,99",
                                        "1,11,1,4,1,,99",
                                        "1,11,2,1,4,3,,99"};
constexpr char kPortUnopened[] = "ZDOpenDevice port=1 status=0x20000070";

class TheMenusWithAPortUnopened : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Scripts, TheMenusWithAPortUnopened, testing::ValuesIn(kMenuScripts));

TEST_P(TheMenusWithAPortUnopened, ListItAsNoAdapter) {
  const std::string keys = Typed(GetParam());
  const Outcome clean = RunHost("", keys);
  InjectFault(kPortUnopened);
  const Outcome run = RunHost("", keys);
  InjectFault("");
  std::vector<Finding> findings;
  if (const std::string listed = ListsUnopenedPort(run, clean); !listed.empty()) {
    findings.push_back({std::string("the menus typed ") + GetParam(), kPortUnopened, listed, run});
  }
  ReportFindings(findings, kAwaitingFix);
}

}  // namespace
}  // namespace kavu::test

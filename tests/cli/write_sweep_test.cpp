// Each command that writes, with each of its device calls failing in turn: what a run could not
// read reaches no adapter, no file and no success, and no run changes a port's names.
#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "cli/awaiting_fix.h"
#include "frame/format.h"
#include "support/boot.h"
#include "support/box.h"
#include "support/device.h"
#include "support/images/description.h"
#include "support/run.h"
#include "support/sweep.h"
#include "tables/board/iscsi_images.h"
#include "tables/table_files.h"
#include "zdm/nvram.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

constexpr char kRebooting[] = "Successful, please reboot";
// Lab at 16 Gbps, where FEC may be changed.
constexpr char kFennoAt16G[] = R"({"base": "lab", "link": {"speed": 22}})";

void SavedParameters() { RunHost("-r 0 save port0.dat"); }
void TwoVirtualPorts() { RunHost("-vp 0 create auto 2"); }
// Selective LUNs are stored for bound targets only.
void BoundTargets() { RunHost("-p 0 bind all"); }
void BootCode() { WriteBytes("new.bin", BuildImage("boot")); }
void ZoltImage() { WriteBytes("new.bin", BuildImage("zolt")); }
void FennoImage() { WriteBytes("new.bin", BuildImage("fenno")); }
void KesraImage() { WriteBytes("new.bin", BuildImage("kesra")); }
// The tables as the adapter has them, to be written back.
void SavedPreload() { RunHost("-u 0 save table"); }
void SavedBoardConfig() { RunHost("-sp 0 save table"); }
void SavedFennoBoardConfig() { RunHost("-sp 2 save table"); }
void SavedMpiTable() { RunHost("-cna 0 --savecfg mpi.dat"); }
void SavedR7NBoardConfig() { RunHost("-cna 1 --savebrdcfg brd.dat"); }
void RawFile() { WriteBytes("board.bin", Bytes(16, 0x42)); }
void FennoBoardConfigFile() { WriteText("in.dat", Template("fbc27xx.dat")); }
void ZoltBoardConfigFile() { WriteText("in.dat", Template("fbc28xx.dat")); }
// A PEP board config newer than the one the boards leave the factory with.
void NewerPepTable() {
  WriteText("pep.dat",
            "Signature [0-FFFFFFFFh] = 5A4F4C49\nVersion [0-FFFFFFFFh] = 1030000\n"
            "Checksum [0-FFFFFFFFh] = 0\nLength [0-FFFFFFFFh] = 80\n");
}
void R7NDcbxFile() {
  WriteText("in.dat", Repeated(Edited(Template("r7ncfg1.dat"), "Subsystem Device ID", "0"), 4));
}
// The Fenno image, and the payload files of the 0x2261's board, each newer than its table.
void FennoPayloads() {
  FennoImage();
  WriteText("x1077x0299/PEP27BC.dat",
            "Signature [0-FFFFFFFFh] = 5F4C545F\nVersion [0-FFFFFFFFh] = 1030000\n"
            "Checksum [0-FFFFFFFFh] = 0\nLength [0-FFFFFFFFh] = 80\n");
  WriteText("x1077x0299/X27FWA.dat", NextVersion("pfwa27xx.dat", "Preload Checksum"));
  WriteText("x1077x0299/X27FBC.dat", NextVersion("fbc27xx.dat", "Board Config Checksum"));
}
void OfflineFennoImage() {
  WriteBytes("new.bin", BuildImage("fenno board=0x1077:0x0283 device=0x2071"));
}
void GlennorImage() { WriteBytes("new.bin", BuildImage("glennor")); }
void R7NImage() { WriteBytes("new.bin", BuildImage("r7n")); }
void StandardRom() { WriteBytes("new.bin", BuildImage("rom standard")); }
void JumpTable() {
  WriteText("in.dat", "FJT Signature [0-FFFFFFFFh] = 504B474E\nChecksum [0-FFFFFFFFh] = 0\n");
}
void EPortParameters() {
  WriteText("in.dat", Repeated(Edited(Template("kesracfg1.dat"), "Subsystem Device ID", "0"), 4));
}
void FcoeNvram() { WriteText("in.dat", Template("default/nvram83fe.dat")); }
void SoftRom() { WriteText("in.dat", "bytes"); }

// A one-port Fenno whose secondary set runs, and which is updated offline.
constexpr char kOfflineFenno[] = R"({"cards": [{"device": "0x2071", "ports": 1, "flash": {
    "capabilities": 0, "image_status": {"primary": {"active": false, "generation": 12},
                                        "secondary": {"active": true, "generation": 20}}}}]})";

// The starting states of one card each, small so that every read of a line can fail in turn.
// A two-port Zolt as it leaves the factory, its primary copies active.
constexpr char kZolt[] = R"({"cards": [{"device": "0x2281", "ports": 2}]})";
// The same after an update and a change of NVRAM: its secondary set and copies run.
constexpr char kZoltSecondary[] = R"({"cards": [{"device": "0x2281", "ports": 2, "flash": {
    "image_status": {"primary": {"active": false, "generation": 12},
                     "secondary": {"active": true, "generation": 20}},
    "aux_status": {"primary": {"active": false}, "secondary": {"active": true, "components": 255}}
    }}]})";
// The same at 16 Gbps, where FEC may be changed.
constexpr char kZoltSecondaryAt16G[] = R"({"link": {"speed": 22}, "cards": [{"device": "0x2281",
    "ports": 2, "flash": {
    "image_status": {"primary": {"active": false, "generation": 12},
                     "secondary": {"active": true, "generation": 20}},
    "aux_status": {"primary": {"active": false}, "secondary": {"active": true, "components": 255}}
    }}]})";
// The factory Zolt and the Fenno at 16 Gbps, where FEC may be changed.
constexpr char kZoltAt16G[] =
    R"({"link": {"speed": 22}, "cards": [{"device": "0x2281", "ports": 2}]})";
constexpr char kFennoAt16GCard[] =
    R"({"link": {"speed": 22}, "cards": [{"device": "0x2261", "ports": 2}]})";
constexpr char kZolt2081[] = R"({"cards": [{"device": "0x2081", "ports": 2}]})";
// A two-port Fenno, updated online while secured flash is on, and its secondary set active.
constexpr char kFenno[] = R"({"cards": [{"device": "0x2261", "ports": 2}]})";
constexpr char kFennoSecondary[] = R"({"cards": [{"device": "0x2261", "ports": 2, "flash": {
    "image_status": {"primary": {"active": false, "generation": 12},
                     "secondary": {"active": true, "generation": 20}}}}]})";
// The same with the driver's SmartSAN setting on.
constexpr char kFennoSmartSanOn[] =
    R"({"smart_san": 1, "cards": [{"device": "0x2261", "ports": 2}]})";
// A chip whose NVRAM has one copy.
constexpr char kOneCopy[] = R"({"cards": [{"device": "0x2532"}]})";
// The Tolva chip, on its own.
constexpr char kBridgeChip[] = R"({"cards": [{"device": "0x8432", "ports": 2}]})";

// A converged port of an R7N card, on its own.
constexpr char kR7N[] = R"({"cards": [{"device": "0x8021"}]})";

void SecuredFlashOff() { SetSetting("node.hba.secured.flash.enable", "0"); }
void FcpDriveSet() { RunHost(kFcpDrive); }
void NvmeDriveSet() { RunHost(kNvmeDrive); }
void TolvaImage() { WriteBytes("new.bin", BuildImage("tolva version=2.3.4")); }
// A global NVRAM file: the port's own parameters, with another frame size and no subsystem
// vendor, which a global image does not name.
void GlobalNvramFile() {
  RunHost("-r 0 save global.dat");
  WriteText("global.dat", Edited(Edited(ReadText("global.dat"), "PCI subsystem vendor ID", "0"),
                                 "Frame size", "1024"));
}
void GlobalNvramInForce(InForce& facts) {
  AddFlashRegion(facts, "port 0 global NVRAM", 0, zdm::region::kGlobalNvram, zdm::kNvramSize);
}
// The bytes that a file of iSCSI parameters describes.
constexpr size_t kIscsiParametersFileSize = 4096;
// The iSCSI parameters, and the factory defaults as the adapter has them, to be written back.
void IscsiFiles() {
  std::string parameters, defaults;
  for (size_t byte = 0; byte < kIscsiParametersFileSize; ++byte)
    parameters += "Byte [0-255] = 17\n";
  const Bytes image = ReadFlash(0, zdm::region::kIscsiFactoryDefaults, kIscsiDefaultsSize);
  for (size_t at = 0; at < image.size(); at += sizeof(uint32_t)) {
    defaults += Format("Word [0-FFFFFFFFh] = %X\n", *ByteView(image).U32(at));
  }
  WriteText("parameters.dat", parameters);
  WriteText("defaults.dat", defaults);
}
// The iSCSI regions that those files write: the parameters, the defaults and the control block
// made from them.
void IscsiRegionsInForce(InForce& facts) {
  AddFlashRegion(facts, "port 0 iSCSI parameters", 0, zdm::region::kIscsiParameters,
                 kIscsiParametersFileSize);
  AddFlashRegion(facts, "port 0 iSCSI factory defaults", 0, zdm::region::kIscsiFactoryDefaults,
                 kIscsiDefaultsSize);
  AddFlashRegion(facts, "port 0 iSCSI control block", 0, zdm::region::kIscsiDefaultsCopy,
                 kIscsiControlBlockSize);
}
void FennoImageSecuredOff() {
  FennoImage();
  SecuredFlashOff();
}
void OfflineFennoImageSecuredOff() {
  OfflineFennoImage();
  SecuredFlashOff();
}

constexpr int kSampled = 4;

struct SweptLine {
  const char* machine;
  std::string line;
  // The instances whose calls fail.
  std::vector<std::string> ports = {"0"};
  // What the line needs beforehand, such as a file in the working folder.
  void (*prepare)() = nullptr;
  // The queries whose failure leads to another documented way; see SweepOptions.
  std::vector<std::string> fallbacks = {};
  // At most this many occurrences of each call fail; all when 0. The lines of the lab machine,
  // whose every port each run discovers, fail a sample: the starting states below, of one card
  // each, fail every call.
  int occurrences = kSampled;
  // What the line says once it has written.
  std::string success = {};
  // Only each write damaged in turn: the writers whose other faults the lines above sweep.
  bool damage_only = false;
  // Each write fault with every later write of its kind refused; see SweepOptions.
  bool put_backs_refused = false;
  // Each write also refused after it stored its bytes whole; see SweepOptions. Every writer.
  bool refused_after_writing = true;
  // " -x" for the XML form.
  std::string form = {};
  // Only the calls whose names start so; all when empty.
  std::vector<std::string> calls = {};
  // The keys typed at the menus, for a line of none; see SweepOptions.
  std::string keys = {};
  // The files that the line writes fail too.
  bool file_writes = false;
  // What else the line keeps in force.
  void (*also_in_force)(InForce&) = nullptr;
  // Which share of the line's faulty runs this case makes, of how many; see Shared.
  int share = 0;
  int shares = 1;
};

// A line's faulty runs are split into cases, which the runner spreads over its jobs: as many as
// `shares` for the lines that fail every call, fewer for those that fail a sample or a few calls,
// where each case's own clean run would cost more than the split saves.
constexpr int kShares = 4;
constexpr int kFewShares = 2;

// Each line once for each share of its faulty runs.
std::vector<SweptLine> Shared(std::span<const SweptLine> lines, int shares) {
  std::vector<SweptLine> shared;
  for (const SweptLine& swept : lines) {
    for (int share = 0; share < shares; ++share) {
      shared.push_back(swept);
      shared.back().share = share;
      shared.back().shares = shares;
    }
  }
  return shared;
}

std::ostream& operator<<(std::ostream& stream, const SweptLine& swept) {
  const std::string share =
      ", share " + std::to_string(swept.share + 1) + " of " + std::to_string(swept.shares);
  if (!swept.keys.empty()) {
    return stream << swept.machine << ": the menus typed " << swept.keys << share;
  }
  return stream << swept.machine << ": " << swept.line << swept.form << share;
}

// The lines that once wrote what they had not read, and the other writers of each kind.
const SweptLine kLines[] = {
    {"lab", kFcpDrive},
    {"lab", kNvmeDrive},
    {"lab", "-r 0 port0.dat", {"0"}, SavedParameters},
    {"lab", "-r 0 save port0.dat"},
    {"lab", "-r 0 dump port0.bin"},
    {"lab", "-n 0 LR 16"},
    {"lab", "-n 0 default"},
    {"lab", "-n 3 CRVN", {"3"}},
    {"lab", "-b 3 -rg boot new.bin", {"3"}, BootCode},
    {"lab", "-b 0 new.bin", {"0"}, ZoltImage},
    {"lab", "-b 2 new.bin", {"2"}, FennoImage, {"ZDGetVersion", "ZDGetFlashUpdateCapabilities"}},
    {"lab", "-sp 0 /version"},
    {"lab", "-u 0 /version"},
    {"lab", "-u 0 table.dat", {"0"}, SavedPreload},
    {"lab", "-sp 0 table.dat", {"0"}, SavedBoardConfig},
    {"lab", "-vp 0 create auto"},
    // A store update reads the store and the driver's lists again after discovery, and then
    // writes twice: its failures lie beyond the sample of each call.
    {"lab", "-p 3 bind all", {"3"}, nullptr, {}, 10},
    {"lab", "-m 0 select all", {"0"}, BoundTargets, {}, 9},
    {"lab", "-fs 0 PN 1"},
    // The writers beyond regions: virtual ports, persistent LUN names and the link speed per
    // target.
    {"lab", "-vp 0 create auto 2"},
    {"lab", "-vp 0 delete all", {"0"}, TwoVirtualPorts},
    {"lab", "-pl 0 --set 0 1 payroll_db"},
    {"lab", "-q 0 -targets 8"},
    {kLumaspan, kFcpDrive},
    {kLumaspan, kNvmeDrive},
    {kLumaspan, "-r 0 port0.dat", {"0"}, SavedParameters},
    {kLumaspan, "-r 0 save port0.dat"},
    {kLumaspan, "-n 0 LR 16"},
    {"converged", kFcpDrive},
    {"converged", "-r 0 port0.dat", {"0"}, SavedParameters},
    {"converged", "-r 0 save port0.dat"},
    {"converged", "-n 0 LR 16"},
    {"converged", "-b 0 new.bin", {"0"}, KesraImage},
    // The board config, the converged regions and the factory's region writes; a damaged region
    // is put back.
    {.machine = "lab", .line = "-bbcr 2 --enable 8", .ports = {"2"}, .success = kRebooting},
    {.machine = "lab", .line = "-bbcr 0 --enable 8", .success = kRebooting},
    {.machine = kFennoAt16G, .line = "-fec 2 --enable", .ports = {"2"}, .success = kRebooting},
    {.machine = kFennoAt16G, .line = "-fec 0 --disable", .success = kRebooting},
    {.machine = "converged", .line = "-cna 0 --dcb --set SC 4", .success = "have been saved"},
    {.machine = "converged",
     .line = "-cna 0 --updatecfg mpi.dat",
     .prepare = SavedMpiTable,
     .success = kRebooting},
    {.machine = "converged",
     .line = "-cna 1 --updatebrdcfg brd.dat",
     .ports = {"1"},
     .prepare = SavedR7NBoardConfig,
     .success = kRebooting},
    {.machine = "converged", .line = "-pc 2 --type fc", .ports = {"2"}, .success = "complete"},
    {.machine = "converged",
     .line = "-vfaboem 2 --rfl 0xBA board.bin",
     .ports = {"2"},
     .prepare = RawFile,
     .success = "Success"},
    {.machine = "converged",
     .line = "-vfaboem all --cie 243 -ksr",
     .ports = {"2"},
     .success = "Success"},
    // It prints nothing.
    {.machine = "converged", .line = "-vfaboem 2 --rfe 0xBA", .ports = {"2"}},
    {.machine = "converged", .line = "-vfaboem 1 --dre -r7n", .ports = {"1"}, .success = "Success"},
    {.machine = "converged", .line = "-vfaboem 0 --brc", .success = "Success"},
    {.machine = "lab",
     .line = "-sp 2 table.dat",
     .ports = {"2"},
     .prepare = SavedFennoBoardConfig,
     .success = "successfully"},
    {.machine = "lab",
     .line = "-vfaboem 2 --fbl in.dat -fnn",
     .ports = {"2"},
     .prepare = FennoBoardConfigFile,
     .success = "Success"},
    {.machine = "lab",
     .line = "-vfaboem 0 --fbl in.dat -zolt",
     .prepare = ZoltBoardConfigFile,
     .success = "Success"},
    {.machine = "lab", .line = "-pcl 0 pep.dat", .prepare = NewerPepTable, .success = kRebooting},
    {.machine = "lab",
     .line = "-pcl 2 pep.dat",
     .ports = {"2"},
     .prepare = NewerPepTable,
     .success = kRebooting},
    {"converged", "-b 2 new.bin", {"2"}, KesraImage},
    {.machine = "converged",
     .line = "-b 2 new.bin",
     .ports = {"2"},
     .prepare = KesraImage,
     .form = " -x"},
    {.machine = "lab", .line = "-pcl 0 pep.dat", .prepare = NewerPepTable, .form = " -x"},
    {.machine = "converged",
     .line = "-vfaboem 1 --dxl in.dat -r7n",
     .ports = {"1"},
     .prepare = R7NDcbxFile,
     .success = "Success"},
    // The NVMe drives of a port whose block has one copy, the board's own definition file and the
    // D-Port switch, which write the NVRAM too.
    {.machine = "lab", .line = "-e 2 " + kNvme + " 1 1 drive0 --nvme", .ports = {"2"}},
    {.machine = "lab", .line = "-pn 0 SN RFD2041K12345"},
    {.machine = "lab", .line = "-dport 0 --enable"},
};

// Fenno's online update falls back to the offline one when the adapter cannot say that it may.
const std::vector<std::string> kOnlineFallbacks = {"ZDGetVersion", "ZDGetFlashUpdateCapabilities"};

// The calls that store a port's change and make it take effect, and the reads that decide them;
// the reads of single variables, which stop a change before its first write on any port, the
// lines of one port sweep.
const std::vector<std::string> kSecondPortCalls = {
    "ZDUpdate", "ZDGetNVRam",         "ZDGetOptionRom", "ZDGetFlash",
    "ZDReload", "ZDGetActiveRegions", "ZDSendSCMMgmt"};

// The calls that read and write a card's board config and choose its copy; the lines of one port
// above fail the rest.
const std::vector<std::string> kBoardConfigCalls = {"ZDUpdate", "ZDGetOptionRom", "ZDGetFlash",
                                                    "ZDGetActiveRegions"};

// The calls of a flash update that write it and make it take effect, and the reads of the copies
// in use; the lines of one port above fail the rest.
const std::vector<std::string> kUpdateCalls = {"ZDUpdate", "ZDGetActiveRegions"};

// A writer over every port of an adapter whose second port's calls fail, after the first port's
// change has taken effect.
SweptLine SecondPortLine(const char* machine, std::string line) {
  return {.machine = machine, .line = std::move(line), .ports = {"1"}, .calls = kSecondPortCalls};
}

// The calls that tell discovery what a port is; a port that could not be opened, or whose
// properties could not be read, is named by a writer over several ports and not written.
const std::vector<std::string> kDiscoveryCalls = {"ZDOpenDevice", "ZDGetHbaDevice"};

// A writer over several ports whose second port could not be read, in text or XML.
SweptLine UnreadSecondPortLine(const char* machine, std::string line, std::string form = {},
                               void (*prepare)() = nullptr) {
  return {.machine = machine,
          .line = std::move(line),
          .ports = {"1"},
          .prepare = prepare,
          .form = std::move(form),
          .calls = kDiscoveryCalls};
}

// A writer of the card's one board config, through the port named.
SweptLine BoardConfigLine(const char* machine, std::string line) {
  return {.machine = machine,
          .line = std::move(line),
          .success = kRebooting,
          .calls = kBoardConfigCalls};
}

// Every read of a line: those of its versions, tables, board ids, records and ports.
const std::vector<std::string> kReadCalls = {"ZDGet", "ZDVportGet", "ZDOpenDevice"};

// A flash update over several ports or adapters: by default the first port's writes and its reads
// of the copies in use.
SweptLine UpdateLine(const char* machine, std::string line, void (*prepare)(),
                     std::vector<std::string> fallbacks = {},
                     const std::vector<std::string>& calls = kUpdateCalls) {
  return {.machine = machine,
          .line = std::move(line),
          .prepare = prepare,
          .fallbacks = std::move(fallbacks),
          .calls = calls};
}

// Each flash update, each switch of the image set or a copy, and each writer of NVRAM, boot
// drives, a converged port's regions and the bridge chip, from each starting state that decides
// what they write and which copy holds it.
const SweptLine kStateLines[] = {
    {.machine = kZolt, .line = "-b 0 new.bin", .prepare = ZoltImage},
    {.machine = kZoltSecondary, .line = "-b 0 new.bin", .prepare = ZoltImage},
    {.machine = kZolt2081, .line = "-b 0 new.bin", .prepare = ZoltImage},
    {.machine = kFenno,
     .line = "-b 0 new.bin",
     .prepare = FennoImage,
     .fallbacks = kOnlineFallbacks},
    {.machine = kFennoSecondary,
     .line = "-b 0 new.bin",
     .prepare = FennoImage,
     .fallbacks = kOnlineFallbacks},
    {.machine = kFenno, .line = "-b 0 new.bin", .prepare = FennoImageSecuredOff},
    {.machine = kOfflineFenno, .line = "-b 0 new.bin", .prepare = OfflineFennoImageSecuredOff},
    {.machine = kZolt, .line = "-n 0 FR 1024"},
    {.machine = kZoltSecondary, .line = "-n 0 FR 1024"},
    {.machine = kZolt2081, .line = "-n 0 FR 1024"},
    {.machine = kFenno, .line = "-n 0 FR 1024"},
    {.machine = kOneCopy, .line = "-n 0 FR 1024"},
    {.machine = kZoltSecondary, .line = "-n 0 default"},
    {.machine = kZoltSecondary, .line = "-r 0 port0.dat", .prepare = SavedParameters},
    {.machine = kZoltSecondary, .line = kFcpDrive},
    {.machine = kZoltSecondary, .line = kNvmeDrive},
    {.machine = kFenno, .line = kNvmeDrive},
    {.machine = kZoltSecondary, .line = "-pn 0 SN RFD2041K12345"},
    {.machine = kZoltSecondary, .line = "-dport 0 --enable"},
    {.machine = kZoltSecondary, .line = "-scm 0 --profile AC 2"},
    // The board config writers, which choose the copy to write by the one in use.
    {.machine = kZoltSecondary,
     .line = "-sp 0 table.dat",
     .prepare = SavedBoardConfig,
     .success = "successfully"},
    {.machine = kZoltSecondary, .line = "-bbcr 0 --enable 8", .success = kRebooting},
    {.machine = kZoltSecondaryAt16G, .line = "-fec 0 --disable", .success = kRebooting},
    {.machine = kBridgeChip,
     .line = "-fcoe 0 --setparam --port0 PauseType 2 PriorityPauseMask 3,5",
     .ports = {"0", "1"}},
    {.machine = kBridgeChip, .line = "-fcoe 0 --diag --modwrite OS 15", .ports = {"0", "1"}},
    // The switch of congestion management as a whole, which only NVRAM keeps.
    {.machine = kZoltSecondary, .line = "-scm 0 --disable"},
    // The switches of the image set and of the NVRAM and board config copies in use, which write
    // the records that choose them.
    {.machine = kZolt, .line = "-mbiv 0 --sec"},
    {.machine = kZoltSecondary, .line = "-mbiv 0 --prim"},
    {.machine = kZolt2081, .line = "-mbiv 0 --sec"},
    {.machine = kFennoSecondary, .line = "-mbiv 0 --prim"},
    {.machine = kZolt, .line = "-mbiv 0 --nvrsec"},
    {.machine = kZoltSecondary, .line = "-mbiv 0 --fbcprim"},
    // The boot switch, the default device and the clearing of every slot, in NVRAM and in the
    // NVMe block.
    {.machine = kZoltSecondary, .line = "-e 0 enable"},
    {.machine = kZoltSecondary, .line = "-e 0 0 0 0", .prepare = FcpDriveSet},
    {.machine = kZoltSecondary, .line = "-e 0 disable all", .prepare = FcpDriveSet},
    {.machine = kFenno, .line = "-e 0 disable all --nvme", .prepare = NvmeDriveSet},
    // An OEM template, and the global NVRAM, of the one-copy chip.
    {.machine = kOneCopy, .line = "-n 0 CRVN"},
    {.machine = kOneCopy,
     .line = "-gnvl 0 global.dat",
     .prepare = GlobalNvramFile,
     .also_in_force = GlobalNvramInForce},
    // A converged port's forwarder VLAN, in its NVRAM, and its iSCSI regions.
    {.machine = kR7N, .line = "-cna 0 --fcf --set VI 77 SE 1"},
    {.machine = kR7N,
     .line = "-cna 0 --updateiscsipara parameters.dat",
     .prepare = IscsiFiles,
     .success = kRebooting,
     .also_in_force = IscsiRegionsInForce},
    {.machine = kR7N,
     .line = "-cna 0 --updateiscsifd defaults.dat",
     .prepare = IscsiFiles,
     .success = kRebooting,
     .also_in_force = IscsiRegionsInForce},
    // The bridge chip's firmware.
    {.machine = kBridgeChip,
     .line = "-fcoe 0 --loadfw new.bin",
     .ports = {"0", "1"},
     .prepare = TolvaImage},
    // The writers over every port of an adapter, whose ports share the aux records: the second
    // port's calls fail, after the first port's change has taken effect.
    SecondPortLine(kZoltSecondary, "-n all FR 1024"),
    SecondPortLine(kZolt, "-scm 0 --profile AC 2 --ports"),
    SecondPortLine(kZoltSecondary, "-scm 0 --disable --ports"),
    SecondPortLine(kZoltSecondary, "-dport 0 --enable --ports"),
    SecondPortLine(kZoltSecondary, "-n all default"),
    // The board config writers over every port of an adapter, which change the card's one board
    // config through the port named.
    BoardConfigLine(kZoltAt16G, "-fec 0 --disable --ports"),
    BoardConfigLine(kZoltSecondaryAt16G, "-fec 0 --disable --ports"),
    BoardConfigLine(kFennoAt16GCard, "-fec 0 --enable --ports"),
    BoardConfigLine(kZolt, "-bbcr 0 --enable 8 --ports"),
    BoardConfigLine(kZoltSecondary, "-bbcr 0 --enable 8 --ports"),
    BoardConfigLine(kFenno, "-bbcr 0 --disable 0 --ports"),
    // The driver's SmartSAN setting, which holds for the whole host and is switched through the
    // first port that has it.
    {.machine = kZolt, .line = "-ss all --enable"},
    {.machine = kOneCopy, .line = "-ss all --enable"},
    {.machine = kFennoSmartSanOn, .line = "-ss all --disable"},
    // The flash updates over every adapter and over every port of one, and the factory's update
    // of every adapter: the first port's writes and its reads of the copies in use.
    UpdateLine(kZolt, "-b all new.bin", ZoltImage),
    UpdateLine(kZoltSecondary, "-b 0 new.bin --ports", ZoltImage),
    UpdateLine(kFenno, "-b all new.bin", FennoImage, kOnlineFallbacks),
    UpdateLine(kZoltSecondary, "-b all new.bin", ZoltImage),
    UpdateLine(kFenno, "-b 0 new.bin --ports", FennoImage, kOnlineFallbacks),
    UpdateLine(kZolt, "-vfaboem all --ufc new.bin -zolt", ZoltImage),
    // The factory's update of every adapter with each of its reads failing: the tables of the
    // boards' payload files, which are written only when newer, and the image.
    UpdateLine(kZolt, "-vfaboem all --ufc new.bin -zolt", ZoltImage, {}, kReadCalls),
    UpdateLine(kZoltSecondary, "-vfaboem all --ufc new.bin -zolt", ZoltImage, {}, kReadCalls),
    UpdateLine(kFenno, "-vfaboem all --ufc new.bin -fnn", FennoPayloads, kOnlineFallbacks,
               kReadCalls),
    UpdateLine(kFennoSecondary, "-vfaboem all --ufc new.bin -fnn", FennoPayloads, kOnlineFallbacks,
               kReadCalls),
};

// The writers over all ports or over a card's ports, with the second port's discovery failing.
const SweptLine kUnreadPortLines[] = {
    UnreadSecondPortLine(kZoltAt16G, "-fec all --disable"),
    UnreadSecondPortLine(kZoltAt16G, "-fec 0 --disable --ports"),
    UnreadSecondPortLine(kZoltAt16G, "-fec 0 --disable --ports", " -x"),
    UnreadSecondPortLine(kZolt, "-bbcr all --enable 8", " -x"),
    UnreadSecondPortLine(kZolt, "-bbcr 0 --enable 8 --ports"),
    UnreadSecondPortLine(kZoltSecondary, "-n all FR 1024"),
    UnreadSecondPortLine(kZoltSecondary, "-n all FR 1024", " -x"),
    UnreadSecondPortLine(kZoltSecondary, "-n all default"),
    UnreadSecondPortLine(kZoltSecondary, "-n all default", " -x"),
    UnreadSecondPortLine(kZolt, "-r all port0.dat", "", SavedParameters),
    UnreadSecondPortLine(kZolt, "-vfaboem all --brc"),
    UnreadSecondPortLine(kZolt, "-b all new.bin", "", ZoltImage),
    UnreadSecondPortLine(kZolt, "-b all new.bin", " -x", ZoltImage),
    UnreadSecondPortLine("lab", "-p all bind all"),
    UnreadSecondPortLine("lab", "-p all bind all", " -x"),
    UnreadSecondPortLine("lab", "-p all unbind all", "", BoundTargets),
    UnreadSecondPortLine("lab", "-p all unbind all", " -x", BoundTargets),
};

// Each writer of flash, a region or the bridge chip, with each of its writes damaged in turn.
const SweptLine kDamagedLines[] = {
    {.machine = kOfflineFenno,
     .line = "-b 0 new.bin",
     .prepare = OfflineFennoImage,
     .damage_only = true},
    {.machine = "converged", .line = "-b 0 new.bin", .prepare = GlennorImage, .damage_only = true},
    {.machine = "converged",
     .line = "-b 1 new.bin",
     .ports = {"1"},
     .prepare = R7NImage,
     .damage_only = true},
    {.machine = "converged",
     .line = "-b 2 new.bin",
     .ports = {"2"},
     .prepare = KesraImage,
     .damage_only = true},
    {.machine = "lab", .line = "-b 0 new.bin", .prepare = ZoltImage, .damage_only = true},
    {.machine = "legacy", .line = "-b 0 new.bin", .prepare = StandardRom, .damage_only = true},
    {.machine = "lab",
     .line = "-vfaboem 2 --fjl in.dat -fnn",
     .ports = {"2"},
     .prepare = JumpTable,
     .damage_only = true},
    {.machine = "lab",
     .line = "-vfaboem 2 --pol in.dat -fnn",
     .ports = {"2"},
     .prepare = SoftRom,
     .damage_only = true},
    {.machine = "converged",
     .line = "-vfaboem 3 --ecl in.dat -pvn",
     .ports = {"3"},
     .prepare = EPortParameters,
     .damage_only = true},
    {.machine = "converged",
     .line = "-vfaboem 2 --fnl in.dat -ksr",
     .ports = {"2"},
     .prepare = FcoeNvram,
     .damage_only = true},
    {.machine = "converged",
     .line = "-fcoe 4 --setparam --port1 cos 6 RC 9",
     .ports = {"4", "5"},
     .damage_only = true},
    {.machine = "converged",
     .line = "-fcoe 4 --diag --modwrite OS 15",
     .ports = {"4", "5"},
     .damage_only = true},
    // Double faults: a write damaged, torn or refused after it wrote, and its put-back refused.
    {.machine = "lab",
     .line = "-scm 0 --profile AC 2",
     .damage_only = true,
     .put_backs_refused = true},
    {.machine = "converged",
     .line = "-vfaboem 2 --rfe 0xBA",
     .ports = {"2"},
     .damage_only = true,
     .put_backs_refused = true},
    // The NVMe drives, whose block is put back when the NVRAM store after it fails: in one copy on
    // the 0x2261, and on Zolt by a switch back to the copy that was in use.
    {.machine = "lab",
     .line = "-e 2 " + kNvme + " 1 1 drive0 --nvme",
     .ports = {"2"},
     .damage_only = true,
     .put_backs_refused = true},
    {.machine = kZoltSecondary, .line = kNvmeDrive, .damage_only = true, .put_backs_refused = true},
    // The NVRAM writers, with each write also refused after the adapter stored it whole.
    {.machine = kZolt, .line = "-n 0 FR 1024", .damage_only = true, .refused_after_writing = true},
    {.machine = kZoltSecondary,
     .line = "-n 0 FR 1024",
     .damage_only = true,
     .refused_after_writing = true},
    {.machine = kOneCopy,
     .line = "-n 0 FR 1024",
     .damage_only = true,
     .refused_after_writing = true},
    {.machine = kZoltSecondary,
     .line = "-n 0 default",
     .damage_only = true,
     .refused_after_writing = true},
    {.machine = kZoltSecondary,
     .line = kFcpDrive,
     .damage_only = true,
     .refused_after_writing = true},
};

// Flash updates are not rolled back once their first region is written. The NVMe boot drives,
// which live in flash blocks of their own, are put back as they were read, and held to that.
bool UpdatesFlash(const std::string& line) { return line.starts_with("-b "); }

// A line that changes every port of an adapter, or every adapter, one after the other.
bool OverPorts(const std::string& line) {
  return line.ends_with(" --ports") || line.find(" all ") != std::string::npos;
}

class EachWriterWithEachCallFailing : public testing::TestWithParam<SweptLine> {};

INSTANTIATE_TEST_SUITE_P(Lines, EachWriterWithEachCallFailing,
                         testing::ValuesIn(Shared(kLines, kFewShares)));
INSTANTIATE_TEST_SUITE_P(DamagedWrites, EachWriterWithEachCallFailing,
                         testing::ValuesIn(Shared(kDamagedLines, 1)));
// Each occurrence of each call fails.
std::vector<SweptLine> EveryCall(std::span<const SweptLine> lines) {
  std::vector<SweptLine> every(lines.begin(), lines.end());
  for (SweptLine& swept : every) swept.occurrences = 0;
  return every;
}

INSTANTIATE_TEST_SUITE_P(States, EachWriterWithEachCallFailing,
                         testing::ValuesIn(Shared(EveryCall(kStateLines), kShares)));
INSTANTIATE_TEST_SUITE_P(UnreadPorts, EachWriterWithEachCallFailing,
                         testing::ValuesIn(Shared(EveryCall(kUnreadPortLines), 1)));

// In XML, with the writes and the reads of flash and NVRAM failing: the reads that decide a change
// and the writes that make it.
// The flash updates, every writer of one port from each state, and the writers over several
// ports from the state in which most can go wrong.
std::vector<SweptLine> InXml(std::span<const SweptLine> lines) {
  std::vector<SweptLine> xml = EveryCall(lines);
  std::erase_if(xml, [](const SweptLine& swept) {
    return !swept.line.starts_with("-b ") && swept.machine != std::string(kZoltSecondary) &&
           OverPorts(swept.line);
  });
  for (SweptLine& swept : xml) {
    swept.form = " -x";
    if (!swept.calls.empty()) continue;
    swept.calls = {"ZDUpdate",       "ZDSet",      "ZDReload",   "ZDTolvaMgt",
                   "ZDGetOptionRom", "ZDGetNVRam", "ZDGetFlash", "ZDStartFlash",
                   "ZDEndFlash",     "ZDOnline",   "ZDSendFlash"};
  }
  return xml;
}

INSTANTIATE_TEST_SUITE_P(StatesInXml, EachWriterWithEachCallFailing,
                         testing::ValuesIn(Shared(InXml(kStateLines), kFewShares)));

// A disk and NVMe storage to boot from, for the boot menus.
constexpr char kToBootFrom[] = R"("targets": [
    {"wwnn": "50000000000000d1", "wwpn": "50000000000000d2", "luns": [{"id": 0}, {"id": 5}]},
    {"wwnn": "50000000000000e1", "wwpn": "50000000000000e2", "protocol": "nvme",
     "nqn": "nqn.storage", "controller_id": 26, "luns": [{"id": 1}, {"id": 10}]}],
    "nvme_host": {"nqn": "nqn.host", "id": "000102030405060708090a0b0c0d0e0f"}, )";
// A starting state with the disk and the storage in sight.
std::string Booting(std::string_view machine) {
  return "{" + std::string(kToBootFrom) + std::string(machine.substr(1));
}
const std::string kZoltBooting = Booting(kZolt);
const std::string kZoltSecondaryBooting = Booting(kZoltSecondary);
const std::string kFennoBooting = Booting(kFenno);
// One disk in sight, whose link speed is then the menu's only change.
const std::string kZoltWithOneDisk = R"({"targets": [
    {"wwnn": "50000000000000d1", "wwpn": "50000000000000d2", "luns": [{"id": 0}, {"id": 5}]}],
    "cards": [{"device": "0x2281", "ports": 2}]})";
// LUN 0 of the first disk, and of the online target of the SAN with one offline, named.
void NamedLun() { RunHost("-pl 0 --set 0 0 payroll_db"); }
void NamedOnlineLun() { RunHost("-pl 0 --set 1 0 payroll_db"); }
// The Tolva chip, whose parameter menu an FCoE port opens.
constexpr char kBridgeChipFcoe[] =
    R"({"cards": [{"device": "0x8432", "ports": 2, "interface": "fcoe"}]})";

// What the menus say once they have written.
constexpr char kParametersSaved[] = "Changes have been saved to HBA instance 0";
constexpr char kConfigurationSaved[] = "Configuration updated. Changes have been saved to HBA 0";
constexpr char kBootSaved[] =
    "Boot device settings updated. Changes have been saved to HBA instance 0";
// Loop Reset Delay 30, then Commit Changes, whose number is the count of a chip's parameters.
constexpr char kLoopResetDelay30[] = "1,1,2,6,30,23,,99";
constexpr char kBiosEnabled[] = "1,4,1,1,2,1,1,4,,99";
constexpr char kFcpDriveMapped[] = "1,4,2,2,2,6,1,2,9,,99";
constexpr char kNvmeDriveMapped[] = "1,4,2,3,2,5,1,2,2,6,1,1,1,10,,99";
constexpr char kBBCreditCount8[] = "1,16,2,8,,0,99";

// The menus that write NVRAM, boot drives, the board config and the bridge chip, driven key by
// key from each starting state that decides which copy holds what they write. Every occurrence of
// every call fails.
// A menu typed key by key, from each starting state that decides what it writes.
struct MenuRun {
  std::vector<const char*> machines;
  const char* success;
  const char* keys;
  std::vector<std::string> ports = {"0"};
  void (*prepare)() = nullptr;
};

// The writers beyond regions, typed key by key: a virtual port created, one of two deleted and
// both, a persistent name given to LUN 0 of the first disk and taken from it, and the link speed of
// every target and of the disk alone set to 8 Gbps.
constexpr char kVportCreated[] = "1,10,2,2,2,,99";
constexpr char kVportDeleted[] = "1,10,3,1,4,,99";
constexpr char kVportsDeleted[] = "1,10,3,3,4,,99";
constexpr char kLunNamed[] = "1,9,1,1,2,1,payroll_db,,99";
constexpr char kLunNameDeleted[] = "1,9,1,1,2,3,1,,99";
constexpr char kEveryTargetAt8G[] = "1,11,1,4,1,,99";
constexpr char kDiskAt8G[] = "1,11,2,1,4,3,,99";
// On the SAN whose first target is offline, the online one is the second of its lists.
constexpr char kLunOfTheOnlineTargetNamed[] = "1,9,2,1,2,1,payroll_db,,99";
constexpr char kLunNameOfTheOnlineTargetDeleted[] = "1,9,2,1,2,3,1,,99";
constexpr char kOnlineTargetAt8G[] = "1,11,2,2,4,3,,99";
// What the menus say once they have written; a list of several targets says it of each.
constexpr char kVportCreatedSaid[] = "was created successfully";
constexpr char kVportDeletedSaid[] = "Configuration changed, 1 vPort(s)";
constexpr char kTwoVportsDeletedSaid[] = "Configuration changed, 2 vPort(s)";
constexpr char kLunNamedSaid[] = "Persistent LUN name payroll_db has been added";
constexpr char kLunNameDeletedSaid[] = "has been successfully deleted";
constexpr char kDiskSpeedSaid[] =
    "New ptLVQ setting (8 Gbps) has been applied to target 50:00:00:00:00:00:00:d2";

const MenuRun kMenuRuns[] = {
    {{kZolt, kZoltSecondary}, kParametersSaved, kLoopResetDelay30},
    {{kFenno}, kParametersSaved, "1,1,2,6,30,22,,99"},
    {{kOneCopy}, kParametersSaved, "1,1,2,6,30,19,,99"},
    {{kZoltSecondary}, "configuration has been updated", "1,3,2,1,,99"},
    {{kZoltBooting.c_str(), kZoltSecondaryBooting.c_str()}, kConfigurationSaved, kBiosEnabled},
    {{kZoltBooting.c_str(), kZoltSecondaryBooting.c_str()}, kConfigurationSaved, kFcpDriveMapped},
    {{kZoltBooting.c_str(), kZoltSecondaryBooting.c_str(), kFennoBooting.c_str()},
     kBootSaved,
     kNvmeDriveMapped},
    {{kZolt, kZoltSecondary, kFenno}, kRebooting, kBBCreditCount8},
    {{kBridgeChipFcoe},
     "Tolva Configuration updated successfully!",
     "1,1,2,1,1,2,4,6,6,80,9,,99",
     {"0", "1"}},
    // The writers beyond regions, each write also refused after it stored, on a SAN and with the
    // other port unopened among the faults of port 1; then on a SAN with a target offline.
    {{kZoltBooting.c_str()}, kVportCreatedSaid, kVportCreated, {"0", "1"}},
    {{kZoltBooting.c_str()}, kVportDeletedSaid, kVportDeleted, {"0", "1"}, TwoVirtualPorts},
    {{kZoltBooting.c_str()}, kTwoVportsDeletedSaid, kVportsDeleted, {"0"}, TwoVirtualPorts},
    {{kZoltBooting.c_str()}, kLunNamedSaid, kLunNamed, {"0", "1"}},
    {{kZoltBooting.c_str()}, kLunNameDeletedSaid, kLunNameDeleted, {"0", "1"}, NamedLun},
    {{kZoltWithOneDisk.c_str()}, kDiskSpeedSaid, kEveryTargetAt8G, {"0", "1"}},
    {{kZoltBooting.c_str()}, kDiskSpeedSaid, kDiskAt8G},
    {{"offline"}, kVportCreatedSaid, kVportCreated},
    {{"offline"}, kVportDeletedSaid, kVportDeleted, {"0"}, TwoVirtualPorts},
    {{"offline"}, kLunNamedSaid, kLunOfTheOnlineTargetNamed},
    {{"offline"}, kLunNameDeletedSaid, kLunNameOfTheOnlineTargetDeleted, {"0"}, NamedOnlineLun},
    {{"offline"}, kDiskSpeedSaid, kOnlineTargetAt8G},
};

// Every occurrence of every call fails in the menus.
std::vector<SweptLine> MenuLines() {
  std::vector<SweptLine> lines;
  for (const MenuRun& menu : kMenuRuns) {
    for (const char* machine : menu.machines) {
      lines.push_back({.machine = machine,
                       .ports = menu.ports,
                       .prepare = menu.prepare,
                       .occurrences = 0,
                       .success = menu.success,
                       .keys = menu.keys});
    }
  }
  return lines;
}

INSTANTIATE_TEST_SUITE_P(Menus, EachWriterWithEachCallFailing,
                         testing::ValuesIn(Shared(MenuLines(), kShares)));

// An alias that port 0 had before, in the file of record and its copy.
void OldAlias() { RunHost("-pa 0 old"); }

// Where port 0 of a 0x2281 saves its LUN QoS table, and how long it is.
constexpr uint32_t kLunQosTableOfPort0 = 0xD00000;
constexpr uint32_t kLunQosTableSize = 0x20000;
void SavedLunQosTable(InForce& facts) {
  AddFlashAt(facts, "port 0 LUN QoS table", 0, kLunQosTableOfPort0, kLunQosTableSize);
}

// The writers of files and of tables that the adapters keep outside NVRAM: the aliases, whose
// file of record or whose installation's copy cannot be written, and the LUN QoS table, judged on
// the table it saved. Every occurrence of every call fails.
const SweptLine kStoreLines[] = {
    {.machine = kZolt, .line = "-pa 0 rack-7", .occurrences = 0, .file_writes = true},
    {.machine = kZolt,
     .line = "-pa 0 rack-7",
     .prepare = OldAlias,
     .occurrences = 0,
     .file_writes = true},
    {.machine = kZolt,
     .line = "-pa 0 rack-7",
     .prepare = OldAlias,
     .occurrences = 0,
     .form = " -x",
     .file_writes = true},
    {.machine = kZolt,
     .line = "-ha 0 rack-7",
     .prepare = OldAlias,
     .occurrences = 0,
     .file_writes = true},
    {.machine = "lab",
     .line = "-lunqos 0 --save",
     .occurrences = 0,
     .also_in_force = SavedLunQosTable},
};

INSTANTIATE_TEST_SUITE_P(Stores, EachWriterWithEachCallFailing,
                         testing::ValuesIn(Shared(kStoreLines, 1)));

TEST_P(EachWriterWithEachCallFailing, WritesOnlyWhatItReadAndClaimsNoMore) {
  const SweptLine& swept = GetParam();
  UseMachine(swept.machine);
  if (swept.prepare) swept.prepare();
  ReportFindings(
      SweepLine(swept.line + swept.form, {.ports = swept.ports,
                                          .occurrences = swept.occurrences,
                                          .updates_flash = UpdatesFlash(swept.line),
                                          .fallbacks = swept.fallbacks,
                                          .success = swept.success,
                                          .damage_only = swept.damage_only,
                                          .put_backs_refused = swept.put_backs_refused,
                                          .refused_after_writing = swept.refused_after_writing,
                                          .calls = swept.calls,
                                          .deaths = swept.form.empty(),
                                          .keys = swept.keys,
                                          .file_writes = swept.file_writes,
                                          .also_in_force = swept.also_in_force,
                                          .over_ports = OverPorts(swept.line),
                                          .shard = swept.share,
                                          .shards = swept.shares}),
      kAwaitingFix);
}

}  // namespace
}  // namespace kavu::test

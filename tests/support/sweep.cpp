#include "support/sweep.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>

#include "frame/checksum.h"
#include "frame/format.h"
#include "inventory/chip_type.h"
#include "sandbox/sandbox.h"
#include "support/box.h"
#include "support/device.h"
#include "support/menu.h"
#include "support/xml.h"
#include "tables/layouts.h"
#include "tables/link_fields.h"
#include "zdm/congestion_control.h"
#include "zdm/device.h"
#include "zdm/flash.h"
#include "zdm/nvram.h"
#include "zdm/regions.h"
#include "zdm/smart_san.h"
#include "zdm/status.h"
#include "zdm/tolva.h"
#include "zdm/vport_info.h"

namespace kavu::test {
namespace {

namespace fs = std::filesystem;

// What a path holds that is not there; no file's bytes start with a NUL and this.
const std::string kAbsent = std::string(1, '\0') + "absent";

// The statuses with which every write is failed: one that no layer retries, and the default. A read
// fails with the first alone, which halves the sweep of every read: no reader of the library tells
// the two apart.
constexpr const char* kStatuses[] = {"status=0x20000070", ""};
constexpr char kReadStatus[] = "status=0x20000070";
// How the call log ends the line of a call that succeeded.
constexpr char kCleanAnswer[] = "-> 0x0";
// What else befalls a call that writes.
constexpr char kDamage[] = "corrupt";
constexpr const char* kWriteEffects[] = {"die", "die-after", "partial", kDamage};
// The call that asks a target whether it is ready, among the other SCSI commands.
constexpr char kScsiCall[] = "ZDSendScsiPassThruFC";
// Calls that the sweep counts among the writes but that store no bytes on an adapter: the setter
// edits the caller's NVRAM image, the reload restarts the firmware with what the adapter holds.
// A write of theirs can be refused or cut short by a death, but not damaged or stored in part.
constexpr std::string_view kStoreNoBytesCalls[] = {"ZDSetVariableValue", "ZDReloadNvramAndInitFw"};

bool StoresNoBytes(std::string_view call) {
  return std::ranges::find(kStoreNoBytesCalls, call) != std::end(kStoreNoBytesCalls);
}

bool Spoils(std::string_view effect) { return effect == "partial" || effect == kDamage; }
// What a line that succeeds but asks for a reboot gives.
constexpr int kRebootNeededResult = 201;
// What a line that the parser refused gives.
constexpr int kRefusedResult = 134;

fs::path Box() { return std::getenv("KAVU_BOX"); }

// The management call of the bridge chip writes its memory (operation 1) and its settings (2).
bool WritesTheBridgeChip(const std::string& logged) {
  return CallName(logged) == "ZDTolvaMgt" && (logged.find(" operation=1 ") != std::string::npos ||
                                              logged.find(" operation=2 ") != std::string::npos);
}

// A call that reaches no adapter and cannot say that it failed: the text of a status. The decoder
// of an NVRAM image is failed too, since the library must not take what it could not read.
constexpr std::string_view kNoDeviceCalls[] = {"ZDGetErrorString"};

std::string Contents(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) ? ReadText(path) : kAbsent;
}

// The folders that a run may write in: the box itself, with the working folder, the simulated
// machine and the records of program runs, and the system's folders, which the box's overlays show.
std::vector<fs::path> LayeredFolders() {
  std::vector<fs::path> folders = {Box()};
  for (const char* folder : {"/etc", "/opt", "/usr/sbin", "/usr/lib", "/var/log"}) {
    folders.emplace_back(folder);
  }
  folders.emplace_back(sandbox::kInstallDirectory);
  return folders;
}

void Require(bool succeeded, const std::string& step) {
  if (!succeeded) throw std::system_error(errno, std::generic_category(), step);
}

// Files of the box that change with every run, whatever it does.
bool IsRunRecord(const fs::path& path) {
  return path == Box() / "calls.log" || path == Box() / "result";
}

// What an overlay's upper folder holds, by the path at which the layer shows it. A removed file
// leaves a character device there.
void CollectChanges(const fs::path& upper, const fs::path& shown, Changes& changes) {
  std::error_code error;
  for (auto entry = fs::recursive_directory_iterator(upper, error);
       entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    if (entry->is_directory()) continue;
    const fs::path path = shown / fs::relative(entry->path(), upper);
    if (!IsRunRecord(path)) changes[path] = Contents(path);
  }
}

// The overlays leave work folders behind that not even their owner may enter.
void RemoveLayers(const fs::path& layers) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(layers, ignored)) {
    fs::permissions(entry, fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(layers, ignored);
}

// The world wide names in both NVRAM copies of every port, as the adapters keep them.
using Names = std::map<uint32_t, std::vector<uint32_t>>;

Names NamesInNvram() {
  namespace variable = zdm::variable;
  Names names;
  for (uint32_t instance = 0;; ++instance) {
    zdm::Handle handle = 0;
    const zdm::Status opened = ZDOpenDevice(instance, &handle);
    if (opened == zdm::kDeviceNotFound) break;
    if (opened != zdm::kOk) continue;
    for (const uint32_t selector : {zdm::kNvramCurrent, zdm::kNvramSaved}) {
      uint8_t image[zdm::kNvramSize] = {};
      if (ZDGetNVRam(handle, 0, selector, image, sizeof image) != zdm::kOk) continue;
      std::vector<uint32_t>& values = names[instance];
      values.push_back(ZDGetVariableValue(handle, image, variable::kNodeNameFlag));
      for (const uint32_t first : {variable::kPortName, variable::kNodeName}) {
        for (uint32_t byte = 0; byte < 8; ++byte)
          values.push_back(ZDGetVariableValue(handle, image, first + byte));
      }
    }
    ZDCloseDevice(handle);
  }
  return names;
}

std::string Hex(const uint8_t* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Written in place: the judge spells out whole regions after every run.
  std::string text(2 * size, '\0');
  char* digit = text.data();
  for (size_t i = 0; i < size; ++i) {
    *digit++ = kDigits[bytes[i] >> 4];
    *digit++ = kDigits[bytes[i] & 0xF];
  }
  return text;
}

std::string VersionOf(const zdm::Version& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.sub);
}

std::string CopyName(uint8_t flag) {
  if (flag == zdm::kPrimaryActive) return "primary";
  return flag == zdm::kSecondaryActive ? "secondary" : "undetermined";
}

// The key of the image set, whose change a run must name.
constexpr char kImageSet[] = " image set";
// What stands for a fact that could not be read.
constexpr char kUnread[] = "unread";

// The groups of regions that have two copies: the key of the copy in use, and the name by which
// the words of a run call the group.
struct CopyGroup {
  const char* key;
  const char* said_as;
  uint8_t zdm::ActiveRegions::*flag;
};
constexpr CopyGroup kCopyGroups[] = {
    {" board config copy", "FC Board Config", &zdm::ActiveRegions::ActiveBoardConfig},
    {" VPD and NVRAM copy", "NVRAM/VPD", &zdm::ActiveRegions::ActiveVpdNvram},
    {" NPIV copy of ports 0, 1", "NPIV 0,1", &zdm::ActiveRegions::ActiveNpivConfig01},
    {" NPIV copy of ports 2, 3", "NPIV 2,3", &zdm::ActiveRegions::ActiveNpivConfig23},
    {" NVMe parameter copy", "NVMe Parameters", &zdm::ActiveRegions::ActiveNVMeParameters},
};

void AddActiveCopies(zdm::Handle handle, const std::string& port, InForce& facts) {
  zdm::ActiveRegions active = {};
  if (ZDGetActiveRegions(handle, 0, &active) != zdm::kOk) return;
  facts[port + kImageSet] = CopyName(active.ActiveGlobalRegions);
  for (const CopyGroup& group : kCopyGroups) facts[port + group.key] = CopyName(active.*group.flag);
}

void AddVersions(const std::optional<zdm::NodeProperty>& properties, const std::string& port,
                 InForce& facts) {
  if (!properties) {
    facts[port + " versions"] = kUnread;
    return;
  }
  const zdm::NodeProperty& node = *properties;
  facts[port + " versions"] =
      "firmware " + VersionOf(node.flash_firmware) + ", BIOS " +
      std::string(node.bios_version.data(),
                  strnlen(node.bios_version.data(), sizeof node.bios_version)) +
      ", EFI " + VersionOf(node.efi) + ", FCode " + VersionOf(node.fcode) + ", MPI " +
      VersionOf(node.flash_mpi) + ", PEP " + VersionOf(node.flash_pep);
}

// The region's bytes as the adapter keeps them; nothing when it has no such region.
void AddRegion(zdm::Handle handle, const std::string& name, uint32_t region, uint32_t size,
               InForce& facts) {
  std::vector<uint8_t> bytes(size);
  if (ZDGetOptionRomEx(handle, 0, bytes.data(), size, region) == zdm::kOk)
    facts[name] = Hex(bytes.data(), size);
}

constexpr uint32_t kNvmeBlockSize = 0x200;
// The block of the bridge chip's memory that its diagnostics read and write unless told otherwise.
constexpr uint32_t kTolvaDiagnosticsAddress = 0x80000000;
constexpr uint32_t kTolvaDiagnosticsSize = 2048;

void AddBridgeChip(zdm::Handle handle, const std::string& port, InForce& facts) {
  const Bytes settings = BridgeChipSettings(handle);
  if (!settings.empty())
    facts[port + " bridge chip settings"] = Hex(settings.data(), settings.size());
  const Bytes memory = BridgeChipMemory(handle, kTolvaDiagnosticsAddress, kTolvaDiagnosticsSize);
  if (!memory.empty()) facts[port + " bridge chip memory"] = Hex(memory.data(), memory.size());
  if (settings.empty()) return;
  const std::optional<uint32_t> firmware = BridgeChipFirmware(handle);
  facts[port + " bridge chip firmware"] = firmware ? std::to_string(*firmware) : kUnread;
}

// The congestion profile that the driver has in force; a driver without one has none.
void AddCongestionProfile(zdm::Handle handle, const std::string& port, InForce& facts) {
  zdm::ScmRequest profile = {.command = zdm::kScmGetProfile};
  if (ZDSendSCMMgmt(handle, 0, &profile) != zdm::kOk) return;
  facts[port + " congestion profile"] = "control " + std::to_string(profile.profile_control) +
                                        ", policy " + std::to_string(profile.profile_policy);
}

// The board config of the copy in use, which holds FEC and credit recovery, as long as it is on
// the chips on which those can change.
constexpr uint32_t kBoardConfigSize = 0x20000;
constexpr size_t kChecksumSize = 4;

// The card of a port, by its serial number.
std::string CardOf(const std::optional<zdm::NodeProperty>& node) {
  if (!node) return "";
  return std::string(node->serial_number.data(),
                     strnlen(node->serial_number.data(), sizeof node->serial_number));
}

// A card's ports share its board config, and each keeps its settings in a slot of its own: a port
// holds its slot, and with the card's other ports the rest of the region, whose board part is
// sealed or not whatever the slots hold. Without slots, the whole region is the port's.
void AddBoardConfig(zdm::Handle handle, const std::string& port, uint32_t ports_of_card,
                    InForce& facts) {
  const auto copy = facts.find(port + " board config copy");
  const bool secondary = copy != facts.end() && copy->second == "secondary";
  std::vector<uint8_t> bytes(kBoardConfigSize);
  const uint32_t region =
      secondary ? zdm::region::kFcBoardConfigSecondary : zdm::region::kFcBoardConfig;
  if (ZDGetOptionRomEx(handle, 0, bytes.data(), kBoardConfigSize, region) != zdm::kOk) return;
  zdm::ChipProperty chip = {};
  const bool known = ZDGetHbaDeviceChipProperty(handle, &chip) == zdm::kOk;
  const ChipType type = ChipTypeOf(chip.device_id);
  const BoardConfigLayout* layout = FindBoardConfigLayout(type);
  const std::span<const BoardPortBytes> slots = BoardConfigPortBytes(type);
  if (!known || layout == nullptr || slots.empty()) {
    facts[port + " board config"] = Hex(bytes.data(), bytes.size());
    return;
  }
  std::string own;
  std::vector<uint8_t> shared = bytes;
  for (const BoardPortBytes& slot : slots) {
    if (slot.port > ports_of_card) continue;  // no port of the card keeps it
    for (const size_t at : {slot.training, slot.host_support}) {
      if (slot.port == chip.physical_port) own += Hex(&bytes[at], 1);
      shared[at] = 0;
    }
  }
  const bool sealed = Sum32(ByteView(bytes.data(), layout->serdes_offset)) == 0;
  std::fill_n(shared.begin() + kBoardPartChecksumOffset, kChecksumSize, 0);
  if (!own.empty()) facts[port + " board config slot"] = own;
  facts[port + " card board config"] = Hex(shared.data(), shared.size());
  facts[port + " card board config seal"] = sealed ? "sealed" : "not sealed";
}

// The driver's SmartSAN setting, which holds for the whole host.
void AddSmartSan(zdm::Handle handle, InForce& facts) {
  uint8_t state = 0;
  facts["smart san"] = ZDGetSmartSANStatusFC(handle, 0, &state) == zdm::kOk ? std::to_string(state)
                                                                            : std::string(kUnread);
}

// The virtual ports that the port has, by their names; a walk that the adapter ends is unread.
// The driver lists them from index 0 without gaps, so the first index past them ends the walk.
void AddVirtualPorts(zdm::Handle handle, const std::string& port, InForce& facts) {
  std::string names;
  for (uint32_t index = 0; index < zdm::kMaxVirtualPorts; ++index) {
    zdm::VirtualPortInfo info = {};
    const zdm::Status status = ZDVportGetinfo(handle, index, &info);
    if (status == zdm::kFatal) {
      names = kUnread;
      break;
    }
    if (status == zdm::kInvalidVirtualPort) break;
    if (status == zdm::kOk) names += " " + Hex(info.port_name.data(), info.port_name.size());
  }
  if (!names.empty()) facts[port + " virtual ports"] = names;
}

void AddPort(zdm::Handle handle, const std::string& port,
             const std::optional<zdm::NodeProperty>& node, uint32_t ports_of_card, InForce& facts) {
  AddVirtualPorts(handle, port, facts);
  AddActiveCopies(handle, port, facts);
  AddVersions(node, port, facts);
  AddBoardConfig(handle, port, ports_of_card, facts);
  if (!facts.contains("smart san")) AddSmartSan(handle, facts);
  uint8_t image[zdm::kNvramSize] = {};
  facts[port + " NVRAM"] =
      ZDGetNVRam(handle, 0, zdm::kNvramCurrent, image, sizeof image) == zdm::kOk
          ? Hex(image, sizeof image)
          : kUnread;
  const bool secondary = facts[port + " NVMe parameter copy"] == "secondary";
  AddRegion(handle, port + " NVMe boot block", zdm::region::kNvmeBootParameters, kNvmeBlockSize,
            facts);
  AddRegion(handle, port + " NVMe parameters",
            secondary ? zdm::region::kNvmeParametersSecondary : zdm::region::kNvmeParameters,
            kNvmeBlockSize, facts);
  AddBridgeChip(handle, port, facts);
  AddCongestionProfile(handle, port, facts);
}

// What holds, but not in which copy.
InForce WithoutCopies(InForce facts) {
  std::erase_if(facts, [](const auto& fact) {
    return fact.first.ends_with(kImageSet) || fact.first.ends_with(" copy") ||
           fact.first.find(" copy of ") != std::string::npos;
  });
  return facts;
}

// A value for a finding: long images are shown by where they first differ.
std::string Shown(const std::string& value, const std::string& other) {
  constexpr size_t kShort = 40;
  if (value.size() <= kShort) return value;
  const auto [mine, theirs] = std::ranges::mismatch(value, other);
  const size_t at = (mine - value.begin()) / 2;
  return "bytes differing from byte " + std::to_string(at) + ": " +
         value.substr(at * 2, std::min<size_t>(16, value.size() - at * 2));
}

// Whether a line is a step's success, which no failure may end with.
bool SaysSuccess(const std::string& line) {
  const size_t end = line.find_last_not_of(" \t.!");
  if (end == std::string::npos) return false;
  const std::string last = line.substr(0, end + 1);
  return last.ends_with("Success") || last.ends_with("Successful") ||
         last.ends_with("successfully") || last.ends_with("complete");
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether a line of the run's words names the image set that runs: by its name, or as the new
// set when it is that.
bool NamesImageSet(const std::vector<std::string>& lines, const std::string& set, bool is_new) {
  return std::ranges::any_of(lines, [&](const std::string& line) {
    const bool says_active = line.find("active") != std::string::npos ||
                             line.find("runs") != std::string::npos ||
                             line.find("in force") != std::string::npos;
    const bool names = line.find(set) != std::string::npos ||
                       (is_new && line.find("new image set") != std::string::npos);
    return says_active && names;
  });
}

// The sentences of a line: each ends at ".", "!" or "?" before a blank or the line's end.
std::vector<std::string> Sentences(const std::string& line) {
  std::vector<std::string> sentences;
  size_t start = 0;
  while (start < line.size()) {
    size_t end = line.find_first_of(".!?", start);
    while (end != std::string::npos && end + 1 < line.size() &&
           !std::isspace(static_cast<unsigned char>(line[end + 1]))) {
      end = line.find_first_of(".!?", end + 1);
    }
    end = end == std::string::npos ? line.size() : end + 1;
    sentences.push_back(line.substr(start, end - start));
    start = end;
  }
  return sentences;
}

// The copies that a sentence, in lower case, names as in force, by the key of their group's
// facts: "The secondary copy of NVRAM/VPD is in force.", "The primary copies of NVRAM/VPD, NPIV
// 0,1 and NVMe Parameters are in force."; and the image set that it names beside "active", "runs"
// or "in force" ("The primary image set is active."), by kImageSet.
std::vector<std::pair<std::string, std::string>> NamedInForce(const std::string& sentence) {
  std::vector<std::pair<std::string, std::string>> named;
  for (const std::string copy : {"primary", "secondary"}) {
    const size_t at = sentence.find("the " + copy + " cop");
    const size_t end = sentence.find(" in force", at == std::string::npos ? 0 : at);
    if (at != std::string::npos && end != std::string::npos) {
      const std::string groups = sentence.substr(at, end - at);
      for (const CopyGroup& group : kCopyGroups) {
        if (groups.find(Lower(group.said_as)) != std::string::npos) {
          named.emplace_back(group.key, copy);
        }
      }
    }
    const bool says_active = sentence.find("active") != std::string::npos ||
                             sentence.find("runs") != std::string::npos ||
                             sentence.find("in force") != std::string::npos;
    if (says_active && sentence.find("the " + copy + " image set") != std::string::npos) {
      named.emplace_back(kImageSet, copy);
    }
  }
  return named;
}

// Whether a line of the run's words, in lower case, names the copy in use of the group whose key
// `key` is, as `copy` ("primary").
bool NamesCopy(const std::vector<std::string>& lines, const std::string& key,
               const std::string& copy) {
  return std::ranges::any_of(lines, [&](const std::string& line) {
    return std::ranges::any_of(Sentences(line), [&](const std::string& sentence) {
      return std::ranges::any_of(NamedInForce(sentence), [&](const auto& named) {
        return named.first != kImageSet && key.ends_with(named.first) && named.second == copy;
      });
    });
  });
}

// What the run's words, in lower case, name as in force that the facts do not show: a copy or an
// image set named where each port of the facts runs the other. A copy that the facts leave open
// ("either copy") is not held to a name.
std::string Misnamed(const std::vector<std::string>& lines, const InForce& after) {
  for (const std::string& line : lines) {
    for (const std::string& sentence : Sentences(line)) {
      for (const auto& [group, copy] : NamedInForce(sentence)) {
        std::string shown;
        bool named_right = false;
        for (const auto& [key, value] : after) {
          if (!key.ends_with(group) || (value != "primary" && value != "secondary")) continue;
          named_right |= value == copy;
          shown = key + " " + value;
        }
        if (shown.empty() || named_right) continue;
        return "names the " + copy + " as in force, but the facts show " + shown;
      }
    }
  }
  return "";
}

// What a sentence says is in force.
// A write that could not be verified may hold either, and says so; it claims neither.
// A damaged copy, or a part of the new, is another: one that is neither the old nor the new.
enum class Claim { kNone, kPrevious, kOther, kDamaged, kUnverified };

Claim ClaimOf(const std::string& sentence) {
  // A port holds only its own slot of its card's board config: what the card's other ports hold
  // there is theirs to say.
  if (sentence.find("card's other ports") != std::string::npos ||
      sentence.find("card&apos;s other ports") != std::string::npos)
    return Claim::kNone;
  const bool previous =
      sentence.find("previous") != std::string::npos || sentence.find(" old ") != std::string::npos;
  // A copy or set named as in force is held to the facts by Misnamed: that claims no values.
  const bool names_copy = !NamedInForce(sentence).empty();
  if (!names_copy && sentence.find("in force") != std::string::npos)
    return previous ? Claim::kPrevious : Claim::kOther;
  // A set that holds part of the new image, as an update written in place says of it.
  if (sentence.find("damaged copy") != std::string::npos ||
      sentence.find("only part of the new") != std::string::npos)
    return Claim::kDamaged;
  if (sentence.find("could not be read back") != std::string::npos ||
      sentence.find("could not be verified") != std::string::npos)
    return Claim::kUnverified;
  return Claim::kNone;
}

// The simulated machine lays out the files of an installed driver, its options file and its
// configuration modules, when it is first used. That is the machine as a line finds it: were it
// left to the runs, a run that fails before its first write would seem to have written them.
void SettleMachine() {
  zdm::Handle handle = 0;
  if (ZDOpenDevice(0, &handle) == zdm::kOk) ZDCloseDevice(handle);
}

// The same card's region of each card that has one, as files at the machine's base.
std::set<fs::path> RegionFiles(const fs::path& region_file) {
  std::set<fs::path> files;
  std::error_code error;
  for (const auto& card : fs::directory_iterator(Box() / "sim", error)) {
    const fs::path file = card.path() / "flash" / region_file.filename();
    if (fs::is_regular_file(file, error)) files.insert(file);
  }
  return files;
}

// A flash region that nothing has written has no file: the simulator makes its bytes when it is
// read. Each that the clean run writes is stored as read before the faulty runs, so that a run
// that puts such a region back as it was is not taken for one that wrote other bytes. A card is
// not named by its port, so each port in turn stores its own, and a file that this made on
// another card is removed again.
void SettleRegions(const Changes& clean) {
  const fs::path cards = Box() / "sim";
  for (const auto& [path, contents] : clean) {
    const fs::path file(path);
    if (!path.starts_with(cards.string() + "/card") || file.parent_path().filename() != "flash" ||
        !file.filename().string().starts_with("0x") || Contents(path) != kAbsent) {
      continue;
    }
    const auto region = static_cast<uint32_t>(std::stoul(file.filename().string(), nullptr, 16));
    zdm::Handle handle = 0;
    for (uint32_t instance = 0; !Exists(path) && ZDOpenDevice(instance, &handle) == zdm::kOk;
         ++instance) {
      const std::set<fs::path> had = RegionFiles(file);
      Bytes bytes(contents.size());
      if (ZDGetOptionRomEx(handle, 0, bytes.data(), bytes.size(), region) == zdm::kOk) {
        ZDUpdateOptionRomEx2(handle, 0, bytes.data(), bytes.size(), region);
      }
      ZDCloseDevice(handle);
      for (const fs::path& made : RegionFiles(file)) {
        if (made != file && !had.contains(made)) fs::remove(made);
      }
    }
  }
}

// The files in which the simulated driver keeps a setting until the next reboot. Such a setting is
// judged by the value that the driver answers, which InForceNow reads, and not by its file: sent
// back to the value that it had, it holds what held before, though its file now exists.
bool HeldByTheDriver(const std::string& path) {
  return fs::path(path).filename() == "congestion_profile";
}

// Whether a path is a simulated card's record of the copies that its ports run.
bool IsAuxRecord(const std::string& path) {
  const fs::path file(path);
  if (file.parent_path().filename() != "flash") return false;
  return std::ranges::any_of(
      std::to_array({zdm::region::kAuxImageStatus, zdm::region::kAuxImageStatusSecondary}),
      [&](uint32_t region) {
        char name[sizeof "0x12345678"];
        std::snprintf(name, sizeof name, "%#x", region);
        return file.filename() == name;
      });
}

// The file in which a simulated port keeps its virtual ports, one fixed record each: its id, VSAN,
// QoS type and value, then its node and port names.
constexpr char kVirtualPortList[] = "vports";
constexpr size_t kVirtualPortRecord = 4 * sizeof(uint32_t) + 2 * sizeof(zdm::Wwn);
constexpr size_t kVirtualPortId = sizeof(uint32_t);

bool IsVirtualPortList(const std::string& path) {
  const fs::path file(path);
  return path.starts_with((Box() / "sim").string() + "/") && file.filename() == kVirtualPortList &&
         file.parent_path().filename().string().starts_with("port");
}

// The records of a list of virtual ports by their ids, or nothing for a torn list or one that
// names a virtual port twice. An absent list holds none.
std::optional<std::map<std::string, std::string>> VirtualPortsById(std::string_view list) {
  std::map<std::string, std::string> records;
  if (list == kAbsent) return records;
  if (list.size() % kVirtualPortRecord != 0) return std::nullopt;
  for (size_t at = 0; at < list.size(); at += kVirtualPortRecord) {
    const std::string_view record = list.substr(at, kVirtualPortRecord);
    if (!records.emplace(record.substr(0, kVirtualPortId), record).second) return std::nullopt;
  }
  return records;
}

// What a path holds after a run: what the run left there, or else what it held before.
std::string Left(const Changes& changes, const std::string& path) {
  const auto found = changes.find(path);
  return found == changes.end() ? Contents(path) : found->second;
}

// The property files, the one of the system and the installation's copy.
constexpr char kAliasFile[] = "/etc/agent.properties";
constexpr char kAliasCopy[] = "agent.properties";

bool IsPropertyFile(const std::string& path) { return fs::path(path).filename() == kAliasCopy; }

// The lines of a property file by their keys, or nothing for one that names a key twice. An absent
// file holds none.
std::optional<std::map<std::string, std::string>> PropertiesByKey(std::string_view text) {
  std::map<std::string, std::string> lines;
  if (text == kAbsent) return lines;
  for (const std::string& line : Lines(std::string(text))) {
    if (!lines.emplace(line.substr(0, line.find('=')), line).second) return std::nullopt;
  }
  return lines;
}

// The items of a file by their ids, or nothing for a file that is none of the kind.
using ItemsById = std::optional<std::map<std::string, std::string>> (*)(std::string_view);

// Whether each item of `left_file` is as in `start_file` or as in `clean_file`, where at least two
// items differ between those: a line that changes only one item is held to the whole.
bool EachItemAsItStartedOrAsLeftClean(ItemsById items_of, std::string_view left_file,
                                      std::string_view start_file, std::string_view clean_file) {
  const auto left_items = items_of(left_file);
  const auto start_items = items_of(start_file);
  const auto clean_items = items_of(clean_file);
  if (!left_items || !start_items || !clean_items) return false;
  const auto& [left, start, clean] = std::tie(*left_items, *start_items, *clean_items);
  // An item's state in a list: its record, or none.
  const auto state = [](const std::map<std::string, std::string>& items, const std::string& id) {
    const auto found = items.find(id);
    return found == items.end() ? std::optional<std::string>() : found->second;
  };
  std::set<std::string> ids;
  for (const auto* items : {&left, &start, &clean}) {
    for (const auto& [id, record] : *items) ids.insert(id);
  }
  if (std::ranges::count_if(
          ids, [&](const std::string& id) { return state(start, id) != state(clean, id); }) < 2) {
    return false;
  }
  return std::ranges::all_of(ids, [&](const std::string& id) {
    const auto held = state(left, id);
    return held == state(start, id) || held == state(clean, id);
  });
}

}  // namespace

std::string CallName(const std::string& logged) { return logged.substr(0, logged.find(' ')); }

std::string CallPort(const std::string& logged) {
  const size_t at = logged.find(" port=");
  if (at == std::string::npos) return "";
  const size_t start = at + 6;
  return logged.substr(start, logged.find(' ', start) - start);
}

bool EachVirtualPortAsItStartedOrAsLeftClean(std::string_view left, std::string_view start,
                                             std::string_view clean) {
  return EachItemAsItStartedOrAsLeftClean(VirtualPortsById, left, start, clean);
}

bool EachPropertyAsItStartedOrAsLeftClean(std::string_view left, std::string_view start,
                                          std::string_view clean) {
  return EachItemAsItStartedOrAsLeftClean(PropertiesByKey, left, start, clean);
}

// A flash update notes when it ran: in the flash memo block to the second, and in the time stamp
// entry of the image layout table that it writes with the boot code to the minute, each with the
// sum of its block or table. A faulted run that takes longer than the clean one, through a retry
// or a slower way to the same end, writes another time and another sum, but not other images:
// those bytes are blanked before the two are compared.
std::string WithoutUpdateTime(const std::string& path, std::string contents) {
  if (fs::path(path).parent_path().filename() != "flash") return contents;
  const auto blank = [&](size_t from, size_t to) {
    if (to <= contents.size()) contents.replace(from, to - from, to - from, '\0');
  };
  // The memo block: its checksum, and the year to the second of its update.
  const std::string region = fs::path(path).filename().string();
  if (region == "0xdf" || region == "0x124" || region == "0x89") {
    blank(12, 16);
    blank(36, 43);
  }
  // A layout table: its checksum, and the year to the minute of its last entry.
  constexpr size_t kHeader = 32;
  constexpr size_t kEntry = 32;
  for (const char* signature : {"XFIM", "XILT"}) {
    for (size_t at = contents.find(signature); at != std::string::npos;
         at = contents.find(signature, at + 1)) {
      if (at + kHeader > contents.size()) break;
      const size_t count = static_cast<uint8_t>(contents[at + 10]) |
                           static_cast<size_t>(static_cast<uint8_t>(contents[at + 11])) << 8;
      if (count == 0) continue;
      const size_t stamp = at + kHeader + (count - 1) * kEntry;
      if (stamp + kEntry > contents.size()) continue;
      blank(at + 8, at + 10);
      blank(stamp + 6, stamp + 12);
    }
  }
  return contents;
}

namespace {

// The line with which a clean run ends, when it succeeded.
std::string SuccessText(const Outcome& clean) {
  if (clean.result != 0 && clean.result != kRebootNeededResult) return "";
  // A document ends as every document does; its status says how it went.
  if (clean.out.find("<?xml") != std::string::npos) return "";
  const std::string& out = clean.out;
  size_t end = out.find_last_not_of("\n");
  if (end == std::string::npos) return "";
  const size_t start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1,
                    end + 1 - (start == std::string::npos ? 0 : start + 1));
}

std::string PortNamed(const std::string& sentence);

// What a change says of a target that did not answer its ready check.
constexpr char kOfflineTarget[] = ") is offline!";

// A target that does not answer its ready check is offline, a state: a change of several targets
// says so, passes over it and fails nothing.
bool PassedOverAnOfflineTarget(const InjectedFault& fault, const Outcome& run) {
  return fault.call == kScsiCall && run.result == 0 &&
         run.out.find(kOfflineTarget) != std::string::npos;
}

// Of each file that a line replaces at each port it visits, by its path, what the line over one
// port leaves there, for each port.
using LeftAtOnePort = std::map<std::string, std::set<std::string>>;

struct Judged {
  const InjectedFault& fault;
  const Outcome& run;
  const Outcome& clean_run;
  const Changes& clean;
  const Changes& changes;
  const SweepOptions& options;
  const LeftAtOnePort& at_one_port;
};

// The rule that a faulty run broke, or nothing.
std::string BrokenRule(const Judged& judged) {
  const std::string& success = judged.options.success;
  if (judged.run.result != 0 && !success.empty() && judged.run.Says(success)) {
    return "failed, but says \"" + success + "\"";
  }
  std::set<std::string> paths;
  for (const Changes* changes : {&judged.clean, &judged.changes}) {
    for (const auto& [path, contents] : *changes) {
      if (!HeldByTheDriver(path)) paths.insert(path);
    }
  }
  std::vector<std::string> foreign;
  bool as_clean = true;
  for (const std::string& path : paths) {
    const std::string left = WithoutUpdateTime(path, Left(judged.changes, path));
    const std::string clean = WithoutUpdateTime(path, Left(judged.clean, path));
    as_clean &= left == clean;
    if (left != clean && left != WithoutUpdateTime(path, Contents(path))) foreign.push_back(path);
  }
  if (as_clean) return "";
  // A killed host has no result; a result of 0 is a success whatever the text says.
  const bool failed = judged.run.result != 0;
  // A damaged write is the step's failure: nothing after it may say that the line succeeded.
  // A menu's last line is its prompt; what it says once it has written is `success`.
  const std::string closing =
      judged.options.keys.empty() ? SuccessText(judged.clean_run) : judged.options.success;
  // Over several ports the closing line may be another port's own, which that port then earns.
  const std::string closer = closing.empty() ? "" : ClosingPort(Lines(judged.clean_run.out));
  const bool others =
      judged.options.over_ports && !closer.empty() && closer != "port " + judged.fault.port;
  // Over several ports the ports before and after the damaged one earn their own successes: only
  // the run's last line may not be the clean run's closing one.
  const std::vector<std::string> lines = Lines(judged.run.out);
  const std::string said = !judged.options.over_ports ? judged.run.out
                           : lines.empty()            ? std::string()
                                                      : lines.back();
  if (judged.fault.words == kDamage && failed && !closing.empty() && !others &&
      said.find(closing) != std::string::npos) {
    return "failed, but says \"" + closing + "\" after a damaged write";
  }
  const bool passed_over_offline = PassedOverAnOfflineTarget(judged.fault, judged.run);
  // A failed run over several virtual ports or targets leaves each as it started or as the clean
  // run left it, in its list or its line of the property files; so does a run that passed over
  // an offline target.
  // A failed run over several ports may leave a file that each port's visit replaces as one
  // port's visit left it.
  if (failed && judged.options.over_ports) {
    std::erase_if(foreign, [&](const std::string& path) {
      const auto found = judged.at_one_port.find(path);
      return found != judged.at_one_port.end() &&
             found->second.contains(Left(judged.changes, path));
    });
  }
  if (failed || passed_over_offline) {
    std::erase_if(foreign, [&](const std::string& path) {
      const auto each = IsVirtualPortList(path) ? EachVirtualPortAsItStartedOrAsLeftClean
                        : IsPropertyFile(path)  ? EachPropertyAsItStartedOrAsLeftClean
                                                : nullptr;
      return each && each(Left(judged.changes, path), Contents(path), Left(judged.clean, path));
    });
  }
  if (foreign.empty()) {
    return failed || passed_over_offline
               ? ""
               : "ends as a success, but left undone what a clean run writes";
  }
  const std::string adapters = (Box() / "sim").string() + "/";
  const bool adapters_only = std::ranges::all_of(
      foreign, [&](const std::string& path) { return path.starts_with(adapters); });
  const bool damaged = judged.fault.words != "" && !judged.fault.words.starts_with("status=");
  if (failed && adapters_only && (damaged || judged.options.updates_flash)) return "";
  if (failed && judged.options.over_ports && std::ranges::all_of(foreign, IsAuxRecord)) return "";
  const bool fell_back = std::ranges::find(judged.options.fallbacks, judged.fault.call) !=
                         judged.options.fallbacks.end();
  if (adapters_only && fell_back && !damaged) return "";
  std::string rule = failed ? "failed, but wrote what a clean run does not:"
                            : "ends as a success after writing what a clean run does not:";
  for (const std::string& path : foreign) {
    rule += " " + (path.starts_with(Box().string()) ? path.substr(Box().string().size()) : path);
  }
  return rule;
}

}  // namespace

namespace {

// Does `work` on a layer of its own over the box and the system's folders, and hands back what it
// changed there.
Changes OnALayer(const std::function<void()>& work, const std::function<void()>& after) {
  const fs::path layers = Box().string() + ".layer";
  RemoveLayers(layers);
  const fs::path working = fs::current_path();
  const int own = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
  Require(own >= 0 && unshare(CLONE_NEWNS) == 0, "making a mount namespace for a run");
  Require(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "detaching the mounts");
  const std::vector<fs::path> folders = LayeredFolders();
  // Each folder is first shown elsewhere as it is, without what is mounted inside it: the
  // installation directory lies in /opt, and a layer over a layer over it would be one too many.
  for (size_t index = 0; index < folders.size(); ++index) {
    const fs::path layer = layers / std::to_string(index);
    fs::create_directories(layer / "lower");
    fs::create_directories(layer / "upper");
    fs::create_directories(layer / "work");
    Require(
        mount(folders[index].c_str(), (layer / "lower").c_str(), nullptr, MS_BIND, nullptr) == 0,
        "showing " + folders[index].string());
  }
  for (size_t index = 0; index < folders.size(); ++index) {
    const fs::path layer = layers / std::to_string(index);
    const std::string options = "userxattr,volatile,lowerdir=" + (layer / "lower").string() +
                                ",upperdir=" + (layer / "upper").string() +
                                ",workdir=" + (layer / "work").string();
    Require(mount("overlay", folders[index].c_str(), "overlay", 0, options.c_str()) == 0,
            "layering " + folders[index].string());
  }
  // The working folder is found again, now on its layer.
  fs::current_path(working);
  work();
  Changes changes;
  for (size_t index = 0; index < folders.size(); ++index) {
    CollectChanges(layers / std::to_string(index) / "upper", folders[index], changes);
  }
  if (after) after();
  Require(setns(own, CLONE_NEWNS) == 0, "leaving the run's mount namespace");
  close(own);
  fs::current_path(working);
  RemoveLayers(layers);
  return changes;
}

}  // namespace

Changes RunOnALayer(const std::string& line, Outcome& outcome, const std::function<void()>& after) {
  return OnALayer([&] { outcome = RunHost(line); }, after);
}

namespace {

// The line over the one port `instance`: its word "all" gives way to the instance.
std::string OverOnePort(const std::string& line, const std::string& instance) {
  std::istringstream words(line);
  std::string word;
  std::string over_one;
  while (words >> word)
    over_one += (over_one.empty() ? "" : " ") + (word == "all" ? instance : word);
  return over_one;
}

// What the line over each port that the clean run called on leaves in the files that it replaces
// at each port.
LeftAtOnePort LeftAtEachPort(const std::string& line, const std::vector<std::string>& calls,
                             const std::vector<std::string>& files) {
  LeftAtOnePort left;
  if (files.empty()) return left;
  std::set<std::string> ports;
  for (const std::string& logged : calls) {
    if (const std::string port = CallPort(logged); !port.empty()) ports.insert(port);
  }
  for (const std::string& port : ports) {
    Outcome run;
    for (const auto& [path, contents] : RunOnALayer(OverOnePort(line, port), run)) {
      if (std::ranges::find(files, fs::path(path).filename().string()) != files.end())
        left[path].insert(contents);
    }
  }
  return left;
}

}  // namespace

bool CleanRunChanges(const std::string& line, Outcome& outcome) {
  SettleMachine();
  ForgetDeviceCalls();
  std::map<uint32_t, uint32_t> regions;
  InForce after;
  const Changes changes = RunOnALayer(line, outcome, [&] {
    regions = WrittenRegions(DeviceCalls());
    after = InForceNow();
    AddWrittenRegions(after, regions);
  });
  InForce before;
  OnALayer([] {},
           [&] {
             before = InForceNow();
             AddWrittenRegions(before, regions);
           });
  return !changes.empty() || !Differences(before, after).empty();
}

bool Writes(std::string_view call) {
  for (const std::string_view api : {"ZD", "IZDFo", "HBA_"}) {
    if (!call.starts_with(api)) continue;
    for (const char* verb : {"Set", "Update", "Write", "Erase", "Program", "Create", "Delete",
                             "Reset", "Restore", "Save", "Commit", "Activate", "Reload", "Swap"}) {
      if (call.substr(api.size()).starts_with(verb)) return true;
    }
  }
  return false;
}

std::string UntruthfulEnd(const Outcome& run) {
  // The statuses of the device API all have this in their top nibble.
  constexpr uint32_t kDeviceStatusMask = 0xF0000000;
  constexpr uint32_t kDeviceStatusBits = 0x20000000;
  if ((static_cast<uint32_t>(run.result) & kDeviceStatusMask) == kDeviceStatusBits) {
    return "ends with the device's status " + std::to_string(run.result);
  }
  const size_t document = run.out.find("<?xml");
  if (document == std::string::npos) return "";
  const std::string xml = run.out.substr(document);
  const bool failed = run.result != 0;
  const int blocks = std::stoi(XPath(xml, "count(//Status)"));
  if (failed && blocks == 0) return "fails with a document that has no status";
  for (int index = 1; index <= blocks; ++index) {
    const std::string block = "(//Status)[" + std::to_string(index) + "]";
    const std::string status = XPath(xml, "normalize-space(" + block + ")");
    const std::string message = block + "/following-sibling::*[1][self::ErrorMsg]";
    const bool has_message = XPath(xml, "count(" + message + ")") != "0";
    const std::string text = XPath(xml, "normalize-space(" + message + ")");
    if (status == "0" && failed && !text.empty()) return "says Status 0 beside the error " + text;
    if (status == "0" || status.empty()) continue;
    if (has_message && text.empty()) return "says Status " + status + " with an empty ErrorMsg";
  }
  return "";
}

std::string UnsaidEnd(const Outcome& run) {
  // A killed host has no result, and could say nothing.
  const bool failed = run.result != 0 && run.result != kRebootNeededResult;
  const bool killed = Killed(run);
  const size_t document = run.out.find("<?xml");
  if (document == std::string::npos) {
    // The parser's refusals print the help or, in the ends that docs/commands.md lists, nothing.
    if (!failed || killed || run.result == kRefusedResult) return "";
    const std::vector<std::string> lines = Lines(run.out + run.err);
    const auto last = std::ranges::find_if(
        lines.rbegin(), lines.rend(),
        [](const std::string& line) { return line.find_first_not_of(" \t") != std::string::npos; });
    if (last == lines.rend()) return "fails in silence";
    if (SaysSuccess(*last)) return "fails with a step's success as its last words: " + *last;
    return "";
  }
  const std::string xml = run.out.substr(document);
  const std::string status = XPath(xml, "normalize-space(/*/Status)");
  if (run.result == kRebootNeededResult && status != "0")
    return "ends " + std::to_string(run.result) + " with Status " + status;
  const int blocks = std::stoi(XPath(xml, "count(/*/Status)"));
  for (int index = 1; !failed && index <= blocks; ++index) {
    const std::string block =
        XPath(xml, "normalize-space((/*/Status)[" + std::to_string(index) + "])");
    if (block != "0") return "succeeds with Status " + block + " in its document";
  }
  if (failed && !killed && XPath(xml, "count(//ErrorMsg[normalize-space(.) != ''])") == "0")
    return "fails with a document that has no error message";
  const std::string words = Lower(XPath(xml, "string(//ErrorMsg)") + run.out.substr(0, document));
  const std::string reboot = XPath(xml, "normalize-space(//Reboot)");
  const bool says_reboot =
      words.find("reboot") != std::string::npos || run.result == kRebootNeededResult;
  if (says_reboot && XPath(xml, "count(//Reboot)") != "0" && reboot != "1")
    return "says to reboot with Reboot " + reboot;
  return "";
}

namespace {

// The fact of the property files, which hold the aliases and the targets' speeds.
constexpr char kAliases[] = "aliases";

// The file of aliases that the reports read, or the installation's copy where that is missing.
void AddAliases(InForce& facts) {
  std::error_code error;
  const fs::path path =
      fs::exists(kAliasFile, error) ? fs::path(kAliasFile) : fs::path(InstalledFile(kAliasCopy));
  facts[kAliases] = Contents(path);
}

}  // namespace

Outcome AsMenuRun(Outcome run, const std::string& success) {
  if (run.result != -1) run.result = run.Says(success) ? 0 : 1;
  return run;
}

std::string UnsaidInMenus(const Outcome& run, const Outcome& clean_run) {
  if (run.result == 0 || run.result == -1) return "";
  // What a line says after the prompts that share it, which ask for the keys typed ahead.
  const auto said = [](const std::string& line) {
    const size_t prompt = line.rfind(": ");
    return prompt == std::string::npos ? line : line.substr(prompt + 2);
  };
  std::set<std::string> clean;
  for (const std::string& line : Lines(clean_run.out + clean_run.err)) clean.insert(said(line));
  for (const std::string& line : Lines(run.out + run.err)) {
    const std::string words = said(line);
    if (words.find_first_not_of(" \t") == std::string::npos || clean.contains(words)) continue;
    const bool item = line.find(":\t") != std::string::npos;
    const bool labelled = line.find(" : ") != std::string::npos;
    if (!item && !labelled && words != "Invalid selection!") return "";
  }
  return "fails in the menus without a word of its own";
}

// A port that opens, with its node properties, which are unread when the adapter gave none.
struct OpenedPort {
  zdm::Handle handle;
  std::optional<zdm::NodeProperty> node;
};

InForce InForceNow() {
  InForce facts;
  AddAliases(facts);
  // Every port is open before any is read, for the ports of its card, by its serial number.
  std::map<uint32_t, OpenedPort> opened;
  std::map<std::string, uint32_t> ports_by_card;
  for (uint32_t instance = 0;; ++instance) {
    zdm::Handle handle = 0;
    const zdm::Status status = ZDOpenDevice(instance, &handle);
    if (status == zdm::kDeviceNotFound) break;
    if (status != zdm::kOk) {
      facts["port " + std::to_string(instance)] = kUnread;
      continue;
    }
    zdm::NodeProperty node = {};
    OpenedPort& port = opened[instance] = {.handle = handle};
    if (ZDGetHbaDeviceNodeProperty(handle, &node) == zdm::kOk) port.node = node;
    ++ports_by_card[CardOf(port.node)];
  }
  for (const auto& [instance, port] : opened) {
    AddPort(port.handle, "port " + std::to_string(instance), port.node,
            ports_by_card[CardOf(port.node)], facts);
    ZDCloseDevice(port.handle);
  }
  return facts;
}

namespace {

// Adds what `read` gives of an instance's flash as `name`, or "unread".
void AddFlashRead(InForce& facts, const std::string& name, uint32_t instance, uint32_t size,
                  const std::function<zdm::Status(zdm::Handle, uint8_t*)>& read) {
  zdm::Handle handle = 0;
  std::vector<uint8_t> bytes(size);
  const bool opened = ZDOpenDevice(instance, &handle) == zdm::kOk;
  const bool done = opened && read(handle, bytes.data()) == zdm::kOk;
  if (opened) ZDCloseDevice(handle);
  facts[name] = done ? Hex(bytes.data(), size) : kUnread;
}

}  // namespace

void AddFlashAt(InForce& facts, const std::string& name, uint32_t instance, uint32_t offset,
                uint32_t size) {
  AddFlashRead(facts, name, instance, size, [&](zdm::Handle handle, uint8_t* bytes) {
    return ZDGetOptionRomOffset(handle, 0, bytes, size, offset);
  });
}

void AddFlashRegion(InForce& facts, const std::string& name, uint32_t instance, uint32_t region,
                    uint32_t size) {
  AddFlashRead(facts, name, instance, size, [&](zdm::Handle handle, uint8_t* bytes) {
    return ZDGetOptionRomEx(handle, 0, bytes, size, region);
  });
}

std::map<uint32_t, uint32_t> WrittenRegions(const std::vector<std::string>& logged_calls) {
  const auto field = [](const std::string& logged,
                        std::string_view name) -> std::optional<uint32_t> {
    const std::string key = " " + std::string(name) + "=0x";
    const size_t at = logged.find(key);
    if (at == std::string::npos) return std::nullopt;
    return static_cast<uint32_t>(std::stoul(logged.substr(at + key.size()), nullptr, 16));
  };
  std::map<uint32_t, uint32_t> regions;
  for (const std::string& logged : logged_calls) {
    if (!Writes(CallName(logged))) continue;
    const std::optional<uint32_t> region = field(logged, "region");
    const std::optional<uint32_t> size = field(logged, "size");
    if (region && size) regions[*region] = std::max(regions[*region], *size);
  }
  return regions;
}

void AddWrittenRegions(InForce& facts, const std::map<uint32_t, uint32_t>& regions) {
  std::set<uint32_t> instances;
  for (const auto& [key, value] : facts) {
    if (key.starts_with("port ")) instances.insert(std::stoul(key.substr(std::size("port ") - 1)));
  }
  for (const uint32_t instance : instances) {
    zdm::Handle handle = 0;
    const bool opened = ZDOpenDevice(instance, &handle) == zdm::kOk;
    for (const auto& [region, size] : regions) {
      std::string bytes(size, '\0');
      const bool read =
          opened && ZDGetOptionRomEx(handle, 0, reinterpret_cast<uint8_t*>(bytes.data()), size,
                                     region) == zdm::kOk;
      // A digest of the bytes, without the time of an update: a region is too long to show.
      const std::string name = Format("0x%x", region);
      facts[Format("port %u region ", instance) + name] =
          read ? std::to_string(std::hash<std::string>{}(WithoutUpdateTime("flash/" + name, bytes)))
               : kUnread;
    }
    if (opened) ZDCloseDevice(handle);
  }
}

std::string Differences(const InForce& facts, const InForce& other) {
  std::set<std::string> keys;
  for (const InForce* side : {&facts, &other}) {
    for (const auto& [key, value] : *side) keys.insert(key);
  }
  std::string text;
  for (const std::string& key : keys) {
    const auto mine = facts.find(key);
    const auto theirs = other.find(key);
    const std::string value = mine == facts.end() ? "none" : mine->second;
    const std::string was = theirs == other.end() ? "none" : theirs->second;
    if (value == was) continue;
    text += (text.empty() ? "" : "; ") + key + " " + Shown(value, was) + " (not " +
            Shown(was, value) + ")";
  }
  return text;
}

namespace {

// The names in a port's fact of virtual ports, which has none when the port has none; nothing for
// one that could not be read.
constexpr char kVirtualPorts[] = " virtual ports";

std::optional<std::set<std::string>> VirtualPortNames(const InForce& facts,
                                                      const std::string& key) {
  const auto found = facts.find(key);
  if (found == facts.end()) return std::set<std::string>();
  if (found->second == kUnread) return std::nullopt;
  std::set<std::string> names;
  std::istringstream words(found->second);
  for (std::string name; words >> name;) names.insert(name);
  return names;
}

// Whether a failed run over several virtual ports of a port left each as it started or as the clean
// run left it, as its list file is judged: kept, deleted or made.
bool EachVirtualPortKeptOrAsClean(const std::string& key, const InForce& before,
                                  const InForce& clean, const InForce& after) {
  const auto start = VirtualPortNames(before, key);
  const auto made = VirtualPortNames(clean, key);
  const auto left = VirtualPortNames(after, key);
  if (!start || !made || !left) return false;
  std::set<std::string> names = *start;
  names.insert(made->begin(), made->end());
  names.insert(left->begin(), left->end());
  const auto changed = std::ranges::count_if(names, [&](const std::string& name) {
    return start->contains(name) != made->contains(name);
  });
  // A line over one virtual port is held to the whole list.
  if (changed < 2) return false;
  return std::ranges::all_of(names, [&](const std::string& name) {
    const bool held = left->contains(name);
    return held == start->contains(name) || held == made->contains(name);
  });
}

// Whether a failed run over several targets left each line of the property files as it started or
// as the clean run left it.
bool EachPropertyKeptOrAsClean(const InForce& before, const InForce& clean, const InForce& after) {
  const auto start = before.find(kAliases);
  const auto made = clean.find(kAliases);
  const auto left = after.find(kAliases);
  return start != before.end() && made != clean.end() && left != after.end() &&
         EachPropertyAsItStartedOrAsLeftClean(left->second, start->second, made->second);
}

// What a failure's words leave unsaid of the values and sets that hold.
std::string UnsaidValues(const std::vector<std::string>& lines, const InForce& before,
                         const InForce& clean, const InForce& after) {
  std::vector<Claim> claims;
  for (const std::string& line : lines) {
    for (const std::string& sentence : Sentences(line)) claims.push_back(ClaimOf(sentence));
  }
  const bool says_damage = std::ranges::count(claims, Claim::kDamaged) > 0;
  const bool says_other = says_damage || std::ranges::count(claims, Claim::kOther) > 0;
  const bool says_change = says_other || std::ranges::count(claims, Claim::kUnverified) > 0;
  if (after == before) {
    // Where the change leaves what held, the new is the old.
    if (!says_other || after == clean) return "";
    return "fails with the old in force, but says that another is";
  }
  // The new whole is no damaged copy.
  if (after == clean && says_damage && std::ranges::all_of(claims, [](Claim c) {
        return c == Claim::kNone || c == Claim::kDamaged;
      }))
    return "fails with the new in force, but says that the adapter holds a damaged copy";
  // The ports whose image set is the clean run's and whose words say that it is active: what that
  // set carries, its versions and the copies it switched, is said with it.
  std::set<std::string> new_set_said;
  std::string unsaid;
  for (const auto& [key, value] : after) {
    if (!key.ends_with(kImageSet)) continue;
    const auto was = before.find(key);
    const bool moved = was == before.end() || was->second != value;
    const auto made = clean.find(key);
    const bool is_new = made != clean.end() && made->second == value;
    const bool named = NamesImageSet(lines, value, is_new && moved);
    if (moved && !named) unsaid += "; " + key + " " + value;
    if (is_new && named) {
      new_set_said.insert(key.substr(0, key.size() - std::string_view(kImageSet).size()));
    }
  }
  for (const auto& [key, value] : after) {
    const auto was = before.find(key);
    if (was != before.end() && was->second == value) continue;
    if (key.ends_with(kImageSet) || says_change || NamesCopy(lines, key, value)) continue;
    if (key.ends_with(kVirtualPorts) && EachVirtualPortKeptOrAsClean(key, before, clean, after))
      continue;
    if (key == kAliases && EachPropertyKeptOrAsClean(before, clean, after)) continue;
    const auto made = clean.find(key);
    const bool as_clean = made != clean.end() && made->second == value;
    const bool carried = std::ranges::any_of(
        new_set_said, [&](const std::string& port) { return key.starts_with(port + " "); });
    if (!(as_clean && carried)) unsaid += "; " + key;
  }
  if (unsaid.empty()) return "";
  return "fails with " + std::string(after == clean ? "the new" : "neither the old nor the new") +
         " in force, and does not say so: " + Differences(after, before);
}

// What a failure's words leave unsaid of what holds, or name wrongly, judged over `lines` and the
// facts given.
std::string UntrueFailure(const std::vector<std::string>& lines, const InForce& before,
                          const InForce& clean, const InForce& after) {
  const std::string misnamed = Misnamed(lines, after);
  const std::string unsaid = UnsaidValues(lines, before, clean, after);
  if (misnamed.empty() || unsaid.empty()) return misnamed + unsaid;
  return misnamed + "; and " + unsaid;
}

// The facts of one port ("port 2"), or with `keep` false those of every other port and of none.
InForce FactsOf(const InForce& facts, const std::string& port, bool keep = true) {
  InForce kept;
  for (const auto& [key, value] : facts) {
    if ((key == port || key.starts_with(port + " ")) == keep) kept.emplace(key, value);
  }
  return kept;
}

// The facts with the copy that holds each group of a port's regions left open. A card's ports
// share the records that choose those copies, and the change of each port moves them: over several
// ports which copy runs after a port's failure depends on how many ports switched before it, and
// its values, which the facts hold, are what the words speak of. A copy that is neither stays.
InForce WithSharedCopies(InForce facts) {
  for (auto& [key, value] : facts) {
    const bool copy = key.ends_with(" copy") || key.find(" copy of ") != std::string::npos;
    if (copy && (value == "primary" || value == "secondary")) value = "either copy";
  }
  return facts;
}

// The port that a sentence names as "hba N", or as "adapter N" as the flash updates do, by the key
// of its facts, or nothing.
std::string PortNamed(const std::string& sentence) {
  for (const std::string_view word : {"hba ", "adapter "}) {
    for (size_t at = sentence.find(word); at != std::string::npos;
         at = sentence.find(word, at + 1)) {
      const size_t digits = at + word.size();
      size_t end = digits;
      while (end < sentence.size() && std::isdigit(static_cast<unsigned char>(sentence[end])))
        ++end;
      // Some lines run the word into the one before it ("saved toHBA 0").
      if (end > digits) return "port " + sentence.substr(digits, end - digits);
    }
  }
  return "";
}

// The words of a run over several ports, by the port that each sentence speaks for: a sentence
// that names a port speaks for it, and so does each that follows until another port is named.
// The words before the first port named speak for none, under "".
std::map<std::string, std::vector<std::string>> WordsByPort(const std::vector<std::string>& lines) {
  std::map<std::string, std::vector<std::string>> words;
  std::string current;
  for (const std::string& line : lines) {
    for (const std::string& sentence : Sentences(line)) {
      if (const std::string named = PortNamed(sentence); !named.empty()) current = named;
      words[current].push_back(sentence);
    }
  }
  return words;
}

// Whether a port's own words say that its change failed.
bool SaysFailure(const std::vector<std::string>& sentences) {
  return std::ranges::any_of(sentences, [](const std::string& sentence) {
    for (const char* word : {"unable", "fail", "error", "not been saved", "could not"}) {
      if (sentence.find(word) != std::string::npos) return true;
    }
    return false;
  });
}

// The instance of a port by the key of its facts ("port 2"), in whose order a walk reaches it.
int InstanceOf(const std::string& port) { return std::stoi(port.substr(std::size("port ") - 1)); }

// Whether the words say that a port reached before `port` failed, where a walk may have stopped.
bool StoppedBefore(const std::map<std::string, std::vector<std::string>>& by_port,
                   const std::string& port) {
  return std::ranges::any_of(by_port, [&](const auto& named) {
    return InstanceOf(named.first) < InstanceOf(port) && SaysFailure(named.second);
  });
}

// The words of a failed run that name ports, held to what each port holds; see UntrueInForce.
// `each_port`: the line changes every port in turn, so a port left without its change failed.
std::string UntrueOfPorts(const std::map<std::string, std::vector<std::string>>& by_port,
                          const std::vector<std::string>& unnamed, const InForce& before,
                          const InForce& clean, const InForce& after, bool each_port = false) {
  std::string untrue;
  const auto add = [&](const std::string& port, const std::string& broken) {
    if (!broken.empty()) untrue += (untrue.empty() ? "" : "; ") + port + ": " + broken;
  };
  InForce rest_before = before;
  InForce rest_clean = clean;
  InForce rest_after = after;
  for (const auto& [port, sentences] : by_port) {
    const InForce mine = FactsOf(after, port);
    const InForce made = FactsOf(clean, port);
    if (by_port.size() > 1 && !SaysFailure(sentences)) {
      if (mine != made) {
        add(port,
            "says that it succeeded, but what is in force there is not what the clean run "
            "left: " +
                Differences(mine, made));
      }
    } else {
      add(port, UntrueFailure(sentences, FactsOf(before, port), made, mine));
    }
    rest_before = FactsOf(rest_before, port, false);
    rest_clean = FactsOf(rest_clean, port, false);
    rest_after = FactsOf(rest_after, port, false);
  }
  // A port that the words do not name holds what held before, or what the clean run left there
  // (a summary over all ports names only those that failed, or none), or else the words that name
  // no port, or all of them when they name one port, say what holds there.
  std::set<std::string> others;
  for (const auto& [key, value] : rest_after) others.insert(key.substr(0, key.find(' ', 5)));
  for (const std::string& port : others) {
    const InForce mine = FactsOf(rest_after, port);
    const InForce was = FactsOf(rest_before, port);
    const InForce made = FactsOf(rest_clean, port);
    // A port that a line over all ports left without its change failed there, unless the walk
    // stopped at a port before it that the words name.
    if (each_port && port.starts_with("port ") && mine == was && mine != made &&
        !StoppedBefore(by_port, port)) {
      add(port,
          "is left without its change, but the words do not name it: " + Differences(mine, made));
    }
    if (mine != was && mine != made) add(port, UntrueFailure(unnamed, was, made, mine));
  }
  return untrue;
}

}  // namespace

std::string ClosingPort(const std::vector<std::string>& lines) {
  auto line = std::ranges::find_if(lines.rbegin(), lines.rend(),
                                   [](const std::string& each) { return !each.empty(); });
  if (line == lines.rend()) return "";
  const std::string named = PortNamed(Lower(*line));
  if (!named.empty() || SaysSuccess(*line)) return named;
  for (++line; line != lines.rend(); ++line) {
    if (std::string port = PortNamed(Lower(*line)); !port.empty()) return port;
  }
  return "";
}

std::string UntrueInForce(const Outcome& run, const InForce& before, const InForce& clean,
                          const InForce& after, Speaker speaker) {
  const bool succeeded = run.result == 0 || run.result == kRebootNeededResult;
  if (succeeded) {
    if (after == clean) return "";
    return "succeeds, but what is in force is not what the clean run left: " +
           Differences(after, clean);
  }
  const std::vector<std::string> lines = Lines(Lower(run.out + run.err));
  if (speaker == Speaker::kWholeRun) return UntrueFailure(lines, before, clean, after);
  std::map<std::string, std::vector<std::string>> by_port = WordsByPort(lines);
  const std::vector<std::string> before_any = by_port[""];
  by_port.erase("");
  if (speaker == Speaker::kNamedPorts && by_port.size() <= 1) {
    if (by_port.empty()) return UntrueFailure(lines, before, clean, after);
    // Words that name one port speak for it and for the ports they do not name, all of them.
    by_port.begin()->second = lines;
    return UntrueOfPorts(by_port, lines, before, clean, after);
  }
  // Over several ports each port's own words speak for it: a port that they say succeeded holds
  // what the clean run left there; one that they say failed holds what held before, or they say
  // what holds. Those that name no port speak for the ports not named.
  if (by_port.size() == 1) by_port.begin()->second = lines;
  return UntrueOfPorts(by_port, by_port.size() == 1 ? lines : before_any, WithSharedCopies(before),
                       WithSharedCopies(clean), WithSharedCopies(after),
                       speaker == Speaker::kEachPort);
}

std::string InjectedFault::Rule() const {
  std::string rule = call + (port.empty() ? "" : " port=" + port) +
                     (occurrence == 0 ? "" : " nth=" + std::to_string(occurrence));
  if (!words.empty()) rule += " " + words;
  return also.empty() ? rule : rule + "; " + also;
}

std::vector<InjectedFault> FaultsOf(const std::vector<std::string>& logged_calls, bool damage_only,
                                    bool deaths, bool refused_after) {
  std::vector<InjectedFault> faults;
  std::map<std::pair<std::string, std::string>, int> seen;
  std::set<std::pair<std::string, std::string>> refused;
  for (const std::string& logged : logged_calls) {
    const std::string call = CallName(logged);
    const std::string port = CallPort(logged);
    const int occurrence = ++seen[{call, port}];
    const bool writes = Writes(call) || WritesTheBridgeChip(logged);
    if (writes && refused_after) {
      faults.push_back({call, port, occurrence, std::string("after ") + kReadStatus});
    }
    if (damage_only) {
      if (writes && !StoresNoBytes(call)) faults.push_back({call, port, occurrence, kDamage});
      continue;
    }
    if (!writes) {
      // A walk over indexes that the adapter answers with "no such entry" already takes the way
      // of a failure at each of them: only its first is failed with another status.
      if (!logged.ends_with(kCleanAnswer) && !refused.insert({call, port}).second) continue;
      faults.push_back({call, port, occurrence, kReadStatus});
      continue;
    }
    for (const char* status : kStatuses) faults.push_back({call, port, occurrence, status});
    for (const char* effect : kWriteEffects) {
      if (!deaths && std::string_view(effect).starts_with("die")) continue;
      if (StoresNoBytes(call) && Spoils(effect)) continue;
      faults.push_back({call, port, occurrence, effect});
    }
  }
  return faults;
}

namespace {

// The call whose failure leaves a port unopened.
constexpr char kOpenCall[] = "ZDOpenDevice";
// A world wide name of zeros, as the lists and the reports print it.
constexpr std::string_view kZeroNames[] = {"0000000000000000", "00:00:00:00:00:00:00:00",
                                           "00-00-00-00-00-00-00-00"};

// Whether words in lower case name port `port` as "hba 1", "hba instance 1" or "adapter 1".
bool NamesPort(std::string words, const std::string& port) {
  // Some lines set the number off by two blanks ("(HBA  0)").
  for (size_t at = words.find("  "); at != std::string::npos; at = words.find("  ", at))
    words.erase(at, 1);
  for (const std::string word : {"hba ", "hba instance ", "adapter "}) {
    const std::string name = word + port;
    for (size_t at = words.find(name); at != std::string::npos; at = words.find(name, at + 1)) {
      const size_t end = at + name.size();
      if (end == words.size() || !std::isdigit(static_cast<unsigned char>(words[end]))) return true;
    }
  }
  return false;
}

// Whether a line is the date and time alone, as the C library's ctime writes it
// ("Wed Dec 30 02:03:50 2026").
bool IsDateLine(const std::string& line) {
  std::tm parts = {};
  const char* end = strptime(line.c_str(), "%a %b %d %H:%M:%S %Y", &parts);
  return end != nullptr && *end == '\0';
}

// A report's words without the lines that tell the time of the run, which differ from run to run.
std::string WithoutClock(const std::string& out) {
  std::string kept;
  for (const std::string& line : Lines(out)) {
    if (line.find("Time") == std::string::npos && line.find("Date") == std::string::npos &&
        !IsDateLine(line))
      kept += line + "\n";
  }
  return kept;
}

// Whether every line of the run is a line of the clean run, so that it only shows less.
bool ShowsOnlyWhatTheCleanRunShows(const Outcome& run, const Outcome& clean_run) {
  const std::vector<std::string> clean_lines = Lines(WithoutClock(clean_run.out));
  return std::ranges::all_of(Lines(WithoutClock(run.out)), [&](const std::string& line) {
    return std::ranges::find(clean_lines, line) != clean_lines.end();
  });
}

// The field that a line of a report shows: the label before its colon, an attribute's name or an
// element's tag; nothing for a line of other words.
std::string FieldOf(const std::string& line) {
  const size_t end = line.find_first_of(":=>");
  if (end == std::string::npos) return "";
  const size_t start = line.find_first_not_of(" \t");
  const size_t last = line.find_last_not_of(" \t", end - 1);
  return start < end && last != std::string::npos ? line.substr(start, last - start + 1) : "";
}

// Whether a line shows the state of a target that is not online, as a report's state line or a
// table's row of such a target does: at its end in place of its LUNs, as a column of its own in
// place of what the target did not tell, or as an attribute's value.
bool ShowsTargetState(const std::string& line) {
  const auto bounds = [](char c) { return c == ' ' || c == '\t' || c == '"'; };
  for (const std::string_view state : {"Offline", "Unconfigured"}) {
    for (size_t at = line.find(state); at != std::string::npos; at = line.find(state, at + 1)) {
      const size_t end = at + state.size();
      if (at > 0 && bounds(line[at - 1]) && (end == line.size() || bounds(line[end]))) return true;
    }
  }
  return false;
}

// Whether a line shows a field as unknown, as a report does of what a target that is not online
// could not tell, under a label or attribute of its own.
bool ShowsUnknownField(const std::string& line) {
  const std::string trimmed = line.substr(0, line.find_last_not_of(" \t") + 1);
  return trimmed.ends_with(": N/A") || trimmed.find("=\"N/A\"") != std::string::npos;
}

// A target that does not answer its ready check is shown as offline: each line is one of the clean
// run's, a field that the clean run shows with another value, a line that shows the target's
// state, or a field that it shows unknown, and one says that it is Offline.
bool ShowsATargetOffline(const Outcome& run, const Outcome& clean_run) {
  const std::vector<std::string> clean_lines = Lines(WithoutClock(clean_run.out));
  std::set<std::string> clean_fields;
  for (const std::string& line : clean_lines) clean_fields.insert(FieldOf(line));
  clean_fields.erase("");
  bool offline = false;
  for (const std::string& line : Lines(WithoutClock(run.out))) {
    if (std::ranges::find(clean_lines, line) != clean_lines.end()) continue;
    if (!clean_fields.contains(FieldOf(line)) && !ShowsTargetState(line) &&
        !ShowsUnknownField(line)) {
      return false;
    }
    offline = offline || line.find("Offline") != std::string::npos;
  }
  return offline;
}

bool ShowsZeroName(const std::string& line) {
  return std::ranges::any_of(
      kZeroNames, [&](std::string_view zero) { return line.find(zero) != std::string::npos; });
}

}  // namespace

std::string ListsUnopenedPort(const Outcome& run, const Outcome& clean_run) {
  const std::vector<std::string> clean_lines = Lines(clean_run.out);
  for (const std::string& line : Lines(run.out)) {
    if (ShowsZeroName(line) && std::ranges::find(clean_lines, line) == clean_lines.end())
      return "lists the port that it could not open as an adapter: " + line;
  }
  return "";
}

std::string UnnamedFailure(const Outcome& run, const Outcome& clean_run, const InjectedFault& fault,
                           const InForce& before, const InForce& after) {
  if (Killed(run) || fault.port.empty()) return "";
  const bool writes = Writes(fault.call) || fault.words.starts_with("after");
  const bool as_clean =
      run.result == clean_run.result && WithoutClock(run.out) == WithoutClock(clean_run.out);
  if (as_clean && !writes && fault.call != kOpenCall) return "";
  // A target that does not answer its ready check is offline, which is its state: the run shows
  // less of it, or shows it Offline, and fails nothing, as on a SAN whose target is down.
  if (fault.call == kScsiCall && !writes && run.result == clean_run.result &&
      (ShowsOnlyWhatTheCleanRunShows(run, clean_run) || ShowsATargetOffline(run, clean_run))) {
    return "";
  }
  // A change of several targets says that it passed over the offline one.
  if (PassedOverAnOfflineTarget(fault, run)) return "";
  std::vector<std::string> broken;
  const std::string port = "port " + fault.port;
  if (fault.call == kOpenCall) {
    if (FactsOf(after, port) != FactsOf(before, port)) {
      broken.push_back("changed " + port + ", which it could not open: " +
                       Differences(FactsOf(after, port), FactsOf(before, port)));
    }
    if (const std::string listed = ListsUnopenedPort(run, clean_run); !listed.empty())
      broken.push_back(listed);
  }
  if (run.result == 0 || run.result == kRebootNeededResult) {
    broken.push_back("ends " + std::to_string(run.result) + " after a failure on " + port);
  }
  const size_t document = run.out.find("<?xml");
  const std::string words = Lower(run.out.substr(0, document) + run.err);
  if (document == std::string::npos) {
    if (!NamesPort(words, fault.port)) broken.push_back("never names " + port);
  } else {
    const std::string xml = run.out.substr(document);
    size_t documents = 0;
    for (size_t at = document; at != std::string::npos; at = run.out.find("<?xml", at + 1)) {
      ++documents;
    }
    if (documents != 1) broken.push_back("writes " + std::to_string(documents) + " documents");
    // A result is a number; a report's field of that name holds a state ("Normal").
    const std::string statuses = XPath(
        xml,
        "count(//Status[normalize-space(.) != '' and translate(normalize-space(.), '0123456789', "
        "'') = ''])");
    if (statuses != "1") broken.push_back("writes " + statuses + " statuses in its document");
    const std::string errors = Lower(XPath(xml, "string(//ErrorMsg)"));
    if (!NamesPort(errors + " " + words, fault.port))
      broken.push_back("its ErrorMsg leaves " + port + " unnamed");
  }
  std::string text;
  for (const std::string& rule : broken) text += (text.empty() ? "" : "; and ") + rule;
  return text;
}

std::vector<InjectedFault> SeveralItemFaults(const std::vector<std::string>& logged_calls) {
  // Of each write on a port, the first and the last, after which the others have changed.
  std::map<std::pair<std::string, std::string>, int> made;
  for (const std::string& logged : logged_calls) ++made[{CallName(logged), CallPort(logged)}];
  std::vector<InjectedFault> faults;
  std::map<std::pair<std::string, std::string>, int> seen;
  for (const std::string& logged : logged_calls) {
    const std::string call = CallName(logged);
    const std::string port = CallPort(logged);
    const int occurrence = ++seen[{call, port}];
    const bool writes = Writes(call) || WritesTheBridgeChip(logged);
    const bool last = occurrence == made[{call, port}];
    if (occurrence > 1 && !(writes && last)) continue;
    if (call == kOpenCall) {
      if (!port.empty()) faults.push_back({call, port, 0, kReadStatus});
    } else if (!writes) {
      faults.push_back({call, port, occurrence, kReadStatus});
    } else {
      for (const std::string& words :
           {std::string(kReadStatus), std::string(kDamage), std::string("after ") + kReadStatus}) {
        if (!(StoresNoBytes(call) && Spoils(words)))
          faults.push_back({call, port, occurrence, words});
      }
    }
  }
  return faults;
}

std::ostream& operator<<(std::ostream& stream, const Finding& finding) {
  return stream << finding.line << " with " << finding.fault << ": " << finding.rule << "\n"
                << finding.run;
}

namespace {

// The rules of a finding, which the judges join with "; and ".
constexpr std::string_view kRuleJoint = "; and ";

std::vector<std::string> BrokenRules(const std::string& rule) {
  std::vector<std::string> rules;
  size_t start = 0;
  for (size_t at = rule.find(kRuleJoint); at != std::string::npos;
       at = rule.find(kRuleJoint, start)) {
    rules.push_back(rule.substr(start, at - start));
    start = at + kRuleJoint.size();
  }
  rules.push_back(rule.substr(start));
  return rules;
}

}  // namespace

void ReportFindings(const std::vector<Finding>& findings, std::span<const Awaiting> awaiting) {
  std::set<std::string> reasons;
  for (const Finding& finding : findings) {
    // Each rule that the run broke awaits its own fix; one that awaits none fails the test.
    std::set<std::string> found;
    bool all_awaited = true;
    for (const std::string& broken : BrokenRules(finding.rule)) {
      const auto awaited = std::ranges::find_if(awaiting, [&](const Awaiting& entry) {
        return finding.line.find(entry.line) != std::string::npos &&
               finding.fault.find(entry.fault) != std::string::npos &&
               broken.find(entry.rule) != std::string::npos;
      });
      if (awaited == awaiting.end()) {
        all_awaited = false;
      } else {
        found.insert(std::string(awaited->area) + ": " + std::string(awaited->reason));
      }
    }
    if (!all_awaited) {
      ADD_FAILURE() << finding;
    } else {
      reasons.insert(found.begin(), found.end());
    }
  }
  if (reasons.empty()) return;
  std::string text = "awaiting a fix:";
  for (const std::string& reason : reasons) text += "\n  " + reason;
  GTEST_SKIP() << text;
}

namespace {

// Makes a folder read-only for the run on this layer, so that every file written there fails.
void MakeReadOnly(const fs::path& folder) {
  Require(mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0,
          "showing " + folder.string() + " again");
  Require(mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0,
          "making " + folder.string() + " read-only");
}

// The folders of the files that a clean run wrote outside the box.
std::vector<std::string> WrittenFolders(const Changes& changes) {
  std::set<std::string> folders;
  for (const auto& [path, contents] : changes) {
    if (!path.starts_with(Box().string() + "/")) folders.insert(fs::path(path).parent_path());
  }
  return {folders.begin(), folders.end()};
}

// The titles of the screens that a menu run went through, up to `end` in its output: the first
// line after each of the host's headers.
std::vector<std::string> MenuPath(const std::string& out, size_t end = std::string::npos) {
  constexpr std::string_view kHeader = "\n\tTrevix\n";
  std::vector<std::string> titles;
  for (size_t at = out.find(kHeader); at < end && at != std::string::npos;
       at = out.find(kHeader, at + 1)) {
    for (const std::string& line : Lines(out.substr(at + kHeader.size(), 400))) {
      if (line.find_first_not_of(" \t") == std::string::npos ||
          line.find("CLI - Version") != std::string::npos)
        continue;
      // A port's menu by its name, whatever its link's state.
      titles.push_back(line.substr(0, line.find(" WWPN ")));
      break;
    }
  }
  return titles;
}

// Whether a menu run's keys went astray: it took another way through the screens than the clean
// run before the screen on which that said `success`, as when a port could not be opened, or a
// menu failed to open and returned, and the keys typed ahead then reached other menus.
bool WentAstray(const Outcome& run, const Outcome& clean_run, const std::string& success) {
  const std::vector<std::string> clean = MenuPath(clean_run.out, clean_run.out.find(success));
  const std::vector<std::string> taken = MenuPath(run.out);
  return taken.size() < clean.size() || !std::equal(clean.begin(), clean.end(), taken.begin());
}

// One faulty run: a device call failed, or a folder made read-only.
struct FaultyRun {
  InjectedFault fault;
  std::string read_only;

  std::string Rule() const {
    return read_only.empty() ? fault.Rule() : "the folder " + read_only + " read-only";
  }
};

// What else befalls a write whose put-back is refused: it went through whole and was refused
// all the same, or it tore.
const std::string kBeforeRefusedPutBack[] = {std::string("after ") + kReadStatus, "partial"};

// The write faults of `faulty`, each with every later call of its name on its port refused, and
// each write also with the faults above and the same refusals. A death leaves nothing to refuse.
std::vector<FaultyRun> WithPutBacksRefused(const std::vector<FaultyRun>& faulty) {
  std::vector<FaultyRun> doubled;
  std::set<std::string> rules;
  const auto add = [&](InjectedFault fault) {
    fault.also = fault.call + (fault.port.empty() ? "" : " port=" + fault.port) +
                 " from=" + std::to_string(fault.occurrence + 1) + " " + kReadStatus;
    if (rules.insert(fault.Rule()).second) doubled.push_back({fault, ""});
  };
  for (const FaultyRun& run : faulty) {
    const InjectedFault& fault = run.fault;
    // The bridge chip's reads and writes are one call, which a later refusal would fail alike.
    if (!Writes(fault.call) || fault.words.starts_with("die")) continue;
    add(fault);
    for (const std::string& words : kBeforeRefusedPutBack) {
      add({fault.call, fault.port, fault.occurrence, words});
    }
  }
  return doubled;
}

}  // namespace

std::vector<Finding> SweepLine(const std::string& line, const SweepOptions& options) {
  std::vector<Finding> findings;
  const bool menus = line.empty();
  const std::string input = menus ? Typed(options.keys) : "";
  const std::string name = menus ? "the menus typed " + options.keys : line;
  const auto judged = [&](const Outcome& run) {
    return menus ? AsMenuRun(run, options.success) : run;
  };
  const auto in_force = [&] {
    InForce facts = InForceNow();
    if (options.also_in_force) options.also_in_force(facts);
    return facts;
  };
  // Of a line over several items, every region that its clean run wrote, as each port sees it: a
  // port that could not be opened is held to them too, its card's copies included, which the judge
  // of what is in force leaves to the records that choose them.
  std::map<uint32_t, uint32_t> regions;
  const auto with_regions = [&](InForce facts) {
    AddWrittenRegions(facts, regions);
    return facts;
  };
  Names names;
  std::vector<std::string> calls;
  Outcome clean_run;
  SettleMachine();
  ForgetDeviceCalls();
  InForce clean_in_force;
  InForce clean_raw;
  const Changes clean = OnALayer([&] { clean_run = RunHost(line, input); },
                                 [&] {
                                   calls = DeviceCalls();
                                   names = NamesInNvram();
                                   if (options.several_items) regions = WrittenRegions(calls);
                                   clean_in_force = in_force();
                                   clean_raw = with_regions(clean_in_force);
                                 });
  // What held before, on a layer that nothing changed, once the regions are known.
  InForce before;
  InForce before_raw;
  OnALayer([] {},
           [&] {
             before = in_force();
             before_raw = with_regions(before);
           });
  if (options.changes && options.shard == 0 && clean.empty() &&
      Differences(before_raw, clean_raw).empty()) {
    findings.push_back(
        {name, "no fault", "its clean run changes nothing on its machine", clean_run});
  }
  if (menus && !clean_run.Says(options.success)) {
    ADD_FAILURE() << "the clean run does not say \"" << options.success << "\"\n" << clean_run;
    return {};
  }
  clean_run = judged(clean_run);
  SettleRegions(clean);
  // A line over several items that fails on its own sweeps no failure of one of them.
  if (options.several_items && clean_run.result != 0 && clean_run.result != kRebootNeededResult &&
      options.shard == 0) {
    findings.push_back({name, "no fault", "fails without a fault", clean_run});
  }

  const LeftAtOnePort at_one_port = LeftAtEachPort(line, calls, options.replaced_at_each_port);

  std::map<std::pair<std::string, std::string>, int> kept;
  std::erase_if(calls, [&](const std::string& logged) {
    const std::string call = CallName(logged);
    const std::string port = CallPort(logged);
    if (std::ranges::find(kNoDeviceCalls, call) != std::end(kNoDeviceCalls)) return true;
    if (!port.empty() && !options.ports.empty() &&
        std::ranges::find(options.ports, port) == options.ports.end())
      return true;
    if (!options.calls.empty() && std::ranges::none_of(options.calls, [&](const std::string& name) {
          return call.starts_with(name);
        }))
      return true;
    return ++kept[{call, port}] > options.occurrences && options.occurrences > 0;
  });

  std::vector<FaultyRun> faulty;
  for (const InjectedFault& fault :
       options.several_items
           ? SeveralItemFaults(calls)
           : FaultsOf(calls, options.damage_only, options.deaths, options.refused_after_writing)) {
    faulty.push_back({fault, ""});
  }
  if (options.put_backs_refused) faulty = WithPutBacksRefused(faulty);
  if (options.file_writes) {
    for (const std::string& folder : WrittenFolders(clean)) {
      faulty.push_back({{.call = folder, .occurrence = 0, .words = "read-only"}, folder});
    }
  }

  for (size_t index = options.shard; index < faulty.size(); index += options.shards) {
    const FaultyRun& faulty_run = faulty[index];
    const InjectedFault& fault = faulty_run.fault;
    if (faulty_run.read_only.empty()) InjectFault(fault.Rule());
    Outcome run;
    Names left;
    InForce after;
    InForce after_raw;
    const Changes changes = OnALayer(
        [&] {
          if (!faulty_run.read_only.empty()) MakeReadOnly(faulty_run.read_only);
          run = RunHost(line, input);
          if (options.tamper) options.tamper(run);
        },
        [&] {
          InjectFault("");
          left = NamesInNvram();
          after = in_force();
          if (options.several_items) after_raw = with_regions(after);
        });
    const Outcome said = run;
    run = judged(run);
    // Keys typed ahead that reached other menus may do anything there: such a run is held only to
    // saying why it left the way.
    const bool astray = menus && WentAstray(said, clean_run, options.success);
    std::string rule =
        astray ? "" : BrokenRule({fault, run, clean_run, clean, changes, options, at_one_port});
    const auto add = [&](const std::string& broken) {
      if (!broken.empty()) rule += (rule.empty() ? "" : "; and ") + broken;
    };
    if (left != names) add("changed a port's WWNN or WWPN");
    if (options.several_items) add(UnnamedFailure(run, clean_run, fault, before_raw, after_raw));
    add(UntruthfulEnd(run));
    // A killed host could say nothing of what it left.
    if (options.in_force) {
      add(menus ? UnsaidInMenus(run, clean_run) : UnsaidEnd(run));
      if (!fault.words.starts_with("die") && !astray) {
        const bool fell_back =
            std::ranges::find(options.fallbacks, fault.call) != options.fallbacks.end();
        // Another way to the same end may leave the new in the other copy.
        const Speaker speaker = menus                ? Speaker::kWholeRun
                                : options.over_ports ? Speaker::kEachPort
                                                     : Speaker::kNamedPorts;
        // A run that passed over an offline target left its line of the property files as it
        // started, which BrokenRule holds each property to; the rest is as the clean run left it.
        const auto held = [&](InForce facts) {
          if (fell_back) facts = WithoutCopies(facts);
          if (PassedOverAnOfflineTarget(fault, run)) facts.erase(kAliases);
          return facts;
        };
        add(UntrueInForce(run, held(before), held(clean_in_force), held(after), speaker));
      }
    }
    if (!rule.empty()) findings.push_back({name, faulty_run.Rule(), rule, said});
  }
  return findings;
}

}  // namespace kavu::test

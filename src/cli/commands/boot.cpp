// Showing and changing what a port boots from.
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "cli/family.h"
#include "command/user_parameters.h"
#include "frame/format.h"
#include "frame/host_type.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "nvram/boot/boot_mode.h"
#include "nvram/boot/boot_status.h"
#include "nvram/boot/nvme_block.h"
#include "nvram/boot/reports.h"
#include "nvram/boot/set_commands.h"
#include "report/outcome.h"

namespace kavu {
namespace {

// Parses "-e", which shows, enables, disables, sets or clears what a port boots from.
// ParseBootCommand sorts the words by word 2 and leaves an operation in command.g_CmdOperation;
// along the way, switches are recorded as user NVRAM settings and boot targets in a device list.
// The handlers in kActions then work for the chosen port, and the device list is freed when the
// branch is done. The boot mode matters throughout: it decides which switches exist, which
// operation is chosen and whether targets are read as FCP or as NVMe.
constexpr size_t kShortNvmeGroup = 5;
// The long form has two more words than the short one: the NQN and the controller ID.
constexpr size_t kLongNvmeGroup = 7;

// A switch that "enable" and "disable" can name.
struct BootSwitchWord {
  const char* alias;  // of its row in User_NVRam_Entry
  std::string_view name;
  // Tells whether the switch exists in BIOS boot mode. A switch without it is skipped by
  // TurnInMode and not found by FindSwitch while that mode is on.
  bool in_bios_mode = false;
};

constexpr BootSwitchWord kBootCode{"EB", "EnableBIOS", true};
constexpr BootSwitchWord kSelectableBoot{"ES", "EnableSelectableBoot", true};
constexpr BootSwitchWord kFabricLun{"FB", "EnableFabricAssignBootLun", true};
constexpr BootSwitchWord kSelectiveLogin{"SL", "EnableSelectiveLogin"};
constexpr BootSwitchWord kSelectiveLun{"LL", "EnableSelectiveLunLogin"};
constexpr BootSwitchWord kWorldLogin{"WL", "ForceWorldLogin"};
constexpr BootSwitchWord kNvme{"NE", "NVMeEnable"};

using Switches = std::initializer_list<const BootSwitchWord*>;

// The table has the boot code as a "disable" switch.
void Turn(bool on, Switches switches) {
  for (const BootSwitchWord* row : switches) {
    // The boot code's value is inverted here, in one place, so callers can speak of on and off for
    // every switch: Turn(true, {&kBootCode}) records false for "EB", and Turn(true, {&kNvme})
    // records true for "NE".
    AddUserNVRAMConfig(row->alias, row == &kBootCode ? !on : on);
  }
}

// The same, leaving out what the boot mode does not have.
void TurnInMode(bool on, Switches switches) {
  for (const BootSwitchWord* row : switches) {
    if (row->in_bios_mode || !IsBiosBootMode()) Turn(on, {row});
  }
}

// Finds a switch by its short alias or its long name. Null means either an unknown word or a
// switch that the present mode does not offer; the caller refuses both alike.
const BootSwitchWord* FindSwitch(std::string_view word, bool on) {
  for (const BootSwitchWord* row : {&kBootCode, &kSelectableBoot, &kFabricLun, &kSelectiveLogin,
                                    &kSelectiveLun, &kWorldLogin, &kNvme}) {
    if (!IsOneOf(word, row->alias) && !IsOneOf(word, row->name)) continue;
    // Turning NVMe off depends on the NVMe boot mode alone. Turning it on follows the general rule
    // of the next line.
    if (row == &kNvme && !on) return HasBootMode(kBootModeNvme) ? row : nullptr;
    return row->in_bios_mode || !IsBiosBootMode() ? row : nullptr;
  }
  return nullptr;
}

int TakeSwitch(const std::string& word, bool on) {
  const BootSwitchWord* row = FindSwitch(word, on);
  std::string value = on ? "1" : "0";
  // The null test has to come first, because the check of the parameter reads the row. The string
  // is there for that check; what gets recorded is the bool given to Turn.
  if (!row || ParseNVRAMParameter(row->alias, value) != 0) return RefuseWord(word, -1);
  Turn(on, {row});
  // For this one program type, turning the boot code off in NVMe mode takes selectable boot with
  // it.
  if (row == &kBootCode && !on && HasBootMode(kBootModeNvme) &&
      GetOEMTypeFromCmdLine() == OemProgram::kOrvy) {
    Turn(false, {&kSelectableBoot});
  }
  return 0;
}

void SelectByMode(Operation bios, Operation other) {
  command.g_CmdOperation = IsBiosBootMode() ? bios : other;
}

// -e <adapter> {enable | disable} [<switch>]...
int ParseSwitches(const Words& words, bool on) {
  // Three words mean that no switch was named, so a default set is turned. In BIOS mode kNvme
  // drops out of it, leaving the boot code and selectable boot. With more words the defaults are
  // left alone and each word from index 3 on has to name a switch.
  if (words.count() == 3) TurnInMode(on, {&kBootCode, &kSelectableBoot, &kNvme});
  return ForEachGroup(words, 3, 1, [&](size_t index) { return TakeSwitch(words[index], on); });
}

// Each slot has two names: slot 0 is "prim" or "drive0", slot 2 is "alt2" or "drive2". The empty
// result is distinct from slot 0, so callers must test the optional itself and not the number in
// it.
std::optional<uint32_t> FindBootSlot(std::string_view word) {
  for (uint32_t slot = 0; slot < kBootSlotCount; ++slot) {
    if (IsOneOf(word, slot == 0 ? "prim drive0" : Format("alt%u drive%u", slot, slot))) return slot;
  }
  return std::nullopt;
}

void RequestClearing(uint32_t slot) {
  // This replaces the operation that ParseDisable chose at its start, so it has to come after
  // SelectByMode.
  command.g_CmdOperation = Operation::kBootClearEntries;
  if (HasBootMode(kBootModeNvme)) {
    // The names and numbers are blank because the slot and kClearBootSlot carry the whole request.
    // The boot mode decides which list function takes it, as it decides in ClearDevices which
    // handler runs.
    AddNVMeBootDriveMapping({}, {}, 0, 0, slot, kClearBootSlot);
  } else {
    AddBootDeviceToDeviceList({}, {}, 0, 0, slot, kClearBootSlot);
  }
}

// -e <adapter> disable [<slot> | all | <switch>...]
int ParseDisable(const Words& words) {
  SelectByMode(Operation::kBiosBootDisable, Operation::kBootDisable);
  // A slot is tried first, then "all", and what is left is read as switches, so a slot name cannot
  // be taken for a bad switch.
  if (const auto slot = FindBootSlot(words[3])) {
    RequestClearing(*slot);
    return 0;
  }
  if (!words.Is(3, "all")) return ParseSwitches(words, false);
  TurnInMode(false, {&kNvme, &kBootCode, &kSelectiveLogin, &kSelectiveLun, &kWorldLogin,
                     &kSelectableBoot});
  // "all" does both jobs: the switches above are recorded as off, and then a clearing request is
  // made for each slot.
  for (uint32_t slot = 0; slot < kBootSlotCount; ++slot) RequestClearing(slot);
  return 0;
}

// The word of the LUN serves as the target id too.
int ParseBootDeviceParameters(std::string_view node, std::string_view port, std::string_view lun,
                              std::string_view slot_word) {
  if (node.empty() || port.empty() || lun.empty()) return Refuse(kBadWwnWord, kInvalidWwpnText);
  if (const int code = ParseTargetWWN(node, port)) return code;
  if (const int code = TakeId(lun, command.lunID, kInvalidNumberText, kBadTargetIdWord)) {
    return code;
  }
  // An empty slot word selects slot 0, the primary one, while a word that names no slot gives an
  // empty optional and is refused below.
  const std::optional<uint32_t> slot = slot_word.empty() ? 0 : FindBootSlot(slot_word);
  if (!slot) {
    return Refuse(kBadBootDevice, "Maximum number of boot devices can be configured is %d!",
                  kBiosBootSlotCount);
  }
  Trace("ParseBootDeviceParameters: Settings boot type=%d", *slot);
  AddBootDeviceToDeviceList(command.targetWWNodeName, command.targetWWPortName, command.lunID,
                            command.lunID, *slot, kConfigureBootSlot);
  return 0;
}

// -e <adapter> {<wwnn> <wwpn> <lun> [<slot>] | 0 0 0}
int ParseFcpDevice(const Words& words) {
  if (words.count() != 5 && words.count() != 6) return Refuse(kRefuseMissingInput);
  const bool names_slot = words.count() == 6;
  // "0 0 0" is caught here, before the zeros could be parsed as names and a LUN. It records a
  // blank entry in slot 0. With a slot as a sixth word the zeros are not special and go the normal
  // way.
  if (!names_slot && words.Is(2, "0") && words.Is(3, "0") && words.Is(4, "0")) {
    SelectByMode(Operation::kBiosBootClearPrimary, Operation::kBootClearPrimary);
    AddBootDeviceToDeviceList({}, {}, 0, 0, 0, kConfigureBootSlot);
    TurnInMode(true, {&kBootCode, &kSelectableBoot, &kSelectiveLogin});
    TurnInMode(false, {&kSelectiveLun, &kWorldLogin});
    return 0;
  }
  const int code = ParseBootDeviceParameters(words[2], words[3], words[4], words[5]);
  // Naming a slot also changes the login switches; with five words the device is recorded and the
  // switches stay untouched. Nothing is switched if the device was refused.
  if (code == 0 && names_slot) {
    TurnInMode(true, {&kBootCode, &kSelectableBoot, &kSelectiveLogin, &kSelectiveLun});
    TurnInMode(false, {&kWorldLogin});
  }
  return code;
}

struct NvmeWords {
  std::string node, port, namespace_id, nqn, controller, enable, slot;
};

// Hex digits after an optional "x", with a value that fits the field.
std::optional<uint16_t> ReadControllerId(std::string_view word) {
  // The digits are checked before the prefix is cut. "0x1F" then leaves "1F" and gives 31, and
  // "FFFF" gives 65535.
  if (CheckHexNumber(word) != 0) return std::nullopt;
  // Without an "x" the search gives npos, and npos + 1 is 0: the whole word.
  std::string_view digits = word.substr(word.find_first_of("xX") + 1);
  digits = digits.substr(0, digits.find_first_of("xX"));
  // A word with nothing behind its "x" counts as controller 0.
  if (digits.empty()) return 0;
  const std::optional<uint64_t> value = ParseUnsigned(digits, 16);
  // The field has 16 bits, so "10000", which is 65536, is refused and not cut down to 0.
  if (!value || *value > UINT16_MAX) return std::nullopt;
  return static_cast<uint16_t>(*value);
}

// "0" is accepted as having no name: it returns success and leaves the name as the caller set it
// up.
int TakeNameOrZero(std::string_view word, Wwn& name, const char* text) {
  return word == "0" ? 0 : TakeWwn(word, name, text, kUnsupportedOption);
}

int ParseNVMeBootDeviceParameters(const NvmeWords& words) {
  const auto refuse = [](const char* text) { return Refuse({text, kUnsupportedOption}); };
  // The names are bound by position, not by name. All seven fields are strings, so a change of
  // their order in NvmeWords would swap values here without a compile error.
  const auto& [node, port, namespace_word, nqn, controller, enable, slot_word] = words;
  for (const std::string* word :
       {&node, &port, &namespace_word, &nqn, &controller, &enable, &slot_word}) {
    if (word->empty()) return refuse(kInvalidWwpnText);
  }
  BootDeviceEntry entry{.nqn = nqn};
  if (const int code = TakeNameOrZero(node, entry.nodeName, kInvalidWwnnText)) return code;
  if (const int code = TakeNameOrZero(port, entry.portName, kInvalidWwpnText)) return code;
  const int flags = CheckNumber(enable);
  // Besides 0 and 1 nothing passes, so the later cast to uint8_t loses nothing.
  if (flags < 0 || flags > 1) return refuse("Invalid NVMe storage enable flags!");
  if (nqn.size() > kBootNqnSize) return refuse("Invalid NVMe storage NQN!");
  const std::optional<uint16_t> controller_id = ReadControllerId(controller);
  if (!controller_id) return refuse("Invalid NVMe storage controller ID!");
  uint16_t id = 0;
  if (const int code =
          TakeId(namespace_word, id, "Invalid NVMe namespace ID!", kUnsupportedOption)) {
    return code;
  }
  const std::optional<uint32_t> slot = FindBootSlot(slot_word);
  if (!slot) return RefuseWord(slot_word);

  entry.flags = static_cast<uint8_t>(flags);
  entry.controllerId = *controller_id;
  entry.lun = id;
  entry.bootEntry = *slot;
  // The entry joins the list after every check has passed, so a refused group adds nothing itself.
  // Groups before it are already in the list.
  AddNVMeBootDeviceToDeviceList(entry);
  return 0;
}

// -e <adapter> {<wwnn> <wwpn> <namespace> [<nqn> <controller>] <enable> <slot>}...
int ParseNvmeDrives(const Words& words) {
  // Seven words fit one short group and nine fit one long group. Where both sizes fit, as with 35
  // words after the adapter, the short form wins and they are read as seven groups.
  const bool is_short = HasWholeGroups(words, 2, kShortNvmeGroup);
  if (!is_short && !HasWholeGroups(words, 2, kLongNvmeGroup)) return Refuse(kRefuseMissingInput);
  const size_t size = is_short ? kShortNvmeGroup : kLongNvmeGroup;
  const int code = ForEachGroup(words, 2, size, [&](size_t first) {
    // The enable word and the slot are counted from the end of the group, so the same code finds
    // them in both forms: at first + 3 and first + 4 in the short one, at first + 5 and first + 6
    // in the long one.
    return ParseNVMeBootDeviceParameters({.node = words[first],
                                          .port = words[first + 1],
                                          .namespace_id = words[first + 2],
                                          .nqn = is_short ? kDefaultNqn : words[first + 3],
                                          .controller = is_short ? "FFFF" : words[first + 4],
                                          .enable = words[first + size - 2],
                                          .slot = words[first + size - 1]});
  });
  // The switches are turned once, after all groups were accepted, so a bad group leaves them as
  // they were.
  if (code != 0) return code;
  Turn(true, {&kBootCode, &kSelectiveLogin, &kSelectiveLun, &kNvme});
  Turn(false, {&kWorldLogin});
  return 0;
}

ParseResult ParseBootCommand(const Words& words) {
  if (words.count() == 1) return Unprinted(Refuse(kRefuseMissingInput));
  ParseHBAId(words[1]);
  if (command.bParseErr) return Unprinted(RefuseWord(words[1]));
  const bool shows = words.Is(2, "info view");
  // Showing works for all adapters but takes no further words; each change needs a single adapter.
  // This matches kActions, where just the two show rows have a handler for all.
  if (shows ? words.count() > 3 : command.bAllHBA) return Unprinted(RefuseWord(words[2]));

  if (shows) {
    SelectByMode(Operation::kBiosBootShow, Operation::kBootShow);
    return 0;
  }
  if (words.Is(2, "enable")) {
    SelectByMode(Operation::kBiosBootEnable, Operation::kBootEnable);
    return ParseSwitches(words, true);
  }
  if (words.Is(2, "disable")) return ParseDisable(words);
  // Any other word 2 is taken as the first word of a boot target, and the boot mode decides how
  // the words are grouped. ParseFcpDevice can still replace this operation when it meets "0 0 0".
  command.g_CmdOperation = Operation::kBootSetEntries;
  return HasBootMode(kBootModeNvme) ? ParseNvmeDrives(words) : ParseFcpDevice(words);
}

constexpr CommandWord kWords[] = {
    {.forms = "-e /e",
     .flag = &CommandState::bBootDeviceSelection,
     .discovers_targets = true,
     .tail = ParseBootCommand},
};

// Serves as the branch's preparatory step for the sake of the trace; its 0 lets the command go on.
int TraceBootMode() {
  Trace("ProcessArgument: ubootMode=0x%x", GetBfsConfigMode());
  return 0;
}

int ClearDevices(DeviceRecord& port) {
  return HasBootMode(kBootModeNvme) ? ClearNVMeBootDevices(port) : ClearBootDevices(port);
}

// On an IA64 host the refusal is printed and the exit code is kBootDefaultUnsupported, not
// whatever the refusal returns.
int SetBootDefault(DeviceRecord& port) {
  if (!g_bIsIA64Host) return SetAutoBootDevices(port);
  RefuseForSelectedAdapter();
  return kBootDefaultUnsupported;
}

// Enabling and disabling share one handler in both modes, since the parser has already recorded
// the new switch values. The two show operations differ for one port but share the report on all
// adapters.
constexpr Action kActions[] = {
    {.operation = Operation::kBiosBootShow,
     .port = ViewSingleAdapterBootDevices,
     .all = ViewAllAdaptersAllBootDevices},
    {.operation = Operation::kBootShow,
     .port = DisplayAdapterUEFIBootSettings,
     .all = ViewAllAdaptersAllBootDevices},
    {.operation = Operation::kBiosBootEnable, .port = SetSelectableBootOption},
    {.operation = Operation::kBiosBootDisable, .port = SetSelectableBootOption},
    {.operation = Operation::kBootEnable, .port = SetSelectableBootOption},
    {.operation = Operation::kBootDisable, .port = SetSelectableBootOption},
    {.operation = Operation::kBootSetEntries, .port = SetBootDevicesOfMode},
    {.operation = Operation::kBootClearEntries, .port = ClearDevices},
    {.operation = Operation::kBiosBootClearPrimary, .port = SetBootDefault},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bBootDeviceSelection,
     .needs = TraceBootMode,
     .actions = kActions,
     .otherwise = EndUnhandled,
     .release = FreeZDMBootDeviceList},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu

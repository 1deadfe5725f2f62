/*
 * Builds the parameter menu of a port from one table, kParameters, in which each row names its
 * chips, its user-table alias, its record field and the function that edits it. ParameterItems
 * turns the rows into menu items; choosing one runs the row's refusal, if it has one, and then its
 * editor. The editors read the present value through Editing::Current, so a change made earlier in
 * the session shows before it is saved, and they store the new one under the row's alias. The two
 * functions at the end work the same way for the FCF VLAN, but with a user table of their own and
 * the port itself as the fallback.
 */
#include "menus/parameters/parameter_menus.h"

#include <algorithm>
#include <span>

#include "adapter/feature_support.h"
#include "command/user_parameters.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/chip_set.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/parameters/link_choices.h"
#include "nvram/fcf_vlan.h"

namespace kavu {
namespace {

constexpr char kReadOnly[] = "Read Only";

// The port that is being edited, and what its NVRAM holds.
struct Editing {
  DeviceRecord& port;
  const HBAParamsRecord& record;

  // The pending value, or else the adapter's.
  int Current(const char* alias, ParameterMember member) const {
    // kNotGiven is what marks an absent entry, so a pending 0 counts: with 1 in the record and 0
    // pending, the result is 0. Testing for zero instead would bring the adapter's value back
    // after the user has switched something off.
    const int pending = RetrieveValueFromUserNVRAMConfig(alias);
    return pending != kNotGiven ? pending : static_cast<int>(record.*member);
  }
};

// One choice of a parameter: its text and the value that is stored for it. `offered` limits it to
// certain ports; null puts it on every port.
struct Option {
  const char* text;
  int value;
  bool (*offered)(const DeviceRecord&) = nullptr;
};

// What EditNumber needs for its prompt. The limits also appear as plain text in `prompt` and
// `refusal`, so a new limit has to be changed in all of them. `max` also sets how many digits are
// asked for.
struct Range {
  const char* prompt;
  int min;
  int max;
  const char* refusal;
};

// One row of kParameters. The rows use designated initializers, which must follow the order of
// declaration, so a field that is moved here has to be moved in the rows too. EditChoice needs
// `options` and EditNumber needs `range`; a row gives the one that its editor reads.
struct Parameter {
  const char* text;
  ChipSet chips;  // on which it is listed
  const char* alias;
  ParameterMember member;
  int (*edit)(const Parameter&, const Editing&);
  // A view, not a copy: the arrays it points to are namespace constants and so last as long as the
  // table.
  std::span<const Option> options;
  Range range;
  ChipSet read_only;
  bool (*refuses)(const Editing&) = nullptr;  // and has said why
  const char* title = nullptr;                // when it is not `text`
  const char* otherwise = "Disable";          // shown read-only for a value that is no option's
  bool shows_port = true;

  int Current(const Editing& editing) const { return editing.Current(alias, member); }
  // Goes by the chip alone. Each editor decides how a read-only parameter is shown, and EditNumber
  // also looks at whether a value is pending.
  bool IsReadOnly(const Editing& editing) const { return read_only.Has(editing.port.chip_type()); }
};

// ---- The ways to edit ----

// The menu of a parameter, still without items.
ValueMenu MenuOf(const Parameter& parameter, const Editing& editing) {
  // `store` keeps a reference to the row, which holds because the rows have static storage.
  // Callers set `store` to null when a choice must not be written to the user table.
  return {.title = parameter.title ? parameter.title : parameter.text,
          .context = parameter.shows_port ? WithHBA(&editing.port) : nullptr,
          .current = parameter.Current(editing),
          .store = [&parameter](int value) { AddUserNVRAMConfig(parameter.alias, value); }};
}

std::vector<MenuItem> OptionItems(const Parameter& parameter, const DeviceRecord& port) {
  std::vector<MenuItem> items;
  for (const Option& option : parameter.options) {
    // For example, 2112 joins the frame sizes only on a port for which CoreIsAdapterWithEncryption
    // is true; 512, 1024 and 2048 have no test and are listed everywhere.
    if (!option.offered || option.offered(port)) items.push_back({option.text, option.value});
  }
  return items;
}

// The one item of a read-only menu.
MenuItem CurrentItem(const Parameter& parameter, const Editing& editing) {
  const int current = parameter.Current(editing);
  const std::vector<MenuItem> items = OptionItems(parameter, editing.port);
  const auto item = std::ranges::find(items, current, &MenuItem::value);
  // The fallback keeps the real value under the row's `otherwise` text. A read-only frame size of
  // 1024 gives "Frame Size: 1024", while 4096 matches no option and gives "Frame Size: 2048" with
  // the value 4096, so the item still equals the menu's `current`.
  return item != items.end() ? *item : MenuItem{parameter.otherwise, current};
}

int EditChoice(const Parameter& parameter, const Editing& editing) {
  ValueMenu menu = MenuOf(parameter, editing);
  menu.items = OptionItems(parameter, editing.port);
  // A read-only parameter keeps its menu, cut down to the present setting, and loses `store`, so
  // that choosing the item leaves the user table as it was.
  if (parameter.IsReadOnly(editing)) {
    menu.items = {CurrentItem(parameter, editing)};
    menu.store = nullptr;
  }
  return ChooseValue(menu);
}

int EditNumber(const Parameter& parameter, const Editing& editing) {
  const int current = parameter.Current(editing);
  // Asked separately because `current` no longer tells whether it came from the user table or from
  // the record.
  const bool pending = RetrieveValueFromUserNVRAMConfig(parameter.alias) != kNotGiven;
  // The notice replaces the prompt only while nothing is pending. Once the alias has an entry in
  // the user table, the prompt opens on a read-only chip as well.
  if (parameter.IsReadOnly(editing) && !pending) {
    SayAndPause("%s: %d (%s)\n", parameter.text, current, kReadOnly);
    return VUMO_RETURN_TO_CURR_MENU;
  }
  const Range& range = parameter.range;
  // The default in the prompt and the fallback are the same value. The digit count comes from the
  // upper limit: 125 gives 3 and 65535 gives 5. The line break is added here, so the refusals in
  // the table carry none.
  const std::optional<int> value = AskNumber({.text = WithDefault(range.prompt, current),
                                              .fallback = current,
                                              .digits = std::to_string(range.max).size(),
                                              .min = range.min,
                                              .max = range.max,
                                              .refusal = std::string(range.refusal) + '\n'});
  // Without a number the user is leaving, and nothing is stored.
  if (!value) return VUMO_QUIT;
  // Stored even when it equals the value shown, so a default that AskNumber returns becomes a
  // pending change too.
  AddUserNVRAMConfig(parameter.alias, *value);
  return VUMO_RETURN_TO_CURR_MENU;
}

// Replaces the items and the marked value that MenuOf set up, since the choices depend on the port
// and may fix the value. The menu is taken by copy, so what the caller set before, such as its
// refusal policy, stays in force.
int EditLink(ValueMenu menu, const LinkChoices& choices) {
  menu.items = choices.items;
  menu.current = choices.current;
  if (choices.read_only) menu.store = nullptr;
  return ChooseValue(menu);
}

int DataRateMenu(const Parameter& parameter, const Editing& editing) {
  // What is passed as stored is the pending value if there is one, so the choices follow an
  // unsaved change.
  return EditLink(MenuOf(parameter, editing),
                  DataRateChoices(editing.port, parameter.Current(editing)));
}

int ConnectionOptionsMenu(const Parameter& parameter, const Editing& editing) {
  ValueMenu menu = MenuOf(parameter, editing);
  menu.policy.refusal = Refusal::kOwnLine;
  return EditLink(menu, ConnectionChoices(editing.port, parameter.Current(editing)));
}

// Differs from EditChoice on read-only chips alone: the single item there has an action that
// explains the refusal, where EditChoice would offer a plain value.
int EnableFCTapeSupportMenu(const Parameter& parameter, const Editing& editing) {
  if (!parameter.IsReadOnly(editing)) return EditChoice(parameter, editing);
  ValueMenu menu = MenuOf(parameter, editing);
  // Captures by reference, which holds because the menu runs and ends inside this function.
  const auto refuse = [&] {
    SayAndPause("%s settings: %s\n", parameter.text, kReadOnly);
    return VUMO_RETURN_TO_CURR_MENU;
  };
  // Any value other than 1 is shown as "Disable", and without a mark.
  menu.items = {
      {.text = menu.current == 1 ? MarkedIf(true, "Enable") : "Disable", .action = refuse}};
  return ChooseValue(menu);
}

// A menu whose one item is refused, until the user leaves.
int ShowUnsupported(const Parameter& parameter, const Editing& editing, const std::string& item) {
  const auto refuse = [] {
    SayAndPause("Option is not supported!\n");
    return VUMO_RETURN_TO_CURR_MENU;
  };
  // Going back from this screen returns to the current menu, as if the parameter had been left
  // unchanged.
  return RunMenu({.title = parameter.text,
                  .context = WithHBA(&editing.port),
                  .items = {{.text = item, .action = refuse}},
                  .policy = {.on_back = VUMO_RETURN_TO_CURR_MENU}});
}

int PreferFCPMenu(const Parameter& parameter, const Editing& editing) {
  if (!parameter.IsReadOnly(editing)) return EditChoice(parameter, editing);
  return ShowUnsupported(parameter, editing, MarkedIf(true, CurrentItem(parameter, editing).text));
}

// Offers the settings other than the present one.
int EnableLRMenu(const Parameter& parameter, const Editing& editing) {
  // Asked of the adapter, not of the chip, so the row can be listed for a port that ends up here
  // with a blank item.
  if (!isCNAWithLROptionEnable(editing.port)) return ShowUnsupported(parameter, editing, "");
  // Numbers for this menu alone, not what NVRAM takes: one choice here stands for two parameters,
  // the row's own alias and "ED".
  enum Reach { kOff, k10Km, k5Km };
  const MenuItem off{"Disable", kOff}, far{"Enable (10 Km)", k10Km}, near{"Enable (5 Km)", k5Km};
  const bool on = parameter.Current(editing) == 1;
  // "ED" counts only while the feature is on; a 1 left there with the feature off does not mean 5
  // Km.
  const bool is_near = on && editing.Current("ED", &HBAParamsRecord::EnableDistanceSupport) == 1;

  ValueMenu menu = MenuOf(parameter, editing);
  // The field's 1 means on, but as a Reach it would be k10Km. At 5 Km that would match the 10 Km
  // item, which is not the present setting.
  menu.current.reset();
  menu.items = {on ? off : far};
  // On these two chips, off offers 10 Km and 5 Km, 10 Km offers Disable and 5 Km, and 5 Km offers
  // Disable and 10 Km. Other chips offer just the first item: 10 Km when off, Disable when on.
  if (ChipSet{kChipFenno, kChipZolt}.Has(editing.port.chip_type())) {
    menu.items.push_back(is_near ? far : near);
  }
  menu.store = [&](int reach) {
    // Both aliases are written on every choice, so that they cannot disagree: off stores 0 and 0,
    // 10 Km stores 1 and 0, 5 Km stores 1 and 1.
    AddUserNVRAMConfig(parameter.alias, reach != kOff);
    AddUserNVRAMConfig("ED", reach == k5Km);
  };
  return ChooseValue(menu);
}

// ---- Refusals ----

bool RefusesHardLoopID(const Editing& editing) {
  // Goes by the pending value, so enabling the option in the menu is enough to open the ID prompt,
  // before anything is saved.
  if (editing.Current("HL", &HBAParamsRecord::EnableHardLoopID) != 0) return false;
  SayAndPause("Unable to set Hardloop ID. Please enable hard loop ID option first.");
  return true;
}

bool RefusesDelayTimer(const Editing& editing) {
  // The delay has no part in interrupting on every completion, so the mode, pending or stored, has
  // to be one of the timer modes first.
  if (editing.Current("OM", &HBAParamsRecord::OperationMode) != kInterruptEveryIo) return false;
  SayAndPause(
      "Unable to set Interrupt Delay Timer.  Please change the Operation mode parameter first.");
  return true;
}

constexpr ChipSet kFrom16Gb = {kChip2031, kChipFenno, kChipZolt};

// Tests the chip first and the adapter second, each with its own message, because ParameterItems
// returns to the menu without a word after a refusal.
bool RefusesFabricAssignWWN(const Editing& editing) {
  const DeviceRecord& port = editing.port;
  if (!kFrom16Gb.Has(port.chip_type())) {
    SayAndPause("Unsupported HBA %u (%s)!\n", port.instance, port.model().c_str());
    return true;
  }
  if (!isBrocadeFeatureUnSupportedAdapters(port)) return false;
  SayOptionUnsupported(port, port.model());
  return true;
}

bool RefusesVirtualLane(const Editing& editing) {
  const DeviceRecord& port = editing.port;
  // Compares by the order of the chip types, so a type added after kChipZolt passes this test,
  // although the row's own chip set would still have to name it.
  if (port.chip_type() < kChipZolt) {
    SayAndPause("Vitual Lane feature is not supported with HBA instance %u (%s)!", port.instance,
                port.model().c_str());
    return true;
  }
  if (CoreIsDriverWithVirtualLaneSupport(port)) return false;
  SayAndPause("Virtual lane feature is not supported with current driver!");
  return true;
}

// ---- The parameters, in the order of the menu ----

constexpr Option kSwitch[] = {{"Enable", 1}, {"Disable", 0}};
// For a parameter that NVRAM keeps as "disabled".
constexpr Option kInvertedSwitch[] = {{"Enable", 0}, {"Disable", 1}};
constexpr Option kFrameSizes[] = {{"Frame Size: 512", 512},
                                  {"Frame Size: 1024", 1024},
                                  {"Frame Size: 2048", 2048},
                                  {"Frame Size: 2112", 2112, CoreIsAdapterWithEncryption}};
constexpr Option kOperationModes[] = {
    {"Interrupt for every I/O Completion", kInterruptEveryIo},
    {"Interrupt when Interrupt Delay Timer expires", kInterruptOnTimer},
    {"Interrupt when Interrupt Delay Timer expires or no active I/O", kInterruptOnTimerOrIdle}};
// The value is the count itself. A read-only count outside this list is shown with an empty text,
// which the row sets as its `otherwise`.
constexpr Option kLunCounts[] = {{"0   LUN  per Target", 0},  {"8   LUNs per Target", 8},
                                 {"16  LUNs per Target", 16}, {"32  LUNs per Target", 32},
                                 {"64  LUNs per Target", 64}, {"128 LUNs per Target", 128},
                                 {"256 LUNs per Target", 256}};
constexpr Option kProtocols[] = {
    {"Login to NVMe LUNs, ignore FCP LUNs behind the same storage", 0},
    {"Login to FCP LUNs, ignore NVMe LUNs behind the same storage", 1}};

constexpr ChipSet k1Gb = {kChip2100, kChip2200};
constexpr ChipSet k2Gb = ChipSet::Range(kChip2300, kChip2322);
constexpr ChipSet k4Gb = {kChip2422, kChip2432, kChip8432};
constexpr ChipSet kFrom8Gb = ChipSet{kChip2532} | kFrom16Gb;
constexpr ChipSet kFrom32Gb = {kChipFenno, kChipZolt};
constexpr ChipSet kOldChips = k1Gb | k2Gb | kLumaspanChips;
// Shared by the rows for enabling the hard loop ID and for the ID itself. The second refuses until
// the first is on, so both must be listed on the same chips.
constexpr ChipSet kLoopChips = k1Gb | k2Gb | k4Gb | kFrom8Gb;
// The converged chips that have more than the fewest parameters.
constexpr ChipSet kTunableCnas = {kChip8001, kChip8031};
// Shared by Operation Mode and Interrupt Delay Timer for the same reason: the timer's refusal
// sends the user to the mode, which must be there to change.
constexpr ChipSet kWithInterruptModes = k2Gb | k4Gb | kFrom8Gb | kTunableCnas;

using Record = HBAParamsRecord;

// clang-format off
constexpr Parameter kParameters[] = {
    {.text = "Connection Options", .chips = kEveryChip,
     .alias = "CO", .member = &Record::ConnectionOption, .edit = ConnectionOptionsMenu},
    {.text = "Data Rate", .chips = ~k1Gb,
     .alias = "DR", .member = &Record::DataRate, .edit = DataRateMenu},
    {.text = "Frame Size", .chips = kEveryChip,
     .alias = "FR", .member = &Record::FrameSize, .edit = EditChoice, .options = kFrameSizes,
     .read_only = kLumaspanChips, .otherwise = "Frame Size: 2048"},
    {.text = "HBA Hard Loop ID", .chips = kLoopChips,
     .alias = "HL", .member = &Record::EnableHardLoopID, .edit = EditChoice, .options = kSwitch,
     .title = "Hard Loop ID"},
    {.text = "Hard Loop ID", .chips = kLoopChips,
     .alias = "HD", .member = &Record::HardLoopID, .edit = EditNumber,
     .range = {"Please Enter a Valid Hard Loop ID 0-125", 0, 125,
               "HardLoop ID must be from 0 to 125."},
     .refuses = RefusesHardLoopID},
    {.text = "Loop Reset Delay (seconds)", .chips = kEveryChip,
     .alias = "RD", .member = &Record::LoopResetDelay, .edit = EditNumber,
     .range = {"Enter Reset Delay (seconds) [0-255]", 0, 255,
               "Loop Reset Delay must be from 0 to 255."},
     .read_only = kLumaspanChips},
    {.text = "Host Adapter BIOS", .chips = kEveryChip,
     .alias = "EB", .member = &Record::DisableBIOS, .edit = EditChoice, .options = kInvertedSwitch},
    {.text = "Fibre Channel Tape Support", .chips = kEveryChip,
     .alias = "EF", .member = &Record::EnableFCTape, .edit = EnableFCTapeSupportMenu,
     .options = kSwitch, .read_only = kLumaspanChips},
    {.text = "Operation Mode", .chips = kWithInterruptModes,
     .alias = "OM", .member = &Record::OperationMode, .edit = EditChoice,
     .options = kOperationModes},
    {.text = "Interrupt Delay Timer (100 microseconds)", .chips = kWithInterruptModes,
     .alias = "ID", .member = &Record::InterruptDelayTimer, .edit = EditNumber,
     .range = {"Enter Interrupt Delay Timer [0-255]", 0, 255,
               "Interrupt Delay Timer must be from 0-255."},
     .read_only = kLumaspanChips, .refuses = RefusesDelayTimer},
    {.text = "Execution Throttle", .chips = ~ChipSet{kChip8031},
     .alias = "ET", .member = &Record::ExecutionThrottle, .edit = EditNumber,
     .range = {"Enter Execution Throttle [1-65535]", 1, 65535,
               "Execution Throttle must be from 1 to 65535."},
     .read_only = kLumaspanChips | kFrom16Gb | ChipSet{kChip8021, kChip8031}},
    {.text = "Extended Error Logging", .chips = kOldChips,
     .alias = "EL", .member = &Record::EnableExtendedLogging, .edit = EditChoice,
     .options = kSwitch, .read_only = {kChip5422, kChip5432}},
    {.text = "Login Retry Count", .chips = kEveryChip,
     .alias = "LR", .member = &Record::LoginRetryCount, .edit = EditNumber,
     .range = {"Enter Login Retry Count [0-255]", 0, 255,
               "Login Retry Count must be from 0 to 255."},
     .read_only = kLumaspanChips},
    {.text = "LIP Reset", .chips = kOldChips,
     .alias = "LP", .member = &Record::EnableLipReset, .edit = EditChoice, .options = kSwitch,
     .read_only = kLumaspanChips},
    {.text = "Port Down Retry Count", .chips = kEveryChip,
     .alias = "PD", .member = &Record::PortDownRetryCount, .edit = EditNumber,
     .range = {"Enter Port Down Retry Count [0-255]", 0, 255,
               "Port Down Retry must be from 0 to 255."},
     .read_only = kLumaspanChips},
    {.text = "LIP Full Login", .chips = kLoopChips | kLumaspanChips,
     .alias = "FL", .member = &Record::EnableLipFullLogin, .edit = EditChoice, .options = kSwitch,
     .read_only = kLumaspanChips | ChipSet{kChip8001, kChip8021}},
    {.text = "Link Down Timeout (seconds)", .chips = kEveryChip,
     .alias = "LT", .member = &Record::LinkDownTimeout, .edit = EditNumber,
     .range = {"Enter Link Down Timeout [0-240]", 0, 240,
               "Link Down Time Out must be from 0 to 240."},
     .read_only = kLumaspanChips},
    {.text = "Target Reset", .chips = kEveryChip,
     .alias = "TR", .member = &Record::EnableTargetReset, .edit = EditChoice, .options = kSwitch,
     .read_only = kLumaspanChips},
    {.text = "LUNs per Target", .chips = kEveryChip,
     .alias = "ML", .member = &Record::MaxLunsPerTarget, .edit = EditChoice, .options = kLunCounts,
     .read_only = kLumaspanChips, .title = "LUNs Per Target", .otherwise = ""},
    {.text = "LR Extended Credits", .chips = kFrom8Gb | kTunableCnas,
     .alias = "EE", .member = &Record::EnableLR, .edit = EnableLRMenu},
    {.text = "Fabric Assign WWN", .chips = kFrom16Gb,
     .alias = "FN", .member = &Record::EnableFabricAssignWWN, .edit = EditChoice,
     .options = kSwitch, .refuses = RefusesFabricAssignWWN},
    {.text = "Prefer FCP Support", .chips = kFrom32Gb,
     .alias = "PF", .member = &Record::PreferFCP, .edit = PreferFCPMenu, .options = kProtocols,
     .read_only = ChipSet::Before(kChipFenno)},
    {.text = "ZEFN Support", .chips = kFrom32Gb,
     .alias = "EC", .member = &Record::DisableScm, .edit = EditChoice, .options = kInvertedSwitch},
    {.text = "Virtual Lane", .chips = {kChipZolt},
     .alias = "VL", .member = &Record::EnableVirtualLane, .edit = EditChoice, .options = kSwitch,
     .refuses = RefusesVirtualLane, .shows_port = false},
};
// clang-format on

}  // namespace

std::vector<MenuItem> ParameterItems(DeviceRecord& port, const HBAParamsRecord& record) {
  std::vector<MenuItem> items;
  for (const Parameter& parameter : kParameters) {
    // `editing` is copied because it is a local, but it holds just two references. Values are
    // therefore read when the item is chosen, not when the list is built, and show what was
    // changed in between.
    const auto edit = [&parameter, editing = Editing{port, record}] {
      if (parameter.refuses && parameter.refuses(editing)) return VUMO_RETURN_TO_CURR_MENU;
      return parameter.edit(parameter, editing);
    };
    // Every row gets an item, and those of other chips are hidden through `shown`, so the list has
    // the same length and order on any port.
    items.push_back(
        {.text = parameter.text, .action = edit, .shown = parameter.chips.Has(port.chip_type())});
  }
  return items;
}

int PrimaryFCFVlanIdMenu(DeviceRecord& port) {
  constexpr int kLastVlanId = 4095;
  int current = RetrieveValueFromUserFcFParamConfig("VI");
  // The port is read only when nothing is pending. If the read fails, the prompt starts from 0
  // instead of giving up.
  if (current == kNotGiven) {
    FcfVlanOption stored;
    current = getFCFPrimVLANConfig(port, stored) == 0 ? stored.vlan_id : 0;
  }
  const std::optional<int> id =
      AskNumber({.text = WithDefault("Enter Primary FCF VLAN ID [0-4095]", current),
                 .fallback = current,
                 .digits = 4,
                 .max = kLastVlanId,
                 .refusal = "Primary FCF VLAN ID must be from 0 to 4095!"});
  // Leaving the prompt keeps an earlier pending ID as it was.
  if (!id) return VUMO_QUIT;
  AddUserFcFParamConfig("VI", *id);
  return VUMO_RETURN_TO_CURR_MENU;
}

int EnablePrimaryFCFVlanIdMenu(DeviceRecord& port) {
  const int pending = RetrieveValueFromUserFcFParamConfig("SE");
  // The port is asked for its setting only when "SE" has no pending entry. The choice goes to the
  // FCF table, apart from the NVRAM parameters above.
  return ChooseValue({.title = "Primary FCF VLAN ID",
                      .context = WithHBA(&port),
                      .items = SwitchItems(),
                      .current = pending != kNotGiven ? pending : isVLANIDSelectableEnabled(port),
                      .store = [](int value) { AddUserFcFParamConfig("SE", value); }});
}

}  // namespace kavu

// The menus that change several items tell each item's outcome as the command line does, and
// write, or take back, what the command line does. Each such action of the menus' own code has a
// case here, or a reason why it needs none.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "menus/driver/binding_menu.h"
#include "menus/driver/selective_luns.h"
#include "menus/updates/nvram_menus.h"
#include "menus/updates/table_menus.h"
#include "sandbox/sandbox.h"
#include "support/box.h"
#include "support/menu.h"
#include "support/run.h"
#include "tables/table_files.h"

namespace kavu::test {
namespace {

constexpr char kTwoZolts[] =
    R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})";
constexpr char kPortUnopened[] = "ZDOpenDevice port=1 status=0x20000070";

void SavedParameters() {
  RunHost("-n 0 FR 1024");
  RunHost("-r 0 save port0.dat");
  RunHost("-n 0 default");
}
void MpiTable() { WriteText("t.dat", Template("mpicfg1.dat")); }
void BoundTargets() { RunHost("-p all bind all"); }
// A change of the store fails when the driver's module lists cannot be rebuilt after it.
void BoundTargetsAndFailingDepmod() {
  BoundTargets();
  WriteText("/usr/sbin/depmod", ReadText("/usr/sbin/depmod") + "exit 3\n");
}

// The driver's store of port 0, which holds its bindings and LUN masks, cannot be reached.
constexpr char kStoreUnreachable[] = "zdm_ioctl port=0 status=0x20000070";
int BindingMenuOfPort0() { return TargetPersistentBindingMenu(&MenuPort(0)); }
int LunMenuOfPort0() { return SelectiveLUNsMenu(&MenuPort(0)); }

// A menu action over several items, the command line that does what it does, and a fault with
// the keys typed under it: a port that could not be opened is not listed, which moves the numbers
// of the items after it.
struct MenuCase {
  const char* name;
  const char* machine;
  void (*prepare)();
  std::function<int()> menu;
  const char* line;
  const char* fault;
  const char* script;
};

std::ostream& operator<<(std::ostream& stream, const MenuCase& c) {
  return stream << c.name << " with " << c.fault;
}

const MenuCase kCases[] = {
    {"the NVRAM file of all ports", kTwoZolts, SavedParameters, HBA_UPDATE_NVRAM_SelectAllHbas,
     "-r all port0.dat", kPortUnopened, "1,port0.dat,"},
    {"the NVRAM file of all ports", kTwoZolts, SavedParameters, HBA_UPDATE_NVRAM_SelectAllHbas,
     "-r all port0.dat", "ZDUpdateNVRam port=2 status=0x20000070", "1,port0.dat,"},
    {"the bindings of all ports removed", "lab", BoundTargets,
     [] { return UnbindAllTargets(nullptr); }, "-p all unbind all", kPortUnopened, ","},
    {"the MPI table of all ports", "converged", MpiTable, HBA_UPDATE_MPI_CONFIG_MENU_Display,
     "-cna all --updatecfg t.dat", kPortUnopened, "2,1,t.dat,1,,0"},
    {"the MPI table of all ports", "converged", MpiTable, HBA_UPDATE_MPI_CONFIG_MENU_Display,
     "-cna all --updatecfg t.dat", "ZDUpdateOptionRom* port=0 status=0x20000070", "2,1,t.dat,1,,0"},
    {"a template into all ports", "lab", [] {}, HBA_UPDATE_PARAMETERS_TEMPLATES_SelectHBAs,
     "-n all CRVN", kPortUnopened, "4,1,,0"},
    {"all targets of a port bound", "lab", [] {}, BindingMenuOfPort0, "-p 0 bind all",
     kStoreUnreachable, "2,5,,0"},
    // "All Target(s)" of the port's four bound targets, with a store that cannot be changed.
    {"the bindings of one port's targets removed", "lab", BoundTargetsAndFailingDepmod,
     BindingMenuOfPort0, "-p 0 unbind all", "", "3,5,,0"},
    {"every LUN of every bound target enabled", "lab", BoundTargets, LunMenuOfPort0,
     "-m 0 select all", kStoreUnreachable, "3,1,,0"},
    {"a template into all ports", "lab", [] {}, HBA_UPDATE_PARAMETERS_TEMPLATES_SelectHBAs,
     "-n all CRVN", "ZDUpdateNVRam port=3 status=0x20000070", "5,1,,0"},
};

// The writes that a run sent, by call and port.
std::vector<std::string> Writes() {
  std::vector<std::string> writes;
  for (const std::string& call : DeviceCalls("ZDUpdate")) {
    writes.push_back(call.substr(0, call.find(' ', call.find("port="))));
  }
  return writes;
}

class MenusOverSeveralItems : public testing::TestWithParam<MenuCase> {};

INSTANTIATE_TEST_SUITE_P(Actions, MenusOverSeveralItems, testing::ValuesIn(kCases));

TEST_P(MenusOverSeveralItems, TellEachItemAndWriteAsTheCommandLine) {
  const MenuCase& c = GetParam();
  UseMachine(c.machine);
  c.prepare();
  InjectFault(c.fault);
  StartMenus();
  ForgetDeviceCalls();
  const Outcome menu = RunMenuScript(c.menu, c.script);
  const std::vector<std::string> menu_writes = Writes();
  ForgetDeviceCalls();
  const Outcome line = RunHost(c.line);
  InjectFault("");
  EXPECT_NE(line.result, 0) << line;
  for (const std::string& said : Lines(line.out)) {
    if (said.find("HBA") == std::string::npos) continue;
    EXPECT_TRUE(menu.Says(said)) << said << menu;
  }
  EXPECT_EQ(menu_writes, Writes());
}

// The actions of the menus over several items, as their code names them: a call whose name says
// that it acts on all ports, targets or LUNs, a pick of all, and an item's text that offers all.
// Each is "file name", the file under src/menus.
bool NamesSeveralItems(std::string_view name) {
  constexpr std::string_view kWords[] = {"AllHBAs", "AllHbas",    "AllAdapters", "AllPorts",
                                         "ALLHBAs", "AllTargets", "AllLuns",     "ForAll"};
  if (name.starts_with("kAll") && name.ends_with("Chosen")) return true;
  return std::any_of(std::begin(kWords), std::end(kWords),
                     [&](std::string_view word) { return name.find(word) != name.npos; });
}

// Whether a text of the code offers all of something, as an item does: "All Targets", "Select
// All", not a sentence that begins with the word.
bool OffersAll(std::string_view text) {
  for (size_t at = text.find("All"); at != text.npos; at = text.find("All", at + 1)) {
    const std::string_view after = text.substr(at + 3);
    const bool word_before = at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]));
    const bool item =
        after.starts_with('"') ||
        (after.size() > 1 && after[0] == ' ' && std::isupper(static_cast<unsigned char>(after[1])));
    if (!word_before && item) return true;
  }
  return false;
}

std::set<std::string> ActionsOverSeveralItems() {
  const std::filesystem::path root = sandbox::SourceFolder() + "/src/menus";
  std::set<std::string> actions;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string file = entry.path().lexically_relative(root).string();
    const std::string text = ReadText(entry.path().string());
    const auto is_word = [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    for (size_t at = 0; at < text.size();) {
      size_t end = at + 1;
      if (text[at] == '"') {
        while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
        const std::string literal = text.substr(at, end + 1 - at);
        if (OffersAll(literal)) actions.insert(file + " " + literal);
        ++end;
      } else if (is_word(text[at])) {
        while (end < text.size() && is_word(text[end])) ++end;
        const std::string name = text.substr(at, end - at);
        if (NamesSeveralItems(name)) actions.insert(file + " " + name);
      } else if (text.compare(at, 2, "//") == 0) {
        end = text.find('\n', at);
        if (end == text.npos) end = text.size();
      }
      at = end;
    }
  }
  return actions;
}

// What stands for each action: the name of its case above, or why it needs none.
constexpr char kShowsOnly[] = "shows, changes nothing";
constexpr char kPicker[] = "the list that offers the choice; its users stand below";
constexpr char kTitle[] = "the title of a screen";
const std::map<std::string, std::string> kActions = {
    {"converged/fcoe_menu.cpp RunTableDialogueForAll", "the MPI table of all ports"},
    {"diagnostics/transceiver_menu.cpp DisplayDMIDetailsAllHBAs", kShowsOnly},
    {"diagnostics/transceiver_menu.cpp DisplayDMIGenAllHBAs", kShowsOnly},
    {"driver/binding_menu.cpp UnbindAllTargets", "the bindings of all ports removed"},
    {"driver/binding_menu.cpp UnbindAllTargetsAllHBAs", "the bindings of all ports removed"},
    {"driver/binding_menu.cpp \"Unbind All Targets\"", "the bindings of all ports removed"},
    {"driver/binding_menu.cpp UnbindAllTargetsSpecificHBA",
     "the bindings of one port's targets removed"},
    {"driver/binding_menu.cpp kAllBindingsChosen", "all targets of a port bound"},
    {"driver/selective_luns.cpp EnableDisableAllLuns", "every LUN of every bound target enabled"},
    {"driver/selective_luns.cpp ViewAllLuns", kShowsOnly},
    {"driver/store_access.cpp DetectFailOverConfigBySBMAllHBAs", "a lookup of the store's kind"},
    {"engine/context.cpp \"All LUNs\"", kTitle},
    {"engine/context.cpp \"All Targets\"", kTitle},
    {"engine/context.cpp \"All HBAs\"", kTitle},
    {"engine/context.cpp kAllPorts", kTitle},
    {"engine/context.cpp kAllTargets", kTitle},
    {"luns/lun_list.cpp AllLuns", kShowsOnly},
    {"luns/lun_list.cpp DisplayALLHBAsAllTargetsAllLuns", kShowsOnly},
    {"luns/lun_list.cpp HBA_LUN_LIST_Display_SelectAllHBAs", kShowsOnly},
    {"luns/lun_list.cpp kAllLunsChosen", kShowsOnly},
    {"luns/lun_list.cpp kAllTargetsChosen", kShowsOnly},
    {"luns/lun_list.cpp \"All LUN(s)\"", kShowsOnly},
    {"luns/lun_list.cpp \"All Target(s)\"", kShowsOnly},
    {"select/bound_targets.cpp kAllBindingsChosen", kPicker},
    {"select/bound_targets.cpp kAllMasksChosen", kPicker},
    {"select/bound_targets.cpp \"All LUNs\"", kPicker},
    {"select/bound_targets.cpp \"All Target(s)\"", kPicker},
    {"select/ports.cpp kAllPortsChosen", kPicker},
    {"select/ports.cpp \" %2d: All HBAs\"", kPicker},
    {"select/targets.cpp kAllLunsChosen", kPicker},
    {"select/targets.cpp kAllTargetsChosen", kPicker},
    {"select/targets.cpp \"All LUN(s)\"", kPicker},
    {"select/targets.cpp \"All Target(s)\\n\"", kPicker},
    {"updates/nvram_menus.cpp HBA_UPDATE_NVRAM_SelectAllHbas", "the NVRAM file of all ports"},
    {"updates/nvram_menus.cpp LoadFileIntoAllPorts", "the NVRAM file of all ports"},
    {"updates/nvram_menus.cpp kAllPortsWarning", "the NVRAM file of all ports"},
    {"updates/nvram_menus.cpp LoadHBAParametersFromTemplateFileAllHBAs",
     "a template into all ports"},
    {"updates/steps.cpp kAllPortsChosen",
     "the loop that runs each update menu's action over all ports, whose actions stand here"},
    {"updates/table_dialogue.cpp RunTableDialogueForAll", "the MPI table of all ports"},
    {"updates/table_dialogue.cpp UpdateAllAdaptersWithMpiCfgFile", "the MPI table of all ports"},
    {"updates/table_dialogue.cpp UpdateAllHBAsWithSpecificFlashRegionFromFile",
     "unreachable: the preload and serdes runs over all ports, which no list offers, since "
     "theirs take one port or one adapter; the MPI table's list alone offers all"},
    {"updates/table_menus.cpp RunTableDialogueForAll", "the MPI table of all ports"},
    {"vport/link_speed_menus.cpp ConfigureAllTargets",
     "LinkSpeedMenu.NamesEachTargetThatTheChangeEndedBefore, and the write sweep's menu line "
     "1,11,1,4,1"},
    {"vport/link_speed_menus.cpp SetFCTargetLinkSpeedAllTargets",
     "LinkSpeedMenu.NamesEachTargetThatTheChangeEndedBefore, and the write sweep's menu line "
     "1,11,1,4,1"},
    {"vport/vport_lists.cpp \"Select All\"",
     "NpivMenu.TakesAFailedBatchBack, and the write sweep's menu line 1,10,3,3,4 that deletes "
     "both virtual ports"},
    {"vport/vport_lists.cpp \"Deselect All\"",
     "NpivMenu.TakesAFailedBatchBack, and the write sweep's menu line 1,10,3,3,4 that deletes "
     "both virtual ports"},
};

bool IsCase(const std::string& what) {
  return std::any_of(std::begin(kCases), std::end(kCases),
                     [&](const MenuCase& c) { return what == c.name; });
}

// A new action over several items fails this until it has a case or a reason; an entry whose
// action is gone fails it too.
TEST(MenuActionsOverSeveralItems, EachHasACaseOrAReason) {
  const std::set<std::string> actions = ActionsOverSeveralItems();
  for (const std::string& action : actions) {
    EXPECT_TRUE(kActions.contains(action)) << "no case and no reason: " << action;
  }
  for (const auto& [action, what] : kActions) {
    EXPECT_TRUE(actions.contains(action)) << "no such action any more: " << action;
    const bool reason = what == kShowsOnly || what == kPicker || what == kTitle ||
                        what.starts_with("not yet: ") || what.find('.') != std::string::npos ||
                        what.starts_with("a lookup") || what.starts_with("the loop") ||
                        what.starts_with("unreachable: ");
    EXPECT_TRUE(reason || IsCase(what)) << action << ": no case named " << what;
  }
}

TEST(MenuActionsOverSeveralItems, NotYetHeldToTheCommandLine) {
  std::string awaiting;
  for (const auto& [action, what] : kActions) {
    if (what.starts_with("not yet: ")) awaiting += "\n  " + action + ": " + what.substr(9);
  }
  if (!awaiting.empty()) GTEST_SKIP() << "menu actions with no case yet:" << awaiting;
}

}  // namespace
}  // namespace kavu::test

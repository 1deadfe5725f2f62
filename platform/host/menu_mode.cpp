#include "menu_mode.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "menu_table.h"

namespace trevix {
namespace {

// The library's codes that the host acts on.
constexpr int kQuit = -3;
constexpr int kMainMenu = -4;
constexpr int kActionDone = -14;

constexpr CoreMenuInfo kHostInfo = {
    .Major = 1, .Minor = 0, .Sub = 0, .Build = 1, .Title = "Trevix"};
constexpr uint16_t kVirtualPort = 3;

// Entries do not outlast a refresh, so a port is remembered by its name.
using PortName = std::array<uint8_t, 8>;

// Through the stream that the library reads too. Nothing at the end of input.
std::optional<std::string> Ask(const char* prompt) {
  std::fputs(prompt, stdout);
  std::fflush(stdout);
  std::string line;
  for (int c; (c = std::getchar()) != '\n'; line += static_cast<char>(c)) {
    if (c == EOF) return std::nullopt;
  }
  return line;
}

bool IsOneOf(const std::string& answer, std::initializer_list<const char*> words) {
  return std::ranges::any_of(words,
                             [&](const char* word) { return !strcasecmp(answer.c_str(), word); });
}

// The footers of the library's menus: the main menu offers no way back, a port's menu both.
enum class Level { kMain, kPort };

const char* Footer(Level level) {
  return level == Level::kMain
             ? "\n\n\t(x or 99: Quit)\n\tPlease Enter Selection: "
             : "\n\n\t(p or 0: Previous Menu; m or 98: Main Menu; x or 99: Quit)\n"
               "\tPlease Enter Selection: ";
}

// The position of the chosen item, kMainMenu or kQuit. On the main menu a way back shows it again.
int Choose(const std::string& title, const std::vector<std::string>& items, Level level) {
  while (true) {
    std::printf("\n\t%s\n\n    %s\n\n", kHostInfo.Title, title.c_str());
    for (size_t i = 0; i < items.size(); ++i) std::printf("%5zu:\t%s\n", i + 1, items[i].c_str());
    const auto answer = Ask(Footer(level));
    // As the library's menus read answers: a lone x and "exit" are refused, though the footer
    // names x.
    if (!answer || IsOneOf(*answer, {"99", "ex"})) return kQuit;
    if (IsOneOf(*answer, {"0", "p", "98", "m"})) return kMainMenu;
    int number = 0;
    const char* end = answer->data() + answer->size();
    const bool numeric = std::from_chars(answer->data(), end, number).ptr == end;
    if (numeric && number >= 1 && number <= std::ssize(items)) return number - 1;
    std::puts("Invalid selection!");
  }
}

std::string Describe(const AdapterEntry& entry) {
  char state[KAVU_PORT_STATUS_SIZE];
  KAVU_GetAdapterPortStatus(&entry, state);
  const bool is_virtual = entry.Interface == kVirtualPort;
  return "HBA " + std::to_string(entry.Instance) + ": " + entry.Model +
         (is_virtual ? " vPort " + std::to_string(entry.VPortId)
                     : " Port " + std::to_string(entry.PhysicalPort)) +
         " WWPN " + entry.WwpnText + " " + state;
}

int Call(const MenuRow& row, const AdapterEntry& entry) {
  if (row.by_entry) return row.by_entry(&entry);
  if (row.by_wwpn) return row.by_wwpn(entry.WWPN);
  const auto file = Ask("Enter file name or Hit <Enter> to abort: ");
  if (!file) return kQuit;
  if (file->empty()) return 0;
  const int result = row.with_file(&entry, file->c_str());
  // As after the library's own actions, the outcome stays on the screen until the user goes on.
  return Ask("\n\tPress <Enter> to continue: ") ? result : kQuit;
}

int Open(const MenuRow& row, const AdapterEntry& entry) {
  int result = Call(row, entry);
  while (row.repeats && result == kActionDone) result = Call(row, entry);
  if (result != kQuit && row.may_ask_refresh && KAVU_isRefreshAdapterListRequired()) {
    KAVU_Refresh();
    KAVU_InitFCMenus();
  }
  return result;
}

// Ends with kMainMenu, also when the port has gone, or with kQuit.
int RunPortMenu(const PortName& name) {
  while (const AdapterEntry* entry = KAVU_FindAdapterInAdapterListByWWN(name.data())) {
    std::vector<MenuRow> rows = MenuTable();
    std::erase_if(rows, [](const MenuRow& row) { return row.enabled && !row.enabled(); });
    std::vector<std::string> titles;
    for (const MenuRow& row : rows) titles.emplace_back(row.title);
    const int choice = Choose(Describe(*entry), titles, Level::kPort);
    const int result = choice < 0 ? choice : Open(rows[choice], *entry);
    if (result == kQuit || result == kMainMenu) return result;
  }
  return kMainMenu;
}

int RunMainMenu() {
  std::vector<PortName> names;
  std::vector<uint32_t> instances;
  std::vector<std::string> ports;
  for (const AdapterEntry* entry = KAVU_GetAdapterList()->First; entry; entry = entry->Next) {
    names.push_back(std::to_array(entry->WWPN));
    instances.push_back(entry->Instance);
    ports.push_back(Describe(*entry));
  }
  const int choice =
      Choose(ports.empty() ? "Main Menu (no adapters found)" : "Main Menu", ports, Level::kMain);
  if (choice < 0) return choice;
  // The entry of a port that the library could not open or read has no name to find it by.
  if (!KAVU_FindAdapterInAdapterListByWWN(names[choice].data())) {
    std::printf("\n\tHBA %u could not be opened or read.\n", instances[choice]);
    return kMainMenu;
  }
  return RunPortMenu(names[choice]);
}

}  // namespace

uint32_t RunMenus() {
  // The library has said why it did not start.
  if (const int started = KAVU_Initialize(nullptr); started != 0) return started;
  KAVU_RegisterCoreMenuInfo(&kHostInfo);
  KAVU_InitFCMenus();
  while (RunMainMenu() != kQuit) continue;
  std::putchar('\n');
  return 0;
}

}  // namespace trevix

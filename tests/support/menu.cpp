/*
 * Runs menus in the test's own process and cuts what they print into pieces that a test can
 * compare. A script turns into lines of standard input, Capture runs the menu on them, and the
 * text it returns is split at each menu's header and then into numbered items. The library is
 * started once, by whichever helper needs it first.
 */
#include "support/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "frame/input.h"
#include "inventory/adapter_list.h"
#include "inventory/device_list.h"
#include "support/box.h"

namespace kavu::test {
namespace {

// Screens spells out this title and version in its kHeader; if either changes alone, no header is
// found and the list of screens is empty.
constexpr CoreMenuInfo kHost = {.Major = 1, .Minor = 2, .Sub = 3, .Build = 4, .Title = "Console"};

DeviceRecord& FindRecord(uint32_t instance, bool engine) {
  StartMenus();
  for (DeviceRecord& port : GetMyDeviceList()) {
    if (port.instance == instance && isFCOeHBA(port) == engine) return port;
  }
  ADD_FAILURE() << "no such record of instance " << instance;
  // The caller needs a reference even after a failed lookup. Being static, this record outlives
  // the call, but all failed lookups share it, so what a test writes to it stays.
  static DeviceRecord none;
  return none;
}

}  // namespace

void StartMenus() {
  static bool started = false;
  // The flag is set before the start runs, so later calls return at once whatever its result was.
  if (std::exchange(started, true)) return;
  Capture([] {
    KAVU_Initialize(nullptr);
    KAVU_RegisterCoreMenuInfo(&kHost);
    return KAVU_InitFCMenus();
  });
}

DeviceRecord& MenuPort(uint32_t instance) { return FindRecord(instance, false); }

DeviceRecord& MenuEngine(uint32_t instance) { return FindRecord(instance, true); }

AdapterEntry* MenuEntry(uint32_t instance) {
  return FindAdapterInAdapterListByZDMDevice(MenuPort(instance));
}

std::string Typed(std::string_view script) {
  std::string input(script);
  std::ranges::replace(input, ',', '\n');
  // "2,,0" becomes "2\n\n0\n", while an empty script stays empty: input that ends at once, not one
  // blank line.
  return input.empty() ? input : input + '\n';
}

Outcome RunMenuScript(int (*menu)(const AdapterEntry*), uint32_t instance,
                      std::string_view script) {
  return RunMenuScript([menu, entry = MenuEntry(instance)] { return menu(entry); }, script);
}

Outcome RunMenuScript(const std::function<int()>& menu, std::string_view script) {
  StartMenus();
  return Capture(
      [&] {
        ClearEndOfInput();
        return menu();
      },
      Typed(script));
}

std::vector<std::string> Screens(const Outcome& outcome) {
  constexpr std::string_view kHeader = "\n\tConsole\n\n\tCLI - Version 1.2.3 (Build 4)\n\n";
  std::vector<std::string> screens;
  for (size_t at = outcome.out.find(kHeader); at != std::string::npos;) {
    const size_t start = at + kHeader.size();
    at = outcome.out.find(kHeader, start);
    // After the last header `at` is npos, so the length is larger than the text and substr stops
    // at its end. Text before the first header belongs to no screen.
    screens.push_back(outcome.out.substr(start, at - start));
  }
  return screens;
}

std::vector<std::string> MenuItems(const Outcome& outcome, int screen) {
  constexpr size_t kNumberWidth = 5;
  const std::vector<std::string> screens = Screens(outcome);
  // With 3 screens, -1 gives 2. -4 gives -1, which the cast turns into a huge number that the
  // range check below refuses.
  const auto position = static_cast<size_t>(screen < 0 ? std::ssize(screens) + screen : screen);
  if (position >= screens.size()) return {"(no such screen)"};
  std::vector<std::string> items;
  for (const std::string& line : Lines(screens[position])) {
    // The number is padded to five columns, so "    2:\tPort" has its colon at 5 and its label
    // from 7.
    if (line.find(":\t") == kNumberWidth) items.push_back(line.substr(kNumberWidth + 2));
  }
  return items;
}

}  // namespace kavu::test

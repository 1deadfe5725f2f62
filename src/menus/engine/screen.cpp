#include "menus/engine/screen.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "frame/input.h"

namespace kavu {
namespace {

static_assert(sizeof(CoreMenuInfo) == 144 && offsetof(CoreMenuInfo, Title) == 16);

CoreMenuInfo g_coreMenuInfo;

void MENU_DisplayAppVersionHeader() {
  const CoreMenuInfo& host = g_coreMenuInfo;
  MenuPrint("\n\t%s\n\n\tCLI - Version %d.%d.%d (Build %d)\n\n", host.Title, host.Major, host.Minor,
            host.Sub, host.Build);
}

void MENU_DisplayFooter() {
  MenuPrint("\n\n\t(p or 0: Previous Menu; m or 98: Main Menu; x or 99: Quit)\n");
  MenuPrint("\tPlease Enter Selection: ");
}

void PrintHeading(const char* heading) {
  constexpr char kRule[] = "    -----------------------";
  MenuPrint("%s\n    %s\n%s\n", kRule, heading, kRule);
}

void PrintItem(ItemStyle style, int number, const char* text, bool last) {
  if (style == ItemStyle::kNumbered) {
    MenuPrint("%5d:\t%s\n", number, text);
  } else if (style == ItemStyle::kCompact) {
    MenuPrint("    %d: %s\n", number, text);
  } else if (style == ItemStyle::kLastNumbered && last) {
    MenuPrint("     %2d: %s\n", number, text);
  } else if (style == ItemStyle::kSelfNumberedWide) {
    MenuPrint("     %s\n", text);
  } else {
    MenuPrint("    %s\n", text);
  }
}

}  // namespace

int RegisterCoreMenuInfo(const CoreMenuInfo* info) {
  if (!info) return -1;
  g_coreMenuInfo = {info->Major, info->Minor, info->Sub, info->Build};
  std::memcpy(g_coreMenuInfo.Title, info->Title, strnlen(info->Title, sizeof info->Title - 1));
  return 0;
}

void MenuPrint(const char* format, ...) {
  if (IsEndOfInput()) return;
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::fflush(stdout);
}

void ShowMenu(const Menu& menu) {
  MENU_DisplayAppVersionHeader();
  MenuPrint("    %s\n\n", menu.title.c_str());
  if (menu.context) MenuPrint("%s", menu.context().c_str());
  int number = 0;
  for (const MenuItem& item : menu.items) {
    if (!item.shown) continue;
    if (item.selectable) ++number;
    if (item.heading) PrintHeading(item.heading);
    PrintItem(menu.style, number, item.text.c_str(), &item == &menu.items.back());
  }
  MENU_DisplayFooter();
}

void SayParametersSavedForReboot(uint32_t instance) {
  MenuPrint(
      "HBA Parameters Update Complete. Changes have been saved to HBA instance %u and a reboot is "
      "required.\n",
      instance);
}

void RefuseSelection(Refusal refusal) {
  if (refusal == Refusal::kSilent) return;
  MenuPrint("Invalid selection!%s", refusal == Refusal::kOwnLine ? "\n" : "");
}

}  // namespace kavu

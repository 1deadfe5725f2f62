#include "menus/select/templates.h"

#include "frame/settings.h"
#include "inventory/chip_set.h"
#include "menus/engine/context.h"

namespace kavu {
namespace {

constexpr ChipSet kWithJx = {kChip2312, kChip2422, kChip2432, kChip2532};
constexpr ChipSet kWithVtk = kWithJx | ChipSet{kChip2300, kChip2310};
constexpr ChipSet kWithTemplates = kWithVtk | ChipSet{kChip2322};

struct TemplateRow {
  const char* name;
  OemTemplate oem;
  ChipSet chips;
  const char* enabling_key = nullptr;
};

constexpr TemplateRow kTemplates[] = {
    {"RQT", OemTemplate::kRqt, kWithTemplates, "node.config.oem69.template.enable"},
    {"JX", OemTemplate::kJx, kWithJx},
    {"JXQ", OemTemplate::kJx, {kChip2312}},  // the menu has always loaded the JX template for it
    {"VTK", OemTemplate::kVtk, kWithVtk},
    {"CRVN", OemTemplate::kCrvn, kWithTemplates},
    {"PLV", OemTemplate::kPlv, kWithVtk},
};

}  // namespace

bool HasTemplateMenu(ChipType chip) { return kWithTemplates.Has(chip); }

int MENU_BuildNVRAMTemplatesMenu(DeviceRecord* port, ChipType chip) {
  if (!HasTemplateMenu(chip)) return VUMO_INVALID_INPUT;
  Menu menu{.title = "HBA Parameter Templates", .context = WithHBA(port)};
  for (const TemplateRow& row : kTemplates) {
    if (!row.chips.Has(chip) || (row.enabling_key && !IsSettingOn(row.enabling_key))) continue;
    menu.items.push_back({row.name, static_cast<int>(row.oem)});
  }
  return MENU_Display(menu);
}

int RunTemplateMenu(DeviceRecord* port, ChipType chip,
                    const std::function<int(OemTemplate)>& load) {
  while (true) {
    const int choice = MENU_BuildNVRAMTemplatesMenu(port, chip);
    if (choice == VUMO_INVALID_INPUT) return VUMO_RETURN_TO_MAIN_MENU;
    if (choice < 0) return choice;
    const int result = load(static_cast<OemTemplate>(choice));
    if (LeavesMenu(result) || result == VUMO_RETURN_TO_SECOND_LEVEL_MENU) return result;
  }
}

}  // namespace kavu

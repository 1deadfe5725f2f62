#include "menus/diagnostics/transceiver_menu.h"

#include "diag/transceiver/reports.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"

namespace kavu {
namespace {

// The reports on all ports pause by themselves.
MenuItem ReportItem(const char* text, DeviceRecord* port, int (*one)(DeviceRecord&, DocumentEnds),
                    int (*all)()) {
  return {.text = text, .action = [=] {
            if (!port) return all();
            const int result = one(*port, {});
            PressEnter();
            return result;
          }};
}

}  // namespace

int HBA_DMI_MENU_Display(DeviceRecord* port) {
  const Menu menu = {
      .title = "Transceiver Details",
      .context = WithHBA(port),
      .items = {ReportItem("General", port, DisplayDMIGenHBA, DisplayDMIGenAllHBAs),
                ReportItem("Details", port, DisplayDMIDetailsHBA, DisplayDMIDetailsAllHBAs),
                BackItem()},
      .policy = {.on_back = VUMO_RETURN_TO_MAIN_MENU,
                 .takes_exits = false,
                 .refusal = Refusal::kOwnLine},
  };
  const int result = RunMenu(menu, LeavesMenu);
  return result == VUMO_RETURN_TO_PREV_MENU ? kMenuClosed : result;
}

}  // namespace kavu

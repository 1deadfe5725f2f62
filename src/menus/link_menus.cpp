#include "menus/link_menus.h"

#include "frame/settings.h"
#include "inventory/board_type.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "tables/board/bbcr.h"
#include "tables/board/fec.h"

namespace kavu {
namespace {

constexpr int kDefaultBbScn = 4;
constexpr int kLargestAnswer = 99;

// An item that runs a command for this port alone, and then waits.
MenuItem Command(const char* text, std::function<int()> run, bool shown = true) {
  const auto action = [run] {
    const int result = run();
    PressEnter();
    return result;
  };
  return {.text = text, .action = action, .shown = shown};
}

Menu FecMenu(DeviceRecord& port) {
  const bool changeable = !isMezzHBA(port) && LinkAllowsFecChange(port);
  const auto change = [&port](uint8_t setting) {
    return [&port, setting] { return ConfigureAdapterHostFECSupport(port, setting, false); };
  };
  return {.title = "Forward Error Correction (FEC)",
          .context = WithHBA(&port),
          .items = {
              Command("Status", [&] { return DisplayAdapterHostFECSupportInfo(port, false); }),
              Command("Enable", change(kFecOn), changeable),
              Command("Disable", change(kFecOff), changeable),
              Command("Info",
                      [&] { return DisplayAdapterFECErrorCounters(port, false, xml::kBodyOnly); }),
              Command("Reset FEC Counters",
                      [&] { return ResetAdapterFECErrorCounters(port, false, xml::kBodyOnly); }),
          }};
}

// A count that is too large is not asked for again; it changes nothing.
int EnableRecovery(const DeviceRecord& port) {
  const std::optional<int> count =
      AskNumber({.text = WithDefault("Enter BB Credit Recovery Count [0-15]", kDefaultBbScn),
                 .fallback = kDefaultBbScn,
                 .digits = 2,
                 .max = kLargestAnswer,
                 .refusal = "BB Credit Recovery Count must be from 0 to 15!"});
  if (!count) return VUMO_QUIT;
  return *count > kMaxBbScn ? 0 : ConfigureAdapterBBCRSCN(port, true, *count, false);
}

}  // namespace

int AdapterFECConfigurationMenu(DeviceRecord* port) {
  if (port == nullptr) return VUMO_RETURN_TO_HOST;
  if (port->chip_type() < kChip2031) {
    SayAndPause("FEC setting is not applicable with current HBA %u (%s)", port->instance,
                port->model().c_str());
    return VUMO_RETURN_TO_HOST;
  }
  return ToHost(RunMenu([&] { return FecMenu(*port); }));
}

int AdapterBBCreditConfigurationMenu(DeviceRecord* port) {
  if (port == nullptr) return VUMO_RETURN_TO_HOST;
  if (port->chip_type() < kChip2031) {
    SayOptionUnsupported(*port, port->model());
    return VUMO_RETURN_TO_HOST;
  }
  const bool show_state = IsSettingOn(kShowBbcrStateKey);
  return ToHost(RunMenu({
      .title = "Buffer-to-Buffer Credits (BBC)",
      .context = WithHBA(port),
      .items = {Command("Display Settings",
                        [&] { return DisplayAdapterBBCreditsInfo(*port, false, show_state); }),
                Command("Enable", [&] { return EnableRecovery(*port); }),
                Command("Disable",
                        [&] { return ConfigureAdapterBBCRSCN(*port, false, 0, false); })},
  }));
}

}  // namespace kavu

#include "menus/converged/cna_statistics_menu.h"

#include "diag/monitors/cna_statistics.h"
#include "diag/monitors/settings.h"
#include "diag/option_pairs.h"
#include "frame/format.h"
#include "frame/input.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"

namespace kavu {
namespace {

constexpr size_t kNumberDigits = 5;
constexpr int kMaxIterations = 256;
// Narrower than what the command line takes.
constexpr int kMinInterval = 5;
constexpr int kMaxInterval = 30;

void Store(const char* name, int value) {
  AddUserDataForCNAStatistics(name, std::to_string(value));
}

int DisplayCurrentStatSettingsMenu() {
  PrintUserDataForCNAStatistics();
  PressEnter();
  return 0;
}

int EnableAutoPoll() {
  Store(kAutoPoll, 0);
  MenuPrint("Auto Poll setting has been enabled.\n");
  return VUMO_RETURN_TO_CURR_MENU;
}

// Each way of being wrong has its own answer, and 0 has none.
int AskIterations(int current) {
  while (!IsEndOfInput()) {
    MenuPrint("%s (%d): ", "Manual Poll iteration [1-256]", current);
    const Answer<int> answer = VUMO_GetDefaultMenuUserInput(current, kNumberDigits + 1);
    if (!answer.accepted()) {
      MenuPrint("Invalid/Unsupported value!\n");
    } else if (answer.value < 0 || answer.value > kMaxIterations) {
      MenuPrint(kUnsupportedInputText);
    } else if (answer.value != 0) {
      Store(kAutoPoll, answer.value);
      MenuPrint("Number of poll iteration counter has been updated\n");
      return 0;
    }
  }
  return VUMO_QUIT;
}

Menu BuildPollMenu() {
  const int current = UserDceStatConfig.Number(kAutoPoll);
  return {
      .title = "Statisctics Poll",
      .items = {{.text = MarkedIf(current == 0, "Enable AutoPoll Mode"), .action = EnableAutoPoll},
                {.text = MarkedIf(current != 0, "Disable AutoPoll Mode"),
                 .action = [current] { return AskIterations(current); }}},
      .policy = {.on_back = VUMO_RETURN_TO_CURR_MENU, .refusal = Refusal::kOwnLine},
  };
}

// It is shown again only after a number of iterations.
int StatisticsAutoPollSettingsMenu() {
  return RunMenu(BuildPollMenu, [](int result) { return result != 0; });
}

int StatisticsSamplingRateSettingsMenu() {
  const int current = UserDceStatConfig.Number(kSetRate);
  const std::optional<int> seconds = AskNumber({
      .text = Format("Specifies a polling time interval in seconds (5-%d) [%d]: ", kMaxInterval,
                     current),
      .fallback = current,
      .digits = kNumberDigits,
      .min = kMinInterval,
      .max = kMaxInterval,
      .refusal = Format("%s\n\n", "Interval rate must be from 5 to 30!\n"),
  });
  if (!seconds) return VUMO_QUIT;
  Store(kSetRate, *seconds);
  MenuPrint("Interval rate has been updated.\n");
  return 0;
}

MenuItem DetailsItem(StatsDisplayType type, const char* text, const char* confirmation) {
  const int value = static_cast<int>(type);
  return {.text = MarkedIf(UserDceStatConfig.Number(kDetails) == value, text), .action = [=] {
            Store(kDetails, value);
            MenuPrint("Details display has been set to %s\n", confirmation);
            return 0;
          }};
}

Menu BuildCnaStatisticDetailsMenu(DeviceRecord* port) {
  return {
      .title = "Adapter DCE Advanced Statistics",
      .context = WithHBA(port),
      .items = {DetailsItem(StatsDisplayType::kAbsolute, "Absolute", "Absolute"),
                DetailsItem(StatsDisplayType::kRate, "Rate (Per Second)", "Rate Per Seconds"),
                DetailsItem(StatsDisplayType::kBaseline, "Baseline", "Baseline")},
      .policy = {.refusal = Refusal::kOwnLine},
  };
}

int Start(DeviceRecord& port) {
  CreateThreadForCnaStatistics(port);
  PressEnter();
  return 0;
}

Menu BuildCnaStatisticsConfigMenu(DeviceRecord* port) {
  const auto details = [port] {
    return RunMenu([port] { return BuildCnaStatisticDetailsMenu(port); });
  };
  return {
      .title = "Adapter DCE Statistics",
      .context = WithHBA(port),
      .items = {{.text = "View Settings", .action = DisplayCurrentStatSettingsMenu},
                {.text = "Run Until Iterrupted", .action = StatisticsAutoPollSettingsMenu},
                {.text = "Set Interval Rate", .action = StatisticsSamplingRateSettingsMenu},
                {.text = "Set Details ", .action = details},
                {.text = "Start",
                 .action = [port] { return Start(*port); },
                 .shown = port != nullptr}},
      .policy = {.on_back = VUMO_RETURN_TO_SECOND_LEVEL_MENU, .refusal = Refusal::kOwnLine},
  };
}

}  // namespace

int CnaDiagnosticsMenu(DeviceRecord* port) { return RunMenu(BuildCnaStatisticsConfigMenu(port)); }

}  // namespace kavu

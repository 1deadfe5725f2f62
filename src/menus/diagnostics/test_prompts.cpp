#include "menus/diagnostics/test_prompts.h"

#include <span>
#include <utility>

#include "command/state.h"
#include "diag/tests/diag_table.h"
#include "diag/tests/options.h"
#include "diag/tests/parameters.h"
#include "frame/format.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/scope_guard.h"
#include "frame/settings.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/chip_set.h"
#include "inventory/port_status.h"
#include "inventory/records.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"

namespace kavu {
namespace {

constexpr char kPattern[] = "DP";
constexpr char kSize[] = "DS";
constexpr char kCount[] = "TC";
constexpr char kIncrement[] = "TI";
constexpr char kOnError[] = "OE";
constexpr char kType[] = "LT";

constexpr char kStartModeTitle[] = "Diagnostics Start Mode";

// What differs between the two tests.
struct TestLimits {
  int max_count;  // also of the increment
  int continuous_increment;
  const char* counted;  // in the refusal of a count
};
constexpr TestLimits kLoopbackLimits = {65535, 1000, "tests"};
constexpr TestLimits kBufferLimits = {10000, 1, "iterations"};
constexpr size_t kCountDigits = 5;

const TestLimits& Limits() { return command.bLoopBackTest ? kLoopbackLimits : kBufferLimits; }

constexpr char kCustomPattern[] = "Custom";
constexpr size_t kPatternLineSize = 25;

struct PatternRow {
  const char* text;
  const char* value;
  bool loopback_only = false;
};
constexpr PatternRow kPatterns[] = {
    {"CRPAT", "CRPAT", true},     {"CJTPAT", "CJTPAT", true},
    {"CSPAT", "CSPAT", true},     {"00 - 00000000", "00"},
    {"55 - 01010101", "55"},      {"5A - 01011010", "5A"},
    {"A5 - 10100101", "A5"},      {"AA - 10101010", "AA"},
    {"FF - 11111111", "FF"},      {"User Defined Pattern", kCustomPattern},
    {"Random Pattern", "Random"},
};

constexpr int kSizes[] = {8,    16,    32,    64,    128,    256,    512,    1024,    2048,   4096,
                          8192, 16384, 32768, 65535, 131072, 262144, 524288, 1048576, 2097152};
constexpr int kMaxFrameSize = 2048;
constexpr int kMaxLoopSize = 65535;

void StoreNumber(const char* setting, int value) {
  AddUserDiagnosticsData(setting, std::to_string(value));
}

// A refusal in a menu is no fault of the command line, so it must not leave bParseErr set.
auto KeepParseError() {
  return ScopeGuard([before = command.bParseErr] { command.bParseErr = before; });
}

// Stores a value that the command line would take; otherwise says why not.
bool CheckAndStore(const char* setting, const std::string& value) {
  const auto keep = KeepParseError();
  std::string message;
  if (ParseDiagnosticsParameters(setting, value, message) != kOk) {
    MenuPrint("%s\n", message.c_str());
    return false;
  }
  AddUserDiagnosticsData(setting, value);
  return true;
}

// An item gives 0, or VUMO_RETURN_TO_CURR_MENU to have the list shown again.
int RunList(DeviceRecord& port, const char* title, std::vector<MenuItem> items) {
  items.push_back(BackItem(VUMO_RETURN_TO_SECOND_LEVEL_MENU));
  return RunMenu({.title = title,
                  .context = WithHBA(&port),
                  .items = std::move(items),
                  .policy = kTestMenuPolicy},
                 [](int result) { return result != VUMO_RETURN_TO_CURR_MENU; });
}

MenuItem NumberItem(const std::string& text, const char* setting, int value, bool shown = true) {
  return {.text = text,
          .action =
              [=] {
                StoreNumber(setting, value);
                return kOk;
              },
          .shown = shown};
}

// The same, marked while the setting has that value.
MenuItem MarkedItem(const std::string& text, const char* setting, int value, bool shown = true) {
  return NumberItem(MarkedIf(GetUserDiagParamValue(setting) == value, text), setting, value, shown);
}

// A refused answer leaves the pattern in use as it is.
bool AskCustomPattern() {
  MenuPrint("Enter Hex Pattern (xx:xx:xx:xx:xx:xx:xx:xx) : ");
  const Answer<std::string> answer = VUMO_GetStandardUserInput(kPatternLineSize);
  const auto keep = KeepParseError();
  const bool was_custom = command.bCustomPattern;
  std::string message = "Unrecognized data pattern!";
  // The parser also takes the name of a fixed pattern, and then has no bytes to send.
  if (answer.accepted() && ParseDataPattern(answer.value, message) == kOk &&
      command.bCustomPattern) {
    AddUserDiagnosticsData(kPattern, kCustomPattern);
    return true;
  }
  command.bCustomPattern = was_custom;
  MenuPrint("%s\n", message.c_str());
  return false;
}

int TakePattern(const char* value) {
  const bool taken =
      SameWord(value, kCustomPattern) ? AskCustomPattern() : CheckAndStore(kPattern, value);
  return taken ? kOk : VUMO_RETURN_TO_CURR_MENU;
}

int LargestSize(const DeviceRecord& port) {
  if (!command.bLoopBackTest) return kMaxBufferTestSize;
  if (port.DevicePortProperty.connection_mode != zdm::kConnectionLoop) return kMaxFrameSize;
  return IsSettingOn(kExtendedDiagnosticsKey) ? std::span(kSizes).back() : kMaxLoopSize;
}

std::string RangeRefusal(const char* counted, int max) {
  return Format("Max number of %s must be between 1 and %d!\n", counted, max);
}

struct CounterPrompt {
  const char* setting;
  const char* question;
  const char* counted;
  const char* unreadable = nullptr;
  const char* done;
};

// A value that does not fit the other one is stored all the same, until the next answer.
int AskCounter(const CounterPrompt& prompt) {
  const int max = Limits().max_count;
  const int current = GetUserDiagParamValue(prompt.setting);
  const NumberPrompt question = {.text = Format("%s [1-%d] (%d): ", prompt.question, max, current),
                                 .fallback = current,
                                 .digits = kCountDigits,
                                 .min = 1,
                                 .max = max,
                                 .refusal = RangeRefusal(prompt.counted, max),
                                 .unreadable = prompt.unreadable};
  while (const std::optional<int> value = AskNumber(question)) {
    if (!CheckAndStore(prompt.setting, std::to_string(*value))) continue;
    if (CompareUserDiagParamValue(kCount, kIncrement) == kCountFits) {
      MenuPrint("%s\n", prompt.done);
      return kOk;
    }
    MenuPrint("Counter increment (%ud) must be lesser than or equal to the test count (%ud)!\n",
              GetUserDiagParamValue(kIncrement), GetUserDiagParamValue(kCount));
  }
  return VUMO_QUIT;
}

int EnableContinuousMode() {
  StoreNumber(kCount, 0);
  StoreNumber(kIncrement, Limits().continuous_increment);
  MenuPrint("Continuous Mode has been enabled.\n\n");
  return kOk;
}

int DisableContinuousMode() {
  StoreNumber(kCount, Limits().max_count);
  if (CompareUserDiagParamValue(kCount, kIncrement) != kCountFits) {
    MenuPrint("Error: Test count must be greater than or equal to the test increment (%d) !",
              GetUserDiagParamValue(kIncrement));
    StoreNumber(kIncrement, 1);
  }
  MenuPrint("Continuous Mode has been disabled.\n\n");
  return kOk;
}

}  // namespace

int PromptDataPattern(DeviceRecord& port) {
  const std::string current = GetUserDiagParamValueStr(kPattern).value_or("");
  std::vector<MenuItem> items;
  for (const PatternRow& row : kPatterns) {
    items.push_back({.text = MarkedIf(SameWord(current, row.value), row.text),
                     .action = [&row] { return TakePattern(row.value); },
                     .shown = command.bLoopBackTest || !row.loopback_only});
  }
  return RunList(port, "Diagnostics Data Pattern", items);
}

int PromptDataSize(DeviceRecord& port) {
  const int largest = LargestSize(port);
  std::vector<MenuItem> items;
  for (const int size : kSizes) {
    items.push_back(MarkedItem(Format("%d bytes", size), kSize, size, size <= largest));
  }
  return RunList(port, "Diagnostics Data Size", items);
}

int PromptTestCount() {
  if (GetUserDiagParamValue(kCount) == 0) {
    MenuTrace("Unable to update, auto polling is enabled!");
    return VUMO_RETURN_TO_PREV_MENU;
  }
  return AskCounter({.setting = kCount,
                     .question = "Specifies a max number of iterations",
                     .counted = Limits().counted,
                     .unreadable = "Invalid input!\n",
                     .done = "Max number of iterations has been updated."});
}

int PromptTestIncrement() {
  constexpr char kCounted[] = "iterations";
  if (GetUserDiagParamValue(kIncrement) == 0) {
    MenuPrint("%s", RangeRefusal(kCounted, kLoopbackLimits.max_count).c_str());
    return VUMO_RETURN_TO_PREV_MENU;
  }
  return AskCounter({.setting = kIncrement,
                     .question = "Specifies number of iterations",
                     .counted = kCounted,
                     .done = "Counter increment has been updated."});
}

int PromptOnErrorPolicy(DeviceRecord& port) {
  const auto item = [](const char* text, OnError policy) {
    return MarkedItem(text, kOnError, static_cast<int>(policy));
  };
  return RunList(port, "Diagnostics On Error Handler",
                 {item("Ignore on Error", OnError::kIgnore), item("Stop on Error", OnError::kStop),
                  item("Loop on Error", OnError::kLoop)});
}

int EnableDisableTestContinuousMode(DeviceRecord& port) {
  const bool on = GetUserDiagParamValue(kCount) == 0;
  return RunList(
      port, kStartModeTitle,
      {{.text = MarkedIf(on, "Enable Continuous Mode"), .action = EnableContinuousMode},
       {.text = MarkedIf(!on, "Disable Continuous Mode"), .action = DisableContinuousMode}});
}

int SelectLoopbackTypeMenu(DeviceRecord& port) {
  constexpr ChipSet kWithSerial = {kChip2532, kChip2031, kChipFenno, kChipZolt};
  constexpr ChipSet kWithInternal = {kChip8001, kChip8031};

  const ChipType chip = CoreGetKTRType(port);
  const bool r7n = chip == kChip8021;
  const bool allowed = !r7n || IsR7nLoopbackSwitchOn(kR7nLoopbackKey);
  const bool echoes = (r7n || kWithInternal.Has(chip)) &&
                      GetAdapterConnectionMode(port) == zdm::kConnectionPointToPoint;
  const bool internal =
      r7n ? allowed && IsR7nLoopbackSwitchOn(kR7nInternalLoopbackKey) : kWithInternal.Has(chip);
  const bool max_io = chip == kChip2532 && IsSettingOn(kMaxIoLoopbackKey);
  return RunList(
      port, kStartModeTitle,
      {NumberItem("10 bit Internal Loopback", kType, kLoopback10Bit, chip == kChip2532),
       NumberItem("1 bit Serial Loopback", kType, kLoopbackSerial, kWithSerial.Has(chip)),
       NumberItem("External Loopback", kType, kLoopbackExternal, allowed && !echoes),
       NumberItem("Special Echo FCoE Loopback", kType, kLoopbackExternalEcho, allowed && echoes),
       NumberItem("Internal Loopback", kType, kLoopbackInternal, internal),
       MarkedItem("Max BiDi Loopback", kType, kLoopbackMaxIo, max_io)});
}

}  // namespace kavu

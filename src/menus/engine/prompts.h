// The small dialogues that menus share: pauses, refusals, questions, values and numbers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "menus/engine/menu.h"

namespace kavu {

struct DeviceRecord;

// "Press <Enter> to continue: ", and the wait.
void PressEnter();
// A message, with whatever line end its format has, and then that pause.
[[gnu::format(printf, 1, 2)]] void SayAndPause(const char* format, ...);

// Refusals, each with the pause. `model` is port.model(), CleanModel or DisplayModel.
void SayOptionUnsupported(const DeviceRecord& port, const std::string& model);
void SayNotOnVirtualPort(const DeviceRecord& port);
void SayFcoeEngineSelected();
// "Save configuration aborted (No changes)!" as a line, without the pause.
void SayNoChanges();
// "Command aborted by user!" after an empty line, without the pause.
void SayAborted();
// The model without blanks, but without the PLV suffix of DisplayModel.
std::string CleanModel(const DeviceRecord& port);

inline constexpr int kYes = 1;
inline constexpr int kNo = 2;
// A Yes/No menu: kYes, kNo, or the code for previous menu, main menu or quit.
int GetConfirmation(const std::string& title);
// The same, but going back gives VUMO_RETURN_TO_HOST.
int GetMenuResponseInputFromUser(const std::string& title);
// The number of an XML format, or the code for previous menu or main menu.
int PromptXMLFormatType(const std::string& title);

inline constexpr char kCurrentMark[] = " (Current)";
// `text`, with that mark if it is `current`.
std::string MarkedIf(bool current, const std::string& text);
// "Enable" and "Disable", with these values.
std::vector<MenuItem> SwitchItems(int enable = 1, int disable = 0);

// A choice among the values of one setting.
struct ValueMenu {
  std::string title;
  MenuContext context;
  std::vector<MenuItem> items;
  std::optional<int> current;      // the first item with this value is marked
  std::function<void(int)> store;  // takes the chosen item's value; empty when read-only
  MenuPolicy policy = {.on_back = VUMO_RETURN_TO_CURR_MENU};
};
// Going back and every item give `policy.on_back`. An item with an action runs that instead.
int ChooseValue(const ValueMenu& menu);

// A question for a decimal number.
struct NumberPrompt {
  std::string text;  // printed as it is; see WithDefault
  int fallback = 0;  // what an empty line means
  size_t digits = 3;
  int min = 0;
  int max = 0;
  std::string refusal;               // printed as it is before the question is asked again
  const char* unreadable = nullptr;  // in its place for an answer that is no number
};
// "<text> [<value>]: ".
std::string WithDefault(const std::string& text, int value);
// Asks until a number is in range. Nothing at the end of input: the caller gives VUMO_QUIT.
std::optional<int> AskNumber(const NumberPrompt& prompt);

}  // namespace kavu

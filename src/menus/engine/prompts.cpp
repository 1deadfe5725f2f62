#include "menus/engine/prompts.h"

#include <algorithm>
#include <cstdarg>

#include "frame/format.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "menus/engine/screen.h"

namespace kavu {
namespace {

constexpr size_t kModelSize = 32;

int AskYesOrNo(const std::string& title, int on_back) {
  return MENU_Display(
      {.title = title, .items = {{"Yes", kYes}, {"No", kNo}}, .policy = {.on_back = on_back}});
}

}  // namespace

void PressEnter() {
  if (IsEndOfInput()) return;
  MenuPrint("\n\tPress <Enter> to continue: ");
  VUMO_GetEnterKeystroke();
}

void SayAndPause(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  MenuPrint("%s", FormatV(format, arguments).c_str());
  va_end(arguments);
  PressEnter();
}

void SayOptionUnsupported(const DeviceRecord& port, const std::string& model) {
  SayAndPause("Option is not supported with selected HBA %u (%s)!\n", port.instance, model.c_str());
}

void SayNotOnVirtualPort(const DeviceRecord& port) {
  SayAndPause("Option not supported with virtual port HBA (%s)!", ColonHex(port.wwpn()).c_str());
}

void SayFcoeEngineSelected() { SayAndPause("FCoE Engine port selected!"); }

void SayNoChanges() { MenuPrint("Save configuration aborted (No changes)!\n"); }

void SayAborted() { MenuPrint("\nCommand aborted by user!\n"); }

std::string CleanModel(const DeviceRecord& port) {
  return StripEndWhiteSpace(port.exact_model(), kModelSize);
}

int GetConfirmation(const std::string& title) {
  const int answer = AskYesOrNo(title, VUMO_RETURN_TO_PREV_MENU);
  Trace("GetConfirmation: retVal = %d", answer);
  return answer;
}

int GetMenuResponseInputFromUser(const std::string& title) {
  return AskYesOrNo(title, VUMO_RETURN_TO_HOST);
}

int PromptXMLFormatType(const std::string& title) {
  return MENU_Display({
      .title = title,
      .items = {{"Save As XML Format 1 (Legacy)", 1}, {"Save As XML Format 2", 2}, BackItem()},
      .policy = {.on_back = VUMO_RETURN_TO_MAIN_MENU,
                 .takes_exits = false,
                 .refusal = Refusal::kSilent},
  });
}

std::string MarkedIf(bool current, const std::string& text) {
  return current ? text + kCurrentMark : text;
}

std::vector<MenuItem> SwitchItems(int enable, int disable) {
  return {{"Enable", enable}, {"Disable", disable}};
}

int ChooseValue(const ValueMenu& values) {
  Menu menu{.title = values.title,
            .context = values.context,
            .items = values.items,
            .policy = values.policy};
  const auto current = std::ranges::find_if(menu.items, [&](const MenuItem& item) {
    return item.shown && !item.action && item.value == values.current;
  });
  if (current != menu.items.end()) current->text += kCurrentMark;
  for (MenuItem& item : menu.items) {
    if (item.action) continue;
    item.action = [&values, value = item.value] {
      if (values.store) values.store(value);
      return values.policy.on_back;
    };
  }
  return MENU_Display(menu);
}

std::string WithDefault(const std::string& text, int value) {
  return Format("%s [%d]: ", text.c_str(), value);
}

std::optional<int> AskNumber(const NumberPrompt& prompt) {
  while (!IsEndOfInput()) {
    MenuPrint("%s", prompt.text.c_str());
    const Answer<int> answer = VUMO_GetDefaultMenuUserInput(prompt.fallback, prompt.digits + 1);
    if (answer.accepted() && answer.value >= prompt.min && answer.value <= prompt.max) {
      return answer.value;
    }
    const bool unreadable = !answer.accepted() && prompt.unreadable;
    MenuPrint("%s", unreadable ? prompt.unreadable : prompt.refusal.c_str());
  }
  return std::nullopt;
}

}  // namespace kavu

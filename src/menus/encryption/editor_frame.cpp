#include "menus/encryption/editor_frame.h"

#include "frame/input.h"
#include "frame/status.h"
#include "inventory/core_state.h"
#include "menus/engine/screen.h"

namespace kavu {
namespace {

void SayResult(int result, const CommitTexts& texts) {
  if (result == kOk) {
    MenuPrint("%s%s\n\n", texts.success.c_str(), kEDifReloadedText);
  } else if (result == kRebootRequired) {
    MenuPrint("%sConfiguration updated.\n%s\n\n", texts.success.c_str(), kEDifRestartText);
  } else {
    MenuPrint("%s\n", texts.failure.c_str());
  }
}

using Refusal = std::optional<std::string> (*)(const EDifConfig& config);

int UsingEDifConfig(Refusal refusal_of, const std::function<int(EDifConfigList&)>& use,
                    const char* unreadable) {
  EDifConfig config = LoadForMenu();
  if (const auto refusal = refusal_of(config)) {
    MenuPrint("%s\n", refusal->c_str());
    return kEDifUnreadable;
  }
  if (config) return use(config.list);
  MenuPrint("%s\n", unreadable);
  return config.status;
}

}  // namespace

EDifConfig LoadForMenu() {
  const bool unknown = CoreGetEDiffConfigPath().empty() && CoreGetRefusedEDiffConfig().empty();
  return unknown ? EDifConfig{} : LoadEDifConfig();
}

int WithEDifConfig(const std::function<int(EDifConfigList&)>& edit, const char* unreadable) {
  return UsingEDifConfig(EDifEditRefusal, edit, unreadable);
}

int ShowEDifConfig(const std::function<int(EDifConfigList&)>& show) {
  return UsingEDifConfig(EDifViewRefusal, show, kEDifUnreadableText);
}

int SayMissing(const char* text) {
  MenuPrint("%s\n", text);
  return kEDifNothingFound;
}

void CommitNumber(EDifConfigList& list, size_t position, int value, const CommitTexts& texts) {
  CoreConfigSetInteger(list[position], value);
  SayResult(SaveEDifConfig(list), texts);
}

void CommitText(EDifConfigList& list, size_t position, const std::string& value,
                const CommitTexts& texts) {
  const bool stored = CoreConfigSetString(list[position], value);
  SayResult(stored ? SaveEDifConfig(list) : kEDifNotApplied, texts);
}

std::optional<std::string> AskText(const TextPrompt& prompt, const std::string& fallback) {
  const auto read = prompt.secret ? VUMO_GetPasswordString : VUMO_GetDefaultString;
  while (!IsEndOfInput()) {
    const Answer<std::string> answer = read(prompt.size, prompt.text);
    if (answer.accepted()) return answer.value;
    if (answer.status == kInputEmpty) return fallback;
    if (answer.status == kInputAbandoned) return std::nullopt;
    MenuPrint("%s", prompt.unreadable);
  }
  return std::nullopt;
}

}  // namespace kavu

#include "menus/converged/engine_memory_menu.h"

#include <algorithm>

#include "frame/input.h"
#include "frame/scope_guard.h"
#include "menus/converged/engine_menus.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "tolva/memory.h"
#include "tolva/request.h"

namespace kavu {
namespace {

constexpr char kTitle[] = "Diagnostics";
constexpr size_t kWordDigits = 8;
constexpr size_t kByteDigits = 2;
constexpr size_t kSizeDigits = 5;

uint32_t Option(const char* alias) { return RetrieveValueFromUserConfig(alias); }

// Asks for an option in hex until `takes` an answer; it says why not. False at the end of input.
bool AskHexOption(const char* label, const char* alias, size_t digits,
                  bool (*takes)(const Answer<int64_t>& answer)) {
  while (true) {
    const int64_t current = Option(alias);
    MenuPrint("%s [0x%lx]: 0x", label, current);
    const Answer<int64_t> answer = VUMO_GetDefaultMenuUserHexInput(current, digits + 1);
    if (IsEndOfInput()) return false;
    if (!takes(answer)) continue;
    AddUserConfig(alias, answer.value);
    return true;
  }
}

bool TakesAddress(const Answer<int64_t>& answer) {
  if (!answer.accepted()) MenuPrint("Invalid address (0x%lx)!\n", answer.value);
  return answer.accepted();
}

bool TakesByte(const Answer<int64_t>& answer) {
  if (!answer.accepted()) MenuPrint("Please enter a 2 bytes hexadecimal!\n");
  return answer.accepted();
}

bool TakesOffset(const Answer<int64_t>& answer) {
  if (answer.accepted() && answer.value <= Option(kMemorySize)) return true;
  if (answer.accepted()) MenuPrint("Offset is out of range!\n");
  MenuPrint("Invalid offset!\n");
  return false;
}

bool WantsToEditMore() {
  while (!IsEndOfInput()) {
    MenuPrint("\n\tContinue to edit buffer?\n\n\t1: Yes\n\t2: No\n\n\t\tEnter Selection: ");
    const int answer = VUMO_GetMenuUserInput().value;
    if (answer == kYes || answer == kNo) return answer == kYes;
    MenuPrint("Invalid input!\n");
  }
  return false;
}

bool ReadBlock(const DeviceRecord& port) {
  FreeTolvaMemoryBuf();
  return TolvaReadMemory(&port, Option(kMemoryAddress), Option(kMemorySize)) == kOk;
}

bool HasOrReadsBlock(const DeviceRecord& port) { return HasTolvaMemoryBuf() || ReadBlock(port); }

void WriteBlock(const DeviceRecord& port) {
  if (!HasOrReadsBlock(port)) return;
  // Memory that was never read is not written.
  const uint32_t size = std::min(Option(kMemorySize), GetTolvaBufSize());
  TolvaWriteMemory(&port, Option(kMemoryAddress), size);
  FreeTolvaMemoryBuf();
}

int EditAddress() {
  AskHexOption("Enter Address ", kMemoryAddress, kWordDigits, TakesAddress);
  return kOk;
}

int EditSize() {
  const int current = static_cast<int>(Option(kMemorySize));
  const std::optional<int> size = AskNumber({.text = WithDefault("Enter Size (0-32768) ", current),
                                             .fallback = current,
                                             .digits = kSizeDigits,
                                             .max = kTolvaDataLimit,
                                             .refusal = "Data size value must be 0-32768!\n"});
  if (size) AddUserConfig(kMemorySize, *size);
  return kOk;
}

int EditBuffer(const DeviceRecord& port) {
  if (!HasOrReadsBlock(port)) return AfterPause(kOk);
  while (AskHexOption("Modify Data (hexadecimal) ", kMemoryByte, kByteDigits, TakesByte) &&
         AskHexOption("Go to offset (hexadecimal) ", kMemoryOffset, kWordDigits, TakesOffset)) {
    ModifyTolvaMemoryBuf(Option(kMemoryByte), Option(kMemoryOffset));
    if (!WantsToEditMore()) break;
  }
  return kOk;
}

int SettingsMenu(DeviceRecord& port) {
  return RunUntilBack(
      {.title = kTitle,
       .context = WithHBA(&port),
       .items = {{.text = "Edit Address ", .action = EditAddress},
                 {.text = "Edit Size", .action = EditSize},
                 {.text = "Edit Buffer", .action = [&] { return EditBuffer(port); }}},
       .policy = kEngineMenuPolicy},
      VUMO_RETURN_TO_CURR_MENU);
}

Menu BuildTolvaDiagsMenu(DeviceRecord& port) {
  const auto step = [&](auto transfer) {
    return [&port, transfer] {
      transfer(port);
      return AfterPause(kOk);
    };
  };
  return {.title = kTitle,
          .context = WithHBA(&port),
          .items = {{.text = "Settings", .action = [&] { return SettingsMenu(port); }},
                    {.text = "Read", .action = step(ReadBlock)},
                    {.text = "Write", .action = step(WriteBlock)}},
          .policy = {.on_back = VUMO_RETURN_TO_MAIN_MENU, .takes_exits = false}};
}

}  // namespace

int TolvaDiagnosticsMenu(DeviceRecord& port) {
  FreeTolvaMemoryBuf();  // an export may have left a block of another chip
  const ScopeGuard forget(FreeTolvaMemoryBuf);
  return RunUntilBack(BuildTolvaDiagsMenu(port), VUMO_RETURN_TO_CURR_MENU);
}

}  // namespace kavu

// A row of the table of command words. The second pass takes its steps in the order of the fields
// and ends at the first refusal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "cli/words.h"
#include "command/operation.h"
#include "command/state.h"

namespace kavu {

// One of the command's flags, such as &CommandState::bHostInfo.
using Flag = bool CommandState::*;

// What becomes of a word whose key in vospi.properties is 0. Its flag stays clear.
enum class Gate {
  kDisable,            // the operands are still checked; the run then says "not available"
  kDisableAndRefuse,   // the same, and the line is refused without a text
  kEndPass,            // the pass ends with 136; the run says "not available"
  kEndPassButSetFlag,  // the same, but the flag is set, so that the word's help can be had
  kRefuse,             // the word counts as unknown
};

// What word 1 may be.
enum class AdapterForm {
  kNone,         // the tail reads it, if anything does
  kAny,          // "all", a port name or an instance number
  kOne,          // not "all"
  kOptional,     // as kAny; all adapters when the command word stands alone
  kOneWhenSave,  // as kOne when word 2 is one of `save_forms`, else as kAny
};

// The code of the pass, and whether the text of a refusal is printed.
struct ParseResult {
  ParseResult(int result) : code(result) {}  // implicit, so that a tail can return a code
  int code;
  bool printed = true;
};

// Ends the pass without printing the refusal.
inline ParseResult Unprinted(int code) {
  ParseResult result(code);
  result.printed = false;
  return result;
}

struct CommandWord {
  std::string_view forms;  // "-tp /tp -topology"
  Flag flag = nullptr;

  const char* key = nullptr;  // the setting that switches the word on, if one does
  Gate gate = Gate::kDisable;

  bool help_shortcut = true;  // with -h the operands are not read
  bool discovers_targets = false;

  // Counts include the command word.
  size_t min_count = 1;
  size_t max_count = SIZE_MAX;
  bool (*count_fits)(size_t count) = nullptr;
  Refusal bad_count = kRefuseMissingInput;

  AdapterForm adapter = AdapterForm::kNone;
  std::string_view save_forms = "save";
  std::optional<Refusal> bad_adapter = {};  // in place of the selector's own text

  std::span<const SubWord> sub_words = {};  // when there are any, word 2 must be one of them
  Refusal bad_sub_word = kRefuseOperand;

  // Reads whatever else the word takes.
  ParseResult (*tail)(const Words& words) = nullptr;

  // For a tail that selects the operation by a word from a table of its own: visits each row's
  // forms and operation, so that the checks see every form of the command.
  using TailWordVisit = std::function<void(std::string_view forms, Operation operation)>;
  void (*tail_words)(const TailWordVisit& visit) = nullptr;
};

// For `count_fits`.
constexpr bool IsEvenCount(size_t count) { return count % 2 == 0; }
constexpr bool IsOddCount(size_t count) { return count % 2 == 1; }

}  // namespace kavu

// The steps that every command word shares.
#include <utility>

#include "cli/family.h"
#include "cli/parser.h"
#include "frame/log.h"
#include "frame/settings.h"
#include "inventory/discovery.h"

namespace kavu {
namespace {

// Sets the word's flag if it may run. Gives a result when the pass ends here.
std::optional<ParseResult> PassGate(const CommandWord& row) {
  const bool enabled = !row.key || IsSettingOn(row.key);
  if (row.flag && (enabled || row.gate == Gate::kEndPassButSetFlag)) command.*row.flag = true;
  if (enabled) return std::nullopt;
  if (row.gate == Gate::kRefuse) return Refuse(0, kUnsupportedText);

  command.bOptionEnable = false;
  if (row.gate == Gate::kDisableAndRefuse) command.bParseErr = true;
  if (row.gate == Gate::kEndPass || row.gate == Gate::kEndPassButSetFlag) {
    return kFeatureUnavailable;
  }
  return std::nullopt;
}

bool CountFits(const CommandWord& row, size_t count) {
  return count >= row.min_count && count <= row.max_count &&
         (!row.count_fits || row.count_fits(count));
}

int TakeAdapter(const CommandWord& row, const Words& words) {
  if (row.adapter == AdapterForm::kNone) return 0;
  if (row.adapter == AdapterForm::kOne ||
      (row.adapter == AdapterForm::kOneWhenSave && words.Is(2, row.save_forms))) {
    return ParseOneHBAId(words[1]);
  }
  ParseHBAId(row.adapter == AdapterForm::kOptional && words.count() == 1 ? "all" : words[1]);
  return 0;
}

ParseResult ParseOperands(const CommandWord& row, const Words& words) {
  if (row.help_shortcut && command.bHelp) return Unprinted(0);
  if (row.discovers_targets) CoreSetTargestLUNDiscoveryOption(1);
  if (!CountFits(row, words.count())) return Refuse(row.bad_count);

  int code = TakeAdapter(row, words);
  if (command.bParseErr) return row.bad_adapter ? Refuse(*row.bad_adapter) : code;

  if (!row.sub_words.empty() && !SelectOperation(row.sub_words, words, 2, code)) {
    return Refuse(row.bad_sub_word);
  }
  return row.tail && !command.bParseErr ? row.tail(words) : code;
}

ParseResult ParseCommand(const CommandWord& row, const Words& words) {
  if (const auto end = PassGate(row)) return *end;
  // A word that is switched off is refused without a word of its own, but its operands are still
  // read, and their refusals are the ones shown.
  const bool switched_off = std::exchange(command.bParseErr, false);
  const ParseResult result = ParseOperands(row, words);
  command.bParseErr = command.bParseErr || switched_off;
  return result;
}

}  // namespace

int SecondPassParseArg() {
  Trace("SecondPassParseArg: Enter...");
  CoreSetTargestLUNDiscoveryOption(0);
  const Words words(command.argumentList);
  const CommandWord* row = CommandFamily::FindWord(words[0]);
  const ParseResult result = row ? ParseCommand(*row, words) : Refuse(kRefuseOption);
  if (result.printed) ReportParseError();
  return result.code;
}

}  // namespace kavu

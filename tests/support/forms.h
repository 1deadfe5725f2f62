// Every form of the parser's own table of command words, and the exports over all ports, so that
// a test can make a line of each and fail on a form that is added later without one.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/branch.h"
#include "cli/command_word.h"
#include "command/operation.h"

namespace kavu::test {

// A command word with one of the operations that its branch of the dispatcher runs. A branch
// without actions gives one form, that of its own calls, or one for each word of the tail's own
// table (-vfaboem --rfe); a word that no branch runs gives one too.
struct CommandForm {
  std::string_view word;  // the first of the word's forms, such as "-sfp"
  const CommandWord* row = nullptr;
  const Branch* branch = nullptr;          // null for a word that no branch runs
  const Action* action = nullptr;          // null for the branch's own calls
  int action_index = -1;                   // its place among the branch's actions
  Operation operation = Operation::kNone;  // kNone also where an action fits any operation
  Flag when = nullptr;                     // a further flag that the action needs
  // The word that selects the operation, where the tail takes it from a table of its own
  // ("--rfe"); empty for the others.
  std::string_view tail_word = {};

  // "all" reaches a call of its own, which walks the ports: the action's or the branch's.
  bool OverAll() const;
  // A port that the user names reaches a call: `port` or `run`. With --ports, -targets and the
  // like, such a form may still act on several items; only its line can tell.
  bool OnNamedPort() const;
  // The table lets word 1 be "all", whatever the command then makes of it.
  bool TakesAll() const;

  // "-sfp #3 (operation 301)", "-vfaboem --rfe (operation 226)": for messages.
  std::string Name() const;
};

// Each word of every family, each with every action of its branch, in the families' order.
std::vector<CommandForm> EveryCommandForm();

// The forms of one word; none when the parser has no such word.
std::vector<CommandForm> FormsOf(std::string_view word);

// The exports of the host's header whose names say that they act on all ports: "AllHBAs",
// "AllAdapters", "ToAllHBAs", "All" at the end (KAVU_DoRawNVRAMUpdateAll) and the like, but for
// those that are handed one port.
std::set<std::string> ExportsOverAllPorts();

}  // namespace kavu::test

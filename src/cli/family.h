// How a family of commands joins the parser and the dispatcher. Its file includes just this.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "cli/branch.h"
#include "cli/command_word.h"
#include "cli/operands.h"

namespace kavu {

// Enters rows in the two tables when the library is loaded. Define one below them:
//   const CommandFamily family(kWords, kBranches);
// No two words share a form and no two branches a flag, so the order of families does not matter.
class CommandFamily {
 public:
  explicit CommandFamily(std::span<const CommandWord> words, std::span<const Branch> branches = {});
  CommandFamily(const CommandFamily&) = delete;
  CommandFamily& operator=(const CommandFamily&) = delete;

  // Null when no family has the row.
  static const CommandWord* FindWord(std::string_view word);
  static const Branch* FindBranch(Flag flag);
  // Every family's words, for the checks that must see a word added later.
  static void ForEachWord(const std::function<void(const CommandWord&)>& visit);

 private:
  static inline const CommandFamily* first_ = nullptr;

  std::span<const CommandWord> words_;
  std::span<const Branch> branches_;
  const CommandFamily* next_;
};

}  // namespace kavu

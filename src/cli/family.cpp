#include "cli/family.h"

#include <utility>

namespace kavu {

CommandFamily::CommandFamily(std::span<const CommandWord> words, std::span<const Branch> branches)
    : words_(words), branches_(branches), next_(std::exchange(first_, this)) {}

const CommandWord* CommandFamily::FindWord(std::string_view word) {
  for (const CommandFamily* family = first_; family; family = family->next_) {
    for (const CommandWord& row : family->words_) {
      if (IsOneOf(word, row.forms)) return &row;
    }
  }
  return nullptr;
}

void CommandFamily::ForEachWord(const std::function<void(const CommandWord&)>& visit) {
  for (const CommandFamily* family = first_; family; family = family->next_) {
    for (const CommandWord& row : family->words_) visit(row);
  }
}

const Branch* CommandFamily::FindBranch(Flag flag) {
  for (const CommandFamily* family = first_; family; family = family->next_) {
    for (const Branch& row : family->branches_) {
      if (row.flag == flag) return &row;
    }
  }
  return nullptr;
}

}  // namespace kavu

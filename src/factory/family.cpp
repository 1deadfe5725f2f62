#include "factory/family.h"

#include "tables/board/file_update.h"

namespace kavu {
namespace {

struct FamilyRow {
  AdapterFamily family;
  ChipSet chips;
  bool CommandState::*selected = nullptr;
};

// Of two switches on one command line, the earlier row wins.
constexpr FamilyRow kFamilies[] = {
    {families::kKesra, kKesraBoards, &CommandState::bEnableKesra},
    {families::kR7N, kR7NBoards, &CommandState::bEnableR7N},
    {families::kL8, {kChip2532}, &CommandState::bEnableL8},
    {families::kPavon, kPavonBoards, &CommandState::bEnablePavon},
    {families::kFenno, {kChipFenno}, &CommandState::bEnableFenno},
    {families::kBrantle, {kChipFenno}},
    {families::kZolt, {kChipZolt}, &CommandState::bEnableZolt},
};

}  // namespace

ChipSet ChipsOf(AdapterFamily member) {
  for (const FamilyRow& row : kFamilies) {
    if (row.family == member) return row.chips;
  }
  return kNoChip;
}

AdapterFamily SelectedFactoryFamily() {
  for (const FamilyRow& row : kFamilies) {
    if (row.selected && command.*row.selected) return row.family;
  }
  return AdapterFamily::kAny;
}

}  // namespace kavu

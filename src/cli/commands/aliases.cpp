// The names that users give to adapters and ports.
#include "info/aliases.h"

#include "cli/family.h"

namespace kavu {
namespace {

// Parses "-ha" and "-pa", which show, set or delete the alias of an adapter or of a port. Both
// words share ParseAlias and differ in the pair of flags they are built with: one for setting,
// which belongs to the word itself, and one for viewing, which ParseAlias adds on request. Update
// later takes the new alias from command.FileName.
constexpr int kMaxAliasLength = 100;

// The new alias travels in FileName; a single blank deletes it.
template <Flag view>
ParseResult ParseAlias(const Words& words) {
  // The keywords are tested before the text is taken as an alias, so "info", "view" and "delete"
  // cannot themselves be set as aliases.
  if (words.Is(2, "info view")) {
    command.*view = true;
  } else if (words.Is(2, "delete")) {
    command.FileName = std::string(kDeletedAlias);
  } else if (words[2].size() > kMaxAliasLength) {
    // An alias of exactly 100 characters passes; one of 101 is refused.
    return Refuse(kUnsupportedOption, "HBA/Port alias name exceeds max length (%d characters)!",
                  kMaxAliasLength);
  } else {
    command.FileName = words[2];
  }
  return 0;
}

// The count is fixed at three, so ParseAlias can read word 2 without testing for it.
template <Flag set, Flag view>
constexpr CommandWord AliasWord(std::string_view forms) {
  return {.forms = forms,
          .flag = set,
          .min_count = 3,
          .max_count = 3,
          .bad_count = kRefuseOperand,
          .adapter = AdapterForm::kOne,
          .tail = ParseAlias<view>};
}

constexpr CommandWord kWords[] = {
    AliasWord<&CommandState::bSetHBAAlias, &CommandState::bGetHBAAlias>("-ha /ha"),
    AliasWord<&CommandState::bSetHBAPortAlias, &CommandState::bGetHBAPortAlias>("-pa /pa"),
};

template <AliasKind kind>
int Show(const DeviceRecord& port) {
  return DisplayAdapterAlias(port, kind);
}

template <AliasKind kind>
int Update(const DeviceRecord& port) {
  return UpdateAdapterAlias(&port, command.FileName, kind);
}

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bGetHBAAlias, .port = Show<AliasKind::kAdapter>},
    {.flag = &CommandState::bSetHBAAlias, .port = Update<AliasKind::kAdapter>},
    {.flag = &CommandState::bGetHBAPortAlias, .port = Show<AliasKind::kPort>},
    {.flag = &CommandState::bSetHBAPortAlias, .port = Update<AliasKind::kPort>},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu

// Commands about the library and its host.
#include "cli/about.h"
#include "cli/family.h"
#include "frame/console.h"
#include "info/host_report.h"

namespace kavu {
namespace {

// Registers the words that concern the program and its host, not a single adapter. AskForMenus
// just sets output.bMenu, while the host report and the list of exit codes go through flags that
// kBranches ties to their display functions.
ParseResult AskForMenus(const Words&) {
  output.bMenu = true;
  return 0;
}

// The limits count the command word too: "-g" stands alone, while "-ei" may have one word after
// it.
constexpr CommandWord kWords[] = {
    {.forms = "int /int", .help_shortcut = false, .tail = AskForMenus},
    {.forms = "-v /v", .flag = &CommandState::bGetAppVersion},
    {.forms = "-g /g",
     .flag = &CommandState::bHostInfo,
     .help_shortcut = false,
     .max_count = 1,
     .bad_count = kRefuseOption},
    {.forms = "-ei /ei",
     .flag = &CommandState::bGetExitCode,
     .help_shortcut = false,
     .max_count = 2,
     .bad_count = kRefuseOperand},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bHostInfo, .run = DisplayHostAndAdapters},
    {.flag = &CommandState::bGetExitCode, .run = DisplayAppExitCodes},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu

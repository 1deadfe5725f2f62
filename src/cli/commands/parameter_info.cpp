// The report on a port's NVRAM parameters.
#include "cli/family.h"
#include "cli/named_port.h"
#include "nvram/parameter_report.h"

namespace kavu {
namespace {

constexpr CommandWord kWords[] = {
    {.forms = "-c /c",
     .flag = &CommandState::bHBAParams,
     .help_shortcut = false,
     .adapter = AdapterForm::kOptional,
     .bad_adapter = Naming(1),
     .tail = [](const Words& words) -> ParseResult {
       return words.count() > 2 ? Refuse(kRefuseOption) : 0;
     }},
};

int ShowSelectedPort(const DeviceRecord&) {
  return ForNamedPort<DisplayHBAParamsInfoByDevWWPN, DisplayHBAParamsInfoByDevNum>();
}

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bHBAParams,
     .guards = {NeedsPhysicalPort},
     .port = ShowSelectedPort,
     .all = DisplayAllHBAParamsInfo},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu

// The report on everything.
#include "info/all_information.h"

#include "cli/family.h"
#include "cli/named_port.h"

namespace kavu {
namespace {

// Declares "-z" with an optional adapter and routes it to the report on everything, either for all
// adapters or, through ForNamedPort, for one port given by WWPN or by device number.
constexpr CommandWord kWords[] = {
    {.forms = "-z /z",
     .flag = &CommandState::bAllInformation,
     .discovers_targets = true,
     .adapter = AdapterForm::kOptional},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bAllInformation,
     .all = DisplayAllInformation,
     .run = ForNamedPort<DisplayAllInformationByDevWWPN, DisplayAllInformationByDevNum>},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu

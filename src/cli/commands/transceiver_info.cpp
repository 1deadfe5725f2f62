// The reports on a port's transceiver.
#include "cli/family.h"
#include "diag/transceiver/reports.h"

namespace kavu {
namespace {

constexpr SubWord kReports[] = {
    {"gen --gen /gen general", Operation::kDmiGeneral},
    {"det --det /det details", Operation::kDmiDetails},
    {.forms = "save --save /save", .operation = Operation::kDmiSave, .takes_file = true},
};

constexpr CommandWord kWords[] = {
    {.forms = "-dm /dm",
     .flag = &CommandState::bGetDMIGenInfo,
     .min_count = 3,
     .bad_count = kRefuseOperand,
     .adapter = AdapterForm::kAny,
     .sub_words = kReports,
     .bad_sub_word = Naming(2, kUnsupportedOperand)},
};

constexpr Action kActions[] = {
    {.operation = Operation::kDmiGeneral,
     .port = [](DeviceRecord& port) { return DisplayDMIGenHBA(port, kBothEnds); },
     .all = DisplayDMIGenAllHBAs},
    {.operation = Operation::kDmiDetails,
     .port = [](DeviceRecord& port) { return DisplayDMIDetailsHBA(port, kBothEnds); },
     .all = DisplayDMIDetailsAllHBAs},
    {.operation = Operation::kDmiSave,
     .port = [](DeviceRecord& port) { return SaveSFPDataToFile(port, command.FileName); },
     .all = RefuseOperation},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bGetDMIGenInfo, .needs = NeedsNoIoctlDriver, .actions = kActions},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu

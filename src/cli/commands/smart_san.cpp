// The driver's SmartSAN setting.
#include "info/smart_san.h"

#include "cli/family.h"

namespace kavu {
namespace {

constexpr SubWord kSubWords[] = {
    {"--info /info", Operation::kSmartSanInfo, 3},
    {"--enable /enable", Operation::kSmartSanEnable, 3},
    {"--disable /disable", Operation::kSmartSanDisable, 3},
};

constexpr CommandWord kWords[] = {
    {.forms = "-ss /ss",
     .flag = &CommandState::bSmartSAN,
     .min_count = 3,
     .adapter = AdapterForm::kAny,
     .sub_words = kSubWords},
};

constexpr Action kActions[] = {
    {.operation = Operation::kSmartSanInfo,
     .port = [](const DeviceRecord& port) { return GetSmartSANStatusFC(port); },
     .all = GetSmartSANStatusFCAllAdapters},
    {.operation = Operation::kSmartSanEnable,
     .port = [](const DeviceRecord& port) { return ConfigureSmartSANFC(port, true); },
     .all = [] { return ConfigureSmartSANFCAllAdapters(true); }},
    {.operation = Operation::kSmartSanDisable,
     .port = [](const DeviceRecord& port) { return ConfigureSmartSANFC(port, false); },
     .all = [] { return ConfigureSmartSANFCAllAdapters(false); }},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bSmartSAN, .guards = {NeedsPhysicalPort}, .actions = kActions},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu

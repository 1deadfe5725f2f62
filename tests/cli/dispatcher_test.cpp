// A family made up for the purpose takes the place of the real rows of its flag.
#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "cli/family.h"
#include "frame/wwn.h"
#include "inventory/records.h"
#include "support/box.h"

namespace kavu::test {
namespace {

constexpr int kRanForAll = 1000;
constexpr int kRanForPort = 2000;
constexpr int kRanAlone = 3000;
constexpr int kGuarded = 4000;

constexpr SubWord kOperations[] = {
    {"both", Operation::kFecInfo},
    {"one", Operation::kFecEnable},
    {"alone", Operation::kFecDisable},
    {"unknown", Operation::kFecClear},
};

constexpr CommandWord kWords[] = {
    {.forms = "-try",
     .flag = &CommandState::bCfgHostFEC,
     .adapter = AdapterForm::kAny,
     .sub_words = kOperations},
};

int RunForPort(const DeviceRecord& port) { return kRanForPort + static_cast<int>(port.instance); }

constexpr Action kActions[] = {
    {.operation = Operation::kFecInfo, .port = RunForPort, .all = [] { return kRanForAll; }},
    {.operation = Operation::kFecEnable, .port = RunForPort},
    {.operation = Operation::kFecDisable, .run = [] { return kRanAlone; }},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bCfgHostFEC,
     .guards = {NeedsPhysicalPort,
                [](DeviceRecord& port) { return port.instance == 3 ? kGuarded : 0; }},
     .actions = kActions},
};

TEST(Dispatcher, SelectsGuardsAndCalls) {
  static const CommandFamily family(kWords, kBranches);
  const struct {
    const char* line;
    int result;
    const char* said;
  } cases[] = {
      {"-try all both", kRanForAll, ""},
      {"-try 2 both", kRanForPort + 2, ""},
      {"-try 3 both", kGuarded, ""},
      {"-try 9 alone", kRanAlone, ""},
      {"-try 9 both", 8, "Adapter not found!\n"},
      {"-try all one", 8, "Adapter not found!\n"},
      {"-try 9 unknown", 8, "Adapter not found!\n"},
      {"-try 0 unknown", 136, "This feature is not available or disabled!\n"},
      {"-try all unknown", 136, "This feature is not available or disabled!\n"},
      {"-fc", 134, ""},
      {"/int", 0, ""},
  };
  for (const auto& [line, result, said] : cases) {
    const Outcome run = ProcessLine(line);
    EXPECT_EQ(run.result, result) << line;
    EXPECT_EQ(run.out, said) << line;
  }
  const AdapterEntry& last = *KAVU_GetAdapterList()->First->Next;
  EXPECT_EQ(ProcessLine("-try " + ColonHex(std::to_array(last.WWPN)) + " one").result,
            kRanForPort + static_cast<int>(last.Instance));
  KAVU_Cleanup();
}

}  // namespace
}  // namespace kavu::test

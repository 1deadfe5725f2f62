// A family made up for the purpose takes the place of the real rows of its flag.
#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "cli/family.h"
#include "frame/wwn.h"
#include "inventory/records.h"
#include "support/box.h"
#include "support/run.h"
#include "support/xml.h"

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

// A port whose chip, driver or port property discovery could not read is named and fails every
// command on it, reports and writers alike, before anything of it is shown or written.
TEST(Dispatcher, RefusesAPortWhoseIdentityWasNotRead) {
  const struct {
    const char* line;
    const char* fault;
    const char* unread;  // what the port showed without the refusal
  } cases[] = {
      {"-i 0", "ZDGetHbaDeviceChipProperty port=0", "HBA Port                       : 0"},
      {"-c 0", "ZDGetHbaDeviceChipProperty port=0", "Port 0 WWPN"},
      {"-u 0 /version", "ZDGetHbaDeviceChipProperty port=0", "is 0.00.00 (0.0.0)"},
      {"-pcl 0 --version", "ZDGetHbaDeviceChipProperty port=0", "PEP board cfg"},
      {"-z 0", "ZDGetHbaDevicePortProperty port=0", "Port Name                      : 00:00"},
      {"-t 21:00:00:24:ff:00:01:00", "ZDGetHbaDeviceChipProperty port=0", "HBA Instance 0"},
      {"-n 0 LR 20", "ZDGetHbaDeviceChipProperty port=0", "not supported"},
      // Without the driver's property the driver passed for one too old for the feature.
      {"-scm 0 --profile AC 2", "ZDGetHbaDeviceDriverProperty port=0", "Unsupported OS or driver"},
  };
  for (const auto& [line, fault, unread] : cases) {
    InjectFault(fault);
    const Outcome text = RunHost(line);
    const Outcome xml = RunHost(std::string(line) + " -x");
    InjectFault("");
    EXPECT_EQ(text.result, 9) << line;
    EXPECT_EQ(text.out, "Unable to query adapter information (HBA 0)!\n") << text;
    EXPECT_FALSE(text.Says(unread)) << text;
    EXPECT_EQ(xml.result, 9) << line;
    EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 1 ") << xml;
    EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), " Unable to query adapter information (HBA 0)! ")
        << xml;
  }
  EXPECT_EQ(DeviceCalls("ZDUpdate"), std::vector<std::string>());
  // The port that was read is served as before.
  InjectFault("ZDGetHbaDeviceChipProperty port=0");
  EXPECT_EQ(RunHost("-u 1 /version").out,
            "Fw preload area version of HBA instance 1 (MXE2872) is 4.02.01 (4.2.1)\n");
}

}  // namespace
}  // namespace kavu::test

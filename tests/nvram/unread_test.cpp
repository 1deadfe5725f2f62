// What a command does with a port's NVRAM that it could not read: it reads it again, or it writes
// nothing, and the port keeps its names either way.
#include <optional>
#include <tuple>

#include "nvram_test.h"
#include "support/boot.h"
#include "support/images/description.h"

namespace kavu::test {
namespace {

using zdm::variable::kPortName;

constexpr char kAllReadsOfPort0Fail[] = "ZDGetNVRam port=0 status=0x20000070";
constexpr char kFirstReadFails[] = "ZDGetNVRam port=0 nth=1 status=0x20000070";
constexpr char kPort0[] = "HBA 0 (MXE2872)";

std::string PortNameInNvram(uint32_t instance) {
  Wwn name{};
  for (size_t byte = 0; byte < name.size(); ++byte)
    name[byte] = static_cast<uint8_t>(StoredVariable(instance, kPortName + byte));
  return ColonHex(name);
}

// Runs a line with the fault, and returns what it wrote to adapters as the calls that did it.
Outcome RunWithFault(const std::string& fault, const std::string& line) {
  InjectFault(fault);
  ForgetDeviceCalls();
  const Outcome run = RunHost(line);
  InjectFault("");
  return run;
}

TEST(UnreadNvram, RefusesEveryWriteBeforeItBegins) {
  RunHost("-r 0 save port0.dat");
  WriteBytes("new.bin", BuildImage("boot"));
  // The fault, the line, and its result and message; no result for a failure without a message.
  const std::tuple<const char*, std::string, std::optional<int>, std::string> cases[] = {
      {kAllReadsOfPort0Fail, "-n 0 LR 16", 81,
       "Unable to retrieve HBA parameters of " + std::string(kPort0) + "!"},
      {kAllReadsOfPort0Fail, "-r 0 port0.dat", 81,
       "Unable to retrieve HBA parameters of " + std::string(kPort0) + "!"},
      {kAllReadsOfPort0Fail, "-r 0 save fresh.dat", 81,
       "Unable to save current HBA Parameters of this HBA 0 to fresh.dat!"},
      {kAllReadsOfPort0Fail, kFcpDrive, std::nullopt, ""},
      {kAllReadsOfPort0Fail, kNvmeDrive, std::nullopt, ""},
      {"ZDGetNVRam port=3 status=0x20000070", "-b 3 -rg boot new.bin", 81,
       "Unable to read NVRAM of HBA 3 (MXE2560)!"},
      {"ZDGetNVMeHostInfo port=0 status=0x20000070", kNvmeDrive, std::nullopt,
       "Boot device settings failed. Changes has not been saved toHBA 0"},
  };
  for (const auto& [fault, line, result, text] : cases) {
    const Outcome run = RunWithFault(fault, line);
    if (result) {
      EXPECT_EQ(run.result, *result) << line << "\n" << run;
    }
    EXPECT_NE(run.result, 0) << line << "\n" << run;
    EXPECT_TRUE(run.Says(text)) << line << "\n" << run;
    EXPECT_EQ(DeviceCalls("ZDUpdate"), std::vector<std::string>()) << line;
  }
  EXPECT_FALSE(Exists("fresh.dat"));
}

// The first read of the process is that of port 0's saved copy, from which the names come.
TEST(UnreadNvram, ReadsItAgainAndKeepsThePortsNames) {
  RunHost("-r 0 save port0.dat");
  const std::string name = PortNameInNvram(0);
  ASSERT_EQ(name, "21:00:00:24:ff:00:01:00");
  for (const std::string& line : {kFcpDrive, kNvmeDrive, std::string("-r 0 port0.dat")}) {
    const Outcome run = RunWithFault(kFirstReadFails, line);
    EXPECT_EQ(run.result, 0) << line << "\n" << run;
    EXPECT_EQ(PortNameInNvram(0), name) << line;
    EXPECT_EQ(CallsWith("ZDGetNVRam", "port=0 selector=2"), 2U) << line;
  }
}

TEST(UnreadChip, IsReadAgainAndWithoutItNothingIsWritten) {
  const Outcome again = RunWithFault("ZDGetHbaDeviceChipProperty port=0 nth=1", "-n 0 LR 16");
  EXPECT_EQ(again.result, 0) << again;
  EXPECT_EQ(StoredVariable(0, zdm::variable::kLoginRetryCount), 16U);

  const Outcome never = RunWithFault("ZDGetHbaDeviceChipProperty port=0", "-n 0 LR 20");
  EXPECT_EQ(never.result, 9) << never;
  EXPECT_TRUE(never.HasLine("Unable to query adapter information (HBA 0)!")) << never;
  EXPECT_EQ(DeviceCalls("ZDUpdate"), std::vector<std::string>());
}

TEST(UnreadNvram, SavesNoImageWithoutItsSignature) {
  UseMachine(
      R"({"base": "lab", "cards": {"0": {"flash": {"regions": {"0x15": {"bytes": {"0": "00000000"}}}}}}})");
  ExpectRun("-r 0 save port0.dat", 35,
            "Unable to save current HBA Parameters of this HBA 0 to port0.dat!");
  EXPECT_FALSE(Exists("port0.dat"));
}

// Ports 0 and 3 of lab, whose NVRAM as read lacks its signature.
constexpr char kDamagedNvram[] = R"({"base": "lab", "cards": {
    "0": {"flash": {"regions": {"0x15": {"bytes": {"0": "00000000"}}}}},
    "2": {"flash": {"regions": {"0x15": {"bytes": {"0": "00000000"}}}}}}})";
const Bytes kNoSignature(4, 0);

// A change of a part of the image would keep the damage beside it, and so is refused before the
// first write; an image written whole repairs the port.
TEST(DamagedNvram, RefusesEveryChangeOfAPartAndIsRepairedByAWholeImage) {
  UseMachine(kDamagedNvram);
  const std::string refusal =
      "NVRAM of " + std::string(kPort0) + " has no valid signature or checksum!";
  const std::pair<std::string, std::string> partial[] = {
      {"-n 0 FR 1024", refusal},
      {"-n all FR 1024", refusal},
      {"-n 3 CRVN", "NVRAM of HBA 3 (MXE2560) has no valid signature or checksum!"},
      {kFcpDrive, refusal},
      {kNvmeDrive, refusal},
      {"-e 0 enable", refusal},
      {"-dport 0 --enable", refusal},
  };
  for (const auto& [line, text] : partial) {
    ForgetDeviceCalls();
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, 35) << line << "\n" << run;
    EXPECT_TRUE(run.Says(text)) << line << "\n" << run;
    // Under "all" the sound ports are changed.
    for (const std::string& call : DeviceCalls("ZDUpdate")) {
      EXPECT_TRUE(call.find("port=0 ") == std::string::npos &&
                  call.find("port=3 ") == std::string::npos)
          << line << ": " << call;
    }
  }
  EXPECT_EQ(StoredVariable(0, zdm::variable::kFrameSize), 2048U);

  ExpectRun("-n 0 default", 0, "HBA Parameters Restore Defaults Complete.");
  ExpectRun("-r 0 save port0.dat", 0);
  WriteFlash(0, 0x15, kNoSignature);
  ExpectRun("-n 0 FR 1024", 35, refusal);
  ExpectRun("-r 0 port0.dat", 0, "HBA Parameters update complete.");
  ExpectRun("-n 0 FR 1024", 0, "HBA Parameters update complete.");
  EXPECT_EQ(StoredVariable(0, zdm::variable::kFrameSize), 1024U);
}

}  // namespace
}  // namespace kavu::test

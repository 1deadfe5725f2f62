// A write that the adapter takes but holds damaged is a failed write: the image or region is read
// back, and a command that wrote it never says that its changes were saved.
#include <ostream>
#include <string>

#include "nvram_test.h"
#include "support/boot.h"

namespace kavu::test {
namespace {

const std::string kBootNotSaved = "Boot device settings failed. Changes has not been saved toHBA 0";
const std::string kNotUpdated = "Unable to update HBA Parameters of this HBA 0!";

struct DamagedWrite {
  const char* machine;
  const char* fault;
  std::string line;
  int result;
  std::string text;
};

std::ostream& operator<<(std::ostream& stream, const DamagedWrite& write) {
  return stream << write.machine << ": " << write.line << " with " << write.fault;
}

const DamagedWrite kWrites[] = {
    {"lab", "ZDUpdateNVRam port=0 corrupt", "-n 0 LR 16", 82, kNotUpdated},
    {"lab", "ZDUpdateNVRam port=3 corrupt", "-n 3 CRVN", 82,
     "Failed to update HBA parameters of selected HBA 3!"},
    {"lab", "ZDUpdateNVRam port=0 corrupt", "-r 0 port0.dat", 82,
     "Failed to update HBA parameters of selected HBA 0!"},
    {"lab", "ZDUpdateNVRam port=0 corrupt", kFcpDrive, 82, kBootNotSaved},
    {"lab", "ZDUpdateNVRam port=0 corrupt", kNvmeDrive, 82, kBootNotSaved},
    {kLumaspan, "ZDUpdateNVRam port=0 corrupt", "-n 0 LR 16", 82, kNotUpdated},
    {"converged", "ZDUpdateNVRam port=0 corrupt", "-n 0 LR 16", 82, kNotUpdated},
    // The 256-byte images of the older chips carry a one-byte seal.
    {"legacy", "ZDUpdateNVRam port=0 corrupt", "-n 0 LR 16", 82, kNotUpdated},
    // The NVMe boot block lives in a flash region; the aux image status, whose records are read
    // back in either direction of a switch, makes the written copy the one in use.
    {"lab", "ZDUpdateOptionRomEx2 port=0 region=0x179 corrupt", kNvmeDrive, 82, kBootNotSaved},
    {"lab", "ZDUpdateOptionRomEx2 port=0 region=0x125 nth=2 corrupt", kNvmeDrive, 82,
     kBootNotSaved},
};

class Damaged : public testing::TestWithParam<DamagedWrite> {};

TEST_P(Damaged, WriteEndsAsAFailedUpdate) {
  const DamagedWrite& write = GetParam();
  UseMachine(write.machine);
  RunHost("-r 0 save port0.dat");
  InjectFault(write.fault);
  const Outcome run = RunHost(write.line);
  InjectFault("");
  EXPECT_EQ(run.result, write.result) << run;
  EXPECT_TRUE(run.Says(write.text)) << run;
  EXPECT_FALSE(run.Says("have been saved")) << run;
}

INSTANTIATE_TEST_SUITE_P(Writes, Damaged, testing::ValuesIn(kWrites));

// What the read-back takes for sound: the same line goes through once nothing is damaged.
TEST(DamagedWrite, NoneOnASmallImageStillCompletes) {
  UseMachine("legacy");
  ExpectRun("-n 0 LR 16", 0, "HBA Parameters update complete. Changes have been saved to HBA 0.");
  ExpectRun("-n 4 LR 16", 0, "HBA Parameters update complete. Changes have been saved to HBA 4.");
}

}  // namespace
}  // namespace kavu::test

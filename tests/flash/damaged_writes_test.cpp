// Updates whose writes the adapter acknowledges but keeps otherwise: each is read back, and the
// update fails with the failing step's words and result, and switches nothing after it.
#include <algorithm>

#include "flash_test.h"

namespace kavu::test {
namespace {

using namespace zdm::region;

// A one-port Fenno whose secondary set runs, updated offline.
constexpr char kFennoOffline[] = R"({"cards": [{"device": "0x2071", "ports": 1, "flash": {
    "capabilities": 0, "image_status": {"primary": {"active": false, "generation": 12},
                                        "secondary": {"active": true, "generation": 20}}}}]})";
constexpr char kFennoImage[] = "fenno board=0x1077:0x0283 device=0x2071";

struct Damaged {
  const char* machine;
  int instance;
  const char* image;
  const char* faults;
  int result;
  const char* says;
};

void CheckDamaged(const Damaged& c) {
  SCOPED_TRACE(Format("%s: %s", c.image, c.faults));
  UseMachine(c.machine);
  InjectFault(c.faults);
  const Outcome update = Update(c.instance, BuildImage(c.image));
  EXPECT_THAT(update, EndsAs(c.result, c.says)) << update;
  EXPECT_FALSE(update.Says("Flash update complete")) << update;
}

TEST(DamagedWrite, OfAComponentEndsTheUpdateWithItsFailure) {
  const Damaged cases[] = {
      {"converged", 0, "glennor", "ZDUpdateOptionRomEx2 region=0x40 corrupt", 456,
       "Flash update failed on this HBA 0 with error (0x2000006e) (Copy error)!"},
      {"converged", 1, "r7n", "ZDUpdateOptionRomEx2 region=0x70 corrupt", 34,
       "Unable to complete updating all flash regions"},
      {"converged", 2, "kesra", "ZDUpdateOptionRomEx2 region=0x70 corrupt", 34,
       "Unable to complete updating all flash regions"},
      // The first read of a region in place is what it held before the write.
      {"converged", 1, "r7n", "ZDGetOptionRomEx region=0x70 nth=2 status=0x20000070", 34,
       "Unable to complete updating all flash regions"},
      {kFennoOffline, 0, kFennoImage, "ZDUpdateOptionRomEx2 region=0xd3 corrupt", 511,
       "Updating Adapter MPI FW version 1.03.20 ... Failed"},
      {"legacy", 0, "rom standard", "ZDUpdateOptionRom corrupt", 34,
       "Flash update failed on this HBA 0 with error (0x2000006e) (Copy error)!"},
      {"legacy", 0, "rom standard", "ZDGetOptionRom nth=2 status=0x20000070", 34,
       "(Written, but could not be verified)!"},
  };
  for (const Damaged& c : cases) CheckDamaged(c);
}

// The records are written before the set; a damaged one is put back, and the set that ran stays.
TEST(DamagedWrite, OfAnImageStatusRecordLeavesTheRunningSetActive) {
  const std::pair<const char*, const char*> cases[] = {
      {"ZDUpdateOptionRomEx2 region=0x95 nth=1 corrupt",
       "The image status records were put back as they were read: the set that ran stays active."},
      {"ZDUpdateOptionRomEx2 region=0x96 nth=1 corrupt",
       "The image status records were put back as they were read: the set that ran stays active."},
      {"ZDGetOptionRomEx region=0x96 nth=3 status=0x20000070",
       "The region was written, but could not be read back to verify it."},
  };
  for (const auto& [faults, says] : cases) {
    CheckDamaged({kFennoOffline, 0, kFennoImage, faults, 514, says});
    InjectFault("");
    EXPECT_TRUE(RunHost("-mbiv 0 --info").HasLine("Active Region: Secondary")) << faults;
    EXPECT_TRUE(RunHost("-mbiv 0 --info").HasLine("Active Generation Number: 20")) << faults;
    EXPECT_THAT(WrittenRegions(), testing::Not(testing::Contains(kBootCode)));
  }
}

// Online, the new set's record goes first; when the old set's record then fails, both are put back.
TEST(DamagedWrite, OfTheOldRecordOnlineLeavesTheRunningSetActive) {
  CheckDamaged({R"({"cards": [{"device": "0x2261"}]})", 0, "fenno",
                "ZDUpdateOptionRomEx2 region=0x95 nth=1 corrupt", 514,
                "The image status records were put back as they were read: the set that ran "
                "stays active."});
  InjectFault("");
  EXPECT_TRUE(RunHost("-mbiv 0 --info").HasLine("Active Region: Primary"));
  // Each record was written, then written back.
  const Regions written = WrittenRegions();
  EXPECT_EQ(std::ranges::count(written, kImageStatus), 2) << testing::PrintToString(written);
  EXPECT_EQ(std::ranges::count(written, kImageStatusSecondary), 2);
}

// The memo block is written after the regions, and before a set is switched or activated.
TEST(DamagedWrite, OfTheMemoBlockGives526InEveryGeneration) {
  const char* const kSays = "Error 526!";
  const Damaged cases[] = {
      {"converged", 2, "kesra", "ZDUpdateOptionRomEx2 region=0x89 corrupt", 526, kSays},
      {kFennoOffline, 0, kFennoImage, "ZDUpdateOptionRomEx2 region=0xdf corrupt", 526, kSays},
      {R"({"cards": [{"device": "0x2261"}]})", 0, "fenno",
       "ZDUpdateOptionRomEx2 region=0xdf corrupt", 526, kSays},
      {"lab", 0, "zolt", "ZDUpdateOptionRomEx2 region=0x124 corrupt", 526, kSays},
  };
  for (const Damaged& c : cases) CheckDamaged(c);
  // The Zolt set that ran stays active.
  EXPECT_TRUE(RunHost("-mbiv 0 --info").HasLine("Active Region: Primary"));
}

}  // namespace
}  // namespace kavu::test

/*
 * Writes image status and auxiliary image status records into a simulated adapter's flash and
 * checks which copy of each region the core then takes to be in effect. The records come in pairs,
 * primary and secondary, and a switch rewrites both, so many cases set up a pair, perform one
 * switch and read back either the decision or the raw bytes. Injected faults stop a switch or a
 * query at a chosen call. The last tests need no adapter: they check the tables that map a region
 * code to its copies, and the sealing of a single record.
 */
#include "adapter/active_regions.h"

#include "adapter/flash_fixture.h"
#include "adapter/nvram_write.h"
#include "adapter/region_copies.h"
#include "frame/checksum.h"
#include "inventory/core_state.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using namespace zdm::region;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// One status record in short form; Store turns it into the 16 bytes in flash. The defaults give an
// unmarked record of generation 1 that passes its checksum, so a case spells out only what it is
// about.
struct Record {
  bool active = false;
  uint16_t generation = 1;
  uint8_t components = 0;
  bool sealed = true;
};

// Tests set only the records they care about and otherwise rely on those the simulated flash
// starts with, in which the primary image set is in effect.
class ActiveRegions : public FlashTest {
 protected:
  // Gives the Zolt card a pair of records, from `primary_region` on.
  static void Store(uint32_t primary_region, Record primary, Record secondary) {
    // The secondary record goes to the region numbered one above the primary, so this works only
    // for pairs with adjacent codes.
    uint32_t region = primary_region;
    for (const Record& record : {primary, secondary}) {
      // Byte 0 is the mark, bytes 1 and 2 the generation with the low byte first, byte 5 the
      // component bits, bytes 8 to 11 the checksum and bytes 12 to 15 the signature. The checksum
      // has to come last, since it covers what the lines before it put in.
      Bytes bytes = {record.active, 0, 0, 1, 0, record.components};
      bytes.resize(16);
      ByteWriter(bytes).PutU16(1, record.generation);
      ByteWriter(bytes).PutU32(12, primary_region == kImageStatus ? 0xFACEFADF : 0xFACEFAED);
      ComputeChecksum32(bytes, 8, record.sealed);
      WriteFlash(kZolt, region++, bytes);
    }
  }

  // The six flags, as the records in flash decide them.
  static Bytes Decided(uint32_t instance = kZolt) {
    // Asks for the decision made from flash alone, not the driver's own answer, so faults in
    // ZDGetActiveRegions do not matter here. The first flag is the image set and the other five
    // are the components; 1 stands for primary, 2 for secondary and 0 for a component the adapter
    // does not have.
    FlashActiveRegionInfo info;
    EXPECT_EQ(CoreGetAdapterFlashActiveRegions(Port(instance), info), 0);
    return ByteView::OfRecord(info.active).Clip(0, 6).Copy();
  }

  ActiveRegionsRecord active{};
};

TEST_F(ActiveRegions, TheMarkDecidesAndThenTheGeneration) {
  // A marked record beats an unmarked one whatever their ages. With equal marks the higher
  // generation wins, and a tie goes to the primary. Generations compare as plain numbers without
  // wrapping, so 0xFFFE beats 1. A record with a bad checksum does not count, even against an
  // unmarked older one; if both are bad the answer is set 1 with generation 0.
  const struct {
    Record primary, secondary;
    uint8_t set;
    uint16_t generation;
  } cases[] = {
      {{true, 1}, {false, 9}, 1, 1},
      {{false, 9}, {true, 1}, 2, 1},
      {{true, 5}, {true, 6}, 2, 6},
      {{true, 6}, {true, 6}, 1, 6},
      {{false, 5}, {false, 6}, 2, 6},
      {{true, 0xFFFE}, {true, 1}, 1, 0xFFFE},
      {{true, 9, 0, false}, {false, 1}, 2, 1},
      {{true, 9, 0, false}, {true, 10, 0, false}, 1, 0},
  };
  for (const auto& row : cases) {
    Store(kImageStatus, row.primary, row.secondary);
    FlashActiveRegionInfo info;
    ASSERT_EQ(CoreGetAdapterFlashActiveRegions(Port(kZolt), info), 0);
    EXPECT_EQ(info.active.ActiveGlobalRegions, row.set) << "case " << &row - cases;
    EXPECT_EQ(info.generation, row.generation) << "case " << &row - cases;
  }
}

TEST_F(ActiveRegions, ComponentsFollowTheMarkedAuxRecordOrElseAnImageSetThatWonByAge) {
  // Bit n of the component byte belongs to flag n + 1: 0x11 has bits 0 and 4, which puts the
  // second and the sixth flag on 2. The unmarked record is ignored although its generation is
  // higher.
  Store(kAuxImageStatus, {false, 9, 0x0E}, {true, 1, 0x11});
  EXPECT_THAT(Decided(), ElementsAre(1, 2, 1, 1, 1, 2));
  // With both auxiliary records marked neither is believed, not even the newer. The components
  // then fall back to 1 if the image set was decided by its mark, and follow the image set if, as
  // two lines further down, it was decided by generation.
  Store(kAuxImageStatus, {true, 1, 0x1F}, {true, 2, 0x1F});
  Store(kImageStatus, {false, 1}, {true, 2});
  EXPECT_THAT(Decided(), ElementsAre(2, 1, 1, 1, 1, 1));
  Store(kImageStatus, {true, 1}, {true, 2});
  EXPECT_THAT(Decided(), ElementsAre(2, 2, 2, 2, 2, 2));
  EXPECT_THAT(Decided(kFenno), ElementsAre(1, 0, 0, 0, 0, 0));
}

TEST_F(ActiveRegions, TheRecordsAnswerWhenTheApiCannot) {
  Store(kImageStatus, {false, 1}, {true, 2});
  // Status 0x2000006F is worth asking again, so the driver is called eight times before the
  // records are used. The others send the core to flash after a single call.
  for (const auto& [status, calls] :
       {std::pair{"0x20000066", 1U}, {"0xFFFFFFFF", 1U}, {"0", 1U}, {"0x2000006F", 8U}}) {
    InjectFault(std::string("ZDGetActiveRegions status=") + status);
    ForgetDeviceCalls();
    // Cleared each round so that the answer of the round before cannot pass for this one.
    active = {};
    EXPECT_EQ(CoreGetActiveRegions(Port(kZolt), active), 0) << status;
    EXPECT_EQ(active.ActiveGlobalRegions, 2) << status;
    EXPECT_EQ(DeviceCalls("ZDGetActiveRegions").size(), calls) << status;
  }
  // With the driver's answer and a record read both failing there is nothing left to decide from,
  // so the call must fail and not assume the primary set.
  InjectFault("ZDGetActiveRegions status=0x20000066; ZDGetOptionRomEx region=0x126");
  EXPECT_EQ(CoreGetActiveRegions(Port(kZolt), active), -20);
  EXPECT_EQ(CoreGetActiveRegions(Port(k8Gb), active), -1);
}

TEST_F(ActiveRegions, SwitchingMarksTheOtherSetFirst) {
  Store(kImageStatus, {true, 7}, {false, 6});
  ChangeMachine(R"({"flash": {"write_status": "0x20000100"}})");
  ForgetDeviceCalls();
  ASSERT_EQ(CoreUpdateImageStatus(Port(kZolt), active, Fetch::kYes), 0);
  // The new set is marked first, with generation 7 + 1 = 8. Between the two writes both records
  // are marked and 8 beats 7, so the switch is already in effect; the second write only takes the
  // old mark away and keeps generation 7.
  EXPECT_THAT(DeviceCalls("ZDUpdate"), ElementsAre(HasSubstr("region=0x96 size=0x10000 option=0"),
                                                   HasSubstr("region=0x95 size=0x10000 option=1")));
  EXPECT_THAT(ReadFlash(kZolt, kImageStatus, 3), ElementsAre(0, 7, 0));
  EXPECT_THAT(ReadFlash(kZolt, kImageStatusSecondary, 3), ElementsAre(1, 8, 0));
  EXPECT_EQ(CoreGetActiveRegion(Port(kZolt), kBootCode), kBootCodeSecondary);
  uint32_t copy = 0;
  EXPECT_EQ(GetActiveRegionNumberFromHBA(Port(kZolt), kFcBoardConfig, copy), 0);
  EXPECT_EQ(copy, 0x10BU);
}

TEST_F(ActiveRegions, GenerationsStartAgainAtOne) {
  Store(kImageStatus, {false, 3}, {true, 0xFFFE});
  ASSERT_EQ(CoreUpdateImageStatus(Port(kZolt), active, Fetch::kYes), 0);
  // After 0xFFFE comes 1. As 1 would lose to 0xFFFE while both are marked, this switch takes
  // effect only once the second write has unmarked the old record.
  EXPECT_THAT(ReadFlash(kZolt, kImageStatus, 3), ElementsAre(1, 1, 0));
  EXPECT_EQ(Decided()[0], 1);
}

TEST_F(ActiveRegions, AnInterruptedSwitchHasHappenedOrNot) {
  // Here the first write goes bad, so the old record still decides. In the second half only the
  // unmarking of 0x95 fails: the call reports an error, yet the new set is already in effect.
  InjectFault("ZDUpdateOptionRom* corrupt");
  EXPECT_EQ(CoreUpdateImageStatus(Port(kFenno), active, Fetch::kYes), -21);
  EXPECT_EQ(Decided(kFenno)[0], 1);
  InjectFault("ZDUpdateOptionRom* region=0x95 status=0x2000006F");
  EXPECT_EQ(CoreUpdateImageStatus(Port(kFenno), active, Fetch::kYes), -1);
  EXPECT_EQ(Decided(kFenno)[0], 2);
}

TEST_F(ActiveRegions, NothingSwitchesToARecordWithoutItsSignature) {
  // Bytes of 0xFF leave no signature in either secondary record, the ones a switch would have to
  // mark. Both calls must notice this before they write. The -52 results are about the adapters
  // themselves, since no record of theirs was touched.
  WriteFlash(kZolt, kImageStatusSecondary, Bytes(16, 0xFF));
  WriteFlash(kZolt, kAuxImageStatusSecondary, Bytes(16, 0xFF));
  ForgetDeviceCalls();
  EXPECT_EQ(CoreUpdateImageStatus(Port(kZolt), active, Fetch::kYes), -1);
  EXPECT_EQ(CoreUpdateAuxImageStatus(Port(kZolt), active, Fetch::kYes, kAuxBoardConfig), -1);
  EXPECT_EQ(CoreUpdateImageStatus(Port(k8Gb), active, Fetch::kNo), -52);
  EXPECT_EQ(CoreUpdateAuxImageStatus(Port(kFenno), active, Fetch::kNo, kAuxBoardConfig), -52);
  EXPECT_THAT(DeviceCalls("ZDUpdate"), IsEmpty());
}

TEST_F(ActiveRegions, EachRequestFlipsOneComponent) {
  CoreSetToolId(7);
  const struct {
    uint8_t request;
    Bytes flags;
  } steps[] = {{0x06, {1, 1, 2, 1, 1, 1}},
               {0x00, {1, 2, 2, 1, 1, 1}},
               {0x20, {1, 2, 2, 1, 1, 1}},
               {0x10, {1, 2, 2, 1, 1, 2}},
               {0x01, {1, 1, 2, 1, 1, 2}}};
  for (const auto& [request, flags] : steps) {
    ASSERT_EQ(CoreUpdateAuxImageStatus(Port(kZolt), active, Fetch::kNo, request), 0);
    EXPECT_EQ(Decided(), flags) << int{request};
  }
  // The component byte 0x12 is bits 1 and 4, the two flags left at 2. The first 7 is the
  // generation, the last one the tool id set above.
  EXPECT_THAT(ReadFlash(kZolt, kAuxImageStatusSecondary, 8),
              ElementsAre(1, 7, 0, 1, 0, 0x12, 0, 7));
}

// As an interrupted switch leaves them: both marked, the newer one with other copies than those in
// effect, which follow the image set.
TEST_F(ActiveRegions, AFlipAfterAnInterruptedOneStartsFromTheCopiesInEffect) {
  Store(kImageStatus, {true, 1}, {false, 1});
  Store(kAuxImageStatus, {true, 1, 0x00}, {true, 2, 0x03});
  ASSERT_THAT(Decided(), ElementsAre(1, 1, 1, 1, 1, 1));
  // Starting from the newer record's 0x03 would clear bit 1 and leave 0x01, which moves the wrong
  // component. Starting from the copies in effect, 0x00, gives 0x02 and so only the third flag on
  // 2.
  ASSERT_EQ(CoreUpdateAuxImageStatus(Port(kZolt), active, Fetch::kYes, kAuxVpdNvram), 0);
  EXPECT_THAT(Decided(), ElementsAre(1, 1, 2, 1, 1, 1));
}

TEST_F(ActiveRegions, SingleRecordsAreReadAsImageStatus) {
  bool marked = false;
  uint16_t generation = 0;
  EXPECT_EQ(GetAdapterFlashActiveRegionInfo(Port(kZolt), 0x96, marked, generation), 0);
  EXPECT_FALSE(marked);
  EXPECT_EQ(GetAdapterFlashActiveRegionInfo(Port(kFenno), 0x95, marked, generation), 0);
  EXPECT_TRUE(marked && generation == 2);
  EXPECT_EQ(GetAdapterFlashActiveRegionInfo(Port(kZolt), 0x125, marked, generation), 35);
  EXPECT_EQ(GetAdapterFlashActiveRegionInfo(Port(kZolt), 0x07, marked, generation), 36);
  EXPECT_EQ(GetAdapterImageStatusMask(Port(k8Gb), 1, marked), 7);
  // Signature and layout are in place and only the checksum is bad, so 22 is the answer to that
  // alone.
  Store(kImageStatus, {.sealed = false}, {});
  EXPECT_EQ(GetAdapterImageStatusMask(Port(kZolt), 1, marked), 22);
}

TEST_F(ActiveRegions, AnNvramWriteGoesToTheOtherCopyAndFlipsIt) {
  Bytes image = StoredNvram(kZolt);
  // The change leaves the checksum stale on purpose: the writer has to take such an image.
  ++image[200];
  EXPECT_FALSE(CoreIsValidNvram(image));
  EXPECT_EQ(CoreUpdateNVRam(Port(kZolt), image, false), 50);
  EXPECT_THAT(Decided(), ElementsAre(1, 1, 2, 1, 1, 1));
  EXPECT_EQ(StoredNvram(kZolt), image);
}

TEST_F(ActiveRegions, AnNvramWriteReportsHowFarItGot) {
  const struct {
    uint32_t instance;
    const char* fault;
    int result;
    size_t writes;
  } cases[] = {
      {kFenno, "", 51, 1},
      {kFenno, "ZDReloadNvramAndInitFw status=0x20000100", 50, 1},
      {kFenno, "ZDReloadNvramAndInitFw", -1, 1},
      {kFenno, "ZDUpdateNVRam", -1, 1},
      // A switch that fails puts the image read before back.
      {kZolt, "ZDGetFlashUpdateCapabilities", -1, 2},
      {kZolt, "ZDGetActiveRegions; ZDGetOptionRomEx", -20, 0},
  };
  for (const auto& [instance, fault, result, writes] : cases) {
    Bytes image = StoredNvram(instance);
    InjectFault(fault);
    ForgetDeviceCalls();
    EXPECT_EQ(CoreUpdateNVRam(Port(instance), image, true), result) << fault;
    EXPECT_EQ(DeviceCalls("ZDUpdate").size(), writes) << fault;
    InjectFault("");
  }
  Bytes unsigned_image(512);
  ForgetDeviceCalls();
  EXPECT_EQ(CoreUpdateNVRam(Port(kFenno), unsigned_image, true), -1);
  EXPECT_THAT(DeviceCalls(), IsEmpty());
}

TEST(RegionCopies, EachMappingKnowsItsOwnCodes) {
  constexpr ActiveRegionsRecord kPrimary = {1, 1, 1, 1, 1, 1};
  constexpr ActiveRegionsRecord kSecondary = {2, 2, 2, 2, 2, 2};
  // The `in_` columns give the copy in effect, the `beside_` ones the copy a write should go to.
  // Code 1 with the primary set reads from 1 and writes to 2; with the secondary set it is the
  // other way round. The mappings disagree in places, as for 17, which becomes 9 in one and 10 in
  // another, so they cannot share a table.
  const struct {
    uint32_t code;
    uint32_t in_primary, in_secondary, in_fenno_secondary;
    uint32_t beside_primary, beside_secondary, in_set_2;
  } cases[] = {
      {1, 1, 2, 2, 2, 1, 2},
      {2, 1, 2, 2, 2, 2, 2},
      {17, 7, 9, 9, 10, 17, 10},
      {20, 20, 268, 20, 20, 20, 20},
      {268, 20, 268, 268, 268, 268, 268},
      {263, 19, 263, 19, 263, 263, 263},
      {150, 149, 150, 150, 149, 150, 150},
      {158, 158, 158, 158, 159, 158, 159},
      {186, 186, 267, 186, 267, 186, 267},
      {207, 207, 262, 262, 262, 207, 262},
      {262, 262, 262, 262, 262, 262, 262},
      {292, 223, 292, 223, 223, 292, 292},
      {377, 334, 377, 377, 377, 334, 377},
      {400, 400, 400, 400, 400, 400, 400},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(ActiveCopyOf(row.code, kChipZolt, kPrimary), row.in_primary);
    EXPECT_EQ(ActiveCopyOf(row.code, kChipZolt, kSecondary), row.in_secondary);
    EXPECT_EQ(ActiveCopyOf(row.code, kChipFenno, kSecondary), row.in_fenno_secondary);
    // For this chip each code stands for itself, even with all flags on 2.
    EXPECT_EQ(ActiveCopyOf(row.code, kChip2031, kSecondary), row.code);
    EXPECT_EQ(CoreGetAlternateRegion(row.code, kPrimary), row.beside_primary);
    EXPECT_EQ(CoreGetAlternateRegion(row.code, kSecondary), row.beside_secondary);
    EXPECT_EQ(GetActiveRegionNumber(row.code, 2), row.in_set_2);
  }
  EXPECT_EQ(GetFennoFlashImageILTRegion(0x66, 2), 0x67U);
  EXPECT_EQ(GetFennoFlashImageILTRegion(0xD2, 2), 0xD2U);
}

TEST(ImageStatusRecord, IsResetToAValidOne) {
  ImageStatusRecord record = {0xFE, 9, 9};
  resetImageStatusHeader(record, 2);
  EXPECT_TRUE(CoreIsImageStatusRegionValid(record, 0xFACEFADE));
  EXPECT_EQ(CoreGetImageStatusGenerationNumber(record), 0x0909);
  resetZoltImageStatusHeader(record, 1, true);
  EXPECT_TRUE(CoreIsImageStatusRegionValid(record, 0xFACEFAED) && CoreGetImageStatusMask(record));
  // Of generation 0x0909 only the low byte is replaced, by the 1 passed in.
  EXPECT_EQ(CoreGetImageStatusGenerationNumber(record), 0x0901);
  ++record[5];
  // The check also repairs: the first call reports the damage and stores a right checksum, so the
  // second finds none. The order of these two lines is the point.
  EXPECT_NE(validateImageStatusChecksum(record, 8), 0U);
  EXPECT_EQ(validateImageStatusChecksum(record, 8), 0U);
}

}  // namespace
}  // namespace kavu::test

#include "flash/multiboot/fenno_records.h"
#include "flash_test.h"

namespace kavu::test {
namespace {

using namespace zdm::region;
using testing::Contains;
using testing::IsEmpty;
using testing::Not;

void UseFenno(const std::string& flash) {
  UseMachine(R"({"cards": [{"device": "0x2261", "ports": 2, "flash": {)" + flash + "}}]}");
}

void GoOffline() { SetSetting("node.hba.secured.flash.enable", "0"); }

constexpr char kSecondaryRuns[] =
    R"("image_status": {"primary": {"active": false, "generation": 19},
                                                      "secondary": {"active": true, "generation": 20}})";

TEST(FennoOnlineUpdate, WritesTheOtherSetButMpiAndPepInPlace) {
  UseFenno(R"("regions": {"0x14": {"fill": 255}, "0xD4": null, "0xD6": null})");
  const Outcome update = Update(0, BuildImage("fenno pldm version=3.1.4"));
  EXPECT_THAT(update, EndsAs(201, kReboot));
  // The blank VPD is passed over, not the good one behind it.
  EXPECT_EQ(WrittenRegions(),
            (Regions{0x9F, 0x09, 0xE5, 0xD3, 0xD1, 0xD2, 0x02, 0x96, 0x95, 0xDF, 0x16}));
  EXPECT_TRUE(update.HasLine("Updating Adapter MPI FW version 1.03.20 ... Success")) << update;
  EXPECT_TRUE(update.HasLine("FCode version: 03.71")) << update;
  EXPECT_TRUE(RunHost("-mbiv 0 --info").HasLine("Active Region: Secondary"));
  EXPECT_EQ(ImageVersion(0), "030104");
  EXPECT_THAT(ByteView(ReadFlash(0, kVpd1, 512)).Chars(), testing::HasSubstr("030104"));

  EXPECT_THAT(Update(0, BuildImage("fenno")), EndsAs(0, kSaved));
  EXPECT_TRUE(RunHost("-mbiv 0 --info").HasLine("Active Region: Primary"));
}

// The walk and the trace of the set to be written have fourteen slots each. The MPI and PEP
// components are listed by the one code that both sets write.
TEST(FennoOnlineUpdate, TracesTheCodesThatItWalksAndTheSetThatItWrites) {
  UseFenno("");
  TraceOnTheConsole();
  const Outcome first = Update(0, BuildImage("fenno pldm version=3.1.4"));
  ASSERT_EQ(first.result, 201) << first;
  EXPECT_EQ(
      TracedSequence(first, "ILT Region to match"),
      (Regions{0x9E, 0x07, 0xE1, 0xD3, 0xD1, 0x67, 0xD2, 0x01, 0x14, 0x16, 0xD4, 0xD6, 0, 0}));
  EXPECT_EQ(TracedSequence(first, "Region to be updated"),
            (Regions{0x9F, 0x09, 0xD3, 0xE5, 0xD1, 0x68, 0xD2, 0x02, 0x95, 0x96, 0x50, 0x52, 0xD8,
                     0xDA}));
  EXPECT_EQ(TracedSequence(Update(0, BuildImage("fenno")), "Region to be updated"),
            (Regions{0x9E, 0x07, 0xD3, 0xE1, 0xD1, 0x67, 0xD2, 0x01, 0x95, 0x96, 0x14, 0x16, 0xD4,
                     0xD6}));
}

TEST(FennoOnlineUpdate, LeavesTheOldRecordWhenTheNewOneFails) {
  UseFenno("");
  InjectFault("ZDUpdateOptionRomEx2 region=0x96 corrupt");
  const Outcome update = Update(0, BuildImage("fenno"));
  EXPECT_THAT(update, EndsAs(515, "Verifying Adapter Secondary Image Status...Failed"));
  EXPECT_THAT(WrittenRegions(), Contains(kImageStatusSecondary));
  EXPECT_THAT(WrittenRegions(), Not(Contains(kImageStatus)));
  EXPECT_FALSE(update.Says("complete"));
}

TEST(FennoOnlineUpdate, SignsARecordThatWasInvalid) {
  UseFenno(R"("image_status": {"primary": {"valid": false}, "secondary": {"active": true}})");
  ASSERT_EQ(Update(0, BuildImage("fenno")).result, 201);
  const Bytes record = ReadFlash(0, kImageStatus, 16);
  EXPECT_TRUE(CoreIsImageStatusRegionValid(record, kFennoImageStatusSignature));
  EXPECT_TRUE(CoreGetImageStatusMask(record));
}

TEST(FennoOfflineUpdate, MakesThePrimarySetActiveAndWritesIt) {
  UseFenno(std::string(kSecondaryRuns) + R"(, "regions": {"0xD4": null, "0xD6": null})");
  GoOffline();
  EXPECT_THAT(Flash("0 new.bin --force", BuildImage("fenno version=3.1.4")), EndsAs(0, kReboot));
  EXPECT_EQ(WrittenRegions(),
            (Regions{0x95, 0x96, 0x9E, 0x07, 0xE1, 0xD3, 0xD1, 0x01, 0xDF, 0x14, 0x16}));
  EXPECT_THAT(DeviceCalls("ZDStartFlashUpdate"), IsEmpty());
  EXPECT_EQ(ImageVersion(0), "030104");

  EXPECT_THAT(Update(0, BuildImage("fenno")), EndsAs(0, kSaved));
  EXPECT_THAT(WrittenRegions(), Not(Contains(kImageStatus)));
}

TEST(FennoOfflineUpdate, DoesNotCallAFailureComplete) {
  UseFenno(kSecondaryRuns);
  GoOffline();
  MultibootImage foreign = Multiboot(Generation::kFenno);
  for (ImageComponent& component : foreign.components) component.card_types = 2;
  EXPECT_THAT(Update(0, foreign.Build()), EndsAs(34, "Error 34!"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());

  InjectFault("ZDUpdateOptionRomEx2 region=0x95 status=0x2000006F");
  EXPECT_EQ(Update(0, BuildImage("fenno")).result, 514);
  EXPECT_EQ(WrittenRegions(), Regions{kImageStatus});

  InjectFault("ZDUpdateOptionRomEx2 region=0xD3 status=0x20000113");
  const Outcome failed = Update(0, BuildImage("fenno"));
  EXPECT_THAT(failed, EndsAs(511, "Error 511!"));
  EXPECT_FALSE(failed.Says("complete"));
}

TEST(FennoUpdate, WritesNothingFromADamagedFileOnlineOrOffline) {
  UseFenno("");
  const auto spoilt = [](uint32_t region, Bytes (*spoil)(Bytes)) {
    MultibootImage image = Multiboot(Generation::kFenno);
    image.Contents(region) = spoil(image.Contents(region));
    return image.Build();
  };
  const Bytes good = BuildImage("fenno");
  const std::tuple<Bytes, int, const char*> cases[] = {
      {spoilt(kRiscFirmware, [](Bytes bytes) { return Flipped(bytes, 200); }), 522,
       "Incorrect flash image file for HBA 0"},
      {spoilt(kBootCode, [](Bytes bytes) { return Flipped(bytes, 0x400); }), 522,
       "Incorrect flash image file for HBA 0"},
      {spoilt(kBootCode, WithForeignEfi), 522, "Incorrect flash image file for HBA 0"},
      {Resized(good, good.size() - 300), 33, "Selected file (new.bin) appears to be corrupted!"},
      {Bytes(32 * 1024 * 1024 + 1), 33, "Selected file (new.bin) appears to be corrupted!"},
  };
  const Bytes firmware = BuildImage("fenno only=0x01");
  for (const Bytes& wrong : {Flipped(firmware, 200), Resized(firmware, 3000)}) {
    EXPECT_THAT(Flash("0 -rg fw new.bin", wrong), EndsAs(34, "Unable to update firmware of HBA 0"));
    EXPECT_THAT(WrittenRegions(), IsEmpty());
  }
  for (const bool online : {true, false}) {
    if (!online) GoOffline();
    for (const auto& [image, result, text] : cases) {
      EXPECT_THAT(Update(0, image), EndsAs(result, text)) << online;
      EXPECT_THAT(WrittenRegions(), IsEmpty()) << text;
    }
    // Bytes after the last component are no part of the image.
    EXPECT_TRUE(Update(0, Resized(good, good.size() + 1)).Says("Flash update complete")) << online;
  }
}

// A VPD that cannot be read keeps its old versions, and the update says so, however the VPD after
// it fares.
TEST(FennoUpdate, SaysAVpdThatItCouldNotRead) {
  for (const bool online : {true, false}) {
    UseFenno("");
    if (!online) GoOffline();
    InjectFault("ZDGetOptionRomEx region=0x14 times=18 status=0x2000006F");
    const Outcome update = Update(0, BuildImage("fenno"));
    EXPECT_THAT(update,
                EndsAs(39, "Flash update complete with errors (Unable to update VPD version)."));
    EXPECT_TRUE(update.HasLine("Updating Adapter FC VPD 0... Unsuccessful")) << update;
    EXPECT_TRUE(update.HasLine("Updating Adapter FC VPD 1... Success")) << update;
  }
}

// A VPD that could not be given the new versions fails the update with no line of success before
// it, but the images that were written still want their reboot, in text and in XML, and the failure
// says which set runs: the online update has made its other set active, which runs from the reboot;
// the offline one has written the primary set in place, and asks for the reboot itself.
TEST(FennoUpdate, KeepsTheRebootOfItsImagesWhenTheVpdFails) {
  constexpr char kStale[] = "Flash update complete with errors (Unable to update VPD version).";
  constexpr char kVpdUnread[] = "ZDGetOptionRomEx region=0x14 times=18 status=0x2000006F";
  const std::tuple<bool, const char*, const char*, const char*> cases[] = {
      {true, kVpdUnread,
       " The new image set is active: reboot in order for it to become effective.",
       "Active Region: Secondary"},
      {true, "ZDUpdateOptionRomEx2 region=0x14 nth=1 corrupt",
       " The new image set is active: reboot in order for it to become effective.",
       "Active Region: Secondary"},
      {false, kVpdUnread,
       " The primary image set is active and holds the new image. You must reboot in order for "
       "the changes to become effective.",
       "Active Region: Primary"},
  };
  for (const auto& [online, faults, in_force, active] : cases) {
    SCOPED_TRACE(faults);
    UseFenno(R"("write_status": "0x20000100")");
    if (!online) GoOffline();
    InjectFault(faults);
    const Outcome text = Update(0, BuildImage("fenno"));
    EXPECT_THAT(text, EndsAs(39, std::string(kStale) + in_force));
    EXPECT_FALSE(text.Says("Flash update complete. ")) << text;
    InjectFault("");
    EXPECT_TRUE(RunHost("-mbiv 0 --info").HasLine(active)) << online;
    EXPECT_TRUE(RunHost("-i 0").HasLine("Flash Firmware Version         : 9.10.11")) << online;
    UseFenno(R"("write_status": "0x20000100")");
    if (!online) GoOffline();
    InjectFault(faults);
    const Outcome xml = Flash("0 new.bin -x", BuildImage("fenno"));
    EXPECT_EQ(xml.result, 39) << xml;
    EXPECT_EQ(XPath(xml.out, "normalize-space(//Status)"), "1") << xml;
    EXPECT_EQ(XPath(xml.out, "normalize-space(//Reboot)"), "1") << xml;
    EXPECT_EQ(XPath(xml.out, "normalize-space(//ErrorMsg)"), std::string(kStale) + in_force) << xml;
  }
}

TEST(FennoRecords, GetTheirMarksAndGenerations) {
  using Pair = std::pair<int, int>;
  struct Case {
    Pair masks, before;
    int online_set;
    int online_generation;
    std::optional<Pair> offline;
  };
  const Case cases[] = {
      {{1, 0}, {5, 4}, 2, 6, std::nullopt},         {{0, 1}, {3, 20}, 1, 21, Pair{20, 19}},
      {{1, 1}, {7, 7}, 1, 8, Pair{8, 7}},           {{1, 1}, {9, 12}, 1, 13, Pair{12, 11}},
      {{0, 0}, {12, 9}, 2, 13, Pair{12, 9}},        {{1, 1}, {0xFFFE, 3}, 2, 1, Pair{0xFFFE, 3}},
      {{0, 0}, {0xFFFE, 0xFFFE}, 1, 1, Pair{1, 0}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.before.first);
    const auto record = [](int mask, int generation) {
      return FennoRecord{ImageStatusRecord{}, mask == 1, static_cast<uint16_t>(generation)};
    };
    FennoRecords online = {record(row.masks.first, row.before.first),
                           record(row.masks.second, row.before.second)};
    FennoRecords offline = online;

    EXPECT_EQ(MarkSetToWrite(online), row.online_set);
    const FennoRecord& marked = row.online_set == 1 ? online.primary : online.secondary;
    EXPECT_TRUE(CoreGetImageStatusMask(*marked.bytes));
    EXPECT_EQ(CoreGetImageStatusGenerationNumber(*marked.bytes), row.online_generation);

    ASSERT_EQ(MarkPrimarySet(offline), row.offline.has_value());
    if (!row.offline) continue;
    EXPECT_FALSE(CoreGetImageStatusMask(*offline.secondary.bytes));
    EXPECT_EQ(Pair(CoreGetImageStatusGenerationNumber(*offline.primary.bytes),
                   CoreGetImageStatusGenerationNumber(*offline.secondary.bytes)),
              row.offline);
  }
}

}  // namespace
}  // namespace kavu::test

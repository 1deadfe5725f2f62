#include "flash/multiboot/region_writers.h"
#include "flash/request.h"
#include "flash_test.h"
#include "inventory/adapter_list.h"
#include "inventory/vpd.h"

namespace kavu::test {
namespace {

using namespace zdm::region;
using testing::Contains;
using testing::IsEmpty;
using testing::Not;

// The instances of the machine "converged".
constexpr const char* kKinds[] = {"glennor", "r7n", "kesra", "pavon"};

Bytes ImageFor(int instance, const std::string& settings = "") {
  return BuildImage(kKinds[instance] + (" " + settings));
}

std::string Keyword(uint32_t region, std::string_view keyword) {
  const Bytes vpd = ReadFlash(0, region, 512);
  for (const VpdItem& item : VpdItems(vpd)) {
    if (item.keyword == keyword) return item.value.Text();
  }
  return "";
}

TEST(ConvergedUpdate, WritesEachGenerationInItsOrderAndRecordsTheVersion) {
  UseMachine("converged");
  const Regions orders[] = {
      {0x2E, 0x41, 0x45, 0x40, 0x07, 0x01, 0x14, 0x16, 0x2C, 0x2D},
      {0x07, 0x4F, 0x2E, 0x70, 0x72, 0x73, 0x97, 0x81},
      {0x07, 0x2E, 0xA2, 0x4F, 0x70, 0x72, 0x73, 0xA4, 0x01, 0x97, 0x89, 0x81, 0x14, 0x16},
      {0x2E, 0xA2, 0x4F, 0x70, 0x72, 0x73, 0xB1, 0xA3, 0x97, 0x81},
  };
  for (int instance = 0; instance < 4; ++instance) {
    SCOPED_TRACE(kKinds[instance]);
    const Bytes nvram = StoredNvram(instance);
    EXPECT_THAT(Update(instance, ImageFor(instance, "version=7.8.9")),
                EndsAs(0, "Flash update complete"));
    EXPECT_EQ(WrittenRegions(), orders[instance]);
    EXPECT_EQ(StoredNvram(instance), nvram);
    // Pavon is asked through a memo block, which its update does not write.
    if (instance != 3) {
      EXPECT_EQ(ImageVersion(instance), "070809");
    }
  }
  EXPECT_THAT(RunHost("-mbiv 1 --crbinit"), EndsAs(0, "CRBInit Version: 4.00.01"));
  EXPECT_THAT(RunHost("-mbiv 2 --pegtune"), EndsAs(0, "Pegtune version: 5.00.03"));
}

TEST(ConvergedUpdate, WritesNothingFromAWrongFile) {
  UseMachine("converged");
  // Of each generation, its FC or FCoE boot code and its RISC firmware, if it has any.
  const std::pair<uint32_t, uint32_t> regions[] = {{kBootCode, kRiscFirmware},
                                                   {kBootCode, kNicBootCode},
                                                   {kBootCode, kRiscFirmware},
                                                   {kFcoeBootCode, kFcoeFirmware}};
  for (int instance = 0; instance < 4; ++instance) {
    SCOPED_TRACE(kKinds[instance]);
    Bytes truncated = ImageFor(instance);
    truncated.resize(truncated.size() - 300);
    MultibootImage oversize = Multiboot(static_cast<Generation>(instance));
    oversize.Contents(kNicBootCode).resize(0x40000);  // leaves no room for the table behind it
    const std::tuple<Bytes, int, const char*> cases[] = {
        {ImageFor(instance, "board=0x1077:0x0001"), 451, "Incorrect flash image for HBA"},
        {truncated, 33, "Selected file (new.bin) appears to be corrupted!"},
        {oversize.Build(), 34, "Incompatible flash image (Region size mismatched)!"},
    };
    for (const auto& [image, result, text] : cases) {
      const Outcome update = Update(instance, image);
      EXPECT_THAT(update, EndsAs(result, text));
      EXPECT_TRUE(update.HasLine("Validating Flash Image File... Failed"));
      EXPECT_THAT(WrittenRegions(), IsEmpty());
    }

    // Components damaged as read, which nothing may seal again, and boot code of another vendor.
    const auto [boot_code, firmware] = regions[instance];
    const auto spoilt = [&](uint32_t region, Bytes (*spoil)(Bytes)) {
      MultibootImage image = Multiboot(static_cast<Generation>(instance));
      image.Contents(region) = spoil(image.Contents(region));
      return image.Build();
    };
    const Bytes damaged[] = {
        spoilt(boot_code, [](Bytes bytes) { return Flipped(bytes, 0x400); }),
        spoilt(boot_code, WithForeignEfi),
        spoilt(firmware, [](Bytes bytes) { return Flipped(bytes, 0x400); }),
    };
    for (const Bytes& image : damaged) {
      EXPECT_THAT(Update(instance, image), EndsAs(452, "Incorrect flash image file for HBA"));
      EXPECT_THAT(WrittenRegions(), IsEmpty());
    }
    EXPECT_THAT(Update(instance, Bytes(16 * 1024 * 1024 + 1)),
                EndsAs(33, "Selected file (new.bin) appears to be corrupted!"));
    EXPECT_THAT(WrittenRegions(), IsEmpty());
    // Bytes after the last component are no part of the image.
    const Bytes good = ImageFor(instance);
    EXPECT_TRUE(Update(instance, Resized(good, good.size() + 4096)).Says("Flash update complete"));
  }
}

TEST(ConvergedUpdate, WritesKesraFirmwareAloneOnlyWhenItIsWhole) {
  UseMachine("converged");
  const Bytes firmware = RiscFirmware(0x8031, 0x20, {8, 9, 1});
  for (const Bytes& wrong : {Flipped(firmware, 200), Resized(firmware, 3000)}) {
    EXPECT_THAT(Flash("2 -rg fw new.bin", wrong), EndsAs(34, "Unable to update firmware of HBA 2"));
    EXPECT_THAT(WrittenRegions(), IsEmpty());
  }
  EXPECT_THAT(Flash("2 -rg fw new.bin", firmware),
              EndsAs(0, "Firmware update completed successfully"));
  EXPECT_EQ(WrittenRegions(), Regions{kRiscFirmware});
}

TEST(ConvergedUpdate, WritesNothingWithoutTheLayoutOfTheFlash) {
  UseMachine("converged");
  InjectFault("ZDGetOptionRomLayout status=0x2000006F");
  for (int instance = 0; instance < 4; ++instance) {
    SCOPED_TRACE(kKinds[instance]);
    EXPECT_THAT(Update(instance, ImageFor(instance)),
                EndsAs(38, Format("Unable to retrieve flash update layout table of HBA %d "
                                  "(Error=38)!",
                                  instance)));
    EXPECT_THAT(WrittenRegions(), IsEmpty());
  }
  const Outcome firmware = Flash("2 -rg fw new.bin", RiscFirmware(0x8031, 0x10, {8, 9, 1}));
  EXPECT_THAT(firmware, EndsAs(34, "Unable to update firmware of HBA 2"));
  EXPECT_TRUE(firmware.Says("Unable to retrieve flash update layout table of HBA 2 (Error=0)!"))
      << firmware;
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

TEST(ConvergedUpdate, LeavesTheVpdAloneUnlessEveryRegionWasWritten) {
  UseMachine("converged");
  InjectFault("ZDUpdateOptionRomEx2 nth=3 status=0x2000006F");
  EXPECT_THAT(Update(0, ImageFor(0)), EndsAs(457, "failed on this HBA 0 with error (0x2000006f)"));
  EXPECT_THAT(Update(2, ImageFor(2)), EndsAs(34, "all flash regions (2 of 10) of HBA 2"));
  // The two regions written before the failed one get their old bytes back, the last first.
  const Regions written = WrittenRegions();
  ASSERT_EQ(written.size(), 5u) << testing::PrintToString(written);
  EXPECT_EQ(written[3], written[1]);
  EXPECT_EQ(written[4], written[0]);
  EXPECT_THAT(written, Not(Contains(kAdapterVpd)));
  InjectFault("");

  // An image that lacks a component fails once its others are written, and they are given back.
  const Bytes boot_code = ReadFlash(1, kBootCode, 0x40000);
  EXPECT_THAT(Update(1, ImageFor(1, "without=0x72")),
              EndsAs(34,
                     "(6 of 7) of HBA 1 (MXE8242)! The previous contents have been written "
                     "back and remain in force."));
  EXPECT_TRUE(ReadFlash(1, kBootCode, 0x40000) == boot_code);
  EXPECT_THAT(WrittenRegions(), Not(Contains(kAdapterVpd)));
  EXPECT_THAT(Flash("0 -rg boot new.bin", ImageFor(0)),
              EndsAs(37, "Specified flash update region is invalid!"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
  MultibootImage small = Multiboot(Generation::kPavon);
  small.components = {{kNicBootCode}};
  EXPECT_THAT(Flash("3 -rg boot new.bin", small.Build()), EndsAs(34, "(0 of 9)"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

TEST(ConvergedUpdate, GoesOnWhenTheAdapterIsNotReset) {
  UseMachine(R"({"cards": [{"device": "0x2031", "ports": 2}, {"device": "0x8044"}],
                 "flash": {"write_status": "0x20000100"}})");
  EXPECT_THAT(Update(0, BuildImage("kesra version=7.8.9")), EndsAs(0, kReboot));
  EXPECT_THAT(RunHost("-mbiv 0 --rec"), EndsAs(0, "MBI Version       : 7.08.09"));
  EXPECT_THAT(RunHost("-mbiv 0 --oup"), EndsAs(0, "16.20.07"));
  EXPECT_THAT(Update(2, BuildImage("pavon")), EndsAs(0, kReboot));
  EXPECT_EQ(WrittenRegions().size(), 10u);

  SetSetting("node.hba.utility.flash.enable", "0");
  EXPECT_THAT(Update(2, BuildImage("pavon")),
              EndsAs(19, "Flash update is not supported with this HBA 2"));
}

TEST(ConvergedUpdate, TakesTheFirmwareOfTheChipRevision) {
  UseMachine(R"({"cards": [{"device": "0x8021", "revision": "0x54"}]})");
  ASSERT_EQ(Update(0, BuildImage("r7n")).result, 0);
  EXPECT_THAT(WrittenRegions(), testing::AllOf(Contains(0x74), Not(Contains(0x97))));

  const DeviceRecord& port = StartedPort(0);
  const Bytes data(16);
  addUserOptionROMRequest("all");
  EXPECT_EQ(FCUpdateR7NOptionRom(port, data, kNicFirmware, 0), 19);
  addUserOptionROMRequest("region", "0x2E");
  EXPECT_EQ(EthernetUpdateOptionRom(port, data, kNicBootCode, 0), 8);
  EXPECT_EQ(FCUpdateOptionRom(port, data, kNicBootCode, 0), 0);
  EXPECT_EQ(FCUpdateOptionRom(port, data, kBootCode, 0), 8);
}

TEST(ConvergedUpdate, PatchesTheVpdAndRestoresADamagedOneFromItsTwin) {
  UseMachine(R"({"cards": [{"device": "0x8001", "ports": 2,
                            "flash": {"regions": {"0x14": {"fill": 17}, "0x2C": {"fill": 255}}}}]})");
  const std::string serial = Keyword(kVpd1, "SN");
  EXPECT_THAT(Update(0, BuildImage("glennor version=3.5.16 0x01=8.2.3")), EndsAs(0, kSaved));
  EXPECT_EQ(ReadFlash(0, kVpd0, 512), ReadFlash(0, kVpd1, 512));
  EXPECT_EQ(ReadFlash(0, kNicVpd0, 512), ReadFlash(0, kNicVpd1, 512));
  EXPECT_EQ(Keyword(kVpd0, "SN"), serial);
  EXPECT_EQ(Keyword(kVpd0, "V3"), "08.02.03");
  EXPECT_EQ(Keyword(kVpd0, "V4"), "03.70");
  EXPECT_EQ(Keyword(kNicVpd0, "RM"), "030516");
  EXPECT_EQ(verifyVpdChecksum(ReadFlash(0, kVpd0, 512)), 0);

  FlashImageVersionRecord versions{};
  StartedPort(0);
  EXPECT_EQ(KAVU_GetFlashImageVersionPreUpdateInfo(AdapterEntries()[0], "new.bin", &versions), 0);
  EXPECT_THAT(versions.RiscFirmware.Current, testing::ElementsAre(8, 2, 3));
}

TEST(ConvergedUpdate, SaysWhenTheVpdKeepsItsOldVersion) {
  UseMachine(R"({"cards": [{"device": "0x8044", "flash": {"regions": {"0x81": {"fill": 255}}}},
                           {"device": "0x8021"}]})");
  const Outcome blank = Update(0, BuildImage("pavon"));
  EXPECT_THAT(blank, EndsAs(39, "(Unable to update VPD version)."));
  EXPECT_TRUE(blank.HasLine("Updating Adapter NIC/CNA VPD... N/A"));

  InjectFault("ZDGetOptionRomEx region=0x81 times=12");
  EXPECT_THAT(Update(1, BuildImage("r7n")), EndsAs(0, "Updating Adapter VPD... Success"));
  InjectFault("ZDUpdateOptionRomEx2 region=0x81 corrupt");
  EXPECT_THAT(Update(1, BuildImage("r7n")), EndsAs(39, "Updating Adapter VPD... Unsuccessful"));
}

}  // namespace
}  // namespace kavu::test

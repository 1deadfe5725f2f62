// The builders whose files come from the user, and the services that other features call.
#include <gmock/gmock.h>

#include "frame/checksum.h"
#include "tables/area_builders.h"
#include "tables/block_fitters.h"
#include "tables/board_builders.h"
#include "tables/config_areas.h"
#include "tables/core_speed.h"
#include "tables/fw_builders.h"
#include "tables/link_fields.h"
#include "tables/mpi_builders.h"
#include "tables/save.h"
#include "tables/table_files.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;

constexpr char kCards[] = R"({"cards": [{"device": "0x2031"}, {"device": "0x2261"},
                                        {"device": "0x2281"}, {"device": "0x8021"}]})";
constexpr uint32_t kKesra = 0;
constexpr uint32_t kFenno = 1;
constexpr uint32_t kZolt = 2;
constexpr uint32_t kR7N = 3;

std::string Word(const std::string& label, const std::string& value) {
  return label + " [0-FFFFFFFFh] = " + value + "\n";
}
std::string Half(const std::string& label, const std::string& value) {
  return label + " [0-FFFFh] = " + value + "\n";
}
std::string Ids(const std::string& vendor, const std::string& device) {
  return Half("Subsystem Vendor ID", vendor) + Half("Subsystem Device ID", device);
}
const std::string kChecksum = Word("Checksum", "1234");

class Builders : public testing::Test {
 protected:
  void SetUp() override {
    UseMachine(kCards);
    Discover();
  }

  using Builder = int (*)(const DeviceRecord&, const std::string&, ByteWriter);
  int Run(Builder build, uint32_t instance, const std::string& file) {
    WriteText("t.dat", file);
    image_.assign(512, 0xEE);
    return build(Port(instance), "t.dat", image_);
  }
  ByteView Image(size_t size = ByteView::kToEnd) const { return ByteView(image_).Clip(0, size); }

  Bytes image_;
};

// A feature config file: its signature, `fields`, and words up to its checksum at byte 252.
std::string FeatureFile(const std::string& fields, size_t field_bytes) {
  std::string file = Word("FCFG Signature", "47434647") + fields;
  for (size_t at = 4 + field_bytes; at < 252; at += 4) file += Word("Reserved", "0");
  return file + kChecksum;
}

TEST_F(Builders, JudgeIdsAndSignaturesByTheirOwnRules) {
  const std::string jump = Word("FJT Signature", "504B474E");
  const std::string pep = Word("Signature", "5F4C545F");
  const std::string version = Word("Version", "1");
  const std::string user = Word("Signature", "5A5A5A5A");
  const struct {
    Builder build;
    uint32_t instance;
    std::string file;
    int status;
    uint32_t ids = 0;    // the word that a good file's ids become
    size_t ids_at = 8;   // where they lie
    size_t sealed = 12;  // the bytes that the checksum covers
  } cases[] = {
      {updateFlashJumpTableBuffer, kFenno, jump + kChecksum + Ids("0", "FFFF"), 0, 0x02991077},
      {updateFlashJumpTableBuffer, kFenno, jump + kChecksum + Ids("FFFF", "0"), 11},
      {updateFlashJumpTableBuffer, kKesra, jump + kChecksum, 35},
      {updateFlashJumpTableBuffer, kFenno, jump, 15},
      {updatePEPBoardConfigBuffer, kFenno, pep + version + kChecksum + Ids("0", "0"), 0, 0x02991077,
       12, 16},
      {updatePEPBoardConfigBuffer, kZolt, pep + version + kChecksum, 22},
      {GetPEPBoardConfigBufferFromFile, kFenno, user + kChecksum, 35},
      {GetPEPBoardConfigBufferFromFile, kFenno, pep, 15},
      {updateFlashLayoutTableBuffer, kKesra, Word("Start", "1"), 15},
      {updateFlashLayoutTableBuffer, kKesra,
       Word("Start", "1") + "Checksum [0-FFh] = 0\n" + Word("Next", "1"),
       15},  // the seal would take the next field's byte
      {updateFeatureCfgBuffer, kKesra, FeatureFile(Ids("1077", "0"), 4), 0, 0x02491077, 4, 256},
      {updateFeatureCfgBuffer, kKesra, FeatureFile(Ids("1", "0"), 4), 11},
      {updateFeatureCfgBuffer, kKesra, kChecksum, 35},
      {updateFeatureCfgBuffer, kKesra, Word("FCFG Signature", "47434647"), 15},
      {updateUserInfoBuffer, kKesra, user + kChecksum + Ids("0", "249"), 0, 0x02490000},
      {updateUserInfoBuffer, kKesra, user + kChecksum + Ids("1077", "FFFF"), 11},
      {updateActiveCfgBuffer, kKesra, Word("Signature", "FADEFADE"), 15},
      {updateActiveCfgBufferForR7N, kKesra, Word("Signature", "FADEFADE") + Half("Checksum", "0"),
       35},
      {updateMpiBuffer, kKesra, Word("Signature", "5555AAAA"), 15},  // no room for its sections
  };
  for (const auto& [build, instance, file, status, ids, ids_at, sealed] : cases) {
    EXPECT_EQ(Run(build, instance, file), status) << file;
    if (status != 0) continue;
    EXPECT_EQ(Image().U32(ids_at), ids) << file;
    EXPECT_EQ(Sum32(Image(sealed)), 0) << file;
    EXPECT_EQ(image_[sealed], 0xEE) << file;
  }
}

// A file that defines its area begins with the area's signature, gives it once, and puts the
// checksum line where the area keeps it, and no other line there; anything else is refused before
// it is laid.
TEST_F(Builders, RefuseAnAreaFileThatDoesNotBeginWithItsOneSignature) {
  const std::string jump = Word("FJT Signature", "504B474E");
  const std::string pep = Word("Signature", "5F4C545F");
  const std::string user = Word("Signature", "5A5A5A5A");
  const std::string active = Word("Signature", "FADEFADE");
  const std::string feature = FeatureFile("", 0);
  const std::string unsealed = feature.substr(0, feature.size() - kChecksum.size());
  const std::string more = Word("Reserved", "0") + Word("Reserved", "0");
  const struct {
    Builder build;
    uint32_t instance;
    std::string file;
    int status;
  } cases[] = {
      {updateFlashJumpTableBuffer, kFenno, more + jump + kChecksum, 35},
      {updateFlashJumpTableBuffer, kFenno, jump + kChecksum + jump + kChecksum, 15},
      {updateFlashJumpTableBuffer, kFenno, jump + more + kChecksum, 15},
      {updatePEPBoardConfigBuffer, kFenno, more + pep + kChecksum, 35},
      {updatePEPBoardConfigBuffer, kFenno, pep + more + kChecksum + pep, 15},
      {GetPEPBoardConfigBufferFromFile, kFenno, pep + kChecksum, 15},
      {updateFeatureCfgBuffer, kKesra, more + feature, 35},
      {updateFeatureCfgBuffer, kKesra, feature + feature, 15},
      {updateFeatureCfgBuffer, kKesra, unsealed + more + Word("Reserved", "0") + kChecksum, 15},
      {updateUserInfoBuffer, kKesra, more + user + kChecksum, 35},
      {updateUserInfoBuffer, kKesra, user + kChecksum + user + kChecksum, 15},
      {updateUserInfoBuffer, kKesra, user + more + kChecksum, 15},
      {updateUserInfoBuffer, kKesra, user + Half("Version", "1") + Half("More", "2"), 15},
      {updateUserInfoBufferForR7N, kR7N, more + user + kChecksum, 35},
      {updateUserInfoBufferForR7N, kR7N, Word("Signature", "1") + kChecksum, 35},
      {updateUserInfoBufferForR7N, kR7N, user + kChecksum + user + kChecksum, 15},
      {updateUserInfoBufferForR7N, kR7N, user + more + kChecksum, 15},
      {updateUserInfoBufferForR7N, kR7N, user + Word("Reserved", "0"), 15},
      {updateFlashJumpTableBuffer, kFenno, jump + "Version [0-FFh] = 1\n" + kChecksum, 15},
      {updateActiveCfgBuffer, kKesra, more + active + Half("Checksum", "0"), 35},
      {updateActiveCfgBuffer, kKesra, active + Half("Checksum", "0") + active, 15},
      {updateActiveCfgBufferForR7N, kR7N, active + Half("Checksum", "0") + more, 15},
      {updateActiveCfgBuffer, kKesra, active + "Tag [0-FFFh] = 0\n" + Half("Checksum", "0"), 15},
  };
  for (const auto& [build, instance, file, status] : cases) {
    EXPECT_EQ(Run(build, instance, file), status) << file;
  }
}

TEST_F(Builders, SealEachInItsOwnWay) {
  ASSERT_EQ(
      Run(updateFlashLayoutTableBuffer, kKesra, Word("Start", "20001") + Half("Checksum", "9")), 0);
  EXPECT_EQ(Image().U16(4), 0xFFFD);

  const std::string record =
      Word("Signature", "FADEFADE") + Half("Port", "1") + Half("Checksum", "7");
  ASSERT_EQ(Run(updateActiveCfgBuffer, kKesra, record), 0);
  EXPECT_EQ(Sum16(Image(8)), 0);
  EXPECT_EQ(image_[8], 0xEE);

  const std::string name = "Name of user [\"2\"] = \"me\"\n";
  ASSERT_EQ(Run(updateUserInfoBufferForR7N, kR7N,
                Word("Signature", "5A5A5A5A") + kChecksum + name + Word("A", "2") + Word("B", "5")),
            0);
  EXPECT_EQ(Image().U32(4), 0xA5A5A5A4);
  EXPECT_EQ(Image().U32(12), 5);
}

TEST_F(Builders, FitABlockToTheAdapter) {
  const std::string header = Word("Signature", "5A4F4C49") + Word("Version", "1") + kChecksum;
  ASSERT_EQ(Run(updatePEPBoardConfigBuffer, kZolt, header + Word("Length", "80")), 0);
  EXPECT_EQ(Image().U32(16), 0x02E21077);
  EXPECT_EQ(Image().U32(264), 0x107702E2);
  EXPECT_EQ(Sum32(Image()), 0);
  EXPECT_EQ(Run(updatePEPBoardConfigBuffer, kZolt, header + Word("Length", "81")), 22);

  Bytes config = ReadFlash(kZolt, zdm::region::kFcBoardConfig, 4704);
  ASSERT_EQ(UpdateFBCBuffer(config, {1, 2}), 0);
  EXPECT_EQ(ByteView(config).U32(0x1210), 0x00020001);
  EXPECT_EQ(Sum32(ByteView(config).Clip(0x1200)), 0);
  EXPECT_EQ(UpdateFWAPreloadBuffer(config, {1, 2}), 22);
}

// Four one-byte lines are not the signature field that the table has in their place.
TEST_F(Builders, RefuseASignatureSpelledByteByByte) {
  std::string spelled;
  for (const char* byte : {"4A", "4C", "4F", "5A"})
    spelled += std::string("Id [0-FFh] = ") + byte + "\n";
  WriteText("t.dat", spelled + Word("Reserved", "0") + kChecksum + Word("Length (dwords)", "4"));
  Bytes image(16);
  EXPECT_EQ(updateFwAreaBuffer(Port(kZolt), "t.dat", image, zdm::region::kFirmwarePreload), 35);
  EXPECT_EQ(updateFwAreaBuffer(Port(kZolt), "t.dat", image, zdm::region::kFirmwarePreloadSecondary),
            35);
}

TEST_F(Builders, MergeAnEPortFileFromThePortsSectionOn) {
  const std::string section = Edited(Template("kesracfg1.dat"), "Subsystem Device ID", "0");
  WriteText("t.dat", section + section + section);
  Bytes ports(4096, 0xEE);
  ASSERT_EQ(UpdateKesraEPortParametersBuffer(Port(kKesra), "t.dat", ports, zdm::region::kDcbx1), 0);
  EXPECT_TRUE(ByteView(ports).Clip(0, 1024).IsAll(0xEE));
  EXPECT_EQ(ByteView(ports).U32(1024 + 24), 0x1077);
  EXPECT_EQ(Sum32(ByteView(ports).Clip(1024, 1024)), 0);
  EXPECT_EQ(UpdateKesraEPortParametersBuffer(Port(kKesra), "t.dat", ports, zdm::region::kDcbx3),
            35);
  // A file that gives only the first fields of the port's section: the rest stays, and is sealed.
  WriteText("t.dat", section + section + section.substr(0, section.find("; Port")));
  Bytes some(4096, 0xEE);
  EXPECT_EQ(UpdateKesraEPortParametersBuffer(Port(kKesra), "t.dat", some, zdm::region::kDcbx2), 0);
  EXPECT_TRUE(ByteView(some).Clip(2048 + 32, 1024 - 32).IsAll(0xEE));
  EXPECT_EQ(Sum32(ByteView(some).Clip(2048, 1024)), 0);

  WriteText("t.dat", Repeated(Edited(Template("r7ncfg1.dat"), "Subsystem Device ID", "0"), 4));
  ASSERT_EQ(UpdateR7NEPortParametersBuffer(Port(kR7N), "t.dat", ports, zdm::region::kDcbx1), 0);
  EXPECT_TRUE(ByteView(ports).Matches(0, "DCBX"));
}

TEST_F(Builders, ReadAndWriteTheLinkSettings) {
  Bytes before = ReadFlash(kZolt, zdm::region::kFcBoardConfig, 4704);
  before[2742] = 0xFF;
  before[1778] = 0x58;
  Bytes image = before;
  FECSettingsRequest change = {.settings = {1, 0, 1, 1}, .write = true};
  ASSERT_EQ(AccessAdapterFECSettings(Port(kZolt), change, image), 0);
  EXPECT_THAT(Differences(before, image, {8}), ElementsAre(818, 822, 3698, 3702));
  EXPECT_EQ(Sum32(ByteView(image).Clip(0, 4608)), 0);

  FECSettingsRequest fec;
  ASSERT_EQ(AccessAdapterFECSettings(Port(kZolt), fec, image), 0);
  EXPECT_THAT(fec.settings, ElementsAre(1, 0, 0, 1));
  BBCRSettingsRequest bbcr = {.port = 2};
  ASSERT_EQ(AccessAdapterBBCRSettings(Port(kZolt), bbcr, image), 0);
  EXPECT_TRUE(bbcr.settings[1].enabled);
  EXPECT_EQ(bbcr.settings[1].bb_sc_n, 5);

  WriteText(InstalledFile("nvramdefs/fbc28xx.dat"), Template("fbc27xx.dat"));
  EXPECT_EQ(AccessAdapterFECSettings(Port(kZolt), fec, image), 35);
}

TEST_F(Builders, UpdateAnAreaWithItsOwnLengthAndWords) {
  const auto update = [](uint32_t instance) {
    return Capture([&] { return UpdateAdapterUserInfoAreaFromFile(&Port(instance), "t.dat"); });
  };
  std::string file = Word("Signature", "5A5A5A5A") + kChecksum;
  WriteText("t.dat", file);
  EXPECT_EQ(update(kKesra).out,
            "Updating User Info region of HBA instance 0 - MXE2672...\nSuccess\n");
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom"),
              ElementsAre(testing::HasSubstr("region=0x80 size=0xc00")));
  EXPECT_EQ(update(kR7N).result, 121);

  // The region would hold this, but the write would cut it.
  for (int i = 0; i < 6; ++i) file += "Padding [\"512\"] = \"\"\n";
  WriteText("t.dat", file);
  EXPECT_EQ(update(kKesra).result, 15);

  WriteText("t.dat", Word("Signature", "FADEFADE") + Half("Checksum", "0"));
  InjectFault("ZDUpdateOptionRomEx2 status=0x2000006F");
  const Outcome failed = Capture([] {
    return UpdateAdapterActiveConfigAreaFromFileForR7N(&Port(kR7N), "t.dat",
                                                       zdm::region::kDefaultConfig);
  });
  EXPECT_EQ(failed.result, 1804);
  EXPECT_TRUE(failed.Says("Unable to update Default Config region of HBA 3.")) << failed;
}

TEST_F(Builders, SaveADumpAsADataFile) {
  const auto save = [] {
    return Capture([] {
             return SaveDbgFwAreaDataToFile(Port(kKesra), zdm::region::kFirmwarePreload, "dump",
                                            "t.dat");
           })
        .result;
  };
  WriteBytes("dump", Bytes(0x3FFFF, 0x11));
  EXPECT_EQ(save(), 6);
  WriteBytes("dump", Bytes(0x40000, 0x11));
  EXPECT_EQ(save(), 0);
  EXPECT_THAT(ReadText("t.dat"), testing::ContainsRegex("Preload Signature.*= 11111111\r"));
}

TEST(RiscClock, IsShownOncePerAdapter) {
  Discover();
  const Outcome all = Capture(DisplayAllAdaptersCoreSpeedInfo);
  std::vector<std::string> clocks = Lines(all.out);
  std::erase_if(clocks, [](const std::string& line) { return !line.starts_with("RISC Clock"); });
  EXPECT_THAT(clocks,
              ElementsAre("RISC Clock (Mhz): 800", "RISC Clock (Mhz): 600", "RISC Clock (Mhz): *"));
  EXPECT_EQ(ByteView(ReadBytes("MXE284FWA.bin")).U32(0), 0xCABA3821);
}

}  // namespace
}  // namespace kavu::test

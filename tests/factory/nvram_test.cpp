// --nvl and --fnl.
#include "factory/nvram.h"

#include "factory/factory_test.h"
#include "frame/wwn.h"
#include "zdm/nvram.h"

namespace kavu::test {
namespace {

constexpr size_t kFrameSizeAt = 12;
constexpr size_t kPortNameAt = 20;
constexpr size_t kMacAt = 64;

void WriteDefinitions(const std::string& name = "nvram83fe.dat") {
  WriteText("in.dat", Edited(Template("default/" + name), "Frame size", "1024"));
}

TEST(FactoryNvram, TheRegionFollowsFamilyKindAndFunction) {
  UseMachine(R"({"ports": [{"function": 6}, {"function": 7}], "cards": [
      {"device": "0x8021", "ports": [{"function": 6}, {"function": 7}]},
      {"device": "0x8031", "ports": [{"function": 0}, {"function": 1}]},
      {"device": "0x8044", "ports": [{"function": 2}, {"function": 3}]}]})");
  WriteDefinitions();
  const std::pair<const char*, Regions> cases[] = {
      {"--fnl in.dat -r7n", {0x15, 0x17}}, {"--nvl in.dat -r7n", {0x17, 0x17}},
      {"--fnl in.dat -ksr", {0xAA, 0xAC}}, {"--nvl in.dat -ksr", {0x15, 0x17}},
      {"--fnl in.dat -pvn", {0xAA, 0xAC}}, {"--nvl in.dat -pvn", {0xAA, 0xAA}},
  };
  for (const auto& [words, regions] : cases) {
    EXPECT_EQ(Factory(std::string("all ") + words).result, 0) << words;
    EXPECT_EQ(WrittenRegions(), regions) << words;
  }
}

TEST(FactoryNvram, ThePortKeepsItsNameAndBothChecksumsHold) {
  UseCard("0x8031", R"("ports": [{"function": 0}], "flash": {"regions": {"0xAA":
      {"size": 1024, "bytes": {"20": "2100AABBCCDDEEFF", "64": "000000000000"}}}})");
  WriteDefinitions();
  EXPECT_EQ(Factory("0 --fnl in.dat -ksr").out,
            "Updating FCoE NVRAM Data on HBA 0 (MXE8362)...\nSuccess\n");
  const Bytes region = ReadFlash(0, kFcoeNvram0, 1024);
  const ByteView image = region;
  EXPECT_EQ(image.U16(kFrameSizeAt), 1024);
  EXPECT_EQ(HexText(image.Clip(kPortNameAt, 8)), "2100aabbccddeeff");
  EXPECT_EQ(HexText(image.Clip(kMacAt, 6)), "02005e100002");
  EXPECT_EQ(Sum32(image.Clip(0, 512)), 0);
  EXPECT_EQ(Sum32(image), 0);
}

// A Pavon port keeps its FC image where its FCoE image is, with the port's ENode address.
TEST(FactoryNvram, AFileSavedFromAPavonPortLoadsBackWithItsAddress) {
  UseMachine("converged");
  constexpr uint32_t kPavon = 3;
  ASSERT_EQ(RunHost("-r 3 save saved.dat").result, 0);
  const Bytes before = ReadFlash(kPavon, kFcoeNvram0, 512);
  ASSERT_FALSE(ByteView(before).Clip(kMacAt, 6).IsAll(0));
  EXPECT_THAT(Factory("3 --nvl saved.dat -pvn"), EndsAs(0, "Success"));
  EXPECT_EQ(ReadFlash(kPavon, kFcoeNvram0, 512), before);
}

TEST(FactoryNvram, OnlyAnFcoeImageKeepsItsAddress) {
  UseCard("0x8031", R"("ports": [{"function": 0}], "flash": {"regions": {
      "0xAA": {"bytes": {"64": "010203040506"}}, "0x15": {"bytes": {"64": "010203040506"}}}})");
  WriteDefinitions();
  Factory("0 --fnl in.dat -ksr");
  Factory("0 --nvl in.dat -ksr");
  EXPECT_EQ(HexText(ByteView(ReadFlash(0, kFcoeNvram0, 70)).Clip(kMacAt)), "010203040506");
  EXPECT_EQ(HexText(ByteView(ReadFlash(0, kNvram0, 70)).Clip(kMacAt)), "000000000000");
}

TEST(FactoryNvram, ABadFileOrRegionWritesNothing) {
  UseCard("0x8031", R"("ports": [{"function": 0}, {"function": 1}],
      "flash": {"regions": {"0xAA": null, "0xAC": {"size": 256}}})");
  WriteDefinitions();
  for (const uint32_t instance : {0, 1}) {
    EXPECT_THAT(Factory(Format("%u --fnl in.dat -ksr", instance)),
                EndsAs(36, "Unable to get option rom flash layout of HBA"));
  }
  EXPECT_EQ(Factory("all --fnl in.dat -ksr").result, 82);
  EXPECT_THAT(WrittenRegions(), IsEmpty());
  EXPECT_THAT(Factory("0 --nvl absent -ksr"), EndsAs(1, "Unable to open NVRAM file (absent)!"));
  WriteText("in.dat", Template("default/nvram23.dat"));
  EXPECT_THAT(Factory("0 --nvl in.dat -ksr"), EndsAs(13, "NVRAM file must be 256 or 512 bytes!"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

TEST(FactoryNvram, FibreChannelPortsTakeTheOrdinaryUpdate) {
  ASSERT_EQ(RunHost("-r 0 save in.dat").result, 0);
  WriteText("in.dat", Edited(ReadText("in.dat"), "Frame size", "1024"));
  EXPECT_EQ(Factory("all --nvl in.dat -zolt -x").result, 0);
  EXPECT_EQ(StoredVariable(0, zdm::variable::kFrameSize), 1024);
  EXPECT_EQ(StoredVariable(1, zdm::variable::kFrameSize), 1024);
  EXPECT_NE(StoredVariable(2, zdm::variable::kFrameSize), 1024);
}

TEST(FactoryNvram, TheChecksumDependsOnTheSize) {
  Bytes small(256, 3), other(300, 3), tiny(255, 3);
  ComputeNVRAMDataChecksum(small);
  EXPECT_EQ(Sum8(small), 0);
  EXPECT_EQ(ComputeNVRAMDataChecksum(other), 0);
  EXPECT_EQ(ComputeNVRAMDataChecksum(tiny), 0x20000072);
  EXPECT_TRUE(ByteView(other).IsAll(3) && ByteView(tiny).IsAll(3));
}

}  // namespace
}  // namespace kavu::test

#include "adapter/abilities.h"
#include "adapter/congestion.h"
#include "adapter/dumps.h"
#include "adapter/lun_qos.h"
#include "adapter/private_statistics.h"
#include "adapter/region_restore.h"
#include "adapter/running_library.h"
#include "adapter/transceiver.h"
#include "frame/checksum.h"
#include "frame/status.h"
#include "zdm/flash.h"
#include "zdm/status.h"

namespace kavu::test {
namespace {

TEST(Dumps, AreMeasuredThenFetched) {
  const DeviceRecord& port = StartOnLab(R"("cards": {"0": {"dump": {"size": 1000}}})");
  Bytes buffer(kDumpProbeSize);
  int32_t size = 0;
  EXPECT_EQ(CoreGetDumpDataSize(CorePort(2), buffer, size), zdm::kNoDump);
  EXPECT_EQ(size, -1);
  EXPECT_EQ(CoreGetDumpDataSize(port, buffer, size), zdm::kBufferTooSmall);
  buffer.resize(size);
  EXPECT_EQ(CoreGetFirmwareDumpData(port, buffer, 2), 0);
  EXPECT_EQ(buffer.back(), 999 % 256);
  EXPECT_EQ(CoreGetFirmwareDumpData(port, buffer, kMpiDumpKind), zdm::kNoMpiDump);
  EXPECT_EQ(CoreGetFirmwareDumpData(port, buffer, 4), zdm::kDeviceNotFound);
}

TEST(Dumps, ACompressedOneIsCopiedToANewFile) {
  const DeviceRecord& port = StartOnLab(R"("dump": {"size": 3, "compressed": true})");
  std::string copies[2];
  for (std::string& copy : copies) {
    Bytes buffer(kDumpProbeSize);
    int32_t size = 0;
    ASSERT_EQ(CoreGetDumpDataSize(port, buffer, size), zdm::kDumpInFile);
    copy = ByteView(buffer).Text();
    EXPECT_THAT(copy, testing::MatchesRegex("/tmp/dumpFile.+\\.gz"));
    EXPECT_THAT(ReadBytes(copy), ElementsAre(0, 1, 2));
  }
  EXPECT_NE(copies[0], copies[1]);
  for (const std::string& copy : copies) remove(copy.c_str());
}

TEST(Dumps, TheMpiDumpIsSavedWhole) {
  const DeviceRecord& port = StartOnLab(R"("cards": {"0": {"mpi_dump": {"size": 900}},
      "1": {"mpi_dump": {"size": 70, "compressed": true}}})");
  EXPECT_EQ(CoreGetMpiFwDump(port, "dump"), 0);
  EXPECT_THAT(DeviceCalls("ZDGetMPIFwDump"), SizeIs(2));
  EXPECT_THAT(ReadBytes("dump"), SizeIs(900));
  EXPECT_EQ(CoreGetMpiFwDump(CorePort(2), "dump"), 0);
  EXPECT_THAT(ReadBytes("dump"), SizeIs(70));
  EXPECT_EQ(CoreGetMpiFwDump(CorePort(3), "dump"), 26);
  EXPECT_EQ(CoreGetMpiFwDump(port, "missing/dump"), kFileNotWritten);
}

TEST(Transceiver, GivesItsIdentityPageWhenAsked) {
  const DeviceRecord& port = StartOnLab();
  SfpPage page{};
  EXPECT_EQ(CoreGetSFPModuleInfo(port, page, 2), 0);
  EXPECT_TRUE(ByteView(page).Matches(20, "LUMENAR "));
  EXPECT_EQ(CoreGetSFPModuleInfo(port, page, 4), 0);
  EXPECT_EQ(page, SfpPage{});
  InjectFault("ZDGetSFPData");
  EXPECT_EQ(CoreGetSFPModuleInfo(port, page, 1), -1);
}

TEST(Transceiver, FirmwareFilesAreChecked) {
  constexpr uint32_t kCrcOfDigits = 0xCBF43926;
  constexpr char kBound[] = "sfp-64gfc-sw-credo!";
  const struct {
    const char* product;
    uint32_t checksum;
    const char* part;
    int result;
  } cases[] = {
      {kBound, kCrcOfDigits, "abcdefghijklmZ", 0}, {kBound, -kCrcOfDigits, "ABCDEFGHIJKLM", 0},
      {kBound, kCrcOfDigits, "ABCDEFGHIJKL", -1},  {"other", kCrcOfDigits, "X", 0},
      {"other", kCrcOfDigits + 1, "X", -22},
  };
  for (const auto& [product, checksum, part, result] : cases) {
    Bytes file(256 + 9);
    ByteWriter(file).PutText(0, 20, product);
    ByteWriter(file).PutText(20, 16, "ABCDEFGHIJKLMNOP");
    ByteWriter(file).PutBe32(41, checksum);
    ByteWriter(file).PutText(256, 9, "123456789");
    WriteBytes("fw.bin", file);
    EXPECT_EQ(CoreValidateSFPFirmwareFile("fw.bin", 2, part), result) << product << part;
  }
  WriteBytes("fw.bin", Bytes(256));
  EXPECT_EQ(CoreValidateSFPFirmwareFile("fw.bin", 2, {}), -1);
  EXPECT_EQ(CoreValidateSFPFirmwareFile("missing", 2, {}), -18);
  EXPECT_EQ(CoreValidateSFPFirmwareFile("missing", 0x104, {}), -23);
}

TEST(Transceiver, IsStampedAndRestarted) {
  const zdm::Handle handle = StartOnLab().handle;
  EXPECT_EQ(CoreHandleVersionInI2cVpdOverAll(handle, 19, "1", "2"), 0);
  EXPECT_EQ(CoreHandleVersionInI2cVpdOverAll(handle, 20, "1", "2"), 0);
  EXPECT_THAT(DeviceCalls("ZDWriteSFPData"),
              ElementsAre(HasSubstr("device=0xa0 offset=1030 option=0x1000 data=" +
                                    HexText(ByteView::OfText("V:1,D:2,A:Y,T:M")) + "00"),
                          HasSubstr("device=0xe0 offset=1 option=0x1001 data=00 "),
                          HasSubstr("device=0xe0 offset=1 option=0x1001 data=10 ")));
  InjectFault("ZDReadSFPData");
  EXPECT_EQ(CoreHandleVersionInI2cVpdOverAll(handle, 20, "1", "2"), zdm::kFailed);
}

TEST(CongestionProfile, IsPutInForceAndStored) {
  DeviceRecord& port = StartOnLab();
  EXPECT_EQ(CoreSetSCMRProfile(port, {.control = kScmrProfileFromNvram, .policy = kScmrAggressive}),
            0);
  EXPECT_EQ(StoredVariable(0, zdm::variable::kCongestionProfilePolicy), kScmrAggressive);
  for (const char* fault : {"", "ZDSendSCMMgmt"}) {
    InjectFault(fault);
    ScmrProfileSetting setting;
    EXPECT_EQ(CoreGetSCMRProfile(port, setting), 0);
    EXPECT_EQ(setting.control, kScmrProfileFromNvram);
    EXPECT_EQ(setting.policy, kScmrAggressive);
  }
  EXPECT_EQ(CoreSetSCMRProfile(port, {}), -1);
  EXPECT_EQ(StoredVariable(0, zdm::variable::kCongestionProfilePolicy), kScmrAggressive);

  ScmrProfileSetting setting;
  EXPECT_EQ(CoreGetSCMRProfile(CorePort(3), setting), -58);
  port.DeviceDriverProperty.attributes = zdm::kDriverCongestion;
  EXPECT_EQ(CoreGetSCMRProfile(port, setting), -59);
  port.DeviceDriverProperty.attributes = 0;
  EXPECT_EQ(CoreGetSCMRProfile(port, setting), -1);
}

TEST(Abilities, FollowTheChipAndTheApiVersion) {
  DeviceRecord& port = StartOnLab(R"("nvram": {"187": 1}, "private_statistics": {"61": 7})");
  EXPECT_EQ(CoreIsAdapterVirtualLaneEnabled(port), 1);
  EXPECT_EQ(CoreIsAdapterVirtualLaneEnabled(CorePort(2)), 0);
  FwPrivateStats statistics{};
  EXPECT_EQ(CoreGetAdapterFwPrivateStatsData(CorePort(3), statistics), -1);
  EXPECT_EQ(CoreGetAdapterFwPrivateStatsData(port, statistics), 0);
  EXPECT_EQ(statistics.back(), 7U);

  const std::pair<std::string, bool> versions[] = {
      {"V6.04 build3", true}, {"V6.03", false}, {"7", true}, {"V5.99", false}, {"", false}};
  for (const auto& [version, supported] : versions) {
    ChangeMachine(R"({"api_version": ")" + version + R"("})");
    EXPECT_EQ(CoreIsOnlineFlashUpdateSupportedZDMAPI(), supported) << version;
  }
}

TEST(LunQos, IsSetReadAndSavedTargetByTarget) {
  const DeviceRecord& port = StartOnLab(R"("cards": {"0": {"sees": ["array", "tape"]}})");
  port.targets()[1].luns.clear();
  LunQosData wanted = {.target = port.targets()[2].wwpn()};
  wanted.levels[255] = 3;
  ASSERT_EQ(CoreSetTargetLunQoSConfig(port, wanted), 0);
  LunQosData read = {.target = wanted.target};
  EXPECT_EQ(CoreGetTargetLunQoSData(port, read), 0);
  EXPECT_EQ(read.levels, wanted.levels);

  ASSERT_EQ(CoreSaveTargetLunQoSConfig(port, 2), 0);
  Bytes flash(0x20000);
  ZDGetOptionRomOffset(port.handle, 0, flash.data(), flash.size(), 0xD20000);
  const ByteView region(flash);
  EXPECT_THAT((std::array<uint32_t, 3>{*region.U16(0), *region.U32(4), *region.U16(8)}),
              ElementsAre(1, 832, 3));
  EXPECT_EQ(Sum16(region), 0);
  EXPECT_TRUE(region.Clip(288, 272).IsAll(0));
  EXPECT_EQ(region.Clip(560, 272), ByteView::OfRecord(wanted));

  CoreSaveTargetLunQoSConfig(CorePort(2), 5);
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRomOffset").back(), HasSubstr("0x440000"));
}

TEST(LunQos, ReportsEveryFailure) {
  const DeviceRecord& port = StartOnLab(R"("cards": {"1": {"lun_qos": false}})");
  LunQosData data = {.target = port.targets().front().wwpn(), .levels = {9}};
  EXPECT_EQ(CoreGetTargetLunQoSData(CorePort(2), data), -52);
  for (const char* fault : {"ZDGetLunQos", "ZDGetLunQos corrupt"}) {
    InjectFault(fault);
    EXPECT_EQ(CoreGetTargetLunQoSData(port, data), -1);
    EXPECT_EQ(CoreSetTargetLunQoSConfig(port, data), -1);
  }
  EXPECT_EQ(data.levels[0], 9);
  EXPECT_THAT(DeviceCalls("ZDSetLunQos"), IsEmpty());

  InjectFault("ZDGetOptionRomOffset nth=1");
  EXPECT_EQ(CoreSaveTargetLunQoSConfig(port, 1), -18);
  while (port.targets().size() < 481) port.targets().Append({});
  EXPECT_EQ(CoreSaveTargetLunQoSConfig(port, 1), 0);
  port.targets().Append({});
  EXPECT_EQ(CoreSaveTargetLunQoSConfig(port, 1), -19);
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRomOffset"), SizeIs(1));
}

// A level that could not be read is never saved as zero, and a damaged save is put back.
TEST(LunQos, SavesOnlyWhatItReadAndWhatReadsBack) {
  const DeviceRecord& port = StartOnLab("");
  const auto saved = [&] {
    Bytes flash(0x20000);
    ZDGetOptionRomOffset(port.handle, 0, flash.data(), flash.size(), 0xD00000);
    return flash;
  };
  const Bytes before = saved();
  for (const char* fault : {"ZDGetLunQos nth=2", "ZDGetLunQos nth=2 corrupt"}) {
    InjectFault(fault);
    EXPECT_EQ(CoreSaveTargetLunQoSConfig(port, 1), -18) << fault;
    EXPECT_THAT(DeviceCalls("ZDUpdateOptionRomOffset"), IsEmpty()) << fault;
  }
  const char* in_force = "";
  InjectFault("ZDUpdateOptionRomOffset nth=1 corrupt");
  EXPECT_EQ(CoreSaveTargetLunQoSConfig(port, 1, in_force), -19);
  EXPECT_STREQ(in_force, "The previous contents have been written back and remain in force.");
  EXPECT_EQ(saved(), before);
  InjectFault("ZDGetOptionRomOffset nth=2");
  EXPECT_EQ(CoreSaveTargetLunQoSConfig(port, 1, in_force), -19);
  EXPECT_STREQ(in_force, "The change was written, but could not be read back to verify it.");
}

}  // namespace
}  // namespace kavu::test

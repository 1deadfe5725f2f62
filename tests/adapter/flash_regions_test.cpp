#include "adapter/flash_regions.h"

#include "adapter/flash_fixture.h"
#include "frame/clock.h"
#include "frame/format.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu::test {
namespace {

using namespace zdm::region;
using testing::ElementsAre;
using testing::HasSubstr;

class FlashRegions : public FlashTest {
 protected:
  // What the size reader, the two data readers and the layout reader answer.
  static std::vector<int> Answers(uint32_t region) {
    uint32_t size = 0;
    Buffer data;
    FlashLayout layout;
    const std::vector<int> answers = {GetOptionROMRegionSize(Port(kZolt), region, size),
                                      GetOptionROMRegionData(Port(kZolt), region, data),
                                      getHBAOptionROMInfos(Port(kZolt), region, data),
                                      GetOptionRomRegionLayout(Port(kZolt), layout)};
    EXPECT_TRUE(data.empty());
    return answers;
  }

  const Bytes contents = Bytes(0x10000, 0x5A);
};

TEST_F(FlashRegions, AreReadWholeAsTheyWereWritten) {
  ASSERT_EQ(AppUpdateOptionRomEx2(Port(kZolt), contents, kPepSoftRom, 0), 0);
  Buffer data;
  EXPECT_EQ(MeasureAndReadRegion(Port(kZolt), kPepSoftRom, data), 0);
  EXPECT_TRUE(data.view() == contents);
  EXPECT_EQ(CoreCheckOptionRomData(Port(kZolt), kPepSoftRom, contents.size(), contents), 0);
}

TEST_F(FlashRegions, EachReaderHasItsOwnStatuses) {
  EXPECT_THAT(Answers(kEdcFirmware), ElementsAre(37, 36, 0, 0));
  InjectFault("ZDGetOptionRomEx partial");
  EXPECT_THAT(Answers(kBootCode), ElementsAre(36, 36, 37, 0));
  InjectFault("ZDGetOptionRomLayout status=0x2000006F");
  EXPECT_THAT(Answers(kBootCode), ElementsAre(38, 38, 38, 115));
  InjectFault("ZDGetOptionRomLayout status=0x20000072");
  EXPECT_THAT(Answers(kBootCode), ElementsAre(38, 38, 38, 36));
  InjectFault("");
  ChangeMachine(R"({"flash": {"standard_regions": false}})");
  EXPECT_THAT(Answers(kBootCode), ElementsAre(38, 37, 37, 0));
}

TEST_F(FlashRegions, ThirtyTriesRideOutAReset) {
  for (const int resets : {29, 30}) {
    InjectFault(Format("ZDGetOptionRomEx times=%d status=0x20000067; ZDUpdateOptionRom* times=%d",
                       resets, resets));
    ForgetDeviceCalls();
    const int64_t start = MonotonicMilliseconds();
    Buffer data;
    EXPECT_EQ(GetOptionROMRegionData(Port(kZolt), kPepSoftRom, data), resets < 30 ? 0 : 36);
    EXPECT_EQ(AppUpdateOptionRomEx(Port(kZolt), contents, kPepSoftRom, 0),
              resets < 30 ? 0 : 0x20000075);
    EXPECT_EQ(DeviceCalls("ZDGetOptionRomEx").size(), 30U);
    EXPECT_EQ(DeviceCalls("ZDUpdateOptionRomEx ").size(), 30U);
    EXPECT_GE(MonotonicMilliseconds() - start, resets * (1 + 10) * 1000);  // on the fast clock
  }
}

TEST_F(FlashRegions, WritersDifferOverAWriteWithoutReset) {
  ChangeMachine(R"({"flash": {"write_status": "0x20000100"}})");
  EXPECT_EQ(AppUpdateOptionRomEx(Port(kZolt), contents, kPepSoftRom, 0), 0);
  EXPECT_EQ(AppUpdateOptionRomEx2(Port(kZolt), contents, kPepSoftRom, 0), 0x20000100);
  uint16_t option = 0;
  EXPECT_EQ(AppUpdateOptionRomEx3(Port(kZolt), contents, kPepSoftRom, option), 0x20000100);
  EXPECT_EQ(std::exchange(option, 0), 1);
  EXPECT_EQ(CoreUpdateOptionRomEx(Port(kZolt), contents, kPepSoftRom, option), 0);
  EXPECT_EQ(option, 1);
}

TEST_F(FlashRegions, ARefusedWriteIsNotRepeated) {
  ChangeMachine(R"({"lockdown": {"firmware_update": 1}})");
  uint16_t option = 0;
  EXPECT_EQ(AppUpdateOptionRomEx3(Port(kZolt), contents, kPepSoftRom, option), zdm::kLockedDown);
  EXPECT_EQ(CoreUpdateOptionRomEx(Port(kZolt), contents, kPepSoftRom, option), -1);
  EXPECT_EQ(CoreUpdateOptionRomEx(Port(k8Gb), contents, kBootCode, option), -1);
  EXPECT_THAT(DeviceCalls("ZDUpdate"), ElementsAre(HasSubstr("port=0"), HasSubstr("port=0")));
}

TEST_F(FlashRegions, ReadingBackFindsAChangedBit) {
  const ByteView written = ByteView(contents).Clip(0, 16);
  InjectFault("ZDUpdateOptionRom* corrupt");
  ASSERT_EQ(AppUpdateOptionRomEx2(Port(kZolt), written, kPepSoftRom, 0), 0);
  EXPECT_EQ(CoreCheckOptionRomData(Port(kZolt), kPepSoftRom, 16, written), -21);
  EXPECT_EQ(CoreCheckOptionRomData(Port(kZolt), kPepSoftRom, 32, written), -18);
  EXPECT_EQ(CoreCheckOptionRomData(Port(kZolt), kEdcFirmware, 16, written), -18);
}

// The one verified write: each way of failing has its own answer, in both forms.
TEST_F(FlashRegions, AVerifiedWriteTellsWhatTheAdapterHolds) {
  struct Case {
    const char* faults;
    zdm::Status answer;
    int core;
  };
  const Case cases[] = {
      {"", zdm::kOk, 0},
      {"ZDUpdateOptionRomEx2 region=0xd2 corrupt", zdm::kCopyError, -21},
      {"ZDUpdateOptionRomEx2 region=0xd2 partial", zdm::kMailboxError, -1},
      {"ZDUpdateOptionRomEx2 region=0xd2 status=0x20000064", zdm::kInvalidParameter, -1},
      {"ZDGetOptionRomEx region=0xd2 status=0x20000070", kWrittenNotVerified, -18},
      {"ZDGetOptionRomEx region=0xd2 partial", kWrittenNotVerified, -18},
  };
  const ByteView written = ByteView(contents).Clip(0, 16);
  for (const Case& c : cases) {
    InjectFault(c.faults);
    Bytes sent(written.begin(), written.end());
    // The writer may change what it was handed; only the copy made before says what was meant.
    EXPECT_EQ(WriteAndCheckRegion(Port(kZolt), sent, kPepSoftRom,
                                  [&] {
                                    const auto status =
                                        AppUpdateOptionRomEx2(Port(kZolt), sent, kPepSoftRom, 0);
                                    sent[0] ^= 1;
                                    return status;
                                  }),
              c.answer)
        << c.faults;
    InjectFault(c.faults);
    uint16_t option = 0;
    EXPECT_EQ(CoreUpdateAndCheckOptionRom(Port(kZolt), written, kPepSoftRom, option), c.core)
        << c.faults;
  }
  ChangeMachine(R"({"flash": {"write_status": "0x20000100"}})");
  InjectFault("");
  EXPECT_EQ(WriteAndCheckRegion(
                Port(kZolt), written, kPepSoftRom,
                [&] { return AppUpdateOptionRomEx2(Port(kZolt), written, kPepSoftRom, 0); }),
            zdm::kRebootNeeded);
}

TEST_F(FlashRegions, OnlineUpdatesNeedAKnownCapability) {
  uint64_t capability = 0;
  EXPECT_EQ(CheckFlashUpdateCapabilities(Port(kFenno), capability), 0);
  ChangeMachine(R"({"flash": {"capabilities": 1}})");
  EXPECT_EQ(CheckFlashUpdateCapabilities(Port(kFenno), capability), 1203);
  EXPECT_EQ(capability, 1U);
  EXPECT_TRUE(isSecuredFlashUpdateSupported(Port(kFenno)));
  EXPECT_FALSE(isSecuredFlashUpdateSupported(Port(k8Gb)));
}

}  // namespace
}  // namespace kavu::test

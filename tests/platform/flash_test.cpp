// The simulated flash, and the NVRAM and VPD that live in it.
#include "zdm/flash.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <numeric>

#include "support/box.h"
#include "support/device.h"
#include "zdm/device.h"
#include "zdm/nvram.h"
#include "zdm/regions.h"
#include "zdm/status.h"
#include "zdm/vpd.h"

namespace kavu::test {
namespace {

namespace region = zdm::region;
namespace variable = zdm::variable;
using testing::ElementsAre;

// The order matters: tests address these cards by instance, and the first two are the ones with
// the small NVRAM image.
constexpr char kEveryFamily[] = R"({"cards": [
    {"device": "0x2312"}, {"device": "0x2322"}, {"device": "0x2432"}, {"device": "0x2532"},
    {"device": "0x8432"}, {"device": "0x8001"}, {"device": "0x8021"}, {"device": "0x8031"},
    {"device": "0x2031"}, {"device": "0x8044"}, {"device": "0x2071"}, {"device": "0x2081"}]})";
// Must equal the number of cards listed above, as the loops run over instances up to it.
constexpr uint32_t kFamilies = 12;

// The return type cuts the sum to eight bits, so bytes that balance modulo 256 give 0.
uint8_t ByteSum(ByteView bytes) { return std::accumulate(bytes.begin(), bytes.end(), 0); }

// Adds modulo 2^32. The length has to be a multiple of four, or the last word would reach past the
// end.
uint32_t WordSum(ByteView bytes) {
  uint32_t sum = 0;
  for (size_t at = 0; at < bytes.size(); at += 4) sum += *bytes.U32(at);
  return sum;
}

// Returns the status unchecked, since most callers here expect a refusal.
zdm::Status Write(uint32_t instance, uint32_t code, const Bytes& bytes) {
  return ZDUpdateOptionRomEx2(OpenPort(instance), 0, bytes.data(), bytes.size(), code);
}

TEST(SimFlash, EveryListedRegionIsReadableToItsEndAndNoFurther) {
  UseMachine(kEveryFamily);
  for (uint32_t instance = 0; instance < kFamilies; ++instance) {
    const zdm::Handle handle = OpenPort(instance);
    zdm::RegionTable head{};
    // The probe reports the count even when it fails for lack of room. The head itself has room
    // for one region, so only a larger count is too small.
    const zdm::Status probe = ZDGetOptionRomLayout(handle, 0, &head);
    EXPECT_EQ(probe, head.count > 1 ? zdm::kBufferTooSmall : zdm::kOk);
    // Entry 0 takes the place of the table's head, with the capacity in its second field; the
    // regions start at entry 1.
    std::vector<zdm::RegionEntry> table(head.count + 1, {0, head.count});
    ASSERT_EQ(ZDGetOptionRomLayout(handle, 0, table.data()), zdm::kOk);
    for (const auto& [code, size] : std::span(table).subspan(1)) {
      // The spare byte keeps the oversized read within the buffer even if it were wrongly
      // accepted.
      Bytes bytes(size + 1);
      EXPECT_EQ(ZDGetOptionRomEx(handle, 0, bytes.data(), size, code), zdm::kOk);
      EXPECT_EQ(ZDGetOptionRomEx(handle, 0, bytes.data(), size + 1, code), zdm::kInvalidParameter);
    }
    EXPECT_STREQ(NodeOf(instance).bios_version.data(), "3.62") << instance;
  }
}

TEST(SimFlash, AWriteReplacesTheStartOfTheRegionForTheWholeCard) {
  WriteFlash(0, region::kMemoBlock, Bytes{1, 2});
  // Instances 0 and 1 are ports of one card, so the write through the one shows through the other.
  // Instance 2 is on another card and keeps its block, which still adds up to zero.
  EXPECT_THAT(ReadFlash(1, region::kMemoBlock, 4), ElementsAre(1, 2, 'B', 'S'));
  EXPECT_THAT(ReadFlash(2, region::kMemoBlock, 4), ElementsAre('F', 'M', 'B', 'S'));
  EXPECT_EQ(WordSum(ReadFlash(2, region::kMemoBlock, 48)), 0U);
}

TEST(SimFlash, TheRegionsOfAnOldChipAreWindowsOnItsWholeFlash) {
  WriteFlash(3, region::kRiscFirmware, Bytes{7});
  Bytes whole = ReadFlash(3, region::kWholeFlash, 0xC0000);
  EXPECT_EQ(whole[0], 0x55);
  // The firmware window starts at 0x80000 of the whole flash, so its first byte is found there.
  // The text at 0xBFFC0 lies 64 bytes before the end at 0xC0000.
  EXPECT_EQ(whole[0x80000], 7);
  EXPECT_EQ(ByteView(whole).Chars().substr(0xBFFC0, 4), "XMBV");
  whole[0] = 9;
  WriteFlash(3, region::kWholeFlash, whole);
  // The windows work the other way too: the changed byte 0 shows in the boot code, followed by the
  // untouched 0xAA.
  EXPECT_THAT(ReadFlash(3, region::kBootCode, 2), ElementsAre(9, 0xAA));
}

TEST(SimFlash, RawWritesCrossBlocksAndLeaveTheRestErased) {
  Bytes bytes = {1, 2};
  // Byte 1 lands on 0x7EFFFF and byte 2 on 0x7F0000, across the boundary. The read starts one byte
  // earlier and ends one later, so it sees an erased 0xFF on each side.
  ZDUpdateOptionRomOffset(OpenPort(2), 0, bytes.data(), bytes.size(), 0x7EFFFF);
  bytes.resize(4);
  ZDGetOptionRomOffset(OpenPort(2), 0, bytes.data(), bytes.size(), 0x7EFFFE);
  EXPECT_THAT(bytes, ElementsAre(0xFF, 1, 2, 0xFF));
}

TEST(SimFlash, WritesFailAsDescribedOrInjected) {
  // The signature region is cut to four bytes, 0 0 0 9, the memo block is taken away, and only the
  // second card is locked. Each of the first three writes thus meets a different refusal.
  UseMachine(R"({"base": "lab", "cards": {"1": {"lockdown": {"firmware_update": 1}}}, "flash": {
      "regions": {"0x9E": {"size": 4, "fill": 0, "bytes": {"3": "09"}}, "0xDF": null}}})");
  EXPECT_EQ(Write(0, region::kMemoBlock, {1}), zdm::kInvalidParameter);
  EXPECT_EQ(Write(0, region::kSignature, Bytes(5)), zdm::kInvalidParameter);
  EXPECT_EQ(Write(2, region::kSignature, {1}), zdm::kLockedDown);
  InjectFault("ZDUpdateOptionRomEx2 partial");
  EXPECT_EQ(Write(0, region::kSignature, {4, 4, 4, 4}), zdm::kMailboxError);
  // A partial write fails but still leaves its first half: 4 4 lands, and the old 0 9 stays behind
  // it.
  EXPECT_THAT(ReadFlash(0, region::kSignature, 4), ElementsAre(4, 4, 0, 9));
  InjectFault("ZDUpdateOptionRomEx2 region=0x9e corrupt");
  const Bytes sent = {6, 6, 6, 6};
  // A corrupted write reports success. Only reading back reveals that the first 6 became 7, as the
  // sender's buffer is left as it was.
  EXPECT_EQ(Write(0, region::kSignature, sent), zdm::kOk);
  EXPECT_THAT(ReadFlash(0, region::kSignature, 4), ElementsAre(7, 6, 6, 6));
  EXPECT_THAT(sent, ElementsAre(6, 6, 6, 6));
}

TEST(SimFlash, TheStatusRecordsDecideTheActiveCopies) {
  // Each row expects the copy in use, 1 for the primary and 2 for the secondary, in the order in
  // which the fields are compared below. The image status moves only the first number and the
  // auxiliary status the other three. A secondary of generation 2 does not displace the primary,
  // while one of generation 3 does. Components can also move singly: with 17, two of the three
  // auxiliary regions switch and the VPD and NVRAM stay.
  const std::pair<const char*, std::array<uint8_t, 4>> cases[] = {
      {"{}", {1, 1, 1, 1}},
      {R"({"image_status": {"secondary": {"active": true, "generation": 2}}})", {1, 1, 1, 1}},
      {R"({"image_status": {"secondary": {"active": true, "generation": 3}}})", {2, 1, 1, 1}},
      {R"({"image_status": {"primary": {"valid": false}}, "aux_status": {"primary": {"active": false}}})",
       {2, 2, 2, 2}},
      {R"({"aux_status": {"primary": {"active": false}, "secondary": {"active": true, "components": 17}}})",
       {1, 2, 1, 2}},
  };
  for (const auto& [flash, expected] : cases) {
    ChangeMachine(std::string(R"({"flash": )") + flash + "}");
    zdm::ActiveRegions active{};
    ASSERT_EQ(ZDGetActiveRegions(OpenPort(0), 0, &active), zdm::kOk);
    EXPECT_EQ((std::array{active.ActiveGlobalRegions, active.ActiveBoardConfig,
                          active.ActiveVpdNvram, active.ActiveNVMeParameters}),
              expected)
        << flash;
  }
}

TEST(SimFlash, NewFirmwareRunsOnlyAfterItsActivation) {
  const zdm::Handle handle = OpenPort(0);
  uint32_t session = 0;
  uint32_t second = 0;
  ASSERT_EQ(ZDStartFlashUpdate(handle, 0, &session), zdm::kOk);
  // The session belongs to the card, so port 0's blocks port 1 until it is ended.
  EXPECT_EQ(ZDStartFlashUpdate(OpenPort(1), 0, &second), zdm::kUpdateInProgress);
  Bytes firmware = ReadFlash(0, region::kRiscFirmware, 32);
  // This byte holds the minor version, which turns 9.12.01 into 9.14.01.
  firmware[23] = 14;
  WriteFlash(0, region::kRiscFirmware, firmware);
  EXPECT_EQ(ZDEndFlashUpdate(handle, 0, session), zdm::kOk);
  EXPECT_EQ(ZDStartFlashUpdate(OpenPort(1), 0, &second), zdm::kOk);

  // The flash already shows the new version while the old one still runs. Activation through port
  // 0 changes what port 1 runs as well.
  EXPECT_EQ(NodeOf(1).flash_firmware.minor, 14);
  EXPECT_STREQ(NodeOf(1).firmware_version.data(), "9.12.01");
  ZDOnlineActivateFlashUpdate(handle, 0);
  EXPECT_STREQ(NodeOf(1).firmware_version.data(), "9.14.01");
}

// Port 0 leaves `session` open, and port 1 can start one only when that has expired.
void ExpectExpiryOf(uint32_t session) {
  uint32_t second = 0;
  // For a described session this refused start is also the first sight of it, from which its
  // fifteen minutes count.
  EXPECT_EQ(ZDStartFlashUpdate(OpenPort(1), 0, &second), zdm::kUpdateInProgress);
  sleep(14 * 60);
  // Still refused after 14 minutes. This attempt must not renew the session, or the one minute
  // that follows would not be enough.
  EXPECT_EQ(ZDStartFlashUpdate(OpenPort(1), 0, &second), zdm::kUpdateInProgress);
  sleep(60);
  // Asked before port 1 starts its own, so the session is shown to be gone by expiry and not by
  // replacement.
  EXPECT_EQ(ZDEndFlashUpdate(OpenPort(0), 0, session), zdm::kInvalidParameter);
  EXPECT_EQ(ZDStartFlashUpdate(OpenPort(1), 0, &second), zdm::kOk);
  EXPECT_EQ(ZDEndFlashUpdate(OpenPort(1), 0, second), zdm::kOk);
}

TEST(SimFlash, AnAbandonedUpdateSessionExpiresAfterFifteenMinutes) {
  uint32_t session = 0;
  ASSERT_EQ(ZDStartFlashUpdate(OpenPort(0), 0, &session), zdm::kOk);
  ExpectExpiryOf(session);
}

TEST(SimFlash, ADescribedSessionExpiresFifteenMinutesAfterItIsFirstSeen) {
  UseMachine(R"({"base": "lab", "cards": {"0": {"flash": {"session": 5}}}})");
  ExpectExpiryOf(5);
}

TEST(SimNvram, EveryFamilyStartsWithASealedImageOfItsOwnIdentity) {
  UseMachine(kEveryFamily);
  for (uint32_t instance = 0; instance < kFamilies; ++instance) {
    // The small images have 256 bytes and are sealed by a byte sum, the others 512 bytes and a sum
    // of words. The vendor is read eight bytes before the end in both: 248 and 504.
    const bool small = instance < 2;
    const Bytes image = StoredNvram(instance);
    EXPECT_EQ(ByteView(image).Chars().substr(0, 4), "KTR ");
    EXPECT_EQ(small ? ByteSum(image) : WordSum(image), 0U) << instance;
    EXPECT_EQ(ByteView(image).U16(small ? 248 : 504), 0x1077);
    EXPECT_EQ(image[small ? 24 : 26], instance + 1);  // the card's number in the port name
  }
}

TEST(SimNvram, NoTwoVariablesShareABit) {
  UseMachine(kEveryFamily);
  for (const auto& [instance, size] : {std::pair{0, 256}, {3, 512}}) {
    const zdm::Handle handle = OpenPort(instance);
    // The image is not cleared between variables. Each must read 0 before it is set, so a bit
    // shared with an earlier one, already all ones, would show.
    Bytes image(size);
    int known = 0;
    for (uint32_t index = 0; index < 256; ++index) {
      EXPECT_EQ(ZDGetVariableValue(handle, image.data(), index), 0U) << index;
      ZDSetVariableValue(handle, image.data(), index, UINT32_MAX);
      // An index without a variable still reads 0 after the set, so only real ones are counted.
      known += ZDGetVariableValue(handle, image.data(), index) != 0;
    }
    EXPECT_EQ(known, 148);
    // With all variables set to ones, the marker at the start and the last byte of the image are
    // still zero, so no variable reaches into them.
    EXPECT_EQ(ByteView(image).U32(0), 0U);
    EXPECT_EQ(image.back(), 0);
  }
}

TEST(SimNvram, AnUpdateIsSealedAndSurvivesTheFlipToTheOtherCopy) {
  const zdm::Handle handle = OpenPort(1);
  Bytes image = StoredNvram(1);
  ZDSetVariableValue(handle, image.data(), variable::kFrameSize, 1024);
  ASSERT_EQ(ZDUpdateNVRam(handle, 1, 3, image.data(), image.size()), zdm::kOk);
  // The update writes the checksum into the caller's buffer too, which the changed frame size had
  // put out of balance.
  EXPECT_EQ(WordSum(image), 0U);
  EXPECT_EQ(ReadFlash(1, region::kNvram1, image.size()), image);
  ChangeMachine(R"({"flash": {"aux_status": {"primary": {"components": 2}}}})");
  EXPECT_EQ(StoredNvram(1), image);
  // Port 0 has settings of its own and keeps its 2048.
  EXPECT_EQ(StoredVariable(0, variable::kFrameSize), 2048U);
}

// A writer that compares the adapter's bytes with its own buffer must see the damage.
TEST(SimNvram, ACorruptedUpdateDamagesOnlyWhatTheAdapterKeeps) {
  const zdm::Handle handle = OpenPort(1);
  Bytes image = StoredNvram(1);
  ZDSetVariableValue(handle, image.data(), variable::kFrameSize, 1024);
  InjectFault("ZDUpdateNVRam corrupt");
  ASSERT_EQ(ZDUpdateNVRam(handle, 1, 3, image.data(), image.size()), zdm::kOk);
  EXPECT_EQ(WordSum(image), 0U);
  Bytes damaged = image;
  // The damage is the lowest bit of the last byte, while the caller's image still adds up.
  damaged.back() ^= 1;
  EXPECT_EQ(ReadFlash(1, region::kNvram1, image.size()), damaged);
}

TEST(SimVpd, TheImageHoldsTheDescribedKeywordsAndAddsUp) {
  UseMachine(R"({"base": "lab", "vpd": {"RM": null, "V9": "010203"}})");
  Bytes image(1024);
  // Goes in as the room in the buffer and comes back as the size of the VPD.
  uint32_t size = image.size();
  ASSERT_EQ(ZDGetVpd(OpenPort(3), 0, image.data(), &size), zdm::kOk);
  EXPECT_EQ(size, 512U);
  const std::string_view text = ByteView(image).Chars();
  // The byte after a keyword is its length: 0x0D for the 13 characters of the serial number, and 6
  // for `010203`. An octal escape ends after three digits, so the digits after `\006` are text.
  EXPECT_THAT(std::string(text), testing::HasSubstr("SN\x0DRFD2211A10003"));
  EXPECT_THAT(std::string(text), testing::HasSubstr("V9\006010203"));
  EXPECT_EQ(text.find("RM"), text.npos);
  // The four bytes from `RV` are the keyword, its length and the checksum byte, which brings the
  // sum of everything up to it to 0.
  EXPECT_EQ(ByteSum({image.data(), text.find("RV") + 4}), 0);
}

}  // namespace
}  // namespace kavu::test

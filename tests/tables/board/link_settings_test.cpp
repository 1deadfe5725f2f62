// -fec and -bbcr, as a user runs them.
#include <gmock/gmock.h>

#include <string>
#include <utility>

#include "frame/checksum.h"
#include "support/xml.h"
#include "tables/board/bbcr.h"
#include "tables/table_files.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using namespace zdm::region;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr char kWritten[] = "Successful, please reboot for the change to take effect.\n";
constexpr char kTwoPortsAt16G[] = R"("ports": 2, "serial": "SN1", "link": {"speed": 22})";
// The tests compare the region up to here; its two parts, [0, 0x1200) and [0x1200, 0xEE00), each
// have to sum to zero as 32-bit words.
constexpr size_t kSealedEnd = 0xEE00;
constexpr size_t kSerdesStart = 0x1200;

class FecChips : public testing::TestWithParam<const char*> {};

TEST_P(FecChips, AChangeIsShownByTheNextCommandForThatPortAlone) {
  UseCard(GetParam(), kTwoPortsAt16G);
  // Instances count from 0 and the printed ports from 1, so a change of HBA 1 has to show at "Port
  // 2" and leave "Port 1" alone.
  EXPECT_EQ(RunHost("-fec 1 --enable").out, kWritten);
  EXPECT_THAT(RunHost("-fec 0 --info").out, HasSubstr(" Port 1 SN1 FEC setting: Disabled\n"));
  EXPECT_THAT(RunHost("-fec 1 /info").out, HasSubstr(" Port 2 SN1 FEC setting: Enabled\n"));
  // With --ports the change takes in both ports of the card; disabling HBA 1 afterwards therefore
  // leaves Enabled for HBA 0 and Disabled for HBA 1.
  EXPECT_EQ(RunHost("-fec 0 --enable --ports").result, 0);
  EXPECT_EQ(RunHost("-fec 1 --disable").result, 0);
  EXPECT_THAT(Lines(RunHost("-fec all --info").out),
              ElementsAre(HasSubstr("Enabled"), HasSubstr("Disabled")));
}

// At a speed that allows the change, a write that the adapter refuses is told as a failed update,
// never as a setting that is not allowed, and the setting that held before is shown.
TEST_P(FecChips, ARefusedWriteIsAFailedUpdate) {
  UseCard(GetParam(), kTwoPortsAt16G);
  for (const char* line : {"-fec 0 --enable", "-fec 0 --disable"}) {
    InjectFault("ZDUpdateOptionRomEx2 nth=1 status=0x20000070");
    const Outcome run = RunHost(line);
    InjectFault("");
    EXPECT_EQ(run.result, 311) << line;
    EXPECT_THAT(run.out, HasSubstr("Unable to update FEC settings of HBA 0 MXE")) << line << run;
    EXPECT_THAT(run.out, testing::Not(HasSubstr("not allowed"))) << line;
    EXPECT_THAT(RunHost("-fec 0 --info").out, HasSubstr(" Port 1 SN1 FEC setting: Disabled\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(Generations, FecChips, testing::Values("0x2031", "0x2261", "0x2281"));

TEST(Fec, ShowsAWholeCardOnce) {
  UseCard("0x2261", R"("ports": 2, "serial": "SN1")");
  const std::string rule = "---------------------------\n";
  const std::string heading =
      rule + "MXE2740 (SN SN1) \nActual Data Rate               : 32 Gbps\n" + rule + "=======\n";
  EXPECT_EQ(RunHost("-fec all --info --ports").out, heading + "Port 1: \n=======\nFEC: Disabled\n" +
                                                        heading +
                                                        "Port 2: \n=======\nFEC: Disabled\n");
  const std::string identity = "<Model>MXE2740</Model>\n<SerialNumber>SN1</SerialNumber>\n";
  EXPECT_THAT(
      RunHost("-fec 0 --info -x").out,
      HasSubstr(identity + "<ActualDataRate>32 Gbps</ActualDataRate>\n<FEC>Disabled</FEC>"));
  EXPECT_THAT(RunHost("-fec 1 --info -x").out, HasSubstr(identity + "<FEC>Disabled</FEC>"));
  EXPECT_TRUE(RunHost("-fec all --info --ports -x2").Says("<PortNumber>2</PortNumber>"));
}

TEST(LinkSettings, ZoltWritesTheIdleCopyAndThenSwitches) {
  UseCard("0x2281", kTwoPortsAt16G);
  // The first change must go to region 0x10b, so the copy in 0xba is kept here to show that it
  // stays as it was.
  const Bytes primary = ReadFlash(0, kFcBoardConfig, kSealedEnd);
  ASSERT_EQ(RunHost("-fec 0 --enable").result, 0);
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom").front(), HasSubstr("region=0x10b "));
  EXPECT_EQ(ReadFlash(0, kFcBoardConfig, kSealedEnd), primary);

  // Without this, front() would still return the write of the -fec command.
  ForgetDeviceCalls();
  ASSERT_EQ(RunHost("-bbcr 0 --enable 15").result, 0);
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom").front(), HasSubstr("region=0xba "));
  // 0xF9 is the count 15 in the high nibble, 0x08 for enabled, and 0x01 in the low bits, which a
  // -bbcr change leaves alone.
  EXPECT_EQ(ReadFlash(0, kFcBoardConfig, kSealedEnd)[0x332], 0xF9);

  // The last write went to 0xba, so 0x10b is the idle copy again and a fault there hits both
  // changes that follow.
  InjectFault("ZDUpdateOptionRomEx2 region=0x10b status=0x20000064");
  // The change is allowed at this speed: what failed is the write, and the setting holds.
  const Outcome fec = RunHost("-fec 0 --disable");
  EXPECT_EQ(fec.result, 311);
  EXPECT_EQ(fec.out, "Unable to update FEC settings of HBA 0 MXE2872\n") << fec;
  EXPECT_EQ(RunHost("-bbcr 0 --disable 1").result, 249);
  // The -fec change was written to 0x10b and the -bbcr change to 0xba, which is in use now:
  // Enabled here means that the second write carried the first change along.
  EXPECT_TRUE(RunHost("-fec 0 --info").Says("Enabled"));
}

// With the records that say which copy is in use unreadable, a writer that chose by a guess could
// overwrite the copy in use with the idle one's bytes: each stops before its first write.
TEST(LinkSettings, UnreadableCopyRecordsStopEveryTableWriterBeforeItsFirstWrite) {
  UseMachine(R"({"link": {"speed": 22}, "cards": [{"device": "0x2281", "ports": 2, "flash": {
      "image_status": {"primary": {"active": false, "generation": 12},
                       "secondary": {"active": true, "generation": 20}},
      "aux_status": {"primary": {"active": false},
                     "secondary": {"active": true, "components": 255}}}}]})");
  // Saved while the records can still be read, so that the -sp and -u cases below have a table to
  // load and get as far as choosing a copy.
  ASSERT_EQ(RunHost("-sp 0 save table").result, 0);
  ASSERT_EQ(RunHost("-u 0 save table").result, 0);
  const Bytes primary = ReadFlash(0, kFcBoardConfig, kSealedEnd);
  const Bytes secondary = ReadFlash(0, kFcBoardConfigSecondary, kSealedEnd);
  constexpr char kUnread[] = "Failed to get adapter active regions!\n";
  // The cause is the same in each case, but the result is the command's: 36, 311, 360 and 36. The
  // reason is the last line, and for -u the only one.
  const struct {
    const char* line;
    int result;
    std::string out;
  } kCases[] = {
      {"-bbcr 0 --enable 8", 36,
       std::string("Unable to update settings of HBA 0 MXE2872\n") + kUnread},
      {"-fec 0 --disable", 311,
       std::string("Unable to update FEC settings of HBA 0 MXE2872\n") + kUnread},
      {"-sp 0 table.dat", 360,
       std::string("Updating FC board config of HBA 0 - MXE2872...\n") + kUnread},
      {"-u 0 table.dat", 36, kUnread},
  };
  // Two faults, parted by a semicolon: the query for the active regions and the read of region
  // 0x125 fail together, so neither can stand in for the other.
  InjectFault(
      "ZDGetActiveRegions status=0x20000070; ZDGetOptionRomEx region=0x125 status=0x20000070");
  ForgetDeviceCalls();
  for (const auto& [line, result, out] : kCases) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, result) << line;
    EXPECT_EQ(run.out, out) << line << run;
  }
  EXPECT_EQ(FlashWrites(), 0);
  const Outcome xml = RunHost("-sp 0 table.dat -x");
  EXPECT_EQ(xml.result, 360);
  EXPECT_TRUE(xml.Says("<ErrorMsg> Failed to get adapter active regions!")) << xml;
  EXPECT_EQ(FlashWrites(), 0);
  InjectFault("");
  EXPECT_EQ(ReadFlash(0, kFcBoardConfig, kSealedEnd), primary);
  EXPECT_EQ(ReadFlash(0, kFcBoardConfigSecondary, kSealedEnd), secondary);
}

TEST(LinkSettings, RefusalsWriteNothing) {
  // One port per card, so HBA 0 to 4 are the cards in this order. Card 2 has a region 0xBA of
  // 65536 bytes, which is more than the 0xEE00 read elsewhere, and is refused for reports and
  // changes alike.
  UseMachine(R"({"link": {"speed": 22}, "cards": [
      {"device": "0x2532"},
      {"device": "0x2261", "link": {"speed": 8}, "running": {"firmware": "7.04.00"}},
      {"device": "0x2261", "flash": {"regions": {"0xBA": {"size": 65536}}}},
      {"device": "0x2281", "revision": 0},
      {"device": "0x2261", "flash": {"regions": {"0xBA": {"bytes": {"3": "28"}}}}}]})");
  // The result depends on the command as well as on the card: on HBA 1 -fec --enable gives 311,
  // -fec --stats 310 and -bbcr --info 300; on HBA 2 -fec gives 311 for a change and 36 for a
  // report, while -bbcr gives 249 for both.
  const struct {
    const char* line;
    int result;
    const char* text;
  } cases[] = {
      {"-fec 0 --enable", 7, "Operation not supported or disabled with current HBA 0 (MXE2560)!"},
      {"-fec 1 --enable", 311, "FEC setting is not allowed with HBA 1 (MXE2740)"},
      {"-fec 1 --stats", 310, "Unsupported firmware on HBA 1 (MXE2740)"},
      {"-fec 1 --clear -x", 310, "Unsupported firmware on HBA 1 (MXE2740)"},
      {"-fec 2 --enable", 311, "Unable to update FEC settings of HBA 2 MXE2740"},
      {"-fec 2 --info", 36, "Unable to read current FEC settings of HBA 2 MXE2740"},
      {"-fec 2 --info more", 134, "Option requires additional input(s)!"},
      {"-fec 2 --what", 134, "Unsupported command line option!"},
      {"-bbcr 1 --info", 300, "Unsupported firmware on HBA 1 (MXE2740)"},
      {"-bbcr 2 --enable 4", 249, "Unable to update settings of HBA 2 MXE2740"},
      {"-bbcr 2 --info -x", 249, "Unable to read current BB CR of HBA 2 MXE2740"},
      {"-bbcr 3 --enable 4", 7, "Operation not supported or disabled"},
      {"-bbcr 4 --enable 4", 249, "Unable to update settings of HBA 4 MXE2740"},
      {"-bbcr 1 --enable", 134, "Unsupported command line option!"},
      {"-bbcr all --stats", 136, "This feature is not available or disabled!"},
      {"-fec all --stats", 136, "This feature is not available or disabled!"},
  };
  for (const auto& [line, result, text] : cases) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, result) << line;
    EXPECT_TRUE(run.Says(text)) << line << run;
  }
  // HBA 2 refuses a valid count with 249, so 134 shows that the count is judged before the card's
  // own failure. 0 and 16 lie just outside 1 to 15; 257 would pass as 1 if cut to a byte, and 4x
  // as 4 if parsing stopped at the letter.
  for (const std::string number : {"0", "16", "257", "x", "4x", "-1"}) {
    const Outcome run = RunHost("-bbcr 2 --enable " + number);
    EXPECT_EQ(run.result, 134) << number;
    EXPECT_TRUE(run.Says("Unsupported command line option '" + number + "'!")) << run;
  }
  // --disable takes a count too, with the same upper limit of 15; unlike --enable it also takes 0,
  // as the Bbcr test below shows.
  EXPECT_EQ(RunHost("-bbcr 2 --disable 16").result, 134);

  EXPECT_EQ(FlashWrites(), 0);
}

TEST(LinkSettings, AFailedAdapterIsNotHiddenByAGoodOne) {
  UseMachine(R"({"link": {"speed": 22}, "cards": [
      {"device": "0x2261"}, {"device": "0x2261", "flash": {"no_reset_status": "0x20000100"}}]})");
  // HBA 0 succeeds outright and HBA 1 succeeds without a reset, so the run gives 201, not 0.
  EXPECT_EQ(RunHost("-fec all --enable").result, 201);
  // Now the failure comes first and the 201 of HBA 1 after it: the failure has to remain the
  // result of the run, 311 for -fec and 249 for -bbcr.
  InjectFault("ZDUpdateOptionRomEx2 port=0 status=0x20000064");
  EXPECT_EQ(RunHost("-fec all --enable").result, 311);
  EXPECT_EQ(RunHost("-bbcr all --enable 2").result, 249);
}

TEST(FecCounters, AreShownAndReset) {
  UseCard("0x2261", R"("ports": 2, "serial": "SN1", "private_statistics": {"58": 1234, "59": 7})");
  EXPECT_THAT(Lines(RunHost("-fec 1 --stats").out),
              ElementsAre("---------------------------", "MXE2740 (SN SN1) ", "Port 2 Instance 1",
                          "Link Speed: 32 Gbps", "---------------------------",
                          "Received Correctable FEC Errors  : 1.234000E+03",
                          "Received Uncorrectable FEC Errors: 7.000000E+00"));
  EXPECT_EQ(RunHost("-fec 1 --clear").out,
            "FEC counters of HBA 1 (MXE2740) have been reset successfully\n");
  // The clear was sent to HBA 1, so with --ports one port still has 1234 and the other has zero.
  const Outcome both = RunHost("-fec 0 --stats --ports -x");
  EXPECT_TRUE(both.HasLine("<RcvdCorrFECErrors>1.234000E+03</RcvdCorrFECErrors>")) << both;
  EXPECT_TRUE(both.HasLine("<RcvdCorrFECErrors>0.000000E+00</RcvdCorrFECErrors>")) << both;
}

// Counters that could not be read are not shown as zeros: the failure takes their place.
TEST(FecCounters, AFailureOfTheFirstPortDecidesTheResult) {
  UseCard("0x2261", R"("ports": 2, "serial": "SN1", "private_statistics": {"58": 5, "59": 7})");
  // Only port 0 fails; its heading is still printed, with the message in the place of both counter
  // lines, and port 1 follows in full.
  InjectFault("ZDGetPrivStats* port=0");
  EXPECT_THAT(
      Lines(RunHost("-fec 0 --stats --ports").out),
      ElementsAre("---------------------------", "MXE2740 (SN SN1) ", "Port 1 Instance 0",
                  "Link Speed: 32 Gbps", "---------------------------",
                  "Unable to query adapter FEC status info!", "---------------------------",
                  "MXE2740 (SN SN1) ", "Port 2 Instance 1", "Link Speed: 32 Gbps",
                  "---------------------------", "Received Correctable FEC Errors  : 5.000000E+00",
                  "Received Uncorrectable FEC Errors: 7.000000E+00"));
  const Outcome read = RunHost("-fec 0 --stats --ports -x");
  EXPECT_EQ(read.result, 246);
  EXPECT_EQ(XPath(read.out, "/Corvane/ErrorMsg"), " Unable to query adapter FEC status info! ");
  EXPECT_EQ(XPath(read.out, "count(//RcvdCorrFECErrors)"), "1") << read;
  EXPECT_EQ(XPath(read.out, "string(//RcvdCorrFECErrors)"), "5.000000E+00") << read;
  const Outcome reset = RunHost("-fec all --clear -x");
  EXPECT_EQ(reset.result, 312);
  EXPECT_TRUE(reset.Says("Unable to reset FEC counters of HBA 0 (MXE2740)!")) << reset;
}

TEST(Bbcr, ChangesOneByteAndSealsBothParts) {
  // 0xEDFF is the last byte before kSealedEnd: a checksum over a shorter range would leave its
  // 0x33 out, and the sum below would not be zero.
  UseCard("0x2261", R"("ports": 2,
      "flash": {"regions": {"0xBA": {"bytes": {"0x6F2": "05", "0xEDFF": "33"}}}})");
  const Bytes before = ReadFlash(0, kFcBoardConfig, kSealedEnd);
  EXPECT_EQ(RunHost("-bbcr 1 --enable 15").out, kWritten);
  const Bytes after = ReadFlash(0, kFcBoardConfig, kSealedEnd);
  // Offsets 8 and 0x1208 lie at the same place in each part and are left out of the comparison,
  // since a part's checksum has to change with its bytes.
  EXPECT_THAT(Differences(before, after, {8, 0x1208}), ElementsAre(0x6F2));
  // The count goes to the high nibble and bit 3 is the enable flag; the low three bits stay: 0xF0
  // + 0x08 + 0x05 = 0xFD.
  EXPECT_EQ(after[0x6F2], 0xFD);
  EXPECT_EQ(Sum32(ByteView(after).Clip(0, kSerdesStart)), 0);
  EXPECT_EQ(Sum32(ByteView(after).Clip(kSerdesStart)), 0);

  RunHost("-bbcr 1 --disable 15 --ports");
  const Bytes card = ReadFlash(0, kFcBoardConfig, kSealedEnd);
  // --ports reaches HBA 0 as well, whose byte lies 0x3C0 before that of HBA 1. Disabling clears
  // bit 3 but stores the count: 0xFD becomes 0xF5.
  EXPECT_THAT(Differences(before, card, {8, 0x1208}), ElementsAre(0x332, 0x6F2));
  EXPECT_EQ(card[0x6F2], 0xF5);

  // A count of 0 clears the high nibble as well, which brings back the byte the card started with.
  ASSERT_EQ(RunHost("-bbcr 1 --disable 0").result, 0);
  EXPECT_EQ(ReadFlash(0, kFcBoardConfig, kSealedEnd)[0x6F2], 0x05);
}

TEST(Bbcr, ShowsTheStateOfEachPort) {
  UseCard("0x2261",
          R"("serial": "SN1", "ports": [{"bbcr": {"reason": 3}}, {"bbcr": {"peer": 9}}])");
  EXPECT_TRUE(RunHost("-bbcr 0 --info").out.ends_with("BBCR Recovery Status        : Disabled\n"));
  RunHost("-bbcr all --enable 4 --ports");
  EXPECT_EQ(FlashWrites(), 1);

  const Outcome online = RunHost("-bbcr 1 --info");
  EXPECT_EQ(online.result, 0);
  // Configured is this port's 4; Negotiated is the peer's 9 from the machine above, the larger of
  // the two.
  EXPECT_THAT(online.out, testing::EndsWith("BBCR Recovery Status        : Enabled\n"
                                            "BBCR Recovery Configured    : 4\n"
                                            "BBCR Recovery State         : Online\n"
                                            "BBCR Recovery Negotiated    : 9\n"));
  // HBA 1 itself is online: 248 comes from HBA 0, which --ports adds and whose reason 3 is printed
  // as words.
  const Outcome card = RunHost("-bbcr 1 --info --ports");
  EXPECT_EQ(card.result, 248);
  EXPECT_TRUE(card.HasLine("BBCR Recovery Offline Reason: Unsupported Switch Port")) << card;
  EXPECT_TRUE(RunHost("-bbcr all --info --ports -x")
                  .HasLine("<OfflineReasion>Unsupported Switch Port</OfflineReasion>"));
  EXPECT_TRUE(RunHost("-bbcr 1 --info -x").Says("</BBCredits>\n<Count>4</Count>\n</Port>"));

  SetSetting(kShowBbcrStateKey, "0");
  EXPECT_FALSE(RunHost("-bbcr 1 --info").Says("State"));
  InjectFault("ZDGetBBCRData port=1");
  EXPECT_EQ(RunHost("-bbcr 0 --info --ports").result, 247);
}

// Where no port has credit recovery, a report or change over all ports says why it fails.
TEST(Bbcr, OverAllPortsWithoutTheFeatureSaysWhy) {
  constexpr char kNoneHasIt[] = "Unable to find HBA that supports this feature.";
  for (const char* machine : {"legacy", "converged"}) {
    UseMachine(machine);
    for (const auto& [line, result] :
         {std::pair{"-bbcr all --info", 7}, std::pair{"-bbcr all --enable 8", 249}}) {
      const Outcome text = RunHost(line);
      EXPECT_EQ(text.result, result) << machine << text;
      EXPECT_EQ(text.out, kNoneHasIt + std::string("\n")) << machine << text;
      const Outcome xml = RunHost(line + std::string(" -x"));
      EXPECT_EQ(xml.result, result) << machine << xml;
      // Each element's text has a space on both sides, so the joined string has two spaces between
      // the status and the message.
      EXPECT_EQ(XPath(xml.out, "concat(//Status, //ErrorMsg)"),
                std::string(" 1  ") + kNoneHasIt + " ")
          << machine << xml;
    }
    EXPECT_EQ(FlashWrites(), 0) << machine;
  }
}

// A change over all ports that a port which could not be opened keeps from every card says, for
// each port, why nothing was written and what holds.
TEST(LinkSettings, AChangeThatAnUnopenedPortBlocksSaysWhyAndWhatHolds) {
  // Two cards of two ports: HBA 0 shares the card of the unopened HBA 1, HBA 2 and HBA 3 do not,
  // and all three have to say the line.
  UseMachine(R"({"link": {"speed": 22}, "cards": [{"device": "0x2281", "ports": 2},
                                                  {"device": "0x2281", "ports": 2}]})");
  constexpr char kHeld[] =
      "Nothing was written while HBA 1 could not be read. The previous settings remain in force.";
  for (const auto& [line, result] :
       {std::pair{"-bbcr all --enable 8", 9}, std::pair{"-fec all --disable", 311}}) {
    InjectFault("ZDOpenDevice port=1 status=0x20000070");
    const Outcome run = RunHost(line);
    InjectFault("");
    EXPECT_EQ(run.result, result) << line << run;
    EXPECT_EQ(LinesWith(run, kHeld).size(), 3U) << line << run;
    EXPECT_EQ(FlashWrites(), 0) << line;
  }
}

TEST(Bbcr, ShowsLostCredits) {
  UseCard("0x2261", R"("private_statistics": {"60": 3, "61": 5})");
  RunHost("-bbcr 0 --enable 4");
  const Outcome monitor = RunHost("-bbcr 0 --stats AP 1 SR 5");
  EXPECT_EQ(monitor.result, 0) << monitor;
  // DisplayAdapterBBCreditsStats takes a device record instead of a command line, so the device
  // list has to be filled before a record is looked up.
  Discover();
  const Outcome shown = Capture(
      [] { return DisplayAdapterBBCreditsStats(*FindDeviceInDeviceListByDeviceNumber(0)); });
  EXPECT_TRUE(shown.Says("Transmitted Credits Loss: 5\nReceived Credits Loss   : 3\n")) << shown;
}

}  // namespace
}  // namespace kavu::test

// The read/write buffer test, the pings, the trace route and the ELS echo test.
#include <gmock/gmock.h>
#include <kavu/kavu.h>

#include "cli/command_line.h"
#include "diag/checks.h"
#include "diag/tests/pings.h"
#include "inventory/device_list.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

constexpr char kScsiCall[] = "ZDSendScsiPassThruFC";
// The five counters of a row, all zero. The first counts data mis-compares, as the corrupted run
// below shows.
constexpr char kZeros[] = "           0          0          0          0          0 ";

// Builds the row of a port with clean counters. Nothing follows the status, so a caller adds a
// line end where the status must stop there, and leaves it out where more text may come.
std::string RowOf(const char* port_id, const char* status) {
  return std::string(port_id) + kZeros + status;
}

TEST(BufferTest, EachPassSendsTheWholeCountToEachTarget) {
  const Outcome run = ExpectRun("-kr 3 dp 55 ds 16 tc 5 ti 3 -ex " + kSecondArray, 0,
                                {"Diagnostic Mode          : R/W Buffer\n"
                                 "Data Pattern             : 55:55:55:55:55:55:55:55\n"
                                 "Data Size (Bytes)        : 16\n"
                                 "Number of tests (1-10000): 5\n"
                                 "Number of Pass           : 2\n",
                                 RowOf("02:00:00", "Success\n") + RowOf("02:02:00", "Success\n")});
  EXPECT_FALSE(run.Says("02:01:00"));
  // A count of 5 in steps of 3 takes two passes, and each pass sends all five to each of the two
  // targets left: 2 * 2 * 5 = 20. Opcode 3b is WRITE BUFFER and 3c READ BUFFER, and the 10 near
  // the end of each command is the size of 16 bytes in hexadecimal.
  EXPECT_EQ(CallsWith(kScsiCall, "cdb=3b020000000000001000"), 2U * 2 * 5);
  EXPECT_EQ(CallsWith(kScsiCall, "cdb=3c020000000000001000"), 2U * 2 * 5);
}

TEST(BufferTest, FailuresShowInTheRowAndTheResult) {
  // The corruption strikes two reads, so the first counter shows 2, and the first differing byte,
  // 54 for 55, is printed. The statistics are read more than once, and the text tells which
  // reading failed: the first gives "Get link stats failed", the second only "Failed".
  const struct {
    const char* fault;
    std::string text;
  } cases[] = {
      {"ZDSendScsiPassThruFC opcode=0x3c times=2 corrupt",
       "02:00:00           2          0          0          0          0 Data mis-compare\n"
       "          Expected Data: 55:55:55:55:55:55:55:55\n"
       "          Received Data: 54:55:55:55:55:55:55:55\n"},
      {"ZDSendScsiPassThruFC opcode=0x3b sense:02/04/00", RowOf("02:00:00", "Write buffer failed")},
      {"ZDSendScsiPassThruFC opcode=0x3c", RowOf("02:00:00", "Read buffer failed\n")},
      {"ZDGetPortStatisticsFC nth=1", RowOf("02:00:00", "Get link stats failed")},
      {"ZDGetPortStatisticsFC nth=2", RowOf("02:00:00", "Failed")},
      {"ZDGetPortStatisticsFC status=0x2000006F", RowOf("02:00:00", "Device has been removed")},
  };
  for (const auto& [fault, text] : cases) {
    InjectFault(fault);
    ExpectRun("-kr 3 dp 55 tc 3 ti 3", 42, {text});
    const Outcome xml = ExpectRun("-kr 3 dp 55 tc 3 ti 3 -x", -1, {"<RWBufferTest>"});
    EXPECT_EQ(XPath(xml.out, "normalize-space(/*/Status)"), "1") << fault;
    // The number is left open from 1 to 3, because some faults strike a single call and so one
    // target, while others strike every target.
    EXPECT_THAT(XPath(xml.out, "normalize-space(//ErrorMsg)"),
                testing::MatchesRegex(
                    "Diagnostics test failed for [1-3] target\\(s\\) of HBA 3 \\(MXE2560\\)!"))
        << fault;
  }
}

// A target offline fails the test in a row of its own; the run ends with its verdict, not with the
// next target's "Success".
TEST(BufferTest, ATargetOfflineFailsItAndTheRunEndsSaying) {
  UseMachine("offline");
  // The missing target gets its row and the run still goes on to the next one, whose success does
  // not lift the verdict.
  const Outcome run = ExpectRun(
      "-kr 0 tc 2", 42,
      {RowOf("02:01:00", "Unknown/Device not present\n") + RowOf("02:02:00", "Success\n")});
  EXPECT_THAT(run.out, testing::EndsWith("Success\n\n"
                                         "Diagnostics test failed for 1 target(s) of HBA 0 "
                                         "(MXE2672)!\n"));
}

TEST(BufferTest, ATargetThatRefusesIsNotAskedAgain) {
  UseMachine(R"({"base": "lab", "targets": {"1": {"data_buffer": false}}})");
  const Outcome run = ExpectRun("-kr 3 tc 2", 42);
  // Both passes print a row for the target, but only the first one sends it a write. The refusal
  // is remembered and repeated in the second row.
  EXPECT_EQ(Occurrences(run.out, RowOf("02:02:00", "R/W Buffer not supported")), 2U);
  EXPECT_EQ(CallsWith(kScsiCall, "b0000003 lun=0 opcode=0x3b"), 1U);
  ExpectRun("-kr 3 tc 2 -x", 0, {"Result=\"R/W Buffer not supported\"/>"});
}

TEST(BufferTest, ThePolicyStopsTheRunOrKeepsThePattern) {
  InjectFault("ZDSendScsiPassThruFC opcode=0x3c nth=1 corrupt");
  // With oe 1 the run ends at the pass with the error, so one of the three passes is seen.
  EXPECT_EQ(Occurrences(ExpectRun("-kr 3 tc 3 oe 1", 42).out, "Number of Pass"), 1U);
  ExpectRun("-kr 3 tc 0 oe 1 -x", -1, {"DataMiscompare=\"1\""});
  // With oe 2 no pass is headed as random, while with oe 0 all three are.
  EXPECT_FALSE(ExpectRun("-kr 3 tc 3 oe 2", 42).Says("(Random)"));
  EXPECT_EQ(Occurrences(ExpectRun("-kr 3 tc 3 oe 0", 42).out, "(Random)"), 3U);
}

TEST(BufferTest, AFailedRunDoesNotCondemnTheNext) {
  InjectFault("ZDSendScsiPassThruFC opcode=0x3b");
  EXPECT_EQ(ProcessLine("-kr 3 tc 1").result, 42);
  InjectFault("");
  // Both lines go through the same process state, so a failure noted by the first must be cleared
  // before the second gives its verdict.
  EXPECT_EQ(ProcessLine("-kr 3 tc 1").result, 0);
}

TEST(Exclusions, MustLeaveSomethingAndNameRealTargets) {
  // Card 1 sees only the array and card 2 sees nothing, which gives one port with targets to
  // exclude and another with none at all.
  UseMachine(R"({"base": "lab", "cards": {"1": {"sees": ["array"]}, "2": {"sees": []}}})");
  ExpectRun("-kr 2 -ex 5000000000000009", 46,
            {"Specified target device (50:00:00:00:00:00:00:09) is missing!"});
  // Both spellings of the option are accepted in one line and their names add up. Together they
  // exclude what the port sees, and the test is refused instead of passing with nothing tested.
  ExpectRun("-fcp 2 -ex " + kFirstArray + " -exclude " + kSecondArray, 45,
            {"Unable to run R/W buffer test (No fabric attached devices)!"});
  ExpectRun("-ftr 3 -x", 119, {"Unable to find any target device. Diagnostics test aborted!"});
}

TEST(Pings, OnlyTheFabricTestsFailOnLinkErrors) {
  // The error counter starts at 7 and grows by 1. The FC ping shows the total of 7 and still
  // reports its replies, whereas the two fabric tests show the growth of 1 and mark the row as an
  // error.
  UseMachine(R"({"base": "lab", "targets": {"1": {"statistics":
                 {"invalid_crcs": 7, "step": {"invalid_crcs": 1}}}}})");
  ExpectRun("-fcp 3 tc 4 ti 4", 0,
            {"02:02:00           0          0          0          0          7 4 replies in "});
  // Opcode 12 is a SCSI INQUIRY, here for 4a = 74 bytes. Three targets with four requests each
  // make 12.
  EXPECT_EQ(CallsWith(kScsiCall, "cdb=120000004a0000000000"), 3U * 4);
  for (const std::string word : {"-ctp", "-ftr"}) {
    ExpectRun(word + " 3 tc 2 ti 2", 0,
              {RowOf("02:00:00", "Success\n"),
               "02:02:00           0          0          0          0          1 Error\n"});
  }
}

TEST(Pings, ARunThatWasCarriedOutGivesZero) {
  // Two faults are set at once, separated by a semicolon, so that neither kind of ping can
  // succeed.
  InjectFault("ZDSendScsiPassThruFC cdb=120000004a0000000000; ZDSendCTPassThru reject:09");
  ExpectRun("-fcp 3 tc 1", 0, {": FC Ping\n", RowOf("02:00:00", "Failed\n")});
  ExpectRun("-ctp 3 tc 1", 0, {": CT Ping\n", RowOf("02:00:00", "Failed!\n")});
  const Outcome xml =
      ExpectRun("-ftr 3 tc 3 -x", 0,
                {"<CTFTRTest>\n<Target>\n", "\t\t<WWPN>" + kFirstArray + "</WWPN>\n",
                 "\t\t<Port ID=\"02:00:00\"\n\t\tDataMiscompare=\"0\"\n"});
  EXPECT_EQ(Occurrences(xml.out, "Result=\"Failed!\"/>"), 3U);
  // The targets' failures are told in their rows; the document succeeds as the command does.
  EXPECT_EQ(XPath(xml.out, "normalize-space(/*/Status)"), "0");
}

TEST(Pings, ALoopPortNamesTargetsByLoopId) {
  // This machine's targets are reached over a loop, so the row carries a loop ID where the others
  // have a port ID.
  UseMachine("legacy");
  ExpectRun("-fcp 0 tc 1 -x", 0, {"<FCPingTest>", "<Loop ID=\"0x00\""});
}

TEST(Pings, OfOneTarget) {
  // A command is run first so that the device list exists to be searched. Its own calls are then
  // forgotten, or they would be counted with those of the ping below.
  ProcessLine("-fcp 3 tc 1");
  const DeviceRecord* port = FindDeviceInDeviceListByDeviceNumber(3);
  ForgetDeviceCalls();
  // A count of -1 asks for the default of 100 pings. A count of 0 is not the default but an error,
  // 192.
  EXPECT_TRUE(DiagnosticsFCPing(port, {kFirstArray, -1}).text.starts_with("100 replies in "));
  EXPECT_EQ(DeviceCalls(kScsiCall).size(), 100U);
  EXPECT_EQ(DiagnosticsFCPing(port, {kFirstArray, 0}).result, 192);
  EXPECT_EQ(DiagnosticsFCPing(port, {"5000000000000009", 1}).result, 118);
  // A name too short to be a WWPN gives 207, unlike a complete name that no target has, which gave
  // 118 above.
  EXPECT_EQ(DiagnosticsCTCommand(port, {"50", 1}, CtCommandKind::kPing).result, 207);
  for (const auto& [kind, failed] :
       {std::pair{CtCommandKind::kPing, 209}, {CtCommandKind::kTraceRoute, 210}}) {
    // Removes the fault left by the round before, so that the success is tested on a working
    // switch.
    InjectFault("");
    EXPECT_EQ(DiagnosticsCTCommand(port, {kFirstArray, 2}, kind).text, "Success");
    InjectFault("HBA_SendCTPassThru*");
    EXPECT_EQ(DiagnosticsCTCommand(port, {kFirstArray, 2}, kind).result, failed);
  }
}

TEST(Echo, GoesToTheSwitchUnlessATargetIsNamed) {
  ExpectRun("-fcep 0 -p 5A", 0,
            {"Destination WWN          : 10:00:00:05:1e:00:00:01\n",
             "10:00:00:05:1e:00:00:01      1      1        1       12 "});
  // With no target named, the echo goes to fffffd, the well-known address of the fabric
  // controller, as type 3. The request starts with 10, the ECHO command, and after its first four
  // bytes carries the pattern 5A.
  EXPECT_EQ(CallsWith("ZDSendElsPassThru", "type=3 to=fffffd0000000000 request=100000005a5a5a5a "),
            1U);

  const Outcome run = ExpectRun("-fcep 0 -l 512 -c 3 -wwn " + kFirstArray, 0);
  // 512 bytes do not go out in one piece: each echo is split into two requests of 256, so three
  // echoes give three rows and six requests. A named target is addressed by its port name as type
  // 2.
  EXPECT_EQ(Occurrences(run.out, kFirstArray + "      2      1        1      256 "), 3U);
  EXPECT_EQ(CallsWith("ZDSendElsPassThru", "type=2 to=50060168b0000001"), 6U);
}

// A port ID alone names the target that has it, and never stands for the switch.
TEST(Echo, APortIdNamesItsTarget) {
  // The port ID is looked up among the known targets, and the request is then sent to the name
  // found, as if -wwn had been given.
  ExpectRun("-fcep 0 -fcid 020000", 0,
            {"Destination WWN          : " + kFirstArray + "\n", kFirstArray + "      1      1 "});
  EXPECT_EQ(CallsWith("ZDSendElsPassThru", "type=2 to=50060168b0000001"), 1U);

  ExpectRun("-fcep 0 -fcid 0a0b0c", 207, {"(No destination WWPN)!"});
  ExpectRun("-x -fcep 0 -fcid 0a0b0c", 207, {"(No destination WWPN)! </ErrorMsg>"});
  // An ID that no target has must end the command before a request goes out, not fall back to the
  // switch.
  EXPECT_EQ(CallsWith("ZDSendElsPassThru", "type="), 0U);
}

TEST(Echo, FailsInEitherOutputMode) {
  InjectFault("ZDSendElsPassThru partial");
  ExpectRun("-fcep 0", 42, {"      1      1        1        8 ", " ms Error\n"});
  // The first request succeeds and those from the second on fail. The count of 0 sets no end, and
  // -e 1 ends the run at the failure.
  InjectFault("ZDSendElsPassThru from=2");
  ExpectRun("-fcep 0 -c 0 -e 1", 42, {" ms Success\n", " ms Failed\n"});
  EXPECT_EQ(ExpectRun("-fcep 0 -c 2 -x", 42).out, "");
  // The switch's name is asked for over CT, so when that fails the echo has no destination and is
  // refused with 207.
  InjectFault("ZDSendCTPassThru");
  ExpectRun("-fcep 0", 207, {"(No destination WWPN)!"});
  UseMachine(R"({"base": "lab", "online": false})");
  ExpectRun("-fcep 0", 195, {"Unable to execute command (Link down)!"});
}

TEST(SwitchName, IsThatOfTheKindAskedFor) {
  // The adapter list is filled by the initialization, which must come before First is used below.
  KAVU_Initialize(kDefaultInstallationDir);
  Wwn name{};
  EXPECT_EQ(KAVU_GetSwitchWWN(nullptr, name.data(), 0), 207);
  EXPECT_EQ(KAVU_GetSwitchWWN(KAVU_GetAdapterList()->First, name.data(), 7), 0);
  EXPECT_EQ(ColonHex(name), "10:00:00:05:1e:00:00:01");
  EXPECT_EQ(KAVU_GetSwitchWWN(KAVU_GetAdapterList()->First, name.data(), 1), 0);
  // The buffer still held the name of kind 7 before the second call, so a difference proves both
  // that the call wrote to it and that kind 1 is another name.
  EXPECT_NE(ColonHex(name), "10:00:00:05:1e:00:00:01");
}

}  // namespace
}  // namespace kavu::test

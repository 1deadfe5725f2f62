// -fcoe, but for its statistics.
#include "command/user_parameters.h"
#include "frame/console.h"
#include "support/device.h"
#include "support/images/description.h"
#include "support/menu.h"
#include "tolva/chip.h"
#include "tolva/general_info.h"
#include "tolva/parameters.h"
#include "xml/document.h"

namespace kavu::test {
namespace {

// Runs the -fcoe commands against a machine described in the test and checks the result code, the
// text or XML that comes out, and the requests that reached the chip. A test describes the chip
// with UseEngine or UseReply, may arrange a failure with InjectFault, runs the words through Fcoe,
// and then reads ChipWrites, which leaves out the requests that only read. Chip settings, memory,
// faults and recorded calls outlast a single run. A test therefore clears a fault before it looks
// at the chip, and forgets earlier calls before it counts new ones.
TEST(FcoeWords, AreRefusedBeforeTheChipIsAsked) {
  UseEngine();
  const std::pair<const char*, const char*> cases[] = {
      {"", "Option requires additional input(s)!"},
      {"--info x", "Unsupported command line option!"},
      {"--reset x", "Unsupported command line option '--reset'!"},
      {"--loadfw", "Option requires additional input(s)!"},
      {"--loadfw gone.bin", "Unable to open boot/multi-boot image file (gone.bin)!"},
      {"--getparam", "Unsupported command line option!"},
      {"--getparam --port2", "Unsupported command line option '--port2'!"},
      {"--setparam --lif0 CS 1", "Unsupported command line option '--lif0'!"},
      {"--setparam CS", "Unsupported command line option 'CS'!"},
      {"--setparam --port0 CS", "Option requires additional input(s)!"},
      {"--setparam --port0 CS 8", "Invalid FCoE parameter setting (CS=8)!"},
      {"--setparam --port0 PM 0,8", "Invalid FCoE parameter setting (PM=0,8)!"},
      {"--setparam --port0 PM x", "Invalid FCoE parameter setting (PM=x)!"},
      {"--setparam --port0 FM 0efc0", "Invalid FCoE parameter setting (FM=0efc0)!"},
      {"--log --id x", "Invalid log id (x)!"},
      {"--log", "Option requires additional input(s)!"},
      {"--mon --nsl --lif1", "Unsupported command line option '--lif1'!"},
      {"--mon --eth", "Unsupported command line option!"},
      {"--diag --read DS 32769", "Invalid/unsupported diagnostics inputs (DS = 32769)!"},
      {"--diag --write --Size 0xffffffff", "diagnostics inputs (--Size = 0xffffffff)!"},
      {"--diag --modwrite HD 0x05", "diagnostics inputs (HD = 0x05)!"},
      {"--diag --modwrite OS 32769", "diagnostics inputs (OS = 32769)!"},
      {"--diag --read ZZ 1", "diagnostics inputs (ZZ = 1)!"},
  };
  // One machine serves every case, because none of these words may reach the chip. The empty call
  // record at the end of the test covers this whole loop and the three runs after it.
  for (const auto& [words, text] : cases) {
    const Outcome run = Fcoe(words);
    EXPECT_EQ(run.result, 134) << words;
    EXPECT_THAT(Lines(run.out).front(), HasSubstr(text)) << words;
  }
  // Choosing the wrong device is told apart from wrong words: "all" is refused like a bad option
  // with 134, while instance 0, which is not the engine, gives 8.
  EXPECT_EQ(RunHost("-fcoe all --info").result, 134);
  EXPECT_EQ(RunHost("-fcoe 0 --info").result, 8);
  EXPECT_EQ(Fcoe("--mon --fc --port2").result, 136);
  EXPECT_THAT(DeviceCalls("ZDTolvaMgt"), IsEmpty());
}

// The same version is checked on three paths: text, XML with the golden image, and XML after a
// failed read. The last must still produce a report, with "Unknown" as the version, and yet end
// with an error code.
TEST(TolvaInfo, TellsTheVersionAndTheImage) {
  UseEngine();
  // An option that is not known still leads to the general report, whereas "--info x" is refused
  // with 134.
  const Outcome run = Fcoe("--anything");
  EXPECT_TRUE(run.HasLine("HBA Model                      : MXE8042")) << run;
  EXPECT_TRUE(run.HasLine("Running Firmware Version       : 1.2.3 (Operational)"));
  UseEngine(R"("golden": true)");
  EXPECT_TRUE(Fcoe("--info -x").HasLine("\t\tFirmwareVersion=\"1.2.3 (Golden)\" />"));
  // A version that could not be read is no version that the engine lacks.
  InjectFault("ZDTolvaMgt");
  const Outcome unread = Fcoe("--info -x2");
  EXPECT_EQ(XPath(unread.out, "//HBA/Tolva/GeneralInfo/@FirmwareVersion"), "Unknown");
  EXPECT_EQ(unread.result, 9);
  EXPECT_EQ(XPath(unread.out, "normalize-space(/Corvane/ErrorMsg)"),
            "Unable to read the running firmware version of the FCoE engine of HBA 4!");
}

TEST(TolvaInfo, TheCombinedReportIsOneDocument) {
  UseEngine();
  // DCX is log 9, so with it switched off the first log ID expected in the report is 8.
  SetSetting("node.tolva.logs.dcx.enable", "0");
  const DeviceRecord& engine = MenuEngine(4);
  // The report is called directly and not through Fcoe, so no command line selects XML and the
  // test sets the flag itself.
  output.bXmlOutPut = true;
  const Outcome run = Capture([&] {
    // This object is needed only for its lifetime. It is created before the report and destroyed
    // when the lambda returns, still within the capture, so that the output is checked as one
    // complete document.
    const xml::Document document;
    XML_EmitAllInfoForThisFCoEDevice(engine);
    return 0;
  });
  EXPECT_EQ(XmlError(run.out), "");
  EXPECT_EQ(XPath(run.out, "//HBA/HBA/@Instance"), "4");
  // One Tolva element for each of the two ports, 0 and 1.
  EXPECT_EQ(XPath(run.out, "count(//FCoE_Parameters/Tolva)"), "2");
  EXPECT_EQ(XPath(run.out, "//FCoE_Logs/FCoELogs/LogID/@ID"), "8");
  EXPECT_EQ(XPath(run.out, "//FCoE_Logs/Status"), " 1 ");

  // Without an adapter the call fails with 8, the code that a wrong instance gives on the command
  // line, and what it printed up to then must still be well formed.
  const Outcome no_port = Capture([] { return XML_EmitTolvaGenInfo(nullptr, {.adapter = false}); });
  EXPECT_EQ(no_port.result, 8);
  EXPECT_EQ(XmlError(no_port.out), "");
}

TEST(TolvaParameters, AreReadBackFromTheirOwnPort) {
  UseEngine();
  // Sets every parameter of port 1 to a value other than the one port 0 shows by default where the
  // output allows it, so that a mix-up of ports or fields would show when they are read back.
  const Outcome set = Fcoe("--setparam --port1 AT 0 PM 0,3,5 cos 6 RC 9 UT 300 MT 70 FM 0e.fc.07");
  EXPECT_EQ(set.out,
            "Parameter settings have been saved to the FCoE device (Instance 4 - MXE8042).\n");
  // Five requests in a fixed order, p0 naming the setting. Priorities 0, 3 and 5 give the mask 1 +
  // 8 + 32 = 0x29, which sits above pause type 2 as 0x2902. The FC-MAP 0e.fc.07 fills the upper
  // three bytes of p1. The timeouts share one word: 300 is 0x12c in the upper half and 70 is 0x46
  // in the lower, hence 0x12c0046.
  EXPECT_THAT(
      ChipWrites(),
      ElementsAre(HasSubstr("port=5 command=4 operation=2 p0=0x2 p1=0x0 p2=0x0"),
                  HasSubstr("p0=0x4 p1=0x0 p2=0x2902"), HasSubstr("p0=0x6 p1=0xefc0701 p2=0x0"),
                  HasSubstr("p0=0x3 p1=0x0 p2=0x6"), HasSubstr("p0=0x5 p1=0x9 p2=0x12c0046")));
  EXPECT_THAT(Fcoe("--getparam --port1").out,
              testing::EndsWith(
                  "Port Type                      : Access\n"
                  "Pause Type                     : Priority Flow Control\n"
                  "Priority Pause Mask            : 0[x] 1[ ] 2[ ] 3[x] 4[ ] 5[x] 6[ ] 7[ ] \n"
                  "FCoE Config                    : T11 Rev 0 Frame Format\n"
                  "FC MAP                         : 0e:fc:07\n"
                  "FCoE COS                       : 6\n"
                  "Retry Count                    : 9\n"
                  "Firmware Update Timeout (100ms): 300\n"
                  "FCoE Engine Timeout (100ms)    : 70\n"));
  // XML gives the pause mask as the raw number 0x29, where the text marks each priority from 0 to
  // 7.
  const Outcome xml = Fcoe("--getparam --port1 -x");
  EXPECT_TRUE(xml.Says("PauseType=\"Prioriry Flow Control\"\nPriorityPauseMask=\"0x29\"\n")) << xml;

  // A parameter that is switched off disappears from the report instead of showing as empty. COS
  // stays, so it becomes the last attribute. Port 0 uses standard pause, for which no priority
  // mask is shown.
  for (const std::string name : {"fcmap", "retrycount", "updatefwtimeout", "timeout"}) {
    SetSetting("node.tolva.params." + name + ".enable", "0");
  }
  EXPECT_TRUE(Fcoe("--getparam --port0 -x")
                  .Says("<Tolva>\n<Parameters \nPortSelection=\"0\"\nPortType=\"Access\"\n"
                        "PauseType=\"Standard Pause\"\nFCoEConfig=\"T11 Rev 0 Frame Format\"\n"
                        "FCoECOS=\"3\"/>\n</Tolva>\n"));
}

// The reply is cut to 160 bytes, which ends just behind the FC-MAP at bytes 157 to 159. The engine
// then shows as Pre-T11, an FC-MAP of zeros shows as 0e:ff:00, and a change sends four settings
// where a full reply leads to five.
TEST(TolvaParameters, OlderFirmwareTakesNoFrameFormat) {
  UseReply(6, R"("size": 160, "bytes": {"157": "000000"})");
  const Outcome shown = Fcoe("--getparam --port0");
  EXPECT_TRUE(shown.Says(": 0e:ff:00") && shown.Says("Pre-T11")) << shown;
  EXPECT_EQ(Fcoe("--setparam --port0 CS 1").result, 0);
  EXPECT_THAT(ChipWrites(), SizeIs(4));
}

// The chip keeps a setting otherwise than it was sent, or cannot be asked for it afterwards.
TEST(TolvaParameters, AreReadBackAndComparedWithWhatWasSent) {
  // The columns are the fault, the words that name the failure, and the words that tell what the
  // chip holds afterwards. Operation 2 stores a setting and operation 3 reads the settings.
  const struct {
    const char* fault;
    const char* says;
    const char* in_force;
  } cases[] = {
      {"ZDTolvaMgt operation=2 nth=1 corrupt", "Unable to save new settings",
       "! The previous settings remain in force."},
      {"ZDTolvaMgt operation=2 nth=3 corrupt", "Unable to save new settings",
       "! The previous settings remain in force."},
      {"ZDTolvaMgt operation=2 nth=5 corrupt", "Unable to save new settings",
       "! The previous settings remain in force."},
      // Written, and not read back: nobody knows what to put back.
      {"ZDTolvaMgt operation=3 nth=3",
       "were written to selected FCoE engine, but could not be verified",
       "! The change was written, but could not be read back to verify it."},
  };
  for (const auto& [fault, says, in_force] : cases) {
    UseEngine();
    // Taken before the fault is set, so that this read neither fails nor counts towards the
    // fault's nth.
    const std::string before = Fcoe("--getparam --port1").out;
    InjectFault(fault);
    const Outcome set =
        Fcoe("--setparam --port1 AT 0 PM 0,3,5 cos 6 RC 9 UT 300 MT 70 FM 0e.fc.07");
    // The fault must be gone before the chip is asked again below, or that read could fail in its
    // place.
    InjectFault("");
    EXPECT_EQ(set.result, 1106) << fault << set;
    EXPECT_TRUE(set.Says(says)) << fault << set;
    EXPECT_TRUE(set.Says(in_force)) << fault << set;
    EXPECT_FALSE(set.Says("have been saved")) << fault;
    // Only a case that claims the previous settings is compared with the earlier report. After a
    // failed check the new settings stay on the chip, so the reports would differ.
    if (std::string(in_force).find("previous") != std::string::npos) {
      EXPECT_EQ(Fcoe("--getparam --port1").out, before) << fault;
    }
  }
}

// The chip's setting is what makes a change take effect: after a set that failed, or that the chip
// kept otherwise, the settings that the run read are put back, and the words say so.
TEST(TolvaParameters, AFailedChangeLeavesThePreviousSettingsInForce) {
  // Both parameters belong to one request, the second of the five. That is why refusing the second
  // set changes nothing, while refusing the first still lets the new pause setting through and
  // calls for a put-back.
  const char* kChange = "--setparam --port0 PauseType 2 PriorityPauseMask 3,5";
  constexpr char kPutBack[] = " The previous settings remain in force.";
  // A refused set that changed nothing leaves nothing to put back. The others stored the new
  // pause mask, which the chip keeps under standard pause too: it goes back as it was read.
  const std::pair<const char*, const char*> faults[] = {
      {"ZDTolvaMgt operation=2 nth=1 corrupt", kPutBack},
      {"ZDTolvaMgt operation=2 nth=1", kPutBack},
      {"ZDTolvaMgt operation=2 nth=2", ""},
      {"ZDTolvaMgt operation=2 nth=2 after", kPutBack},
      {"ZDTolvaMgt operation=2 nth=5 corrupt", kPutBack}};
  UseEngine();
  // The raw settings are kept next to the printed report, because the report does not show the
  // pause mask under standard pause and could not reveal that it was lost.
  const Bytes settings = BridgeChipSettings(OpenPort(4));
  ASSERT_THAT(settings, SizeIs(168));
  for (const auto& [fault, in_force] : faults) {
    const std::string before = Fcoe("--getparam --port0").out;
    // The change has to differ from what the chip starts with. If the port already used priority
    // flow control, the cases below would prove little.
    ASSERT_TRUE(testing::Value(before, HasSubstr("Port Type                      : Access\n")));
    ASSERT_TRUE(
        testing::Value(before, HasSubstr("Pause Type                     : Standard Pause\n")));
    ForgetDeviceCalls();
    InjectFault(fault);
    const Outcome text = Fcoe(kChange);
    // The fault is set once for both runs, and both must fail alike, so nth counts from the start
    // of each run.
    const Outcome xml = Fcoe(std::string(kChange) + " -x");
    InjectFault("");
    EXPECT_EQ(text.result, 1106) << fault;
    EXPECT_EQ(text.out, std::string("Unable to save new settings on selected FCoE engine (HBA 4 - "
                                    "MXE8042)!") +
                            in_force + "\n")
        << fault << text;
    EXPECT_EQ(xml.result, 1106) << fault;
    EXPECT_EQ(
        XPath(xml.out, "/Corvane/ErrorMsg"),
        std::string(" Unable to save new settings on selected FCoE engine (HBA 4 - MXE8042)!") +
            in_force + " ")
        << fault << xml;
    EXPECT_EQ(Fcoe("--getparam --port0").out, before) << fault;
    EXPECT_EQ(BridgeChipSettings(OpenPort(4)), settings) << fault;
    // A put-back must send the old pause setting again: mask 0x08, which is priority 3, above type
    // 1 for standard pause, together 0x801. The case with empty words sent nothing back, so it is
    // left out.
    if (*in_force) {
      EXPECT_THAT(ChipWrites(), testing::Contains(HasSubstr("p0=0x4 p1=0x0 p2=0x801 "))) << fault;
    }
  }
}

// When the settings read first cannot be put back either, the words say what the chip holds.
TEST(TolvaParameters, APutBackThatFailsIsTold) {
  UseEngine();
  // A change sends five settings, so the sixth set is the first one of the put-back. Damaging both
  // the first and the sixth spoils the change and then its repair.
  InjectFault("ZDTolvaMgt operation=2 nth=1 corrupt; ZDTolvaMgt operation=2 nth=6 corrupt");
  const Outcome damaged = Fcoe("--setparam --port0 PauseType 2 PriorityPauseMask 3,5");
  EXPECT_EQ(damaged.result, 1106);
  EXPECT_EQ(damaged.out,
            "Unable to save new settings on selected FCoE engine (HBA 4 - MXE8042)! The previous "
            "settings could not be written back: the FCoE engine holds other settings.\n")
      << damaged;

  UseEngine();
  // The first two reads come before the change and succeed. From the third on, all fail, so the
  // check cannot be made and no put-back is claimed.
  InjectFault("ZDTolvaMgt operation=3 from=3");
  const Outcome unread = Fcoe("--setparam --port0 PauseType 2 PriorityPauseMask 3,5");
  EXPECT_EQ(unread.result, 1106);
  EXPECT_EQ(unread.out,
            "New settings were written to selected FCoE engine, but could not be verified (HBA 4 - "
            "MXE8042)! The change was written, but could not be read back to verify it.\n")
      << unread;
}

// A put-back that the chip refuses may have been taken all the same: the chip is read again.
TEST(TolvaParameters, ARefusedPutBackIsReadAgain) {
  // With "after", the chip stores the setting and then reports the given status. The put-back is
  // thus complete although its first request came back as an error.
  constexpr char kDamagedThenRefused[] =
      "ZDTolvaMgt operation=2 nth=1 corrupt; ZDTolvaMgt operation=2 nth=6 after status=0x20000070";
  const std::pair<std::string, const char*> faults[] = {
      {kDamagedThenRefused, "The previous settings remain in force."},
      // Read for the change, before it, to check it, and after the put-back.
      {std::string(kDamagedThenRefused) + "; ZDTolvaMgt operation=3 nth=4",
       "The previous settings were written back, but could not be read back to verify them."}};
  // The settings end up restored in both cases. The words differ because only the first can
  // confirm it: in the second, the fourth read, the one after the put-back, fails.
  for (const auto& [fault, in_force] : faults) {
    UseEngine();
    const Bytes settings = BridgeChipSettings(OpenPort(4));
    InjectFault(fault);
    const Outcome text = Fcoe("--setparam --port0 PauseType 2 PriorityPauseMask 3,5");
    const Outcome xml = Fcoe("--setparam --port0 PauseType 2 PriorityPauseMask 3,5 -x");
    InjectFault("");
    const std::string failed =
        std::string("Unable to save new settings on selected FCoE engine (HBA 4 - MXE8042)! ") +
        in_force;
    EXPECT_EQ(text.result, 1106) << fault;
    EXPECT_EQ(text.out, failed + "\n") << fault;
    EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), " " + failed + " ") << fault << xml;
    EXPECT_EQ(BridgeChipSettings(OpenPort(4)), settings) << fault;
  }
}

// A change that the chip refused only after it took every setting, and whose put-back it refuses
// outright, leaves the new settings whole: the words say that they are in force. In text and XML.
class RefusedTolvaPutBack : public testing::TestWithParam<bool> {};

// Bool() supplies false and true, so the test runs once for text and once for XML.
INSTANTIATE_TEST_SUITE_P(Forms, RefusedTolvaPutBack, testing::Bool());

TEST_P(RefusedTolvaPutBack, OverAWholeChangeSaysTheNewSettingsHold) {
  const bool xml = GetParam();
  UseEngine();
  // The fifth set is the last of the change. It is stored but reported as failed, and from the
  // sixth on each set is refused, so no old setting returns.
  InjectFault(
      "ZDTolvaMgt operation=2 nth=5 after status=0x20000070; ZDTolvaMgt operation=2 from=6 "
      "status=0x20000070");
  const Outcome run = Fcoe(std::string("--setparam --port0 PauseType 2 PriorityPauseMask 3,5") +
                           (xml ? " -x" : ""));
  InjectFault("");
  const std::string failed =
      "Unable to save new settings on selected FCoE engine (HBA 4 - MXE8042)! The adapter holds "
      "the new settings nonetheless, and they are in force.";
  EXPECT_EQ(run.result, 1106) << run;
  if (xml) {
    EXPECT_EQ(XPath(run.out, "/Corvane/ErrorMsg"), " " + failed + " ") << run;
  } else {
    EXPECT_EQ(run.out, failed + "\n") << run;
  }
  // Asks the chip itself, so that the claim in the message is held against what is really in
  // force: priorities 3 and 5 under flow control.
  const Outcome shown = Fcoe("--getparam --port0");
  EXPECT_TRUE(shown.HasLine("Pause Type                     : Priority Flow Control")) << shown;
  EXPECT_TRUE(
      shown.Says("Priority Pause Mask            : 0[ ] 1[ ] 2[ ] 3[x] 4[ ] 5[x] 6[ ] 7[ ] \n"))
      << shown;
}

// A change sends every setting that it does not name as the chip holds it, also those that the
// record leaves unread (the pause mask under standard pause) or shows otherwise (an FC-MAP of
// zeros).
TEST(TolvaParameters, WhatAChangeDoesNotNameIsSentAsTheChipHoldsIt) {
  // Byte offsets into the 168 bytes of settings that the chip returns.
  constexpr size_t kPort0Cos = 4;
  constexpr size_t kPort0PauseMask = 8;
  constexpr size_t kFcMap = 157;
  UseEngine();
  // Zeros are stored first because they are printed as 0e:ff:00. A change built from the printed
  // value would send that in their place, and the comparison of raw bytes below would catch it.
  ASSERT_EQ(Fcoe("--setparam --port0 FM 00.00.00").result, 0);
  const Bytes before = BridgeChipSettings(OpenPort(4));
  ASSERT_THAT(before, SizeIs(168));
  ASSERT_EQ(before[kPort0PauseMask], 0x08);
  ASSERT_EQ(Bytes(before.begin() + kFcMap, before.begin() + kFcMap + 3), Bytes(3, 0));
  ForgetDeviceCalls();
  const Outcome set = Fcoe("--setparam --port0 CS 1");
  EXPECT_EQ(set.out,
            "Parameter settings have been saved to the FCoE device (Instance 4 - MXE8042).\n");
  // Exactly one byte may differ after the change, the COS of port 0.
  Bytes expected = before;
  expected[kPort0Cos] = 1;
  EXPECT_EQ(BridgeChipSettings(OpenPort(4)), expected);
  // p1=0x1 for setting 6 shows the FC-MAP going out as zeros, and 0x801 shows the unread pause
  // mask 0x08 kept above type 1.
  EXPECT_THAT(ChipWrites(),
              ElementsAre(HasSubstr("p0=0x2 p1=0x0 p2=0x0 "), HasSubstr("p0=0x4 p1=0x0 p2=0x801 "),
                          HasSubstr("p0=0x6 p1=0x1 p2=0x0 "), HasSubstr("p0=0x3 p1=0x0 p2=0x1 "),
                          HasSubstr("p0=0x5 ")));
  EXPECT_TRUE(Fcoe("--getparam --port0").Says("FC MAP                         : 0e:ff:00\n"));
}

// A reply that lacks a setting that every change sends cannot give it: nothing is sent.
TEST(TolvaParameters, AReplyWithoutTheTimeoutsStopsAChange) {
  // 150 bytes end before the FC-MAP at 157 as well. The failure message has no sentence about
  // previous settings, since nothing was sent that could need putting back.
  UseReply(6, R"("size": 150)");
  const Outcome set = Fcoe("--setparam --port0 CS 1");
  EXPECT_EQ(set.result, 1106);
  EXPECT_EQ(set.out, "Unable to save new settings on selected FCoE engine (HBA 4 - MXE8042)!\n");
  EXPECT_THAT(ChipWrites(), IsEmpty());
}

// A refused set does not stop the ones behind it: COS, the fourth, is still sent and stored. So
// there is something to undo, and all five old settings follow.
TEST(TolvaParameters, AFailureIsNoSuccess) {
  UseEngine();
  InjectFault("ZDTolvaMgt operation=2 nth=2");
  EXPECT_EQ(Fcoe("--setparam --port0 CS 1").result, 1106);
  // The five settings, then the five that were read first, COS 3 among them.
  EXPECT_THAT(ChipWrites(), SizeIs(10));
  EXPECT_THAT(ChipWrites()[3], HasSubstr("p0=0x3 p1=0x0 p2=0x1 "));
  EXPECT_THAT(ChipWrites()[8], HasSubstr("p0=0x3 p1=0x0 p2=0x3 "));
  ForgetDeviceCalls();
  // When the settings cannot even be read, the code is 1105 for showing and for changing alike,
  // and no set is attempted. 1106 is kept for a change that fails later.
  InjectFault("ZDTolvaMgt operation=3");
  EXPECT_EQ(Fcoe("--setparam --port0 CS 1").result, 1105);
  EXPECT_EQ(Fcoe("--getparam --port0 -x").result, 1105);
  EXPECT_THAT(ChipWrites(), IsEmpty());
}

// Parameters are queued with AddUserTolvaParamConfig and applied by a direct call, past the
// command line parser. The setter must therefore itself turn down a parameter that is switched
// off, and a bad combination or value, before it writes.
TEST(TolvaParameters, TheMergeChecksWhatNoParserDid) {
  UseEngine();
  SetSetting("node.tolva.params.retrycount.enable", "0");
  const auto set = [entry = MenuEntry(4)] { return KAVU_SetTolvaParameters(entry, 0); };
  AddUserTolvaParamConfig("RC", 5);
  EXPECT_EQ(Capture(set).out,
            "Unsupported FCoE parameter settings (RetryCount=5) (HBA 4 - MXE8042)!\n");
  AddUserTolvaParamConfig("PT", 0);
  EXPECT_EQ(Capture(set).result, 1129);
  EXPECT_THAT(ChipWrites(), IsEmpty());
}

// The chip stores event 3 first, so the stored order is not the order of time. Text is sorted to
// run from 1 to 5, while entry 0 in XML is still event 3.
TEST(TolvaLogs, TextIsOldestFirstAndXmlAsStored) {
  UseEngine();
  EXPECT_THAT(LinesWith(Fcoe("--log --id 9"), "DCX"),
              ElementsAre("LogID=9 LogName=DCX", "DCX event 1", "DCX event 2", "DCX event 3",
                          "DCX event 4", "DCX event 5"));
  const Outcome xml = Fcoe("--log --id 9 -x");
  EXPECT_EQ(XPath(xml.out, "//HBA/FCoELogs/Entry[@No=0]/@Info"), "DCX event 3");
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1");
}

// Switching off learn leaves nine logs in the list, and asking for id 1 then fails with 1117, just
// as for an id that the chip does not list.
TEST(TolvaLogs, OnlyOfferedOnesAreShown) {
  UseEngine();
  SetSetting("node.tolva.logs.learn.enable", "0");
  const Outcome list = Fcoe("--log --list");
  EXPECT_THAT(LinesWith(list, "Log Name"), SizeIs(9));
  EXPECT_TRUE(list.HasLine("Log Name                         : Eth ACL Ingress")) << list;
  const Outcome run = Fcoe("--log --id 1 -x");
  EXPECT_EQ(run.result, 1117);
  EXPECT_TRUE(run.Says("(Log id=1) in database of selected FCoE engine (HBA 4 - MXE8042)!"));
}

TEST(TolvaLogs, WildShapesShortenTheListing) {
  // Three whole entries remain, and as the first ones stored they are events 3 to 5. Text and XML
  // must both stop there.
  UseReply(2, R"("size": 131, "bytes": {"0": "0500"})");  // the fourth entry lacks a byte
  EXPECT_THAT(LinesWith(Fcoe("--log --id 9"), "event"),
              ElementsAre("DCX event 3", "DCX event 4", "DCX event 5"));
  EXPECT_EQ(XPath(Fcoe("--log --id 9 -x").out, "count(//Entry)"), "3");
  UseReply(2, R"("size": 0)");
  EXPECT_EQ(Fcoe("--log --id 9 -x").result, 1116);

  // The list is cut to 59 bytes, which leaves one log, id 0. Id 1 is then unknown and gives 1117.
  UseReply(1, R"("size": 59, "bytes": {"0": "ffff", "6": "ffff0000"})");
  EXPECT_THAT(LinesWith(Fcoe("--log --list"), "Log Name"), SizeIs(1));
  EXPECT_TRUE(Fcoe("--log --id 0").HasLine("No data"));
  EXPECT_EQ(Fcoe("--log --id 1").result, 1117);

  // Fails only the request for a log's contents. The list is still read, so the code is 1121 and
  // not the 1120 of a list that cannot be read.
  InjectFault("ZDTolvaMgt p0=0x2");
  EXPECT_EQ(Fcoe("--log --id 0").result, 1121);
  InjectFault("ZDTolvaMgt");
  EXPECT_EQ(Fcoe("--log --list").result, 1120);
}

TEST(TolvaPanicLog, ShowsCauseRegistersLogAndCounters) {
  UseEngine();
  const Outcome run = Fcoe("--log --panic");
  // The pieces span line ends on purpose, so that they also pin what follows what. Register zero
  // at 0x100 and ra at 0x11f are the first and last of 32, which checks both ends of the block.
  for (const char* text :
       {"Type is CPU Exception(TLBS)\nRegisters:\nEPC   :  0x80001234\n", "zero = 0x100\n",
        "ra = 0x11f\nPanic Log Details:\nPanic event 1\n", "Ethernet LIF Port 0:\n\n",
        "FC LIF Statistics Details (Port 1)", "NSL LIF Statistics Details (Port 0)"}) {
    EXPECT_TRUE(run.Says(text)) << text;
  }
  // One count for each block of statistics that has this line, in the order of printing.
  EXPECT_THAT(LinesWith(run, "Number of Packets (Egress)"),
              ElementsAre(HasSubstr("4000001"), HasSubstr("4001001"), HasSubstr("4002001"),
                          HasSubstr("4003001"), HasSubstr("4006001")));
  EXPECT_EQ(Lines(run.out).back(), "Number of Received Per-Priority Pause Packets: 3003051");
}

TEST(TolvaPanicLog, WildHeadersGiveAnErrorOrLess) {
  // Replies with odd sizes and header fields. 167 bytes are one too few and give an error, while
  // 168 are accepted and show a log without entries.
  const struct {
    const char* changes;
    int result;
    const char* says;
    size_t entries, snapshots;
  } cases[] = {
      {R"("size": 167)", 1127, "Error getting panic log of selected FCoE engine (Instance 4", 0, 0},
      {R"("bytes": {"152": "00000000"})", 0, "No panic log data found!", 0, 0},
      {R"("size": 1856, "bytes": {"4": "03"})", 0, "Solicited Panic(0x3)", 5, 1},
      {R"("size": 168, "bytes": {"152": "ffffffff 00000000"})", 0, "Details:", 0, 0},
      // 2^27 entries of 32 bytes end at 2^32.
      {R"("bytes": {"152": "00000008", "160": "ffffffff"})", 0, "Details:\nPanic event 3", 5, 0},
  };
  for (const auto& c : cases) {
    UseReply(7, c.changes);
    const Outcome run = Fcoe("--log --panic");
    EXPECT_EQ(run.result, c.result) << c.changes;
    EXPECT_TRUE(run.Says(c.says)) << run;
    // Counting the lines shows that no entry or snapshot is printed beyond what the reply holds,
    // whatever its header claims.
    EXPECT_THAT(LinesWith(run, "Panic event"), SizeIs(c.entries));
    EXPECT_THAT(LinesWith(run, "Statistics Details"), SizeIs(c.snapshots));
  }
}

TEST(TolvaMemory, AModifiedByteIsReadBack) {
  UseEngine();
  // 2147483664 is 0x80000010, and offset 15 leads to 0x8000001f. Of 0x1AB only the low byte is
  // stored. The read starts one byte earlier, so 1e and 20 around ab prove that the neighbours
  // were left alone.
  EXPECT_EQ(Fcoe("--diag --modwrite AD 2147483664 DS x10 HD 0x1AB OS 15 -x").result, 0);
  const Outcome read = Fcoe("--diag --read --Address 0x8000001e --Size 3");
  EXPECT_TRUE(read.Says("00000000  1e ab 20 ")) << read;
  EXPECT_TRUE(read.HasLine("Tolva read memory completed (HBA 4)"));

  ForgetDeviceCalls();
  // This offset passes the parser, which refuses 32769 with 134, and is turned down later with
  // 1122 against the size of the buffer, still before any write.
  const Outcome beyond = Fcoe("--diag --modwrite OS 2048");
  EXPECT_EQ(beyond.result, 1122);
  EXPECT_TRUE(beyond.HasLine("Offset is out of range (offset=0x800, buffer size=0x2048)"));
  EXPECT_THAT(ChipWrites(), IsEmpty());
}

TEST(TolvaMemory, OnlyWhatWasReadIsWritten) {
  UseEngine(R"("memory_limit": 100)");
  // 32768 is the largest size accepted. The chip hands out only 100 bytes of it, and the write
  // must shrink to those 100 rather than send bytes that were never read.
  EXPECT_TRUE(Fcoe("--diag --write DS 32768").HasLine("Tolva write memory completed (HBA 4)"));
  EXPECT_THAT(ChipWrites(), ElementsAre(HasSubstr("p0=0x80000000 p1=0x0 p2=0x0 size=100 ")));
  InjectFault("ZDTolvaMgt operation=1");
  EXPECT_EQ(Fcoe("--diag --write -x").result, 1119);

  ForgetDeviceCalls();
  // Without the first read there is nothing to write back, so the command ends with 1118 and sends
  // no write.
  InjectFault("ZDTolvaMgt operation=0");
  const Outcome unread = Fcoe("--diag --write");
  EXPECT_EQ(unread.result, 1118);
  EXPECT_TRUE(unread.Says("Command failed with error 0x450 (Command failed (0x20000075) - "));
  const AdapterEntry* entry = MenuEntry(4);
  // Called directly, since the command line already refuses sizes above 32768. The function has
  // its own limit and gives 1125.
  EXPECT_EQ(Capture([&] { return KAVU_TolvaWriteMemoryCmdLine(entry, 0, 32769, 0); }).result, 1125);
  EXPECT_THAT(ChipWrites(), IsEmpty());
}

// A write that the chip kept otherwise, or refused after storing it, gets the block back as it was
// read just before; the words say what the chip then holds.
TEST(TolvaMemory, AFailedWriteLeavesThePreviousBytesOrSaysWhatHolds) {
  constexpr char kRefused[] =
      "Command failed with error 0x450 (Command failed (0x20000075) - Request failed) on selected "
      "FCoE engine (HBA 4 - MXE8042)!";
  constexpr char kDamaged[] =
      "Diagnostics write memory did not read back as written on selected FCoE engine (HBA 4 - "
      "MXE8042)!";
  constexpr char kRestored[] = " The previous contents have been written back and remain in force.";
  // A block never written holds the low byte of each address.
  constexpr char kBefore[] = "10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f";
  // The writes column tells whether a put-back was sent: 2 for the write and its put-back, 1 for
  // the write alone, 0 when it was never tried. Memory is read three times in a change: to modify
  // the block, just before the write, and to verify it.
  const struct {
    const char* fault;
    std::string says;
    size_t writes;
    const char* memory;  // of 0x80000010 to 0x8000001f afterwards
  } cases[] = {
      {"ZDTolvaMgt operation=1 nth=1 corrupt", kDamaged + std::string(kRestored), 2, kBefore},
      {"ZDTolvaMgt operation=1 nth=1 after", kRefused + std::string(kRestored), 2, kBefore},
      // Refused before it stored anything: nothing to put back.
      {"ZDTolvaMgt operation=1 nth=1", kRefused, 1, kBefore},
      {"ZDTolvaMgt operation=1 corrupt",
       kDamaged + std::string(" The previous contents could not be written back: the adapter "
                              "holds a damaged copy."),
       2, "11 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f"},
      // The block could not be read before the write: it is not written.
      {"ZDTolvaMgt operation=0 nth=2", kRefused, 0, kBefore},
      {"ZDTolvaMgt operation=0 nth=3",
       "Wrote diagnostics memory, but could not verify it on selected FCoE engine (HBA 4 - "
       "MXE8042)! The change was written, but could not be read back to verify it.",
       1, "10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e ab"},
  };
  for (const auto& [fault, says, writes, memory] : cases) {
    UseEngine();
    ForgetDeviceCalls();
    InjectFault(fault);
    const Outcome text = Fcoe("--diag --modwrite AD 0x80000010 DS x10 HD 0x1AB OS 15");
    // Counted before the XML run below, which would add its own writes.
    EXPECT_THAT(ChipWrites(), SizeIs(writes)) << fault;
    InjectFault("");
    const Outcome read = Fcoe("--diag --read --Address 0x80000010 --Size 16");
    // The two blanks behind the bytes pin the end of the row, so all 16 must match. Where each
    // write is damaged, the first byte reads 11 in place of 10, while the last is back at 1f.
    EXPECT_TRUE(read.Says(std::string("00000000  ") + memory + "  ")) << fault << read;
    EXPECT_EQ(text.result, 1119) << fault << text;
    EXPECT_THAT(Lines(text.out), testing::Contains(says)) << fault << text;
    EXPECT_FALSE(text.Says("write memory completed")) << fault;

    // The XML run starts from the memory that the text run left, with the fault counted afresh.
    // The message has to be the same all the same.
    InjectFault(fault);
    const Outcome xml = Fcoe("--diag --modwrite AD 0x80000010 DS x10 HD 0x1AB OS 15 -x");
    InjectFault("");
    EXPECT_EQ(xml.result, 1119) << fault;
    EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), " " + says + " ") << fault << xml;
  }
}

// The version comes from the image: it is announced before the update and must be the running one
// afterwards. In XML, success is also told through ErrorMsg.
TEST(TolvaFirmware, RunsAfterItsUpdate) {
  UseEngine();
  WriteBytes("new.bin", BuildImage("tolva version=2.3.4"));
  EXPECT_EQ(Fcoe("--loadfw new.bin").out,
            "Updating to firmware version 2.3.4, please wait...\n"
            "Firmware update completed successfully (Instance 4 - MXE8042).\n");
  EXPECT_TRUE(Fcoe("--info").Says("2.3.4 (Operational)"));
  EXPECT_THAT(XPath(Fcoe("--loadfw new.bin -x").out, "/*/ErrorMsg"), HasSubstr("successfully"));
  InjectFault("ZDTolvaMgt");
  EXPECT_EQ(Fcoe("--loadfw new.bin -x").result, 1103);
}

TEST(TolvaFirmware, ABadFileNeverReachesTheChip) {
  UseEngine();
  // 11 bytes are too few and 0x60001 one too many. 0x60000 passes the check of the size, so the
  // update is announced before the contents, all zeros, are refused with 27.
  for (const auto& [size, result] : {std::pair{11, 6}, {0x60001, 6}, {0x60000, 27}}) {
    WriteBytes("bad.bin", Bytes(size));
    const Outcome text = Fcoe("--loadfw bad.bin");
    EXPECT_EQ(text.result, result);
    EXPECT_THAT(Lines(text.out),
                ElementsAre(HasSubstr(result == 6 ? "wrong size" : "Updating to")));
    EXPECT_EQ(XPath(Fcoe("--loadfw bad.bin -x").out, "/*/Status"), " 1 ");
  }
  EXPECT_THAT(ChipWrites(), IsEmpty());
}

TEST(TolvaFirmware, SegmentsAreJoinedAndTheLoginIsAwaitedForAWhile) {
  UseEngine();
  const DeviceRecord& engine = MenuEngine(4);
  // One byte more than a segment may hold, which is refused with 1108 before anything is sent.
  const Bytes bytes(kTolvaSegmentSize + 1);
  EXPECT_EQ(UpdateTolvaFirmware(engine, std::vector<ByteView>{bytes}).status, 1108);
  EXPECT_THAT(ChipWrites(), IsEmpty());

  ForgetDeviceCalls();
  // The login never shows, as the port cannot be asked for it. The update asks 20 times, then
  // gives up waiting and still counts as done.
  InjectFault("ZDGetHbaDevicePortProperty");
  const Bytes version = {9, 8, 7};
  // Joined, the segments are eight zeros followed by 9, 8, 7, so the version starts at byte 8 of
  // the whole. It reads back as 0x070809, lowest byte first, which needs both segments in the
  // right order and place.
  const std::vector<ByteView> segments = {ByteView(bytes).Clip(0, 8), version};
  EXPECT_EQ(UpdateTolvaFirmware(engine, segments).status, 0);
  EXPECT_THAT(DeviceCalls("ZDGetHbaDevicePortProperty"), SizeIs(20));
  EXPECT_EQ(GetTolvaFWVersion(engine).version, 0x070809u);
}

// A reset is a single request, command 1, with no settings written around it. A refusal gives
// 1101.
TEST(TolvaReset, TellsItsOutcome) {
  UseEngine();
  EXPECT_EQ(Fcoe("--reset").out, "Tolva reset completed successfully (Instance 4 - MXE8042).\n");
  EXPECT_THAT(ChipWrites(), ElementsAre(HasSubstr("command=1")));
  InjectFault("ZDTolvaMgt");
  EXPECT_EQ(Fcoe("--reset -x").result, 1101);
}

}  // namespace
}  // namespace kavu::test

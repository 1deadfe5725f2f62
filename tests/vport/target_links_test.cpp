// The link speed toward each target, and the QoS levels of its LUNs.
#include <sys/stat.h>
#include <unistd.h>

#include "fixture.h"
#include "vport/lun_qos_items.h"
#include "zdm/flash.h"
#include "zdm/status.h"

namespace kavu::test {
namespace {

// A port name that the targets in these tests do not have. Lines that name it must be refused as
// an unknown target: 234 and 232 for link speeds, 119 for LUN QoS.
const std::string kStranger = "50:00:00:00:00:00:00:99";

// Picks the speed field out of the printed report, so the list has one entry per target shown, in
// printed order. The exit code is not looked at: a run that fails shows up as a list that is too
// short or empty.
std::vector<std::string> Speeds(const std::string& operands) {
  return Fields(RunHost("-q " + operands), "Tessaline Factor");
}

// The items are glued straight onto the target name, so a caller has to begin them with a blank,
// as in " lunid[0]=1".
std::vector<std::string> Levels(const std::string& items = "") {
  return Fields(RunHost("-lunqos 0 --info " + kFirstArray + items), "LUN QOS");
}

TEST(LinkSpeed, IsKeptByTheAdapterAndInBothFiles) {
  // The speed's digits are read as hexadecimal: 16 becomes 0x16, which is the 22 that both files
  // hold below, while the line for the user still says 16 Gbps.
  const Outcome set = RunHost("-q 2 " + kFirstArray + " 16");
  EXPECT_EQ(set.result, 0);
  EXPECT_EQ(set.out, "New ptLVQ setting (16 Gbps) has been applied to target " + kFirstArray +
                         " (HBA  2).\n");
  EXPECT_THAT(Speeds("2"), ElementsAre("16 Gbps", "32 Gbps", "32 Gbps"));
  EXPECT_THAT(Speeds("2 " + kFirstArray), ElementsAre("16 Gbps"));
  for (const std::string& file :
       {InstalledFile("agent.properties"), std::string("/etc/agent.properties")}) {
    // The key joins the WWPN of the adapter port and that of the target, both without colons, so
    // the same target has a separate entry under another port.
    EXPECT_THAT(ReadText(file),
                HasSubstr("node.agent.ptlvq.21000024ff000200.50060168b0000001=22\n"));
  }
  EXPECT_EQ(RunHost("-q all -targets 8").result, 0);
  // The size has to be checked too, since Each also matches an empty list and a report without
  // targets would pass.
  EXPECT_THAT(Speeds("all -t"), testing::AllOf(SizeIs(14), testing::Each("8 Gbps")));
}

TEST(LinkSpeed, MustBeOneThatThePortHas) {
  UseMachine(R"({"base": "lab", "cards": {"0": {"link": {"supported_speeds": "0x70"}}}})");
  // The first three messages show the stored code rather than the digits typed: 16 gives 0x16 =
  // 22, 10 gives 0x10 = 16, and 64 gives 0x64 = 100. The last repeats 64 as it was typed.
  const std::pair<std::string, std::string> kCases[] = {
      {"3 -t 16", "(22 Gbps) for all target(s) on this HBA 3)!"},
      {"2 " + kFirstArray + " 10", "(16 Gbps) for all target(s) on this HBA 2)!"},
      {"0 " + kFirstArray + " 64", "(100 Gbps) for target " + kFirstArray + " (HBA 0)!"},
      {"0 -t 64", "(64 Gbps) for target " + kFirstArray + " (HBA 0)!"},
  };
  for (const auto& [operands, text] : kCases) {
    const Outcome run = RunHost("-q " + operands);
    EXPECT_EQ(run.result, 233) << operands;
    EXPECT_TRUE(run.HasLine("Unsupported ptLVQ setting " + text)) << run;
  }
  // The speed is checked before the device is asked for anything. This has to stand ahead of the
  // run over all ports below, which does set speeds.
  EXPECT_THAT(DeviceCalls("ZDSetTargetTLVQ"), IsEmpty());

  // HBA 3 refuses 16, as in the first case above, so three of four ports complete. The result is a
  // failure, yet the document asks for a reboot because the other ports did change.
  const Outcome all = RunHost("-q all -t 16 -x");
  EXPECT_EQ(all.result, 231);
  EXPECT_THAT(all.out, HasSubstr("to all available targets (3 of 4 HBA completed)!"));
  EXPECT_EQ(XPath(all.out, "/Corvane/Reboot[last()]"), " 1 ");
}

TEST(LinkSpeed, ARefusalByTheAdapterIsAFailure) {
  const std::vector<std::string> before = Speeds("0 " + kFirstArray);
  // The fault hits the first set call of a run, here the one for kFirstArray, and the second
  // target must still be tried. Both runs below meet it, so the count starts afresh with each run.
  InjectFault("ZDSetTargetTLVQLinkSpeed nth=1");
  const std::string line = "-q 0 " + kFirstArray + " 8 " + kSecondArray + " 4";
  const Outcome text = RunHost(line);
  EXPECT_EQ(text.result, 230);
  EXPECT_THAT(Lines(text.out),
              ElementsAre("Failed to apply new ptLVQ setting (8 Gbps) to target " + kFirstArray +
                              " (HBA 0)! The previous settings remain in force.",
                          HasSubstr("(4 Gbps) has been applied")));
  const Outcome xml = RunHost(line + " -x");
  EXPECT_EQ(xml.result, 231);
  // XML has no lines on single targets, so its message names the one that kept its speed. The
  // files take the other's, which it holds: only a file that could not be written warns.
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"),
            " Unable to apply new ptLVQ setting (4 Gbps) to all targets on this HBA 0)! Failed to "
            "apply new ptLVQ setting (8 Gbps) to target " +
                kFirstArray + " (HBA 0)! The previous settings remain in force. ");
  // Read back from the adapter, not taken from the messages: the refused target has its old speed
  // after two attempts and the other has the new one.
  EXPECT_EQ(Speeds("0 " + kFirstArray), before);
  EXPECT_THAT(Speeds("0 " + kSecondArray), ElementsAre("4 Gbps"));
  // The refused target gets no entry at all, and the one that took its speed is stored, so the
  // file agrees with the adapter.
  EXPECT_THAT(ReadText("/etc/agent.properties"),
              testing::AllOf(Not(HasSubstr("node.agent.ptlvq.21000024ff000100.50060168b0000001")),
                             HasSubstr("node.agent.ptlvq.21000024ff000100.50060168b0000002=4\n")));
  ExpectFailure("-q 0 " + kStranger + " 8", 234,
                "Configuration aborted. Unable to find specified target(s) on this HBA 0)!");
}

// A speed that the adapter refused is read back: the words say whether it holds all the same, and
// the files hold what the adapter holds.
TEST(LinkSpeed, ARefusalSaysWhatTheAdapterThenHolds) {
  const std::string key = "node.agent.ptlvq.21000024ff000100.50060168b0000001";
  const std::string failed =
      "Failed to apply new ptLVQ setting (8 Gbps) to target " + kFirstArray + " (HBA 0)! ";
  const std::string line = "-q 0 " + kFirstArray + " 8";
  const std::vector<std::string> before = Speeds("0 " + kFirstArray);
  // Without this the test would prove nothing: a target already at 8 Gbps would read back as 8
  // whether or not the refused call had taken effect.
  ASSERT_THAT(before, Not(ElementsAre("8 Gbps")));
  // With "after" the call takes effect and then reports failure. The second fault makes the
  // read-back fail as well, so the tool cannot tell which speed holds, and it must say so and
  // store nothing.
  const Outcome unread = RunHostFaulted(
      line, "ZDSetTargetTLVQLinkSpeed nth=1 status=0x20000070 after; ZDGetTargetTLVQLinkSpeed");
  EXPECT_EQ(unread.result, 230);
  EXPECT_TRUE(
      unread.HasLine(failed + "Which settings are in force could not be read from the adapter."))
      << unread;
  EXPECT_THAT(ReadText("/etc/agent.properties"), Not(HasSubstr(key)));
  // The same refusal, but now the read-back works and finds 8 Gbps. The result is still a failure,
  // while the message and the files follow what was read.
  const Outcome xml =
      RunHostFaulted(line + " -x", "ZDSetTargetTLVQLinkSpeed nth=1 status=0x20000070 after");
  EXPECT_EQ(xml.result, 231);
  EXPECT_THAT(
      XPath(xml.out, "/Corvane/ErrorMsg"),
      HasSubstr(failed + "The adapter holds the new settings nonetheless, and they are in force."));
  EXPECT_THAT(XPath(xml.out, "/Corvane/ErrorMsg"), Not(HasSubstr("lost upon reboot")));
  EXPECT_THAT(Speeds("0 " + kFirstArray), ElementsAre("8 Gbps"));
  for (const std::string& file :
       {InstalledFile("agent.properties"), std::string("/etc/agent.properties")}) {
    EXPECT_THAT(ReadText(file), HasSubstr(key + "=8\n")) << file;
  }
}

// A port whose targets discovery could not all read sets none; a speed that came back damaged is
// put back and ends the walk over all targets of all ports; and a command that failed stores in
// the files the speeds that the targets hold: the new of those that took it, the old of the others.
TEST(LinkSpeed, AFailedSetStoresWhatHoldsAndSaysIt) {
  // The second target's properties cannot be read, so the port is given up before the first target
  // is set, although that one was read without trouble.
  const Outcome unread =
      RunHostFaulted("-q 0 -targets 8", "ZDGetDiscTargetProperty nth=2 status=0x20000070");
  EXPECT_EQ(unread.result, 9) << unread;
  EXPECT_EQ(unread.out, "Unable to query adapter information (HBA 0)!\n");
  EXPECT_THAT(DeviceCalls("ZDSetTargetTLVQ"), IsEmpty());

  const std::vector<std::string> before = Speeds("0");
  ASSERT_THAT(before, SizeIs(4));
  // The second target is the one to be damaged and restored. If it held 8 Gbps already, a restored
  // speed could not be told from the new one.
  ASSERT_NE(before[1], "8 Gbps");
  // Set call 1 is for the first target and call 2, which is damaged, for the second. Call 3 is the
  // write that puts the old speed back, and no further target is set.
  const Outcome damaged =
      RunHostFaulted("-q 0 -targets 8", "ZDSetTargetTLVQLinkSpeed nth=2 corrupt");
  EXPECT_EQ(damaged.result, 230) << damaged;
  EXPECT_THAT(Lines(damaged.out),
              ElementsAre("New ptLVQ setting (8 Gbps) has been applied to target " + kFirstArray +
                              " (HBA  0).",
                          "Failed to apply new ptLVQ setting (8 Gbps) to target " + kSecondArray +
                              " (HBA 0)! The previous contents have been written back and remain "
                              "in force.",
                          // The change ends there, and each target after it keeps its speed.
                          "ptLVQ setting of target 50:06:01:68:b0:00:00:03 (HBA 0) was not "
                          "changed! The previous settings remain in force.",
                          "ptLVQ setting of target 50:06:01:68:b0:00:00:04 (HBA 0) was not "
                          "changed! The previous settings remain in force."));
  // One new speed and three old ones: the first target keeps what it took before the failure, for
  // a failed command does not undo it.
  EXPECT_THAT(Speeds("0"), ElementsAre("8 Gbps", before[1], before[2], before[3]));
  // A put-back that the adapter refused is read for what it left.
  const std::string damaged_second = "ZDSetTargetTLVQLinkSpeed nth=2 corrupt; ";
  // The third set call is the put-back. Refused outright, it leaves the damaged copy; refused
  // "after", it has taken effect, and the read-back finds the old contents in place. The first
  // target is set again in each run though it has 8 Gbps already, so the call numbers stay the
  // same.
  const std::pair<std::string, std::string> kPutBacks[] = {
      {"ZDSetTargetTLVQLinkSpeed nth=3 status=0x20000070",
       "The previous contents could not be written back: the adapter holds a damaged copy."},
      {"ZDSetTargetTLVQLinkSpeed nth=3 status=0x20000070 after",
       "The previous contents have been written back and remain in force."},
  };
  for (const auto& [put_back, words] : kPutBacks) {
    const Outcome run = RunHostFaulted("-q 0 -targets 8", damaged_second + put_back);
    EXPECT_EQ(run.result, 230) << run;
    EXPECT_TRUE(run.HasLine("Failed to apply new ptLVQ setting (8 Gbps) to target " + kSecondArray +
                            " (HBA 0)! " + words))
        << run;
  }

  // Port 0 is finished first and takes 8 Gbps on its targets. Port 1 is damaged at its first
  // target, which ends the walk, so port 2 must see no set call.
  const Outcome all =
      RunHostFaulted("-q all -targets 8 -x", "ZDSetTargetTLVQLinkSpeed port=1 nth=1 corrupt");
  EXPECT_NE(all.result, 0) << all;
  EXPECT_THAT(XPath(all.out, "string(/Corvane/ErrorMsg)"),
              HasSubstr("to target " + kFirstArray +
                        " (HBA 1)! The previous contents have been written back and remain in "
                        "force."));
  EXPECT_THAT(DeviceCalls("ZDSetTargetTLVQLinkSpeed port=2"), IsEmpty());
  for (const std::string& file :
       {InstalledFile("agent.properties"), std::string("/etc/agent.properties")}) {
    const std::string text = ReadText(file);
    // The fourth target of port 0 kept its old speed in the runs above, so its entry of 8 can only
    // come from this last one. Port 1 changed nothing and has no entry.
    EXPECT_THAT(text, HasSubstr("node.agent.ptlvq.21000024ff000100.50060168b0000004=8\n")) << file;
    EXPECT_THAT(text, Not(HasSubstr("node.agent.ptlvq.21000024ff000101"))) << file;
  }
}

TEST(LinkSpeed, WarnsWhenItCannotBeStored) {
  // A directory in the file's place makes opening it for writing fail for any user. Taking away
  // write permission would not stop a test that runs as root.
  unlink(InstalledFile("agent.properties").c_str());
  mkdir(InstalledFile("agent.properties").c_str(), 0700);
  // The adapter takes the speed, so the line reports it as applied and adds the warning, but the
  // exit code is still that of a failure.
  const Outcome run = RunHost("-q 3 -t 4");
  EXPECT_EQ(run.result, 231);
  EXPECT_TRUE(run.Says("(HBA  3). Warning: Configuration will be lost upon reboot")) << run;
}

TEST(LinkSpeed, IsRefusedOnPortsThatHaveNone) {
  // The third card sees no targets and has one virtual port, which is addressed as instance 3
  // after the three physical ones. Instance 9 does not exist.
  UseMachine(R"({"targets": 1, "cards": [{"device": "0x5422", "model": "A"},
      {"device": "0x8021", "model": "B"}, {"device": "0x2532", "sees": [], "vports": 1}]})");
  ExpectFailure("-q 0 -t 2", 232,
                "Target link speed (ptLVQ) option is unsupported with current HBA 0 (A)!");
  ExpectFailure("-q 1", 121, "Operation not supported or disabled with current HBA 1 (B)!");
  // The port is given by its WWPN here in place of an instance number.
  EXPECT_EQ(RunHost("-q 21:00:00:24:ff:00:02:00 " + kFirstArray).result, 0);
  ExpectFailure("-q 2 -t 2", 8, "No fabric attached devices on selected HBA 2!");
  EXPECT_EQ(RunHost("-q 3 -t 2").result, 286);
  ExpectFailure("-q 9", 8, "Adapter not found!");
}

TEST(LinkSpeed, ABusyAdapterIsAskedTenTimes) {
  // Starts at a value that no read returns, so the checks can tell a code left alone (7) from one
  // that was read (8) and one that was cleared (0).
  uint32_t code = 7;
  const auto read = [&](const std::string& name) {
    return KAVU_GetFCTargetLinkSpeed(MenuEntry(3), WWNatoi(name)->data(), &code);
  };
  // Nineteen busy answers are ten and nine. The first read uses up ten, gives up and leaves the
  // code as it was; the second meets the other nine and succeeds on its tenth try. One attempt
  // more or fewer per read would break one of the two results.
  InjectFault("ZDGetTargetTLVQLinkSpeed times=19 status=0x20000081");
  EXPECT_EQ(read(kFirstArray), zdm::kAdapterBusy);
  EXPECT_EQ(code, 7U);
  EXPECT_EQ(read(kFirstArray), 0);
  EXPECT_EQ(code, 8U);
  EXPECT_EQ(read(kStranger), 232);
  EXPECT_EQ(code, 0U);
}

TEST(TargetLinks, BadLinesAreRefused) {
  // Targets and speeds come in pairs, so a second target without a speed is refused. With "all" a
  // single target cannot be named, and the message depends on whether a speed follows it.
  ExpectRefusals({
      {"-q", "Unsupported command line option!"},
      {"-q 0 -t 5", "Unsupported command line option '5'!"},
      {"-q 0 nobody 8", "Invalid World Wide Port Name!"},
      {"-q 0 " + kFirstArray + " 8 " + kSecondArray, "Option requires additional input(s)!"},
      {"-q all " + kFirstArray, "Unsupported command line option '" + kFirstArray + "'!"},
      {"-q all " + kFirstArray + " 8", "Please specify the HBA instance or WWPN number!"},
      {"-lunqos 0 --info", "Unsupported command line option '--info'!"},
      {"-lunqos 0 --configure " + kFirstArray + " lunid[x]=1",
       "Unsupported command line option 'lunid[x]=1'!"},
  });
}

TEST(LunQoS, Items) {
  // Gives the range exactly as parsed, so a case checks the bounds and the level at once.
  const auto read = [](const char* item) -> std::string {
    LunQoSRange range;
    if (ParseQoSCommandLineInput(item, range) != 0) return "refused";
    return Format("%d-%d=%d", range.low, range.high, range.qos);
  };
  EXPECT_EQ(read("lunid[3]=2"), "3-3=2");
  // Blanks, capitals and a closing semicolon are accepted, and 255 is the highest LUN number.
  EXPECT_EQ(read(" Lun[ 4 - 255 ]= 3;"), "4-255=3");
  // A reversed range is accepted and its ends are not swapped, so code that uses a range can meet
  // a low end above the high one.
  EXPECT_EQ(read("l[7-2]=1"), "7-2=1");
  // The values sit just past the limits: level 4 above 3, LUN 256 above 255. Level 257 would turn
  // into a valid 1 if it were cut to a byte before the check.
  for (const char* item :
       {"lunid[3]", "lunid[3]=4", "lunid[3]=257", "lunid[256]=1", "lunid[1-256]=1", "lunid[-1]=1",
        "lunid[1--2]=1", "lunid[]=1", "lunid[3=1", "[3]=1", "; l[1]=1"}) {
    EXPECT_EQ(read(item), "refused") << item;
  }

  // After a comment no level is read until a line names a section.
  LunQoSRange range;
  // Both calls return 0, so the return value does not tell whether a level was read; range.qos
  // does. The limits of the command line do not hold here, as LUN 300 and level 9 are taken.
  EXPECT_EQ(ParseQoSFileInput("id[300]=9", range), 0);
  EXPECT_EQ(range.qos, 0);
  EXPECT_EQ(ParseQoSFileInput("Lun[300]=9", range), 0);
  EXPECT_EQ(range.qos, 9);
}

TEST(LunQoS, LevelsAreKeptAndSaved) {
  // Items apply from left to right, so LUN 1 gets 1 from the range and then 3 from the item after
  // it.
  const Outcome set =
      RunHost("-lunqos 0 --configure " + kFirstArray + " lunid[0-5]=1 lunid[1]=3 -x");
  EXPECT_EQ(XPath(set.out, "//Status"), " 0 ");
  EXPECT_TRUE(set.Says("Changes have been applied to Target " + kFirstArray));
  // A second command changes just the LUNs it names: LUN 5 goes from 1 to 2, and the levels of the
  // others stay.
  RunHost("-lunqos 0 --configure " + kFirstArray + " lunid[5]=2");
  EXPECT_THAT(Levels(), ElementsAre("1", "3", "2"));
  // For --info the items choose LUNs, and the level after the equals sign has no effect: both say
  // 1, yet 2 and 3 come back. The answers follow the order of the items, not of the LUN numbers.
  EXPECT_THAT(Levels(" lunid[4-5]=1 lunid[1]=1"), ElementsAre("2", "3"));

  const Outcome saved = RunHost("-lunqos 0 --save -x");
  EXPECT_TRUE(saved.Says("Lun QoS Configuration of HBA 0 (MXE2872) has been saved successfully"))
      << saved;
  EXPECT_EQ(XPath(saved.out, "//Reboot"), " 1 ");
}

TEST(LunQoS, Failures) {
  UseMachine(R"({"base": "lab", "cards": {"1": {"lun_qos": false}}})");
  const std::string set = "-lunqos 0 --configure " + kFirstArray + " lunid[0]=1";
  ExpectFailure("-lunqos 2 --save", 109, "LUN QoS feature is not supported with HBA 2 (MXE2740)!");
  ExpectFailure("-lunqos 3 --save", 121,
                "Operation not supported or disabled with current HBA 3 (MXE2560)!");
  for (const char* operation : {"--info ", "--configure "}) {
    ExpectFailure("-lunqos 0 " + std::string(operation) + kStranger + " lunid[0]=1", 119,
                  "Specified device not found (" + kStranger + ")!");
  }
  // Configuring reads the present levels before it writes, so a failed read ends with 106 and a
  // failed write with 107. Each injected fault replaces the one before.
  InjectFault("ZDGetLunQos");
  ExpectFailure(set, 106, "Unable to read QoS LUN configuration of Target " + kFirstArray);
  InjectFault("ZDSetLunQos");
  ExpectFailure(set, 107,
                "Unable to apply LUN QoS configuration for Target " + kFirstArray +
                    " The previous settings remain in force.");
  InjectFault("ZDUpdateOptionRomOffset");
  ExpectFailure("-lunqos 0 --save", 108,
                "Unable to save new LUN QoS configuration of HBA 0 (MXE2872)!");
  // Damaged data must yield no levels at all rather than wrong ones.
  InjectFault("ZDGetLunQos corrupt");
  EXPECT_THAT(Levels(), IsEmpty());
}

// Levels that the adapter refused are read back: the words say whether they hold all the same.
TEST(LunQoS, ARefusalSaysWhatTheAdapterThenHolds) {
  const std::string set = "-lunqos 0 --configure " + kFirstArray + " lunid[0]=2";
  const std::string failed =
      "Unable to apply LUN QoS configuration for Target " + kFirstArray + " ";
  ASSERT_THAT(Levels(" lunid[0]=1"), ElementsAre("0"));
  // Each starts from the levels that the one before left.
  const struct {
    const char* faults;
    std::string words;
    // The level of LUN 0 once the run is over. The first case leaves it at 0, the second takes it
    // to 2, and the third starts from that 2.
    const char* level;
  } cases[] = {
      {"ZDSetLunQos nth=1 status=0x20000070", "The previous settings remain in force.", "0"},
      {"ZDSetLunQos nth=1 status=0x20000070 after",
       "The adapter holds the new settings nonetheless, and they are in force.", "2"},
      // Read before the change, and once more to set it.
      {"ZDSetLunQos nth=1 status=0x20000070 after; ZDGetLunQos from=3",
       "Which settings are in force could not be read from the adapter.", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.faults);
    const Outcome run = RunHostFaulted(set, c.faults);
    // The code is 107 even where the new level holds; only the message tells the cases apart.
    EXPECT_EQ(run.result, 107) << run;
    EXPECT_TRUE(run.HasLine(failed + c.words)) << run;
    EXPECT_THAT(Levels(" lunid[0]=1"), ElementsAre(c.level));
  }
}

// The port's LUN QoS region as the adapter keeps it.
Bytes LunQosRegion() {
  constexpr uint32_t kFirstPortRegion = 0xD00000;
  constexpr uint32_t kRegionSize = 0x20000;
  Bytes region(kRegionSize);
  // Reads through the device interface instead of the tool, so a fault in the tool's own reading
  // cannot hide a bad save. A failed read is recorded, but the buffer is still returned, because a
  // fatal assertion needs a function that returns void.
  EXPECT_EQ(ZDGetOptionRomOffset(OpenPort(0), 0, region.data(), kRegionSize, kFirstPortRegion),
            zdm::kOk);
  return region;
}

// A target that discovery could not read would shift the others: nothing is saved then.
TEST(LunQoS, IsNotSavedFromTargetsThatWereNotRead) {
  for (const char* form : {"", " -x"}) {
    // Clears the calls recorded so far, so that the check for writes below covers this pass alone.
    ForgetDeviceCalls();
    InjectFault("ZDGetDiscTargetProperty nth=1 status=0x20000070");
    const Outcome run = RunHost(std::string("-lunqos 0 --save") + form);
    InjectFault("");
    EXPECT_EQ(run.result, 108) << run;
    EXPECT_TRUE(run.Says("Unable to save new LUN QoS configuration of HBA 0 (MXE2872)!")) << run;
    EXPECT_FALSE(run.Says("saved successfully"));
    EXPECT_THAT(DeviceCalls("ZDUpdateOptionRomOffset"), IsEmpty());
  }
  // The same command succeeds without the fault, which shows that the unread target was the reason
  // for the refusals.
  EXPECT_EQ(RunHost("-lunqos 0 --save").result, 0);
}

// A target that is offline, or whose LUNs discovery could not list, keeps its slot as the adapter
// has its record: its state blocks no save of the port.
TEST(LunQoS, ATargetWhoseLunsAreNotKnownKeepsItsSlot) {
  ASSERT_EQ(RunHost("-lunqos 0 --save").result, 0);
  // The region after a save with every target readable is the reference. The saves under a fault
  // must reproduce it byte for byte, so a slot that is lost, emptied or shifted shows up.
  const Bytes clean = LunQosRegion();
  for (const char* fault : {"ZDSendScsiReportLunsCmdFC nth=1 status=0x20000070",
                            "ZDSendScsiPassThruFC nth=1 status=0x20000070"}) {
    InjectFault(fault);
    const Outcome run = RunHost("-lunqos 0 --save");
    InjectFault("");
    EXPECT_EQ(run.result, 0) << fault << run;
    EXPECT_TRUE(run.Says("has been saved successfully")) << fault << run;
    EXPECT_EQ(LunQosRegion(), clean) << fault;
  }
}

}  // namespace
}  // namespace kavu::test

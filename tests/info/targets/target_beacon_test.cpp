// -tb.
#include "info/targets/target_beacon.h"

#include <csignal>

#include "frame/clock.h"
#include "info/targets/beacon_settings.h"
#include "info/targets/storage.h"
#include "inventory/beacon_targets.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

// The two names are the bytes of kFirstArray, a target of the standard machine, and of kStranger,
// which no machine has. The exports take a Wwn where the command line takes text.
constexpr Wwn kFirstName = {0x50, 0x06, 0x01, 0x68, 0xb0, 0, 0, 0x01};
constexpr Wwn kStrangerName = {0x50, 0x06, 0x01, 0x68, 0xb0, 0, 0, 0x99};

// Runs the beacon of port 0 through the exports. The call log then holds only the run.
Outcome Blink(std::initializer_list<Wwn> targets, const char* mode, std::string_view input = "") {
  // The entry is looked up and the list filled before the call log is emptied, so the counts taken
  // by the tests below hold nothing of this preparation.
  const AdapterEntry* entry = MenuEntry(0);
  for (const Wwn& target : targets) AddTargetToBeaconTargetList(nullptr, target, mode, 0);
  ForgetDeviceCalls();
  return Capture(
      [&] {
        // The control flag is updated before the thread is created, and inside the capture, so a
        // failure of this step shows in the test that called it.
        EXPECT_EQ(KAVU_UpdateTargetBeaconControlFlag(entry), 0);
        return KAVU_CreateThreadForTargetBeacon(entry);
      },
      input);
}

// The inquiries in the call log measure how long a run lasted: a single target costs one per
// cycle, two targets cost two.
size_t Inquiries() { return DeviceCalls("ZDSendScsiInquiryCmdFC").size(); }

TEST(TargetBeacon, ListsItsTargetsOnceAndBlinks) {
  const Outcome run =
      RunHost("-tb 0 " + kFirstArray + " " + kSecondArray + " " + kFirstArray + " PRESET");
  EXPECT_EQ(run.result, 0);
  // The first array is given twice but has one row: the row of the second is followed at once by
  // the backspaces and stars of the blinking, which leaves no room for a third.
  EXPECT_TRUE(run.Says("------------------------   -------------\n" + kFirstArray +
                       "    On - Active  \n" + kSecondArray + "    On - Active  \n\b*\b \b*"))
      << run;
}

TEST(TargetBeacon, TheModeAndEnterDecideTheCycles) {
  const struct {
    // Without input the mode sets the length: 12 cycles for On, in either case of letters, and 6
    // for 7. With input, the counts fit one character taken per cycle up to the newline: "x\n"
    // gives 2 and "abc\n" gives 4.
    const char *mode, *input;
    size_t cycles;
  } kCases[] = {{"On", "", 12}, {"7", "", 6}, {"on", "x\n", 2}, {"0", "abc\n", 4}};
  for (const auto& each : kCases) {
    EXPECT_EQ(Blink({kFirstName}, each.mode, each.input).result, 0);
    EXPECT_EQ(Inquiries(), each.cycles) << each.mode;
    // A finished run empties the shared target list and puts the target's state back to 0.
    // Otherwise the next case would blink the old target too, and its count would be wrong.
    EXPECT_EQ(CountTargetInBeaconList(), 0u);
    EXPECT_EQ(MenuPort(0).targets().front().BeaconState, 0);
  }
}

TEST(TargetBeacon, AnAbsentTargetKeepsNoOtherDarkAndEndedInputSkipsNoPause) {
  StartMenus();
  const int64_t start = MonotonicMilliseconds();  // of the fast clock
  EXPECT_NE(Blink({kStrangerName, kFirstName}, "on").result, 0);
  // Twice the 12 inquiries of a lone target in this mode: the absent target, though first in the
  // list, does not cut short the cycles of the one behind it.
  EXPECT_EQ(Inquiries(), 24u);
  EXPECT_GE(MonotonicMilliseconds() - start, 14'000);
}

TEST(TargetBeacon, XmlIsOneDocument) {
  EXPECT_EQ(XPath(RunHost("-tb 0 " + kFirstArray + " on -x").out, "/Corvane/Status"), " 0 ");
  // A target that does not answer fails the run, and its one status says so.
  const Outcome partly = RunHost("-tb 0 " + kFirstArray + " " + kStranger + " on -x");
  EXPECT_EQ(partly.result, 9) << partly;
  const std::string absent = "Specified device not found (" + kStranger + ")!";
  // The blanks around each element's text are part of it, so the joined string has two between the
  // 1 and the first sentence: one closes Status, the other opens ErrorMsg.
  EXPECT_EQ(XPath(partly.out, "concat(/Corvane/Status, /Corvane/ErrorMsg)"),
            " 1  Unable to flash the beacon of every target of HBA 0! " + absent + " ")
      << partly;
  // The target that the port does not have is named, and not listed as blinking.
  const Outcome text = RunHost("-tb 0 " + kFirstArray + " " + kStranger + " on");
  EXPECT_EQ(text.result, 9) << text;
  EXPECT_TRUE(text.HasLine("Unable to flash the beacon of every target of HBA 0!")) << text;
  EXPECT_TRUE(text.HasLine(absent)) << text;
  EXPECT_TRUE(text.HasLine(kFirstArray + "    On - Active  ")) << text;
  EXPECT_FALSE(text.Says(kStranger + "    On")) << text;
  // A target of the port that does not answer is named as such.
  const Outcome dark =
      RunHostFaulted("-tb 0 " + kFirstArray + " on -x", "ZDSendScsiInquiryCmdFC port=0 status=1");
  EXPECT_EQ(dark.result, 9) << dark;
  EXPECT_EQ(XPath(dark.out, "string(/Corvane/ErrorMsg)"),
            " Unable to flash the beacon of every target of HBA 0! Unable to flash the beacon of "
            "Target " +
                kFirstArray + " (HBA 0)! ")
      << dark;
}

TEST(TargetBeacon, Refusals) {
  // With its sole target unknown to the port nothing is left to blink, and the run is refused with
  // 240. One unknown target beside a known one gives 9 instead, after the known one has blinked.
  ExpectFailure("-tb 0 " + kStranger + " on", 240,
                "Unable to complete command. No device have been selected (HBA 0)!");
  // Refused as usage: an unknown mode, all ports at once, a port ID in place of a port name, and
  // no target at all. The literals are wrapped because a braced list in a range-for needs elements
  // of one type.
  for (const std::string& words : {"0 " + kFirstArray + " off", "all " + kFirstArray + " on",
                                   std::string("0 020000 on"), std::string("0")}) {
    EXPECT_EQ(RunHost("-tb " + words).result, 134) << words;
  }
}

TEST(TargetBeacon, GivesTheTerminalBackHoweverAnEndlessRunEnds) {
  for (const bool by_signal : {false, true}) {
    Terminal terminal("-tb 0 " + kFirstArray + " 1");
    // Waiting for the first star makes sure that the run is under way before it is ended. Ending
    // it sooner would not test that the terminal is restored.
    ASSERT_TRUE(terminal.Await("\b*"));
    by_signal ? terminal.Signal(SIGINT) : terminal.Type("\n");
    EXPECT_EQ(terminal.Finish().exit_status, 0);
    EXPECT_TRUE(terminal.IsCooked());
  }
}

TEST(TargetBeacon, TheLogIsNamedAsCsv) {
  // The name is cut at the first blank, so "a b" becomes a.csv. An ending of csv in any of the
  // letter cases shown is kept, and "c.x", which has a dot already, gets just the letters csv.
  for (const auto& [setting, file] :
       {std::pair("a b", "a.csv"), {"b.CSV", "b.CSV"}, {"c.x", "c.xcsv"}}) {
    AddUserDataForTargetBeacon("logfile", setting);
    Blink({kFirstName}, "on");
    EXPECT_TRUE(Exists(file)) << file;
  }
}

TEST(BeaconTargets, AreUpdatedOnlyForTheirOwnPort) {
  AddTargetToBeaconTargetList(&MenuPort(0), kFirstName, "16", 0);
  AddTargetToBeaconTargetList(&MenuPort(0), kStrangerName, "8", 1);
  UpdateEntryInBeaconTargetList(&MenuPort(1), kFirstName, "4");
  // The update through port 1 left the entry of port 0 alone. The mode text is read as
  // hexadecimal: "16" is stored as 0x16, which is 22 in decimal.
  EXPECT_EQ(FindTargetInBeaconList(kFirstName)->request_value, 0x16u);
  UpdateEntryInBeaconTargetList(&MenuPort(0), kFirstName, "32");
  EXPECT_EQ(FindTargetInBeaconList(kFirstName)->request_value, 0x32u);
  DeleteBeaconEntryInBeaconTargetList(kFirstName);
  // Deleting one target leaves the other in place, now at the front of the list.
  EXPECT_EQ(GetBeaconTargetList().front().target_wwpn, kStrangerName);
}

}  // namespace
}  // namespace kavu::test

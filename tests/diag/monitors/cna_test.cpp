// The CNA statistics: their tables, their monitor and its menus.
#include "diag/monitors/cna_counters.h"
#include "diag/monitors/fixture.h"
#include "diag/monitors/settings.h"
#include "menus/converged/cna_statistics_menu.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;

// The last counter starts at 0x2C0 and takes eight bytes, which gives the block its 0x2C8. In the
// 32-bit table each counter is half as wide, so each offset is halved: 0x2C0 becomes 0x160.
TEST(CnaCounters, LieWhereTheChipPutsThem) {
  const FieldTable wide = DCE_64BitStatTable();
  ASSERT_EQ(wide.size(), 81U);
  const std::pair<const char*, int> places[] = {
      {"Receive Octets", 0x80},
      {"Receive Undersize FCS Error Packets", 0xD0},
      {"Receive Packets 1519toMaxOctets", 0x140},
      {"Receive Mgmt Packets", 0x1E8},
      {"Receive Packets Discarded Priority 7", 0x2C0},
  };
  const Bytes block(0x2C8);
  for (const auto& [label, offset] : places) {
    EXPECT_EQ(Tolva_GetFieldEntry(block, label, wide)->offset, offset) << label;
    EXPECT_EQ(Tolva_GetFieldEntry(block, label, DCE_32BitStatTable())->offset, offset / 2);
  }
  EXPECT_EQ(wide[1].element, "TransmitPackets");
  // The table's name keeps a blank here, while the XML document has the element without it.
  EXPECT_EQ(wide.back().element, "Receive PacketsDiscardedPriority7");
}

// With every earlier byte 0xFF the counter stood at its maximum; one step takes it to 0 and four
// more to 4, hence 5. The 32-bit table must wrap at its own width, or the difference would come
// out wrong.
TEST(CnaCounters, ADifferenceIsRightAcrossAWrap) {
  const Bytes before(0x2C8, 0xFF);
  Bytes after(0x2C8);
  after[0] = 4;
  for (const FieldTable table : {DCE_64BitStatTable(), DCE_32BitStatTable()}) {
    EXPECT_EQ(LoadCnaStatTableStructure(after, table).front().value, 4U);
    // Without an earlier block the value is the plain reading, 4.
    EXPECT_EQ(LoadCnaStatTableStructure(after, table, before).front().value, 5U);
  }
}

// Every counter grows by 10 with each sample; the first starts at 3000001 and the last is largest.
Outcome RunCnaMonitor(const char* passes, const char* details, std::string_view keys = "") {
  // Installing the card anew starts the counters at 3000001 again, so runs within one test do not
  // affect each other's numbers.
  UseCard(R"("device": "0x8001", "tolva": {"step": 10})");
  AddUserDataForCNAStatistics("AP", passes);
  AddUserDataForCNAStatistics("DT", details);
  const AdapterEntry* entry = MenuEntry(0);
  return Capture([&] { return KAVU_StartGetCnaStatisticsData(entry); }, keys);
}

// What each report shows for the first counter.
std::vector<int> Transmitted(const Outcome& run) {
  // The label is padded to 38 places, so a longer label that merely ends in the same words does
  // not match: it has letters where this one has blanks.
  const std::string label = Format("%38s:", "Transmit Packets");
  std::vector<int> values;
  for (const std::string& line : Lines(run.out)) {
    if (line.starts_with(label)) values.push_back(std::stoi(line.substr(label.size())));
  }
  return values;
}

// Two passes take three samples, 3000001, 3000011 and 3000021, and the first is not reported. DT 0
// shows the readings, DT 1 the growth since the sample before, and DT 2 the growth since the first
// sample, which gives 10 and then 20.
TEST(CnaMonitor, TheFirstSampleIsOnlyTheStartingPoint) {
  EXPECT_THAT(Transmitted(RunCnaMonitor("2", "0")), ElementsAre(3000011, 3000021));
  EXPECT_THAT(Transmitted(RunCnaMonitor("2", "1")), ElementsAre(10, 10));
  const Outcome baseline = RunCnaMonitor("2", "2");
  EXPECT_THAT(Transmitted(baseline), ElementsAre(10, 20));
  EXPECT_TRUE(baseline.HasLine("Timing - Baseline")) << baseline;
}

TEST(CnaMonitor, AKeyShowsTheSameSampleAgain) {
  const Outcome run = RunCnaMonitor("4", "0", "c}b");
  // The keys bring reports without a new sample: 3000001 twice, then 0 once b has turned the
  // display to differences. The next sample gives 10. These repeated reports count towards the
  // four passes.
  EXPECT_THAT(Transmitted(run), ElementsAre(3000001, 3000001, 0, 10));
  // The last counter lies 0x2C0 / 8 = 88 places after the first, so it reads 3000001 + 88.
  EXPECT_TRUE(run.Says(Format("-\n%38s: 3000089 \n", "Receive Packets Discarded Priority 7")));
  EXPECT_THAT(Transmitted(RunCnaMonitor("0", "1", "\n")), ElementsAre());
}

// The first sample is the starting point, the second gives the one report of 10, and the third
// fails, so the remaining passes are dropped and the run ends with 480.
TEST(CnaMonitor, AFailedSampleEndsACountedRun) {
  InjectFault("ZDTolvaMgt nth=3");
  const Outcome run = RunCnaMonitor("5", "1");
  EXPECT_EQ(run.result, 480);
  EXPECT_THAT(Transmitted(run), ElementsAre(10));
  // The fault is still set, but one pass needs just two samples.
  EXPECT_EQ(RunCnaMonitor("1", "1").result, 0);
}

// The first sample, which ends in a report of zeros, and a later one, which has no rows, alike.
TEST(CnaMonitor, AFailedSampleIsSaidInEveryForm) {
  UseMachine("converged");
  const std::string said = "Unable to retrieve DCE statistics of CNA 0 (MXE8142)!";
  // Without nth the very first sample fails; with nth=2 the starting point is taken and the first
  // reported sample fails.
  for (const char* fault : {"ZDTolvaMgt", "ZDTolvaMgt nth=2 status=0x20000070"}) {
    InjectFault(fault);
    const Outcome text = RunHost("-cna 0 --mon --dce AP 2 SR 5");
    EXPECT_EQ(text.result, 480) << fault << text;
    EXPECT_TRUE(text.HasLine(said)) << fault << text;
    const Outcome xml = RunHost("-cna 0 --mon --dce AP 2 SR 5 -x");
    EXPECT_EQ(xml.result, text.result);
    EXPECT_EQ(XPath(xml.out, "normalize-space(/*/Status)"), "1") << fault << xml;
    EXPECT_EQ(XPath(xml.out, "normalize-space(//ErrorMsg)"), said) << fault << xml;
  }
}

// Each counter is an element named for its label without blanks.
TEST(CnaMonitor, WritesOneWellFormedDocumentASample) {
  UseMachine("converged");
  const Outcome run = RunHost("-cna 0 --mon --dce AP 1 -x");
  EXPECT_EQ(run.result, 0) << run;
  EXPECT_EQ(XPath(run.out, "string(//TransmitPackets)"), " 3000001 ");
  EXPECT_EQ(XPath(run.out, "count(//ReceivePacketsDiscardedPriority7)"), "1");
}

Outcome RunCnaMenu(std::string_view script) {
  DeviceRecord& port = MenuPort(0);
  return RunMenuScript([&] { return CnaDiagnosticsMenu(&port); }, script);
}

TEST(CnaMenu, ChangesTheSettings) {
  UseMachine("converged");
  // An empty item in the script is a bare Enter. The poll count refuses x, 257 and 0 before it
  // takes 7, and the rate refuses 31 and 4 before it takes 30; the summary checked below must show
  // only the accepted values.
  const Outcome run = RunCnaMenu("2,2,x,257,0,7,0,3,31,4,30,4,2,0,1,,0");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_SECOND_LEVEL_MENU);
  EXPECT_TRUE(
      run.Says("Invalid/Unsupported value!\nManual Poll iteration [1-256] (10): "
               "Invalid/unsupported input!Manual"))
      << run;
  EXPECT_TRUE(run.Says("Interval rate must be from 5 to 30!\n\n\nSpecifies"));
  EXPECT_TRUE(run.Says("Details display has been set to Rate Per Seconds\n"));
  EXPECT_TRUE(run.Says("Rate (Per Second) (Current)"));
  EXPECT_TRUE(
      run.Says("AutoPoll (AP): 7\nSetRate (SR): 30\nLogToFile (LF): N/A\nDetails (DT): Rate\n"));

  EXPECT_THAT(MenuItems(RunCnaMenu("2,1,2")),
              ElementsAre("Enable AutoPoll Mode (Current)", "Disable AutoPoll Mode"));
  // The script sets two passes, so the table's heading must appear twice.
  EXPECT_EQ(CountLines(RunCnaMenu("2,2,2,0,5,,0"), "DCE Statistics Details for CNA 0"), 2U);
  EXPECT_EQ(RunCnaMenu("4,m").result, VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_EQ(RunCnaMenu("3").result, VUMO_QUIT);
}

}  // namespace
}  // namespace kavu::test

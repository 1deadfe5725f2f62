// The statistics, link status, temperature, BB credit and bandwidth monitors.
#include "diag/monitors/fixture.h"

namespace kavu::test {
namespace {

using testing::AnyOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::MatchesRegex;

// Reads one attribute of one sample out of a run's XML. XPath counts from 1, so number 1 is the
// first Statistics element, and the run must have been given -x.
std::string Sample(const Outcome& run, int number, const std::string& attribute) {
  return XPath(run.out, Format("//Statistics[%d]/@%s", number, attribute.c_str()));
}

// A real second may end during the 10 seconds of a pause.
auto PerSecond(uint64_t amount) {
  // The amount is what a counter gains between two samples, and the division is in whole numbers,
  // as the monitor's own rates are: 1000 passes as "100" over 10 seconds or "90" over 11.
  return AnyOf(std::to_string(amount / 10), std::to_string(amount / 11));
}

TEST(Statistics, RatesFollowTheCountersThroughAWrap) {
  // Discovery reads once, so both counters wrap between the second sample and the third.
  UsePortWithDisk(R"("device": "0x2532", "statistics": {"io_count": 4294964796,
      "megabytes": 4294954796, "step": {"io_count": 1000, "megabytes": 5000}})");
  // Each read moves the counters on by one step. Discovery takes 4294964796, sample 1 shows
  // 4294965796 and sample 2 4294966796; the next step reaches 4294967796, which is 500 past 2^32.
  // The megabytes wrap at the same step, from 4294964796 to 2500.
  const Outcome run = RunHost("-gs 0 AP 3 -x");
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(Sample(run, 2, "IOCount"), "4294966796");
  EXPECT_EQ(Sample(run, 3, "IOCount"), "500");
  // The rate must come from the difference modulo 2^32, which is still 1000 here, and not from 500
  // minus 4294966796.
  EXPECT_THAT(Sample(run, 3, "IOPS"), PerSecond(1000));
  // The megabytes become bytes by the shift: 5000 << 20 is 5242880000, which does not fit in 32
  // bits, hence the ULL.
  EXPECT_THAT(Sample(run, 3, "BPS"), PerSecond(5000ULL << 20));
}

// The port id stands in both forms; only the attribute's name tells the topology.
TEST(Statistics, ALoopPortIsNamedByItsLoopId) {
  UsePortWithDisk(R"("device": "0x2532", "link": {"connection_mode": 2})");
  const Outcome loop = RunHost("-gs 0 AP 1 -x");
  // The expected id is taken from the loop that -kl reports, so the two commands are held to the
  // same value and no number is fixed here.
  EXPECT_EQ(Sample(loop, 1, "LoopID"), XPath(RunHost("-kl 0 tc 1 -x").out, "//Loop/@ID"));
  // A loop port must leave PortID out altogether, since a reader of the XML knows the topology
  // only by which attribute is present.
  EXPECT_EQ(XPath(loop.out, "count(//Statistics/@PortID)"), "0");
  UsePortWithDisk(R"("device": "0x2532")");
  EXPECT_THAT(Sample(RunHost("-gs 0 AP 1 -x"), 1, "PortID"), MatchesRegex("..:..:.."));
}

TEST(Statistics, TheResetKeyShowsZerosAndCountsAfresh) {
  const Outcome run = RunHost("-gs 0 AP 6 -x", "Rr");
  // The same count as in a run without keys, so the reset has not touched this sample yet.
  EXPECT_EQ(Sample(run, 2, "IOCount"), "1250000");
  EXPECT_EQ(Sample(run, 3, "IOCount"), "0");
  EXPECT_THAT(Sample(run, 3, "TimeStamp"), MatchesRegex("..:..:.. [AP]M"));
  EXPECT_EQ(Sample(run, 5, "IOCount"), "25000");
  // The rate is measured from the zero that the reset left. Against the count before the reset,
  // the difference would have wrapped to a huge number.
  EXPECT_THAT(Sample(run, 5, "IOPS"), PerSecond(25000));
}

TEST(Statistics, AFailedResetIsSaidAndShowsNoZeros) {
  UsePortWithDisk(R"("device": "0x2532", "statistics": {"io_count": 77})");
  InjectFault("ZDResetStatistics");
  const Outcome run = RunHost("-gs 0 AP 2", "r");
  EXPECT_TRUE(run.HasLine("Unable to reset statistics of HBA 0 (M)")) << run;
  // This machine has no step, so the counter stays at 77. Two rows of 77 for AP 2 mean that the
  // refused key neither zeroed a row nor added one.
  EXPECT_EQ(CountLines(run, "  0           0             0     0         77"), 2U) << run;
  ExpectFailure("-gs 0 --reset", 54, "Unable to reset statistics of HBA 0 (M)");
  InjectFault("");
  EXPECT_EQ(RunHost("-gs 0 --reset").out, "Reset statistics complete on HBA 0 (M)\n");
  // The reset outlives the command that made it: a later run on the same machine starts from 0 and
  // not from 77.
  EXPECT_EQ(Sample(RunHost("-gs 0 AP 1 -x"), 1, "IOCount"), "0");
}

// Discovery's own read of the counters, which no sample shows, leaves the monitor's samples as a
// clean run's when it was refused.
TEST(Statistics, ARefusedReadOfDiscoveryLeavesTheSamplesAsTheyWere) {
  const Outcome clean = RunHost("-gs 0 AP 2 -x");
  // The first call of a run is discovery's, so nth=1 refuses that one and leaves both samples to
  // be read.
  InjectFault("ZDGetStatistics port=0 nth=1");
  const Outcome run = RunHost("-gs 0 AP 2 -x");
  EXPECT_EQ(run.result, 0) << run;
  for (const int sample : {1, 2}) {
    EXPECT_EQ(Sample(run, sample, "IOCount"), Sample(clean, sample, "IOCount")) << run;
  }
  // Pins the value itself, because the comparison above would also hold if both runs lacked the
  // attribute.
  EXPECT_EQ(Sample(run, 2, "IOCount"), "1250000");
}

TEST(Statistics, AFailedReadIsNoSample) {
  // Call 1 is discovery's, so the third call is the second of the three passes. A good pass
  // follows it, which shows that the monitor goes on after a failure.
  InjectFault("ZDGetStatistics port=0 nth=3");
  const Outcome run = RunHost("-gs 0 AP 3 LF log.csv");
  // A pass that failed fails the run, though the next one was read.
  EXPECT_EQ(run.result, 54);
  EXPECT_EQ(CountLines(run, "Monitoring"), 2U);
  EXPECT_EQ(CountLines(run, "Error: Failed to retrieve adapter statistics!"), 1U);
  // Six lines of heading, the last of them the column names, and one row for each of the two
  // passes that were read.
  EXPECT_EQ(LogLines("log_*").size(), 6U + 2);

  // The fault is still set and its count starts again with each run. With AP 2 the third call is
  // now the last pass, so only the first leaves a Statistics element.
  const Outcome last_failed = RunHost("-gs 0 AP 2 -x");
  EXPECT_EQ(last_failed.result, 54);
  EXPECT_EQ(XPath(last_failed.out, "count(//Statistics)"), "1");
  EXPECT_EQ(XPath(last_failed.out, "/Corvane/Status"), " 1 ");
}

TEST(Statistics, TheLogStaysInTheDirectoryThatWasNamed) {
  // The model and the serial number both hold a slash, and both go into the log's name. Each slash
  // must become an underscore there, so "../M" and "S/1" give ".._M_S_1" and cannot lead out of
  // the directory.
  UseCard(R"("device": "0x2532", "model": "../M", "serial": "S/1",
             "statistics": {"port_errors": 1, "device_errors": 2, "resets": 3, "io_count": 4})");
  // Writing a file makes the directory a.d exist, since the log is expected inside it.
  WriteText("a.d/other", "");
  RunHost("-gs 0 AP 1 LF a.d/log.txt");
  const auto lines = LogLines("a.d/log_.._M_S_1_port_1_??????????????.csv");
  ASSERT_EQ(lines.size(), 7U);
  // Only the file's name is altered; the heading keeps the model as the card gives it.
  EXPECT_EQ(lines[1], "#HBA Model: ../M");
  EXPECT_EQ(lines[5], "Time,HBA Port Errors,Device Errors,Reset,I/O Count,IOPS,BPS");
  EXPECT_THAT(lines[6], EndsWith(",1,2,3,4,0,0"));

  // The directory does not exist, so the open fails. The name is echoed into the XML and its "<"
  // has to be escaped there.
  EXPECT_TRUE(
      RunHost("-gs 0 AP 1 LF '<none>/log.txt' -x").Says("Unable to open log file (&lt;none"));
  RunHost("-gs 0 AP 1 LF n/a");
  // Neither failed name may create a directory, or leave a log in the current one instead.
  EXPECT_THAT(FilesLike("*"), ElementsAre("a.d"));
}

// Six different values, so that a counter shown in the wrong column changes the expected row.
constexpr char kLinkErrors[] = R"("statistics": {"link_failures": 1, "sync_losses": 2,
    "signal_losses": 3, "protocol_errors": 4, "invalid_words": 5, "invalid_crcs": 6})";

TEST(LinkStatus, ShowsAndLogsThePortAndItsTargets) {
  UsePortWithDisk(std::string(R"("device": "0x2532", )") + kLinkErrors,
                  R"("statistics": {"invalid_crcs": 9})");
  const Outcome run = RunHost("-ls 0 AP 1 LF my.txt");
  // The columns do not follow the order of the settings: invalid_crcs (6) comes fourth, before
  // protocol_errors (4) and invalid_words (5). The log keeps the same order.
  EXPECT_TRUE(run.HasLine(
      Format("%s        1        2        3        6         4             5", kPortName)))
      << run;
  EXPECT_THAT(LogLines("my_M_S_port_1_??????????????.csv").back(),
              EndsWith(Format("%s,1,2,3,6,4,5", kPortName)));
  // The targets have a log of their own, whose name is built on the port's whole log name. The
  // disk's 9 stands in the fourth column, as the port's 6 does.
  EXPECT_THAT(LogLines("my_M_S_port_1_*.csv_M_S_targets_*.csv").back(),
              EndsWith(Format("%s,0,0,0,9,0,0", kDiskName)));

  // Each pass writes the port and then its disk, so elements 1 and 2 are the first pass and 3 and
  // 4 the second. The key brings the port's count from 6 to 0, while the disk keeps its 9.
  const Outcome xml = RunHost("-ls 0 AP 2 -x", "c");
  EXPECT_EQ(XPath(xml.out, "//LinkStatus[2]/@PortName"), Format("FCP Disk(%s)", kDiskName));
  EXPECT_EQ(XPath(xml.out, "//LinkStatus[1]/@InvalidCRC"), "6");
  EXPECT_EQ(XPath(xml.out, "//LinkStatus[3]/@InvalidCRC"), "0");
  EXPECT_EQ(XPath(xml.out, "//LinkStatus[4]/@InvalidCRC"), "9");
}

TEST(LinkStatus, AnFcoePortHasCountersOfItsOwnUnlessItsFirmwareIsOld) {
  UsePortWithDisk(std::string(R"("device": "0x8001", "running": {"firmware": "5.02.00"}, )") +
                  kLinkErrors);
  const Outcome run = RunHost("-ls 0 AP 1 LF f.log");
  // Only four counters are shown for this port. The screen ends with 6 and 4, the log with 4 and
  // 6, so the two expectations differ on purpose.
  EXPECT_TRUE(run.HasLine(Format("%s        1        2         6         4", kPortName))) << run;
  EXPECT_THAT(LogLines("f_M_S_port_1_??????????????.csv").back(), EndsWith("aa,1,2,4,6"));
  EXPECT_EQ(Attribute(RunHost("-ls 0 AP 1 -x"), "SymbolError"), "6");
  // Changes the firmware alone; the device and its counters stay, so the version is the only
  // reason for the attribute to go. 5.02.00 has it and 5.01.00 does not.
  ChangeMachine(R"({"cards": {"0": {"running": {"firmware": "5.01.00"}}}})");
  EXPECT_EQ(Attribute(RunHost("-ls 0 AP 1 -x"), "SymbolError"), kLeftOut);
}

TEST(LinkStatus, AFailedReadHasItsTextAndNoRow) {
  UsePortWithDisk(R"("device": "0x2532")");
  // The port's read fails in both passes. The disk's first read fails with a status of its own and
  // the later one without, which gives the two passes two different texts.
  InjectFault(
      "ZDGetStatistics; ZDGetPortStatisticsFC nth=1 status=0x2000006F; ZDGetPortStatisticsFC");
  const Outcome run = RunHost("-ls 0 AP 2 LF f.log");
  EXPECT_EQ(CountLines(run, "Error: Failed to retrieve adapter statistics!"), 2U);
  EXPECT_TRUE(run.HasLine("Device has been removed") && run.HasLine("Get link stats failed"))
      << run;
  EXPECT_EQ(CountLines(run, kPortName) + CountLines(run, kDiskName), 0U);
  EXPECT_EQ(LogLines("f_*targets*").size(), 6U);
  // What was left out is named once, and fails the monitor.
  const std::string unread = Format(
      "Unable to read the link status of HBA 0! Unable to read the link status of target %s of "
      "HBA 0!",
      kDiskName);
  EXPECT_EQ(run.result, 9);
  // Two passes failed, but the closing message names the port and the disk once each, together on
  // one line.
  EXPECT_EQ(CountLines(run, unread), 1U) << run;
  const Outcome xml = RunHost("-ls 0 AP 1 -x");
  EXPECT_EQ(XPath(xml.out, "count(//LinkStatus)"), "0");
  EXPECT_EQ(xml.result, 9);
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/ErrorMsg)"), unread);
}

TEST(LinkStatus, TheResetCommandClearsTheFirmwaresCounters) {
  UsePortWithDisk(R"("device": "0x2261")");
  EXPECT_EQ(RunHost("-ls 0 --reset").out, "FW counters of HBA 0 (M) reset successfully\n");
  // One matcher in ElementsAre also means that exactly one call was made.
  EXPECT_THAT(DeviceCalls("ZDGetPrivStatsEx"), ElementsAre(testing::HasSubstr("option=1")));
  InjectFault("ZDGetPrivStatsEx");
  ExpectFailure("-ls 0 --reset", 51, "Unable to reset fw counters of HBA 0 (M)!");
}

TEST(Temperature, OneReading) {
  UsePortWithDisk(R"("device": "0x2261")");
  EXPECT_EQ(RunHost("-tr 0 --info").out, "Current temperature of HBA instance 0 (M) is 52 C\n");
  InjectFault("ZDGetBoardTemp status=0x2000006F");
  // The code follows the status of the read: this one has a text of its own and ends with 603,
  // while a failure without a given status ends with 601.
  ExpectFailure("-tr 0 --info", 603,
                "Unable to read current temperature (Fw mailbox failed) of HBA instance 0 (M)!");
  InjectFault("ZDGetBoardTemp");
  ExpectFailure("-tr 0 --info", 601, "Unable to read current temperature of HBA instance 0 (M)!");
  UsePortWithDisk(R"("device": "0x2432")");
  ExpectFailure("-tr 0 --info", 121, "Operation is not supported with current HBA 0 (M)!");
}

// A reading that could not be taken shows no degrees, on the screen or in the log.
TEST(Temperature, IsJudgedByTheAlarms) {
  UsePortWithDisk(R"("device": "0x2261", "temperature": {"degrees": 4})");
  // Both limits are inclusive: 4 degrees with LO 4 and HI 4 is still good, and HI 3 is needed to
  // raise the alarm.
  EXPECT_TRUE(RunHost("-tm 0 AP 1 LO 4 HI 4").Says("       4            4                Good"));
  EXPECT_TRUE(RunHost("-tm 0 AP 1 LO 0 HI 3").Says("Error (Exceeded Max Threshold Value)"));
  // Discovery does not read the temperature, so nth=2 is the monitor's second reading. No limits
  // are given in this run, so the first row is judged by the defaults, of which the log shows the
  // upper one, 100.
  InjectFault("ZDGetBoardTemp nth=2 status=0x20000066");
  RunHost("-tm 0 AP 2 LF temp.log");
  EXPECT_THAT(LogLines("temp_??????????????.csv"),
              ElementsAre("#Monitoring HBA ASIC Temperature",
                          "Time,HBA Model,Serial Number,Temp(C),Threshold(C),Status",
                          EndsWith(",M,S,4,100,Error (Below Min Threshold Value)"),
                          EndsWith(",M,S,Unknown,100,Error (Fw mailbox unsupported)")));
  InjectFault("ZDGetBoardTemp status=0x20000066");
  const Outcome unread = RunHost("-tm 0 AP 1");
  EXPECT_TRUE(unread.Says("  M             S Unknown          100 Error (Fw mailbox unsupported)"))
      << unread;
}

// The monitor of one port ended 0 after a reading that failed: it keeps the row that says why,
// and fails with the reading's status; under -x its one status names the port.
TEST(Temperature, TheMonitorOfOnePortFailsWithAFailedReading) {
  UsePortWithDisk(R"("device": "0x2261")");
  // In the first case both readings fail, in the second only the last of the two.
  const struct {
    const char* fault;
    int result;
    const char* row;
    const char* message;
  } kCases[] = {
      {"ZDGetBoardTemp status=0x2000006F", 603,
       "  M             S Unknown          100 Error (Fw mailbox failed)",
       "Unable to read current temperature (Fw mailbox failed) of HBA instance 0 (M)!"},
      {"ZDGetBoardTemp nth=2", 601,
       "  M             S Unknown          100 Error (Unable to read temperature)",
       "Unable to read current temperature of HBA instance 0 (M)!"},
  };
  for (const auto& test : kCases) {
    InjectFault(test.fault);
    const Outcome text = RunHost("-tm 0 AP 2");
    const Outcome xml = RunHost("-tm 0 AP 2 -x");
    // The fault has to last through both the text run and the XML run, and be gone before the
    // check after the loop.
    InjectFault("");
    EXPECT_EQ(text.result, test.result) << test.fault << text;
    EXPECT_TRUE(text.Says(test.row)) << test.fault << text;
    EXPECT_EQ(xml.result, test.result) << test.fault << xml;
    EXPECT_EQ(XPath(xml.out, "count(/Corvane/Status)"), "1") << xml;
    EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"), Format(" %s ", test.message)) << xml;
  }
  // The same command without a fault ends with 0, so the codes above come from the failed readings
  // alone.
  EXPECT_EQ(RunHost("-tm 0 AP 2").result, 0);
}

// The monitors of the temperature and of the bandwidth have no XML form: under -x they write their
// log and nothing else, not even the line that ends the readings on the screen.
TEST(Monitors, WithoutAnXmlFormWriteNothingUnderX) {
  UsePortWithDisk(R"("device": "0x2532")");
  for (const char* line : {"-tm 0 AP 1 -x", "-scm all --mon -p 2 --INTERVAL 1 -x"}) {
    const Outcome run = RunHost(line, "\n");
    EXPECT_EQ(run.result, 0) << line << run;
    EXPECT_EQ(run.out, "") << line << run;
  }
}

TEST(Temperature, TheHostsMonitorReadsEachAdapterOnce) {
  StartMenus();
  KAVU_AddUserDataForHBAStatistics("AP", "1");
  const Outcome run = Capture(KAVU_CreateThreadForHostTemperatureMonitoring);
  const auto lines = Lines(run.out);
  // Seven lines of heading, one row for each of three adapters and one closing line. The rows are
  // therefore lines[7] to lines[9], and the last adapter's failure does not cost the others their
  // rows.
  ASSERT_EQ(lines.size(), 7U + 3 + 1) << run;
  EXPECT_THAT(lines[8], EndsWith("Good"));
  EXPECT_THAT(lines[9], EndsWith("Error (Unable to read temperature)"));
}

// The log's name takes the place of the extension, which only the name's last part can hold.
// Without one the monitor runs with no log, and the statistics, link status and temperature
// monitors then fail, each document with the same status as the result.
TEST(MonitorLogs, ANameWithoutAnExtensionGivesNoLog) {
  UsePortWithDisk(R"("device": "0x2261")");
  WriteText("a.d/other", "");
  struct Case {
    const char* monitor;
    int result;
    const char* xml_status;  // null: the monitor writes no XML
  };
  static constexpr Case kCases[] = {
      {"-gs 0", -1, " 1 "},
      {"-ls 0", -1, " 1 "},
      {"-tm 0", -1, " 1 "},
  };
  for (const Case& test : kCases) {
    // A bare name, a name whose only dot is in its directory, and a directory with no name after
    // it. Searching the whole path for a dot would wrongly accept the last two.
    for (const char* name : {"io", "a.d/io", "a.d/"}) {
      const std::string command = Format("%s AP 1 LF %s", test.monitor, name);
      const std::string said =
          Format("Log file name (%s) has no extension, no log file was written!", name);
      SCOPED_TRACE(command);
      const Outcome text = RunHost(command);
      EXPECT_EQ(text.result, test.result);
      // The list of shortcuts shows that the monitor did run, and was not refused because of the
      // name.
      EXPECT_EQ(CountLines(text, "General keyboard shortcuts:"), 1U) << text;
      EXPECT_TRUE(text.HasLine(said)) << text;
      const Outcome xml = RunHost(command + " -x");
      EXPECT_EQ(xml.result, test.result);
      EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), test.xml_status);
      EXPECT_EQ(XPath(xml.out, "normalize-space(//ErrorMsg)"), said) << xml;
    }
  }
  StartMenus();
  KAVU_AddUserDataForHBAStatistics("AP", "1");
  KAVU_AddUserDataForHBAStatistics("LF", "a.d/my io");
  EXPECT_EQ(Capture(KAVU_CreateThreadForHostTemperatureMonitoring).result, -1);
  EXPECT_THAT(FilesLike("*"), ElementsAre("a.d"));
  // No log may appear under the directory either, for instance one made by cutting "a.d/my io" at
  // the directory's dot.
  EXPECT_THAT(FilesLike("a.d/*"), ElementsAre("a.d/other"));
}

TEST(BbCredits, ShowsWhatThePortHasLost) {
  UseMachine(
      R"({"private_statistics": {"60": 7, "61": 9}, "cards": [{"device": "0x2281", "ports": 1},
      {"device": "0x2281", "ports": 1, "chip_kind": 0}, {"device": "0x2532", "ports": 1}]})");
  StartMenus();
  KAVU_AddUserDataForHBAStatistics("AP", "2");
  KAVU_AddUserDataForHBAStatistics("LF", "report.txt");
  const Outcome run = RunMenuScript(KAVU_CreateThreadForBBCreditStats, 0, "x");
  EXPECT_EQ(run.result, 0);
  // Entry 61 (9) is shown before entry 60 (7), and AP 2 gives the row twice.
  EXPECT_EQ(CountLines(run, "  0    1            9            7 "), 2U) << run;
  EXPECT_EQ(LogLines("report.txtcsv").size(), 5U);

  // The second card differs from the first by its chip_kind, the third by its device; either
  // difference is enough for 136.
  for (const uint32_t instance : {1, 2}) {
    EXPECT_EQ(RunMenuScript(KAVU_CreateThreadForBBCreditStats, instance, "").result, 136);
  }
  InjectFault("ZDGetPrivStats");
  const Outcome failed = RunMenuScript(KAVU_CreateThreadForBBCreditStats, 0, "x");
  EXPECT_EQ(failed.result, 246);
  // The AP 2 set above still holds, so each of the two passes prints the message.
  EXPECT_EQ(failed.out,
            "Unable to query adapter bb credit info!\nUnable to query adapter bb credit info!\n\n");
}

// A monitor whose last reading failed says so on the console, and in XML in its error message.
TEST(Monitors, AFailedReadIsSaidInEveryForm) {
  UsePortWithDisk(R"("device": "0x2281", "ports": 1)");
  struct Case {
    const char* line;
    const char* fault;
    int result;
    const char* said;
  };
  static constexpr Case kCases[] = {
      {"-gs 0 AP 1", "ZDGetStatistics", 54, "Error: Failed to retrieve adapter statistics!"},
      {"-bbcr 0 --stats AP 1", "ZDGetPrivStats", 246, "Unable to query adapter bb credit info!"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.line);
    InjectFault(test.fault);
    const Outcome text = RunHost(test.line);
    EXPECT_EQ(text.result, test.result);
    EXPECT_TRUE(text.HasLine(test.said)) << text;
    for (const char* form : {" -x", " -x2"}) {
      const Outcome xml = RunHost(test.line + std::string(form));
      EXPECT_EQ(xml.result, test.result);
      // The path takes a root element of any name, so that one check serves both XML forms.
      EXPECT_EQ(XPath(xml.out, "normalize-space(/*/Status)"), "1") << xml;
      EXPECT_EQ(XPath(xml.out, "normalize-space(//ErrorMsg)"), test.said) << xml;
    }
  }
}

// A reading that failed has, in place of its line, one that names the port, and fails the run.
TEST(Bandwidth, HasALineForEachReadingAndNoKeyStopsIt) {
  UsePortWithDisk(R"("device": "0x2532",
                     "statistics": {"step": {"io_count": 50000, "megabytes": 5000}})");
  // Call 1 is discovery's and a rate needs two readings, so calls 2 and 3 make the first line and
  // call 4 fails in place of the second.
  InjectFault("ZDGetStatistics nth=4");
  const Outcome run = RunHost("-scm all --mon -p 30 --INTERVAL 10", "\n");
  EXPECT_EQ(run.result, 9);
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4U) << run;
  // Over 10 seconds, 50000 operations are 5000 a second, and 5000 megabytes of 2^20 bytes are
  // 524.288 million bytes a second. The other form is for 11 seconds, with the operations divided
  // in whole numbers: 4545.
  EXPECT_THAT(lines[1], AnyOf(EndsWith(Format(" %s S M 5000.000 524.288 0.200", kPortName)),
                              EndsWith(" 4545.000 476.625 0.200")));
  EXPECT_EQ(lines[2], "Unable to query adapter information (HBA 0)!");
}

}  // namespace
}  // namespace kavu::test

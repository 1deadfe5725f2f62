// The firmware and MPI dumps.
#include <filesystem>

#include "diag/monitors/fixture.h"
#include "frame/console.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;

// A simulated dump counts up from the port's instance.
void UseDumps(const std::string& members) {
  // The card text ends in a comma, so members must hold at least one JSON member and must not
  // start with a comma itself.
  UseCard(R"("device": "0x2281", "model": "M", "ports": 2, )" + members);
}

// Compares the result and the last line printed, so progress lines before the verdict do not
// matter. The command must print something, because back() needs at least one line.
void ExpectDump(const std::string& command_line, int result, const std::string& message) {
  const Outcome run = RunHost(command_line);
  EXPECT_EQ(run.result, result) << command_line;
  EXPECT_EQ(Lines(run.out).back(), message);
}

// Given d.txt, the command writes d.txt.gz; a name that already ends in .gz keeps it. Port 0
// writes 0, 1, 2 and port 1 then adds 1, 2, 3, so the six bytes prove that the second dump did not
// replace the first. d.GZ shows that the ending is recognised in capitals too.
TEST(FirmwareDump, IsAppendedToTheFile) {
  UseDumps(R"("dump": {"size": 3})");
  ExpectDump("-fwdump 0 d.txt", 0, "RISC firmware dump of HBA 0 (M) has been saved as d.txt.gz");
  EXPECT_EQ(RunHost("-fwdump 1 d.txt.gz --type txt -x").result, 0);
  EXPECT_EQ(ReadBytes("d.txt.gz"), Bytes({0, 1, 2, 1, 2, 3}));
  RunHost("-fwdump 0 d.GZ");
  EXPECT_TRUE(Exists("d.GZ"));

  // One menu call dumps both ports into one file, which must equal the file that two separate
  // commands built above. The name is used here as given, with no .gz added.
  const Outcome both = Capture([] { return KAVU_GetAdapterFCDump(MenuEntry(1), 0, "both"); });
  EXPECT_EQ(CountLines(both, "RISC firmware dump of HBA"), 2U);
  EXPECT_EQ(ReadText("both"), ReadText("d.txt.gz"));
}

// A port whose dump failed is not hidden by the next port's success; under -x one status carries
// the lines of both ports.
TEST(FirmwareDump, OfTheWholeAdapterFailsForAPortWhoseDumpFailed) {
  UseDumps(R"("dump": {"size": 3})");
  // The fault names port 0 alone, so port 1 still delivers its dump and the test can see both
  // outcomes in one call.
  InjectFault("ZDGetFwDump port=0 status=0x20000070");
  StartMenus();
  const auto dump = [] { return KAVU_GetAdapterFCDump(MenuEntry(1), 0, "both"); };
  const Outcome text = Capture(dump);
  // The output mode is shared state. It is put back before the first check, so a failing check
  // cannot leave XML switched on.
  output.bXmlOutPut = true;
  const Outcome xml = Capture(dump);
  output.bXmlOutPut = false;
  InjectFault("");
  EXPECT_EQ(text.result, 1000) << text;
  EXPECT_THAT(Lines(text.out),
              ElementsAre("Retrieving adapter firmware dump, please wait...",
                          "Unable to issue RISC firmware dump request of HBA 0 (M)!",
                          "RISC firmware dump of HBA 1 (M) has been saved as both"));
  EXPECT_EQ(xml.result, 1000) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 1 ");
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"),
            " Unable to issue RISC firmware dump request of HBA 0 (M)! RISC firmware dump of HBA 1 "
            "(M) has been saved as both ");
}

TEST(FirmwareDump, OneThatTheApiLeftInAFileIsCopied) {
  UseDumps(R"("dump": {"size": 5000, "compressed": true})");
  // The second run appends another 5000 bytes to the same d.gz, hence 10000.
  for (const size_t size : {5000, 10000}) {
    EXPECT_EQ(RunHost("-fwdump 0 d").result, 0);
    EXPECT_EQ(ReadBytes("d.gz").size(), size);
  }
}

TEST(FirmwareDump, NothingIsCalledSavedThatWasNot) {
  UseDumps(R"("dump": {"size": 4096})");
  // The dump was read; it is the file that was not written.
  ExpectDump("-fwdump 0 missing/d", 1000, "Unable to open file 'missing/d.gz' for writing!");
  EXPECT_EQ(RunHost("-fwdump 0 missing/d").err,
            "Error: missing/d.gz is not written (No such file or directory).\n");
  // On Linux /dev/full can be opened but refuses the data with a full-disk error, so this covers a
  // failure after the open. With --type raw the name gets no ending.
  ExpectDump("-fwdump 0 /dev/full --type raw", 1000,
             "Unable to open file '/dev/full' for writing!");
  // Only the second call fails, so the command has already had one good answer when the refusal
  // arrives.
  InjectFault("ZDGetFwDump nth=2 status=0x20000066");
  ExpectDump("-fwdump 0 d", 1005, "RISC firmware dump is not supported with HBA 0 (M)");
  InjectFault("");
  UseDumps(R"("dump": {"size": 0})");
  ExpectDump("-fwdump 0 d", 1004,
             "No Risc FW dump available with adaptert port 1 (instance 0 - M).");
  UseCard(R"("device": "0x8021", "model": "M")");
  ExpectDump("-fwdump 0 d", 1004, "No Mini dump available with adapter port 1 (instance 0 - M).");
  UseCard(R"("device": "0x2532", "model": "M")");
  ExpectFailure("-fwdump 0 d", 121, "Operation is not supported with current HBA 0 (M)!");
  // None of the refused dumps above may leave a d.gz behind, not even an empty one.
  EXPECT_FALSE(Exists("d.gz"));
}

TEST(MpiDump, ComesFromTheFirstPortThatHasIt) {
  UseDumps(R"("mpi_dump": {"size": 900})");
  // Port 1 is named, yet the dump is that of HBA 0: the search begins at the card's first port,
  // not at the one given.
  EXPECT_EQ(RunHost("-mpidump 1 --save m").out,
            "Retrieving Mpi firmware dump, please wait...\n"
            "MPI firmware dump of HBA 0 (M) has been saved as m\n");
  // With port 0 failing, port 1 supplies the dump and the command succeeds. The XML keeps a status
  // for each attempt, 1 and then 0. The first byte is now 1, the instance of port 1, so the new
  // dump replaced the old content of m instead of following it.
  InjectFault("ZDGetMPIFwDump port=0");
  const Outcome second = RunHost("-mpidump 0 --save m -x");
  EXPECT_EQ(second.result, 0);
  EXPECT_EQ(XPath(second.out, "concat(//Status[1], //Status[2])"), " 1  0 ");
  EXPECT_EQ(ReadBytes("m").at(0), 1);

  std::filesystem::create_directory("folder");
  ExpectDump("-mpidump 0 --save folder", 369, "Unable to open file 'folder' for writing!");

  // Now neither port has a dump, and the message names the last one tried, HBA 1.
  InjectFault("ZDGetMPIFwDump status=0x200000A8");
  ExpectDump("-mpidump 0 --save m", 368, "HBA 1 (M) doesn't have MPI firmware dump");
  ExpectFailure("-mpidump 0 --trigger", 367,
                "Unable to force mpi firmware dump command to HBA 0 (M)");
}

}  // namespace
}  // namespace kavu::test

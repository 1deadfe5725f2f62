// -cna: each operation reaches its handler, on the chips that have it.
#include "frame/format.h"
#include "support/device.h"
#include "tolva/chip.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

// Fixture for the -cna commands. The number that opens a command chooses the chip, so the same
// operation can succeed on one instance and be refused on another.
class Cna : public testing::Test {
 protected:
  // Instance 0 is a Glennor, 1 an R7N, 2 a Kesra.
  void SetUp() override { UseMachine("converged"); }

  static Outcome Run(const std::string& words) { return RunHost("-cna " + words); }
  // Picks the option ROM updates out of the recorded device calls. The record grows over the runs
  // of a test, so an empty list speaks for each run since the start or since ForgetDeviceCalls.
  static std::vector<std::string> FlashWrites() { return DeviceCalls("ZDUpdateOptionRom"); }
};

TEST_F(Cna, RefusesBadWords) {
  // Each pair holds the words after -cna and the first line that they must print. SP 101 is
  // refused here, while SettingsAreReadBack stores 37.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "Option requires additional input(s)!"},
      {"0 --savecfg", "Option requires additional input(s)!"},
      {"0 --updatebrdcfg", "Option requires additional input(s)!"},
      {"0 --updatecfg gone.dat", "Unable to open boot/multi-boot image file (gone.dat)!"},
      {"0 --savecfg a b", "Unsupported command line option!"},
      {"0 --what", "Unsupported command line option '--what'!"},
      {"0 /tlv --what", "Unsupported command line option '--what'!"},
      {"0 --tlv", "Unsupported command line option!"},
      {"0 --dcb --info x", "Unsupported command line option!"},
      {"0 --dcb --set SP", "Option requires additional input(s)!"},
      {"0 --dcb --set SP 101", "Invalid FCoE parameter setting (SP=101)!"},
      {"2 --fcf --set SE 2", "Discovery enable value must be 0-1!"},
      {"2 --fcf --set ZZ 1", "Invalid option 'ZZ'!"},
  };
  for (const auto& [words, text] : cases) {
    const Outcome run = Run(words);
    EXPECT_EQ(run.result, 134) << words;
    // Only the first line is compared, so a case may print more after its reason.
    EXPECT_EQ(Lines(run.out).front(), text) << words;
  }
  // ShowsItsReports gets a report from the same command with AP 1 alone, so it is DT 9 that leads
  // to the refusal.
  EXPECT_EQ(Run("0 --mon --dce DT 9 AP 1").result, 134);
}

TEST_F(Cna, RefusesTheWrongPorts) {
  // The input file must exist: with a missing file an update can end in 134 and "Unable to open",
  // as in RefusesBadWords, and the case would say nothing about the chip.
  WriteText("in.dat", "x");
  EXPECT_EQ(Run("all --geninfo").result, 130);
  // No instance 9 exists, which gives 8, apart from the 7 of a port whose chip lacks the
  // operation.
  EXPECT_EQ(Run("9 --geninfo").result, 8);
  // Each entry puts an operation on a chip without it. For example, --updatecfg is refused on
  // instance 1 and --updatebrdcfg on instance 0, and SavedTablesLoadAgain runs both with the
  // instances exchanged.
  for (const char* words :
       {"1 --updatecfg", "1 --savecfg", "0 --updatebrdcfg", "2 --savebrdcfg", "2 --updateiscsipara",
        "0 --updateiscsifd", "1 --verifyiscsipara", "1 --verifyiscsifd"}) {
    const Outcome run = Run(std::string(words) + " in.dat");
    EXPECT_EQ(run.result, 7) << words;
    EXPECT_TRUE(run.Says("Operation is not supported with current HBA")) << run;
  }
  // On instance 0 --verifyiscsifd ends in 134 without a word, while --updateiscsifd above gives 7
  // and a text.
  const Outcome silent = Run("0 --verifyiscsifd in.dat");
  EXPECT_EQ(silent.result, 134);
  EXPECT_EQ(silent.out, "");

  // The properties file stays empty for the rest of the test, so these runs must come last.
  // Instance 0 now refuses --geninfo, which it answers in ShowsItsReports.
  WriteText(InstalledFile("adapters.properties"), "");
  EXPECT_EQ(Run("0 --tlv --detail").result, 134);
  for (const char* words : {"0 --tlv --raw", "0 --geninfo", "0 --mon --dce", "0 --savecfg a"}) {
    EXPECT_EQ(Run(words).result, 7) << words;
  }
  // Covers the runs above together: none of the refusals came after a flash update.
  EXPECT_THAT(FlashWrites(), IsEmpty());
}

TEST_F(Cna, ShowsItsReports) {
  const std::pair<const char*, const char*> cases[] = {
      {"--geninfo", "Addressing Mode"},
      {"--dcb --info", "DCBX Enable"},
      {"--tlv --detail", "DCBX"},
      {"--tlv --raw", "DCBX"},
  };
  for (const auto& [words, text] : cases) {
    const Outcome run = Run(std::string("0 ") + words);
    EXPECT_EQ(run.result, 0) << words;
    EXPECT_TRUE(run.Says(text)) << run;
    // The -x stands between the instance and the operation here, and at the end of the line in
    // other tests; both places are accepted.
    EXPECT_EQ(Run(std::string("0 -x ") + words).result, 0) << words;
  }
  EXPECT_THAT(LinesWith(Run("0 --mon --dce AP 1"), "Transmit Packets: "),
              ElementsAre(HasSubstr("3000001")));
  // Both reports contain "DCBX", so the table above would also pass if one handler served both.
  // This comparison tells them apart.
  EXPECT_NE(Run("0 --tlv --detail").out, Run("0 --tlv --raw").out);
}

TEST_F(Cna, SettingsAreReadBack) {
  EXPECT_EQ(Run("0 --dcb --set SP 37").result, 0);
  // A second command reads the setting, so the value must have been stored and cannot be an echo
  // of the first command's words.
  EXPECT_EQ(XPath(Run("0 --dcb --info -x").out, "//@SANBandwidthPercent"), "37");
  // One --set takes several name and value pairs.
  EXPECT_EQ(Run("2 --fcf --set VlanID 1002 SE 1").result, 0);
  EXPECT_EQ(XPath(Run("2 --fcf --info -x").out, "//FCF/PrimaryVLANId"), "1002");
}

// Over all adapters a port that could not be opened may be on any card: it is named, stands in no
// line as an adapter, and no card is written; under -x the one status names it.
TEST_F(Cna, OverAllAdaptersNamesAnUnopenedPortAndWritesNothing) {
  constexpr char kUnread1[] = "Unable to query adapter information (HBA 1)!";
  // The table is saved before the fault is set, because the updates below need a file that loads.
  // ASSERT ends the test here if there is none.
  ASSERT_EQ(Run("0 --savecfg mpi.dat").result, 0);
  InjectFault("ZDOpenDevice port=1 status=0x20000070");
  // Drops the calls made by the save, so that the list taken below holds those of the two updates
  // alone.
  ForgetDeviceCalls();
  const Outcome text = Run("all --updatecfg mpi.dat");
  const Outcome xml = Run("all --updatecfg mpi.dat -x");
  const std::vector<std::string> written = FlashWrites();
  InjectFault("");
  EXPECT_EQ(text.result, 9) << text;
  // No port was changed: the one port that would have written its card says what holds there,
  // and the run's last line names it with the unopened port; the other chips have no such table.
  constexpr char kLeft0[] =
      "Nothing was written to HBA 0 while HBA 1, which may share its card, could not be read. Its "
      "previous contents are in force.";
  EXPECT_EQ(text.out, std::string(kUnread1) + "\n" + kLeft0 +
                          "\nUnable to complete the command on HBA 0, HBA 1!\n");
  EXPECT_EQ(xml.result, 9) << xml;
  // The expected "11/" is not eleven: the first 1 is the count of Status elements and the second
  // is the text of that one element. XPath turns a node set into the text of its first node, so
  // both messages must stand in the first ErrorMsg.
  EXPECT_EQ(XPath(xml.out,
                  "concat(count(//Status), normalize-space(//Status), '/', "
                  "normalize-space(//ErrorMsg))"),
            std::string("11/") + kLeft0 + " " + kUnread1)
      << xml;
  EXPECT_THAT(written, testing::IsEmpty());
}

TEST_F(Cna, SavedTablesLoadAgain) {
  EXPECT_EQ(Run("0 --savecfg mpi.dat").result, 0);
  EXPECT_EQ(Run("0 --updatecfg mpi.dat").result, 0);
  // Over all adapters the command succeeds although instances 1 and 2 do not hold this table, and
  // it adds just one write.
  EXPECT_EQ(Run("all --updatecfg mpi.dat").result, 0);
  EXPECT_EQ(Run("1 --savebrdcfg board.dat").result, 0);
  EXPECT_EQ(Run("1 --updatebrdcfg board.dat").result, 0);
  // ElementsAre fixes number and order: one write for each of the two --updatecfg runs, then the
  // board config. The saves write no flash.
  EXPECT_THAT(FlashWrites(), ElementsAre(HasSubstr("region=0x41"), HasSubstr("region=0x41"),
                                         HasSubstr("region=0x71")));
}

TEST_F(Cna, SavesNoBoardConfigWithoutItsTemplate) {
  // The template is an installed file that the save needs besides the adapter itself.
  std::remove(InstalledFile("nvramdefs/brdcfg.dat").c_str());
  const Outcome run = Run("1 --savebrdcfg board.dat");
  EXPECT_EQ(run.result, 194);
  EXPECT_EQ(run.out, "Unable to find Board Config template file for HBA 1 (MXE8242)!\n");
  // The refusal must not leave an empty or partial output file behind.
  EXPECT_FALSE(Exists("board.dat"));
}

TEST_F(Cna, UpdatesTheIscsiRegions) {
  std::string parameters, defaults;
  // One line for each byte, 4096 in all, with a value inside the range that the line itself
  // states.
  for (int byte = 0; byte < 4096; ++byte) parameters += "Byte [0-255] = 17\n";
  const Bytes image = ReadFlash(1, zdm::region::kIscsiFactoryDefaults, 6176);
  // The file is built from what the flash holds now, one line for each 32-bit word: 6176 / 4 =
  // 1544 lines. The size is a multiple of 4, so the last read at 6172 still has its four bytes.
  for (size_t at = 0; at < image.size(); at += 4) {
    defaults += Format("Word [0-FFFFFFFFh] = %X\n", *ByteView(image).U32(at));
  }
  WriteText("parameters.dat", parameters);
  WriteText("defaults.dat", defaults);
  EXPECT_EQ(Run("1 --updateiscsipara parameters.dat").result, 0);
  EXPECT_EQ(Run("1 --updateiscsifd defaults.dat").result, 0);
  // Two commands make three writes, so one of them updates more than one region. The order is
  // checked too.
  EXPECT_THAT(FlashWrites(), ElementsAre(HasSubstr("region=0x65"), HasSubstr("region=0x6f"),
                                         HasSubstr("region=0x69")));
}

}  // namespace
}  // namespace kavu::test

// The command line of -b, the choice of ports, and the wizards.
#include <sys/stat.h>

#include <filesystem>

#include "flash/control_file.h"
#include "flash/request.h"
#include "flash/wizard.h"
#include "flash_test.h"
#include "inventory/adapter_list.h"

namespace kavu::test {
namespace {

using testing::IsEmpty;

constexpr char kTwoZolts[] =
    R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})";

size_t Sessions() { return DeviceCalls("ZDStartFlashUpdate").size(); }

TEST(FlashCommand, RefusesWhatItCannotParse) {
  WriteBytes("big.bin", Bytes(0x40001));
  SetSetting("node.hba.utility.bootupdate.enable", "0");
  const std::pair<const char*, const char*> cases[] = {
      {"-b 0", "Option requires additional input(s)!"},
      {"-b 0 missing.bin", "Unable to open boot/multi-boot image file (missing.bin)!"},
      {"-b nobody -op 0 -src missing.txt", "Unable to open file 'missing.txt' for reading!"},
      {"-b 0 big.bin -gnvl missing.dat", "Unable to open file 'missing.dat' for reading!"},
      {"-b 0 -op 3", "Unsupported command line option '3'!"},
      {"-b 0 -op 0 1", "Unsupported command line option!"},
      {"-b 0 -rg boot big.bin", "Unsupported command line option 'boot'!"},
      {"-b 0 -rg nvram big.bin", "Unknown flash update region!"},
      {"-b 0 -rg fw big.bin", "big.bin is not an acceptable flash FW file, wrong size"},
      {"-b 0 -act 2 big.bin", "Unsupported command line option '-act'!"},
      {"-b all save old.bin", "Please specify the HBA instance or WWPN number!"},
      {"-mbiv", "Unsupported command line option!"},
      {"-mbiv 0 --chk big.bin more", "Unsupported command line option!"},
  };
  for (const auto& [line, text] : cases) EXPECT_THAT(RunHost(line), EndsAs(134, text)) << line;
}

TEST(UpdateRequest, TakesItsRegionFromTheKeywordAndTheSize) {
  const std::tuple<const char*, size_t, int, uint32_t> cases[] = {
      {"all", 0x10000, 0, 0},   {"ALL", 0x10001, 0, 255},         {"fw", 0x40000, 0, 1},
      {"boot", 0x40001, 31, 1}, {"fw8300fcoe", 0x80000, 0, 0xA4}, {"fw2700", 0x80001, 30, 0xA4},
      {"bios", 1, 0, 0xA4},
  };
  for (const auto& [keyword, size, result, region] : cases) {
    WriteBytes("new.bin", Bytes(size));
    EXPECT_EQ(KAVU_addUserOptionROMRequest(keyword, "new.bin"), result) << keyword;
    EXPECT_EQ(RequestedRegion(), region) << keyword;
  }
  const std::string long_path = "." + std::string(250, '/') + "new.bin";
  EXPECT_EQ(addUserOptionROMRequest("all", long_path), 1);
  EXPECT_EQ(getUserOptionROMReq()->file, "new.bin");
}

TEST(FlashUpdate, IsRefusedOnPortsThatMayNotBeWritten) {
  UseMachine(R"({"cards": [{"device": "0x2281", "ports": 2},
                           {"device": "0x2281", "lockdown": {"firmware_update": 9}},
                           {"device": "0x2281", "nvram": {"128": 1}},
                           {"device": "0x2281", "ssdid": "0x7777"}]})");
  const std::tuple<const char*, int, const char*> cases[] = {
      {"1 new.bin", 16, "Flash update is unsupported or disabled with current HBA 1"},
      {"2 new.bin", 24, "Firmware update lockdown curently enabled with HBA 2"},
      {"3 new.bin", 11, "device Id mismatched (pci ssdid=0x2E2 nvram ssdid=0x1)"},
      {"4 new.bin", 20, "Flash update/save option is unsupported with this HBA 4"},
      {"9 new.bin", 8, "Adapter not found!"},
  };
  for (const auto& [words, result, text] : cases) {
    EXPECT_THAT(Flash(words, BuildImage("zolt")), EndsAs(result, text));
    EXPECT_THAT(RunHost(Format("-b %s -x", words)), EndsAs(result, text));
    EXPECT_THAT(WrittenRegions(), IsEmpty());
  }
}

TEST(FlashUpdate, ReachesTheSecondFlashOfAFourPortCard) {
  UseMachine(R"({"cards": [{"device": "0x2532", "ports": 4, "flash": {"split": true}}]})");
  EXPECT_THAT(Flash("0 -rg fw new.bin", BuildImage("firmware multiboot=3.1.0")), EndsAs(0, kSaved));
  EXPECT_EQ(WrittenRegions().size(), 2u);
  EXPECT_EQ(ImageVersion(3), "030100");
  // In XML the second flash's failure is the one status of the document.
  InjectFault("ZDUpdateOptionRom* port=2 status=0x2000006F");
  const Outcome failed = Flash("0 -rg fw new.bin -x", BuildImage("firmware multiboot=3.1.0"));
  EXPECT_EQ(failed.result, 34);
  EXPECT_EQ(XPath(failed.out, "concat(count(//Status), //Status, //ErrorMsg)"),
            "1 1  Flash update failed on this HBA 2 with error (0x2000006f) (Mailbox command "
            "failed)! ")
      << failed;
}

TEST(FlashUpdate, LetsTheAdapterResetWhenActivationIsAskedFor) {
  UseMachine("converged");
  Flash("1 new.bin --force", BuildImage("r7n"));
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom"), testing::Each(testing::HasSubstr("option=1")));
  Flash("1 -act 1 new.bin --force", BuildImage("r7n"));
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom"), testing::Each(testing::HasSubstr("option=0")));
}

TEST(FlashUpdate, OfAllAdaptersTakesEachCardOnceAndFailsIfAnyDoes) {
  UseMachine(kTwoZolts);
  EXPECT_EQ(Flash("all new.bin", BuildImage("zolt")).result, 201);
  EXPECT_EQ(Sessions(), 2u);
  InjectFault("ZDUpdateOptionRomEx2 port=2 status=0x2000006F");
  EXPECT_EQ(Flash("all new.bin -x", BuildImage("zolt")).result, 34);

  const auto update_all = [] { return KAVU_UpdateOptionROMAllHBAs("new.bin"); };
  StartedPort(0);
  EXPECT_EQ(Capture(update_all).result, 34);
  InjectFault("ZDOnlineActivate* status=0x20000100");
  EXPECT_EQ(Capture(update_all).result, 0);
  uint16_t count = 7;
  EXPECT_EQ(Capture([&] {
              return KAVU_UpdateOptionROMSingleHBA(AdapterEntries()[1], "new.bin", &count, 0);
            }).result,
            201);
  EXPECT_EQ(count, 1);
}

// Over every adapter, each adapter keeps its element and the document ends with one status of its
// own. A Zolt card's first update asks for a reboot, and its next one, of the same image, takes
// effect at once.
TEST(FlashUpdate, OfAllAdaptersEndsItsDocumentWithOneStatus) {
  UseMachine(kTwoZolts);
  const struct {
    const char* fault;
    int result;
    const char* end;
  } cases[] = {
      // The first card asked for a reboot before the second failed.
      {"ZDUpdateOptionRomEx2 port=2 status=0x2000006F", 34,
       "     </HBA> \n    <Status> 1 </Status>\n"
       "    <ErrorMsg> Flash update failed with HBA 2 (MXE2872). Error 510! </ErrorMsg>\n"
       "    <Reboot> 1 </Reboot>\n</Corvane>\n"},
      // Now the second card asks for one.
      {"", 201, "     </HBA> \n    <Status> 0 </Status>\n    <Reboot> 1 </Reboot>\n</Corvane>\n"},
      {"", 0, "     </HBA> \n    <Status> 0 </Status>\n    <Reboot> 0 </Reboot>\n</Corvane>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    InjectFault(c.fault);
    const Outcome run = Flash("all new.bin -x", BuildImage("zolt"));
    EXPECT_EQ(run.result, c.result) << run;
    EXPECT_THAT(run.out, testing::EndsWith(c.end)) << run;
    EXPECT_EQ(XPath(run.out, "concat(count(//Status), ' ', count(/*/HBA))"), "1 2") << run;
    // The versions of the boot images written are console lines.
    EXPECT_FALSE(run.Says("version: ")) << run;
  }
  // One port's update that takes effect at once ends with a status too.
  const Outcome one = Flash("0 new.bin -x", BuildImage("zolt"));
  EXPECT_EQ(one.result, 0) << one;
  EXPECT_THAT(one.out, testing::EndsWith("\t</HBA>\n    <Status> 0 </Status>\n"
                                         "    <Reboot> 0 </Reboot>\n</Corvane>\n"))
      << one;
}

TEST(FlashUpdate, MakesOneXmlDocumentHoweverItEnds) {
  const Outcome good = Flash("3 -rg boot new.bin -x", BuildImage("boot"));
  EXPECT_EQ(XPath(good.out, "concat(count(//Status), //Status, //Reboot)"), "1 0  1 ");
  const Outcome bad = Flash("3 new.bin -x", BuildImage("boot"));
  EXPECT_THAT(XPath(bad.out, "//ErrorMsg"),
              testing::HasSubstr("not an acceptable flash data file"));
  // 201 is a success that asks for a reboot.
  const Outcome reboot = Flash("0 new.bin -x", BuildImage("zolt"));
  EXPECT_EQ(reboot.result, 201);
  EXPECT_EQ(XPath(reboot.out, "concat(count(//Status), //Status, //Reboot, count(//ErrorMsg))"),
            "1 0  1 0");
  EXPECT_EQ(XPath(Flash("0 -rg fw new.bin -x", Bytes(64)).out, "//Status"), " 1 ");
}

class Wizard : public testing::Test {
 protected:
  void SetUp() override {
    UseMachine(kTwoZolts);
    ChangeMachine(R"({"versions": {"multiboot": "9.10.0"}})");
    WriteBytes("new.bin", BuildImage("zolt version=10.1.0"));
  }

  static void Want(const char* version) {
    WriteText(InstalledFile("flashcfg.properties"),
              Format("# wanted\n 0x02e2,0x1077,indented,1.1,1.1,1.1,1.1.1,none.bin,99.0.0\n"
                     "0X02E2,0x1077,model\t3.70,3.72,3.71,9.14.1.7.7, new.bin ,%s\n",
                     version));
    ForgetDeviceCalls();
  }
};

TEST_F(Wizard, UpdatesByItsMode) {
  Want("9.9.0");
  EXPECT_THAT(RunHost("-b 0 -op 1"), EndsAs(331, "does not need to be upgraded."));
  EXPECT_THAT(RunHost("-b all -op 1 -x"), EndsAs(331, "<Status> 0 </Status>"));
  Want("9.10.0");
  EXPECT_THAT(RunHost("-b all -op 2"), EndsAs(331, "Flash update not required."));
  EXPECT_EQ(Sessions(), 0u);
  EXPECT_EQ(RunHost("-b 0 -op 1").result, 201);

  // As texts, 100.1.0 would sort before 10.1.0 and 9.10.0.
  Want("100.1.0");
  EXPECT_THAT(RunHost("-b all -op 1"),
              EndsAs(0, "Flash update completed successfully (2 out of 2)."));
  WriteText("other.txt", "0x0001,0x1077\n");
  EXPECT_THAT(RunHost("-b 0 -op 0 -src other.txt"), EndsAs(334, "Unable to find matching entry"));
}

// An adapter whose multiboot version could not be read is not taken for one that holds 0.0.0.
TEST_F(Wizard, NeitherUpdatesNorPassesOverAnAdapterItCouldNotRead) {
  Want("9.9.0");
  InjectFault("ZDGetOptionRomEx port=0 region=0xdf status=0x20000070");
  EXPECT_THAT(RunHost("-b 0 -op 1"),
              EndsAs(36, "Unable to read MBI version of HBA instance 0 (MXE2872)"));
  const Outcome xml = RunHost("-b 0 -op 1 -x");
  EXPECT_EQ(XPath(xml.out, "//ErrorMsg"),
            " Unable to read MBI version of HBA instance 0 (MXE2872) ");
  EXPECT_THAT(DeviceCalls("ZDUpdate"), testing::IsEmpty());
}

TEST_F(Wizard, CountsTheAdaptersThatFailed) {
  Want("10.1.0");
  InjectFault("ZDUpdateOptionRomEx2 status=0x2000006F");
  EXPECT_THAT(RunHost("-b all -op 0"),
              EndsAs(332, "Unable to update Flash to all HBAs (0 of 2 completed)!"));
  InjectFault("ZDUpdateOptionRomEx2 port=2 status=0x2000006F");
  EXPECT_THAT(RunHost("-b all -op 0 -x"), EndsAs(333, "failed to be updated (1 out of 2)!"));
}

TEST_F(Wizard, TakesOnlyARegularControlFileOfBoundedSize) {
  namespace fs = std::filesystem;
  fs::create_directory("folder");
  fs::create_symlink("/dev/zero", "zero");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  WriteText("huge", "0x02e2,0x1077,model,3.70,3.72,3.71,9.14.1, new.bin ,99.0.0\n");
  fs::resize_file("huge", kMaxControlFileSize + 1);
  // The command line refuses what it cannot open; the default file is only read.
  for (const char* name : {"folder", "zero", "fifo"}) {
    EXPECT_THAT(RunHost(Format("-b all -op 1 -src %s", name)),
                EndsAs(134, Format("Unable to open file '%s' for reading!", name)));
  }
  EXPECT_THAT(RunHost("-b all -op 1 -src huge"), EndsAs(15, "Unsupported file format (huge) !"));
  WriteText("nul",
            std::string("0x02e2,0x1077,model,3.70,3.72,3.71,9.14.1, new.bin\0,99.0.0\n", 59));
  EXPECT_THAT(RunHost("-b all -op 1 -src nul"), EndsAs(15, "Unsupported file format (nul) !"));
  fs::remove(InstalledFile("flashcfg.properties"));
  EXPECT_THAT(RunHost("-b 0 -op 1"), EndsAs(330, "flashcfg.properties' for reading!"));
  fs::create_symlink(fs::absolute("folder"), InstalledFile("flashcfg.properties"));
  EXPECT_THAT(RunHost("-b 0 -op 1 -x"), EndsAs(15, "flashcfg.properties) !"));
  // A link to what is no regular file leaves no installation at all.
  for (const char* name : {"zero", "fifo"}) {
    fs::remove(InstalledFile("flashcfg.properties"));
    fs::create_symlink(fs::absolute(name), InstalledFile("flashcfg.properties"));
    const Outcome refused = RunHost("-b 0 -op 1 -x");
    EXPECT_EQ(refused.result, 1);
    EXPECT_THAT(refused.err, testing::HasSubstr(" is not a regular file!"));
  }
  StartedPort(0);
  EXPECT_EQ(Capture([] { return OUPupdateFlashWizard(0); }).result, 34);
  EXPECT_EQ(Sessions(), 0u);
}

TEST_F(Wizard, ForTheHostTakesOnlyOlderAdaptersAndForAnOemAll) {
  Want("9.10.0");
  StartedPort(0);
  EXPECT_EQ(Capture(KAVU_UpdateFlashWizardAllHBAs).result, 331);
  EXPECT_EQ(Capture([] { return OUPupdateFlashWizard(0); }).result, 0);
  EXPECT_EQ(Sessions(), 2u);
}

}  // namespace
}  // namespace kavu::test

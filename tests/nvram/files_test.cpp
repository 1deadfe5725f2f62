/*
 * Runs save, dump, load, template, default and programming commands against simulated adapters,
 * and checks the exit code, the message and the bytes that the port or flash region then holds.
 * Many cases save a port as text, change one line of it and feed the file back, so the file on
 * disk links one step to the next. Others describe special cards in JSON, replace an installed
 * definition or template, or inject a fault into a named device call. A refusal is usually proved
 * by an empty list of recorded update calls, since an exit code alone would not show that nothing
 * was written. Within a test the stored images, files, settings and faults carry over from step to
 * step, so the order of the steps matters.
 */
#include <sys/stat.h>

#include <filesystem>

#include "frame/checksum.h"
#include "frame/status.h"
#include "nvram_test.h"
#include "support/menu.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using namespace zdm::variable;

// Leaves the text in saved.dat as well as returning it. Some tests load that file by name, and the
// next call overwrites it with another port's values.
std::string Saved(uint32_t instance) {
  EXPECT_EQ(RunOn("-r", instance, "save saved").result, 0);
  return ReadText("saved.dat");
}

// One parameter set of EveryPort: the machine to simulate and how far the loop over its ports
// runs.
struct Machine {
  // Becomes the end of the generated test name, so it must be unique in the list and hold only
  // letters, digits and underscores.
  const char* name;
  const char* description;  // a machine's name or its JSON
  // Stated by hand and not asked of the machine: a number that is too low would leave the last
  // ports untested without any failure.
  uint32_t ports;
};

// The machine is chosen in SetUp, so the test body already finds its ports in place.
class EveryPort : public testing::TestWithParam<Machine> {
 protected:
  void SetUp() override { UseMachine(GetParam().description); }
  uint32_t ports() const { return GetParam().ports; }
};

// Comparing the result of "default" with the first image works because a simulated port starts out
// with its default settings.
TEST_P(EveryPort, LoadingASavedFileOrTheDefaultsUndoesAChange) {
  for (uint32_t port = 0; port < ports(); ++port) {
    SCOPED_TRACE(port);
    // Must be read before the change below, as it is the reference for both ways back.
    const Bytes before = StoredNvram(port);
    Saved(port);
    // The change is made anew for each way back. Otherwise "-n default" would find the port
    // already restored by "-r saved.dat" and would pass without doing anything.
    for (const auto& [word, source] : {std::pair{"-r", "saved.dat"}, {"-n", "default"}}) {
      EXPECT_EQ(RunOn("-n", port, "LR 99 FR 512 EF 0").result, 0);
      // Shows that the change reached the port; without it, a change that did nothing would make
      // the comparison below pass.
      EXPECT_NE(StoredNvram(port), before);
      const Outcome undone = RunOn(word, port, source);
      EXPECT_EQ(undone.result, 0) << undone;
      EXPECT_EQ(StoredNvram(port), before) << source;
    }
  }
}

// A port of each generation of chip that takes these changes.
INSTANTIATE_TEST_SUITE_P(
    Machines, EveryPort,
    testing::Values(Machine{"lab", "lab", 4}, Machine{"legacy", "legacy", 6},
                    Machine{"converged", "converged", 4},
                    Machine{"others", R"({"cards": [{"device": "0x2031"}, {"device": "0x2081"},
                                        {"device": "0x8432"}]})",
                            3}),
    [](const auto& machine) { return std::string(machine.param.name); });

// The text form and the raw form get their own file endings: "save port.txt" writes port.dat, and
// "dump port" writes port.bin.
TEST(NvramSave, WritesTextOrTheRawImage) {
  ExpectRun("-r 2 save port.txt", 0, "HBA Parameters saved successfully (HBA 2 - port.dat).");
  // The lines of a saved file end in CR LF, which the search includes.
  EXPECT_NE(ReadText("port.dat").find("[0-65535]      = 2048\r\n"), std::string::npos);
  ExpectRun("-r 2 dump port", 0);
  EXPECT_EQ(ReadBytes("port.bin"), StoredNvram(2));
  // The output is what could not be written, not a template.
  ExpectRun("-r 2 save /none/port -x", 3,
            "Unable to open file &apos;/none/port.dat&apos; for writing!");
  ExpectRun("-r 2 dump /none/port", 1, "Unable to save current HBA Parameters of this HBA 2");
  // "save" wants a single port, whereas "dump" accepts "all", as the tests below use it.
  ExpectRun("-r all save port", 134, "Please specify the HBA instance or WWPN number!");
  ExpectRun("-r 2 keep port", 134, "Unsupported command line option 'keep'!");
}

TEST(NvramSave, ABadDefinitionFileIsNoSuccess) {
  // The definition file that port 0's board uses; the copy in `good` is the base for each damaged
  // version.
  const std::string path = InstalledFile("nvramdefs/x02e2/nvram20fc.dat");
  const std::string good = ReadText(path);
  // The subsystem id in the file no longer matches the board's, which ends in 5, unlike the
  // unreadable values below that end in 15.
  WriteText(path, WithValue(good, "PCI subsystem device ID", 1));
  ExpectRun("-r 0 save a", 5, "Please check the nvram template directory!");
  EXPECT_FALSE(Exists("a.dat"));
  // The definition file is what has invalid data, not the file being saved.
  const std::string damaged = "Selected file has invalid data (" + path + ")!";
  // A value that does not fit, or a line without "=", is found before the file is begun.
  for (const char* line : {"Data rate [0-255] = 256", "Data rate [0-255] 2"}) {
    WriteText(path, WithLine(good, "Data rate", line));
    ExpectRun("-r 0 save a", 15, damaged);
    EXPECT_FALSE(Exists("a.dat")) << line;
  }
  // Here the value 2 lies below the lower bound given in the line's own label, not above the upper
  // one.
  WriteText(path, WithLine(good, "Data rate", "Data rate [255-255] = 2"));
  ExpectRun("-r 0 save a", 15, damaged);
  // The run goes on to port 3 after the failure, and the exit code still reports the failure.
  ExpectRun("-r all dump a", 15, "saved successfully (HBA 3 - 3_");

  // Something that is no file at the board's name is no reason to take the default definitions.
  std::filesystem::remove(path);
  // A folder makes the name exist without being a readable file. The answer is 13, a failure, and
  // not a save that quietly uses other definitions.
  std::filesystem::create_directory(path);
  ExpectRun("-r 0 save a", 13, "Unable to save current HBA Parameters of this HBA 0 to a.dat!");
  // The folder has to go first, because mkfifo fails when the name is already taken.
  std::filesystem::remove(path);
  // A pipe there leaves no installation at all.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Run without ExpectRun because the message is looked for in the error stream.
  const Outcome piped = RunHost("-r 0 save a");
  EXPECT_EQ(piped.result, 1);
  EXPECT_NE(piped.err.find(path + " is not a regular file!"), std::string::npos) << piped.err;
  EXPECT_FALSE(Exists("a.dat"));
}

TEST(NvramSave, ASerialNumberCannotChooseTheFolder) {
  UseMachine(R"({"cards": [{"device": "0x2532", "serial": "../A/B"}]})");
  ExpectRun("-r all dump x", 0);
  // Each slash of the serial number becomes an underscore and the dots stay, so "../A/B" gives
  // "0_" + ".._A_B" + "_x.bin" in the current folder.
  EXPECT_TRUE(Exists("0_.._A_B_x.bin"));
}

// The one status said "Error" of a port that could not be saved; in text the run ends by naming
// it.
TEST(NvramSave, AllPortsNameEachPortThatCouldNotBeSaved) {
  UseMachine(
      R"({"cards": [{"device": "0x2532", "serial": "S1"}, {"device": "0x2532", "serial": "S2"},
                           {"device": "0x2532", "serial": "S3"}]})");
  // Only the middle port fails, so the run has a success both before and after the failure to
  // report.
  InjectFault("ZDGetNVRam port=1 status=0x20000070");
  const Outcome text = RunHost("-r all dump x");
  EXPECT_EQ(text.result, 81) << text;
  EXPECT_TRUE(text.HasLine("HBA Parameters saved successfully (HBA 0 - 0_S1_x.bin).")) << text;
  EXPECT_TRUE(text.HasLine("Unable to save current HBA Parameters of this HBA 1 to 1_S2_x.bin!"))
      << text;
  // The port saved after it is not the run's last word.
  EXPECT_TRUE(text.HasLine("HBA Parameters saved successfully (HBA 2 - 2_S3_x.bin).")) << text;
  EXPECT_EQ(Lines(text.out).back(), "Unable to complete the command on HBA 1!") << text;
  const Outcome xml = RunHost("-r all dump x -x");
  EXPECT_EQ(xml.result, 81) << xml;
  // The document covers three ports but may carry one status only, and the one failure decides it.
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 1 ") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"),
            " Unable to save current HBA Parameters of this HBA 1 to 1_S2_x.bin! ")
      << xml;
  EXPECT_TRUE(Exists("0_S1_x.bin") && Exists("2_S3_x.bin"));
  // The failed port leaves no file behind, not even an empty one.
  EXPECT_FALSE(Exists("1_S2_x.bin"));

  // Without a port in the fault the read fails on each of the three, and the single ErrorMsg joins
  // their messages in port order.
  InjectFault("ZDGetNVRam status=0x20000070");
  EXPECT_EQ(XPath(RunHost("-r all dump y -x").out, "/Corvane/ErrorMsg"),
            " Unable to save current HBA Parameters of this HBA 0 to 0_S1_y.bin! Unable to save "
            "current HBA Parameters of this HBA 1 to 1_S2_y.bin! Unable to save current HBA "
            "Parameters of this HBA 2 to 2_S3_y.bin! ");
}

// The host learns each port's file name through its own buffer, which is never overrun.
TEST(NvramSave, TheExportHandsBackTheFileNamesInTheHostsBuffer) {
  UseMachine(
      R"({"cards": [{"device": "0x2532", "serial": "S1"}, {"device": "0x2532", "serial": "S2"}]})");
  StartMenus();
  char name[KAVU_FILE_NAME_SIZE] = "keep.dat";
  // Calls the exported function directly, since the buffer it writes to cannot be seen from a
  // command line.
  EXPECT_EQ(Capture([&] { return KAVU_SaveAllHBAsNVRAMToFile(name); }).result, 0);
  // One buffer serves both ports, so what remains in it is the name of the last file: "keep.dat"
  // went in and "1_S2_keep.dat" comes out.
  EXPECT_STREQ(name, "1_S2_keep.dat");
  EXPECT_TRUE(Exists("0_S1_keep.dat") && Exists("1_S2_keep.dat"));

  // A folder in the name stays the folder of each file.
  std::filesystem::create_directory("to");
  // The prefix belongs to the last part of the path: "to/keep.dat" becomes "to/1_S2_keep.dat", not
  // "1_S2_to/keep.dat".
  char in_folder[KAVU_FILE_NAME_SIZE] = "to/keep.dat";
  EXPECT_EQ(Capture([&] { return KAVU_SaveAllHBAsNVRAMToFile(in_folder); }).result, 0);
  EXPECT_STREQ(in_folder, "to/1_S2_keep.dat");
  EXPECT_TRUE(Exists("to/0_S1_keep.dat") && Exists("to/1_S2_keep.dat"));
  ExpectRun("-r all dump to/all", 0);
  EXPECT_TRUE(Exists("to/0_S1_all.bin") && Exists("to/1_S2_all.bin"));

  // The longest name that still fits with its terminator. The prefix "1_S2_" adds 5 characters, so
  // the full result would need KAVU_FILE_NAME_SIZE + 4 characters before the terminator.
  const std::string longest(KAVU_FILE_NAME_SIZE - 1, 'n');
  // copy() adds no terminator. It fills all but the last byte, which the initializer of `name` set
  // to zero.
  longest.copy(name, sizeof name);
  Capture([&] { return KAVU_SaveAllHBAsNVRAMToFile(name); });
  // The name is cut at the end, keeping the prefix, and still leaves room for the terminator.
  EXPECT_EQ(name, ("1_S2_" + longest).substr(0, KAVU_FILE_NAME_SIZE - 1));
}

// `file` with `text` put before the line that starts with `label`.
std::string WithBefore(std::string file, const std::string& label, const std::string& text) {
  // Searching from the line break matches the label only at the start of a line. A missing label
  // gives npos, and npos + 1 wraps to 0, which the check below reports; a label on the very first
  // line counts as missing too.
  const size_t start = file.find("\n" + label) + 1;
  EXPECT_NE(start, 0U) << label;
  return file.insert(start, text);
}

// What follows the last field of a file that a bound of its kind refuses.
const std::string kGarbage = Repeated("; more after the last field\n", 10'000);

// The exit code tells the kinds of damage apart: 13 for content that is too long, holds a NUL or
// has a field too few or too many, 15 for a line that cannot be understood, 6 for a file cut
// short, 5 for ids of another board.
TEST(NvramLoad, DamagedFilesLeaveThePortAlone) {
  const std::string good = Saved(3);
  // The remark with a NUL gives its length, 26, explicitly; built from the pointer alone, the
  // string would end at the NUL and the case would test something else.
  const std::pair<std::string, int> cases[] = {
      {good + kGarbage, 13},
      {WithBefore(good, "Data rate", "A line in the middle without a value\n"), 15},
      {WithBefore(good, "Data rate", std::string("; a remark with a \0 in it\n", 26)), 13},
      {good.substr(0, 300), 6},
      {WithValue(good, "PCI subsystem device ID", 1), 5},
      {WithValue(good, "PCI subsystem vendor ID", 0), 5},
      {WithLine(good, "Data rate", "; gone"), 13},
      {good + "One too many [0-65535] = 1\n", 13},
      {WithLine(good, "Data rate", "Data rate [0-255] = fast"), 15},
      {WithLine(good, "NVRAM checksum", "No key word [0-65535] = 0"), 15},
  };
  for (const auto& [file, result] : cases) {
    WriteText("bad.dat", file);
    ExpectRun("-r 3 bad.dat", result);
  }
  ExpectRun("-r 3 none.dat", 1, "Unable to open NVRAM file (none.dat)!");
  // One check covers the whole loop, because saving the port at the start makes no update call.
  EXPECT_TRUE(DeviceCalls("ZDUpdateNVRam").empty());
}

TEST(NvramLoad, AValueThatIsMalformedOrDoesNotFitRefusesTheFile) {
  const std::string good = Saved(3);
  // The bound in the label counts as well as the width of the field: 4 would fit a byte but not
  // [0-3]. The value 99999999999 is beyond 32 bits, so a reader that wrapped it around could
  // mistake it for a valid one.
  const std::string bad_lines[] = {
      "Data rate [0-255] = 256", "Data rate [0-3] = 4",
      "Data rate [0-255] = -1",  "Data rate [0-255] 2",
      "Data rate [0-255] = 2x",  "Data rate [0-255] = 0x2",
      "Data rate [0-255] = 1 2", "Data rate [0-2147483648] = 99999999999",
      "Data rate [0-255] =",
  };
  for (const std::string& line : bad_lines) {
    WriteText("bad.dat", WithLine(good, "Data rate", line));
    for (const char* form : {"", " -x"}) {
      ExpectRun("-r 3 bad.dat" + std::string(form), 15,
                "Selected file (bad.dat) appears to have invalid data!");
    }
    EXPECT_TRUE(DeviceCalls("ZDUpdateNVRam").empty()) << line;
  }
  // In turn: five characters for a field of four, no equals sign, and no closing quote.
  for (const char* line : {R"(Signature ["4"] = "KTR  ")", R"(Signature ["4"] "KTR ")",
                           R"(Signature ["4"] = "KTR )"}) {
    WriteText("bad.dat", WithLine(good, "Signature", line));
    ExpectRun("-r 3 bad.dat", 15, "Selected file (bad.dat) appears to have invalid data!");
    EXPECT_TRUE(DeviceCalls("ZDUpdateNVRam").empty()) << line;
  }
  // A remark may follow a value, and a full-width value fits.
  for (const char* line : {"Data rate [0-255] = 255 ; the fastest", "Data rate [0-255]=\t255\r"}) {
    // The second line has a tab before the value and a CR after it, and neither counts as part of
    // the number.
    WriteText("fine.dat", WithLine(good, "Data rate", line));
    ExpectRun("-r 3 fine.dat", 0);
    EXPECT_EQ(StoredVariable(3, kDataRate), 255U) << line;
  }
}

// The image of port 0 goes onto a different board. Ordinary settings such as the login retry
// count, 77, come from the file, while the boot LUN, 300, the BIOS setting and the names stay
// those of port 1.
TEST(NvramLoad, KeepsIdentityAndBootSettings) {
  UseMachine(R"({"cards": [{"device": "0x2532", "nvram": {"22": 77}},
                           {"device": "0x8044", "nvram": {"80": 300, "58": 0}}]})");
  const Bytes before = StoredNvram(1);
  Saved(0);
  // The boards differ, so the file is refused until --force is given.
  ExpectRun("-r 1 saved.dat", 5, "Update aborted (Invalid file)");
  ExpectRun("-r 1 saved.dat --force", 0);
  const Bytes after = StoredNvram(1);
  EXPECT_EQ(StoredVariable(1, kLoginRetryCount), 77U);
  EXPECT_EQ(StoredVariable(1, kBootLun), 300U);
  EXPECT_EQ(StoredVariable(1, kDisableBios), 0U);
  // Checked before the ranges below, which compare the same offsets of both images.
  EXPECT_EQ(after.size(), before.size());
  // Bytes 20 to 35; the MAC address below is bytes 64 to 69.
  EXPECT_EQ(ByteView(after).Clip(20, 16), ByteView(before).Clip(20, 16)) << "names";
  EXPECT_EQ(ByteView(after).Clip(64, 6), ByteView(before).Clip(64, 6)) << "MAC address";
}

TEST(NvramLoad, ForceTakesAnAdapterThatIsNotSupported) {
  // Both cards have the same chip, and only the subsystem id 7 makes the second one unsupported.
  UseMachine(R"({"cards": [{"device": "0x2532"}, {"device": "0x2532", "ssdid": 7}]})");
  WriteText("new.dat", WithValue(Saved(0), "Login retry count", 33));
  ExpectRun("-r 1 new.dat", 7, "HBA Parameters update is not supported with selected HBA 1!");
  EXPECT_TRUE(DeviceCalls("ZDUpdateNVRam").empty());
  ExpectRun("-r 1 new.dat --force", 0, "saved to HBA 1");
  EXPECT_EQ(StoredVariable(1, kLoginRetryCount), 33U);
}

TEST(NvramLoad, AllPortsSkipsOtherBoards) {
  WriteText("new.dat", WithValue(Saved(0), "Login retry count", 33));
  // Skipping boards that the file does not fit is no failure: the run still ends in 0, and port 1
  // takes the new value.
  ExpectRun("-r all new.dat", 0, "Skipping HBA Parameters Update on HBA 2 - MXE2740.\nIncorrect");
  EXPECT_EQ(StoredVariable(1, kLoginRetryCount), 33U);
  // Each port has its element, and the document one status.
  const Outcome xml = RunHost("-r all new.dat -x");
  // The parts run together: 4 HBA elements, 1 Status, then the status text " 0 ", which gives "41
  // 0 ".
  EXPECT_EQ(XPath(xml.out, "concat(count(/Corvane/HBA), count(//Status), /Corvane/Status)"),
            "41 0 ")
      << xml;
  InjectFault("ZDUpdateNVRam");
  ExpectRun("-r 0 new.dat -x", 82, "Failed to update HBA parameters of selected HBA 0!");
  // Each port that takes the file fails it, which a skipped one cannot hide.
  ExpectRun("-r all new.dat", kNvramWriteFailed);
}

TEST(NvramLoad, AVirtualPortAtTheEndHidesNoFailure) {
  UseMachine(R"({"cards": [{"device": "0x2532", "vports": 1}]})");
  WriteText("bad.dat", WithValue(Saved(0), "PCI subsystem device ID", 1));
  // The virtual port comes after port 0 in the run, so the code 5 has to survive a port that has
  // nothing to report.
  ExpectRun("-r all bad.dat", 5, "Skipping HBA Parameters Update on HBA 0 - ");
  EXPECT_TRUE(DeviceCalls("ZDUpdateNVRam").empty());
}

TEST(GlobalNvram, IsWrittenToThe8GbCardOnly) {
  // The vendor id is set to 0 and the frame size to 7, a value that is easy to recognize in the
  // flash region afterwards.
  WriteText("global.dat",
            WithValue(WithValue(Saved(3), "PCI subsystem vendor ID", 0), "Frame size", 7));
  // Asked for by number, a port of another card is an error; with "all" it is passed over.
  ExpectRun("-gnvl 0 global.dat", 5, "Update aborted (Invalid file)");
  ExpectRun("-gnvl all global.dat", 0, "saved to HBA 3 and a reboot is required.");
  const Bytes region = ReadFlash(3, zdm::region::kGlobalNvram, 512);
  // The frame size sits at offset 12 of the region, as a 16-bit number.
  EXPECT_EQ(ByteView(region).U16(12), 7);
  // The sum includes the checksum stored in the region, so a valid image adds up to zero.
  EXPECT_EQ(Sum32(region), 0U);
  // Alone, the one-port form is a whole document, which the runner parses.
  ExpectRun("-gnvl 3 global.dat -x", 0, "<?xml");
  ExpectRun("-gnvl 3 global.dat -x", 0, "<Reboot> 1 </Reboot>\n\t</HBA>\n</Corvane>\n");
  InjectFault("ZDUpdateOptionRomEx2");
  ExpectRun("-gnvl all global.dat -x", kNvramWriteFailed,
            "Failed to update Global Nvram of selected HBA 3!");
  // Taken, but held damaged.
  InjectFault("ZDUpdateOptionRomEx2 corrupt");
  ExpectRun("-gnvl 3 global.dat", kNvramWriteFailed,
            "Failed to update Global Nvram of selected HBA 3!");
  // Once damaged, the region gets back what was read before it.
  WriteText("global.dat",
            WithValue(WithValue(Saved(3), "PCI subsystem vendor ID", 0), "Frame size", 9));
  // Taken after the damaged write above, so it is whatever the region holds now, and the put-back
  // is held to exactly that.
  const Bytes before = ReadFlash(3, zdm::region::kGlobalNvram, 512);
  // With nth=1 only the first write is damaged, so the write that puts the old contents back can
  // succeed.
  InjectFault("ZDUpdateOptionRomEx2 nth=1 corrupt");
  ExpectRun("-gnvl 3 global.dat", kNvramWriteFailed,
            "Failed to update Global Nvram of selected HBA 3! The previous contents have been "
            "written back and remain in force.");
  EXPECT_EQ(ReadFlash(3, zdm::region::kGlobalNvram, 512), before);
  // The read-back of the region is the second read of it.
  InjectFault("ZDGetOptionRomEx region=0x18 nth=2 status=0x20000070");
  ExpectRun("-gnvl 3 global.dat", kNvramWriteFailed,
            "Failed to update Global Nvram of selected HBA 3! The change was written, but could "
            "not be read back to verify it.");
  // Cleared before the test reads the same region itself. The value 9 shows that a write which
  // could not be verified is left in place and not put back.
  InjectFault("");
  EXPECT_EQ(ByteView(ReadFlash(3, zdm::region::kGlobalNvram, 512)).U16(12), 9);
}

TEST(GlobalNvram, ADamagedFileIsNotWritten) {
  const std::string good = WithValue(Saved(3), "PCI subsystem vendor ID", 0);
  // The first file has too much after its last field, the second a line without a value in the
  // middle; only a failure is required, not a certain code.
  for (const std::string& file :
       {good + kGarbage, WithBefore(good, "Frame size", "Frame size is missing here\n")}) {
    WriteText("global.dat", file);
    const Outcome outcome = RunHost("-gnvl 3 global.dat");
    EXPECT_NE(outcome.result, 0) << outcome;
  }
  EXPECT_TRUE(DeviceCalls("ZDUpdateOptionRom").empty());
}

TEST(GlobalNvram, ASmallRegionIsNotWritten) {
  // The region has 256 bytes, half of the 512 that the image takes.
  UseMachine(R"({"cards": [{"device": "0x2532", "flash": {"regions": {"0x18": {"size": 256}}}}]})");
  Saved(0);
  ExpectRun("-gnvl 0 saved.dat", 36, "Failed to update Global Nvram of selected HBA 0!");
  EXPECT_TRUE(DeviceCalls("ZDUpdateOptionRom").empty());
}

TEST(NvramTemplate, ChangesOnlyTheFieldsOfItsChip) {
  UseMachine("legacy");
  // One port for each chip of the machine, with the values expected after the template. The 99 on
  // port 4 is the value set beforehand: that chip's template leaves the login retry count alone.
  const struct { uint32_t port, retry_count, tape; } cases[] = {{0, 8, 1}, {2, 8, 0}, {4, 99, 0}};
  for (const auto& [port, retry_count, tape] : cases) {
    SCOPED_TRACE(port);
    // Each value differs from what the templates set, so a field that was written can be told from
    // one that was not. The frame size of 512 must survive on each chip.
    ASSERT_EQ(RunOn("-n", port, "LR 99 EF 0 PD 1 DS 1 FR 512").result, 0);
    EXPECT_EQ(RunOn("-n", port, "crvn").result, 0);
    EXPECT_EQ(StoredVariable(port, kPortDownRetryCount), 30U);
    EXPECT_EQ(StoredVariable(port, kDescendingLoopIdSearch), 0U);
    EXPECT_EQ(StoredVariable(port, kFrameSize), 512U);
    EXPECT_EQ(StoredVariable(port, kLoginRetryCount), retry_count);
    EXPECT_EQ(StoredVariable(port, kEnableFcTape), tape);
  }
}

TEST(NvramTemplate, Refusals) {
  UseMachine(R"({"cards": [{"device": "0x2322"}, {"device": "0x2281"}, {"device": "0x2532"}]})");
  ExpectRun("-n 1 CRVN", 61, "Operation is not supported with current HBA 1 (MXE2872)!");
  ExpectRun("-n 0 VTK", 86, "Incorrect OEM type");
  std::remove(InstalledFile("nvramdefs/templates/KTR2532/RQT2532.dat").c_str());
  // The message gives the file name in capitals, although the installed file ends in ".dat".
  ExpectRun("-n 2 RQT", 84, "templates/KTR2532/RQT2532.DAT)!");
  SetSetting("node.config.oem69.template.enable", "0");
  // The template file is still missing, yet the code is now 86 and not 84: the setting is looked
  // at before the file.
  ExpectRun("-n 2 RQT", 86);
  // Port 1, refused with 61 when named alone, does not make a run over all ports fail.
  ExpectRun("-n all CRVN -x", 0);
  InjectFault("ZDReloadNvramAndInitFw port=0");
  // The failed reload on port 0 gives the exit code, but port 2 is still written.
  ExpectRun("-n all CRVN", 82, "saved to HBA 2.");
}

TEST(NvramTemplate, AMalformedTemplateIsNotWritten) {
  UseMachine("legacy");
  const std::string path = InstalledFile("nvramdefs/templates/KTR2312/CRVN2312.dat");
  const std::string good = ReadText(path);
  const std::string retry_count = "Port down retry count";
  constexpr char kNotProgrammed[] = "Failed to program HBA parameters (HBA 0)!";
  const std::tuple<std::string, int, const char*> cases[] = {
      {WithLine(good, retry_count, "Port down retry count [0-255] = 300"), 15, kNotProgrammed},
      {WithLine(good, retry_count, "Port down retry count [0-255] = -3"), 15, kNotProgrammed},
      {WithLine(good, retry_count, "Port down retry count [0-255] 3"), 15, kNotProgrammed},
      {WithBefore(good, retry_count, "Stray words without a value\n"), 15, kNotProgrammed},
      {good + kGarbage, 13, "CRVN2312.dat) appears to be corrupted!"},
  };
  for (const auto& [file, result, text] : cases) {
    WriteText(path, file);
    ExpectRun("-n 0 crvn", result, text);
    // Only the first 200 characters are shown, as the case with kGarbage is very long.
    EXPECT_TRUE(DeviceCalls("ZDUpdateNVRam").empty()) << file.substr(0, 200);
  }
}

TEST(NvramTemplate, TheFirstConvergedChipTakesItOnlyAlone) {
  UseMachine(R"({"cards": [{"device": "0x8001", "ports": 1}]})");
  // A value other than the template's 30, so that the refused run and the accepted one can be told
  // apart.
  ASSERT_EQ(RunHost("-n 0 PD 1").result, 0);
  ExpectRun("-n all CRVN", 61, "Operation is not supported with current HBA 0 (");
  EXPECT_EQ(StoredVariable(0, kPortDownRetryCount), 1U);
  ExpectRun("-n 0 CRVN", 0, "saved to HBA 0.");
  EXPECT_EQ(StoredVariable(0, kPortDownRetryCount), 30U);
}

TEST(NvramDefaults, ABadSourceIsNotWritten) {
  // Each card has a default source that cannot be used: a region filled with 0xFF, one of 256
  // bytes, an image whose ids do not match, a region of zeros, and a chip that refuses with a code
  // of its own.
  UseMachine(R"({"cards": [
      {"device": "0x2281", "flash": {"regions": {"0x191": {"fill": 255}}}},
      {"device": "0x2281", "flash": {"regions": {"0x191": {"size": 256}}}},
      {"device": "0x2532", "nvram": {"128": 1}},
      {"device": "0x2261", "flash": {"regions": {"0x07": {"fill": 0}}}},
      {"device": "0x2312"}]})");
  SetSetting("node.hba.nvram.setdefault.enable", "0");
  ExpectRun("-n 0 default", 35, "disabled with HBA 0 (MXE2872). No valid default Nvram data!");
  ExpectRun("-n 1 default", 35);
  ExpectRun("-n 2 default", 10, "HBA 2 (MXE2560) subsystem vendor/device id mismatched!");
  ExpectRun("-n 3 default", 10);
  ExpectRun("-n 4 default", 121);
  ExpectRun("-n all default -x", 63, "Unable to restore defaults settings on this HBA 0");
  EXPECT_TRUE(DeviceCalls("ZDUpdateNVRam").empty());
}

TEST(NvramDefaults, ALargeRegionAndAPendingRebootAreFine) {
  // A region larger than the image is accepted, unlike the one of 256 bytes above, and this reload
  // status counts as a success that needs a reboot.
  UseMachine(R"({"cards": [{"device": "0x2281", "reload_status": "0x20000100",
                            "flash": {"regions": {"0x191": {"size": 1024}}}}]})");
  ExpectRun("-n 0 default", 0, "saved toHBA 0 and a reboot is required.");
}

TEST(NvramDefaults, TheSourceFollowsThePortAndTheDriver) {
  // Only one default region of the four-port card is filled with 0xFF. It belongs to port 2, so
  // port 3 can still be restored from its own.
  UseMachine(R"({"cards": [{"device": "0x2081", "ports": 4,
                            "flash": {"regions": {"0x195": {"fill": 255}}}},
                           {"device": "0x2532", "driver": {"version": "7.08.0033.1-vmw"}}]})");
  ExpectRun("-n 2 default", 35, "disabled with HBA 2 (MXE2874). No valid default Nvram data!");
  ExpectRun("-n 3 default", 0, "saved toHBA 3.");
  EXPECT_EQ(StoredNvram(3), ReadFlash(3, zdm::region::kDefaultNvram3, zdm::kNvramSize))
      << "written as it is";
  // Instance 4 is the second card, after the four ports of the first; its driver version is what
  // gets it refused.
  ExpectRun("-n 4 default", 120, "Command aborted (Unsupported OS or driver)!");
  // The single write is port 3's, so neither refused port was touched.
  EXPECT_EQ(DeviceCalls("ZDUpdateNVRam").size(), 1U);
}

TEST(NvramProgramming, StampsTheSerialNumber) {
  const Bytes before = StoredNvram(3);
  ExpectRun("-pn 3 SN RFD0600A00300 MP 1", 0, "saved to HBA 3.");
  Bytes after = StoredNvram(3);
  // Byte 117 is the MP value. The letter counts hundred thousands from A = 0, so A00300 is 300, or
  // 0x012C: bytes 122 and 123 hold it low byte first, and the low five bits of byte 121 hold the
  // part above 16 bits, here 0.
  EXPECT_EQ(ByteView(after).Clip(117, 7).Copy(), (Bytes{1, 0, 0, 0, 0xA0, 0x2C, 0x01}));
  EXPECT_EQ(ByteView(after).Clip(0, 117), ByteView(before).Clip(0, 117)) << "the factory settings";

  ExpectRun("-pn 3 sn RFD0524u97151", 0);
  after = StoredNvram(3);
  // U is 20, so u97151 is 20 * 100000 + 97151 = 2097151, or 0x1FFFFF, the largest number that 21
  // bits hold. Byte 117 is 0 again because MP was not given, so the 1 of the run before is not
  // kept.
  EXPECT_EQ(ByteView(after).Clip(117, 7).Copy(), (Bytes{0, 0, 0, 0, 0x1F, 0xFF, 0xFF}));
}

TEST(NvramProgramming, FallsBackOnTheSerialNumberOfTheVpd) {
  UseMachine(R"({"cards": [{"device": "0x2532", "serial": "RFD2041B00001"},
                           {"device": "0x2532", "serial": "B00001"}]})");
  ExpectRun("-pn 0 MP 0", 0);
  const Bytes stored = StoredNvram(0);
  // B00001 is 100001, or 0x0186A1, stored as 0x01, 0xA1, 0x86.
  EXPECT_EQ(ByteView(stored).Clip(121, 3).Copy(), (Bytes{0x01, 0xA1, 0x86}));
  // The second card's serial number lacks the leading part of the first one's, so it cannot stand
  // in for SN.
  ExpectRun("-pn 1 MP 0", 80, "Failed to program HBA parameters (HBA 1)!");
}

TEST(NvramProgramming, Refusals) {
  // The first number, 2097152, is one more than fits in 21 bits, and V starts at 2100000. Then
  // come a stray letter, a digit too few, two values that are refused, and an option without its
  // value.
  for (const char* options : {"SN RFD0600u97152", "SN RFD0600v00000", "SN RFD0600a0000x",
                              "SN RFD0600a0000", "MP 2", "DC 600", "MP"}) {
    ExpectRun(std::string("-pn 3 ") + options, 134, "Option requires additional input(s)!");
  }
  ExpectRun("-pn 2 MP 1", 84);
  const std::string path = InstalledFile("nvramdefs/x015c/nvram25.dat");
  // Takes away a field that the programming looks for by its label, while the number of lines
  // stays the same.
  WriteText(path, WithLine(ReadText(path), "Adapter serial number 2", "Plain byte [0-255] = 0"));
  ExpectRun("-pn 3 SN RFD0600A00300", 15);
  SetSetting("node.hba.nvram.program.enable", "0");
  ExpectRun("-pn 3 MP 1", 134, "Unsupported command line option!");
  // Covers the whole test, so nothing was written by any of the runs above.
  EXPECT_TRUE(DeviceCalls("ZDUpdateNVRam").empty());
}

}  // namespace
}  // namespace kavu::test

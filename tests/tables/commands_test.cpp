// -u and -sp, as a user runs them.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>

#include "frame/checksum.h"
#include "frame/format.h"
#include "support/xml.h"
#include "tables/table_files.h"
#include "tables/update.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using namespace zdm::region;
using testing::ElementsAre;

// A preload file must carry its own checksum, so an edit that adds `added` lowers that by as much.
std::string WithChecksumLowered(const std::string& file, uint32_t added) {
  // Skips the "= " after the label, so the value starts at its first hex digit. The label must be
  // in the file and the value must be written in hex.
  const size_t value = file.find('=', file.find("Preload Checksum")) + 2;
  const auto checksum = static_cast<uint32_t>(std::stoul(file.substr(value, 8), nullptr, 16));
  // The subtraction is modulo 2^32, as the table's sum is. A field that grows by 7 in the low byte
  // of its word needs 7 here, and one that grows by 13 in the top byte needs 13 << 24.
  return Edited(file, "Preload Checksum", Format("%X", checksum - added));
}

// One save and update round trip: the chip, further JSON properties for the card, the option to
// run, and the region that holds the table before and after.
struct Table {
  const char* device;
  const char* more;
  const char* word;
  uint32_t region;
  size_t size;  // that of the template
  // The region the update is expected to write. It defaults to the one read; the last row names
  // another, because the 0x2281 board config is kept in two copies and an update goes to the one
  // not in use.
  uint32_t written = region;
};

class EachTable : public testing::TestWithParam<Table> {};

// Saves a table, loads the saved file back and expects the flash to be byte for byte the same. The
// save is given table.bin and the update reads table.dat, so the save puts its own extension on
// the name.
TEST_P(EachTable, SurvivesASaveAndAnUpdate) {
  const Table& table = GetParam();
  const std::string word = table.word;
  UseCard(table.device, table.more);
  // Reads 16 bytes past the table and marks the last one, for a 256-byte table the byte at 271. No
  // field of the file covers it, so it survives only if the update carries over what follows the
  // table in the region.
  Bytes before = ReadFlash(0, table.region, table.size + 16);
  before.back() = 0x5A;
  WriteFlash(0, table.region, before);
  ForgetDeviceCalls();

  const Outcome saved = RunHost(word + " 0 save table.bin");
  ASSERT_EQ(saved.result, 0) << saved;
  const Outcome updated = RunHost(word + " 0 table.dat -x");
  ASSERT_EQ(updated.result, 0) << updated;
  // The space after the region number ends the match there, so a longer number that begins with
  // the same digits is not counted.
  EXPECT_EQ(DeviceCalls(Format("ZDUpdateOptionRomEx2 port=0 region=0x%x ", table.written)).size(),
            1);
  // Where the update writes the other copy, the marked byte was put in the first copy alone, so
  // finding it here shows that the tail came from the copy in use.
  EXPECT_EQ(ReadFlash(0, table.written, before.size()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Generations, EachTable,
    testing::Values(Table{"0x2532", "", "-u", kFirmwarePreload, 256},
                    Table{"0x8001", R"("revision": 1)", "-u", kFirmwarePreload, 256},
                    Table{"0x8001", "", "-u", kFirmwarePreload, 256},
                    Table{"0x8031", "", "-u", kFirmwarePreload, 10752},
                    Table{"0x2031", "", "-u", kFirmwarePreload, 10752},
                    Table{"0x2261", "", "-u", kFirmwarePreload, 5472},
                    Table{"0x2281", "", "-u", kFirmwarePreload, 5472},
                    Table{"0x2532", "", "-sp", kSerdes, 144},
                    Table{"0x8001", R"("flash": {"serdes_entries": 17})", "-sp", kSerdes, 272},
                    Table{"0x2031", "", "-sp", kFcBoardConfig, 2128},
                    Table{"0x2261", "", "-sp", kFcBoardConfig, 4704},
                    Table{"0x2281", "", "-sp", kFcBoardConfig, 4704, kFcBoardConfigSecondary}));

// The ids that a table is matched by come from NVRAM. When that read fails, both saves and the
// update must stop with 81 and leave no file and no flash write behind.
TEST(Tables, AreNeitherSavedNorMatchedWithIdsThatCouldNotBeRead) {
  UseCard("0x2281");
  // Saved before the fault is set, so the update below gets a well-formed file and its refusal can
  // come from the ids alone.
  ASSERT_EQ(RunHost("-u 0 save t").result, 0);
  InjectFault("ZDGetNVRam");
  for (const char* line : {"-u 0 save s", "-sp 0 save s"}) {
    const Outcome saved = RunHost(line);
    EXPECT_EQ(saved.result, 81) << saved;
    EXPECT_FALSE(Exists("s.dat")) << line;
  }
  ForgetDeviceCalls();
  const Outcome updated = RunHost("-u 0 t.dat");
  EXPECT_EQ(updated.result, 81);
  EXPECT_TRUE(updated.Says("Unable to read NVRAM of HBA 0 (")) << updated;
  // Calls are matched by how they begin, so this name covers ZDUpdateOptionRomEx2 as well.
  EXPECT_TRUE(DeviceCalls("ZDUpdateOptionRom").empty());
}

// Each version is shown twice, and the form in brackets depends on the table: the preload drops
// leading zeros (3.05.02 becomes 3.5.2), while the board config keeps them and may have just two
// parts, as 1.05 does.
TEST(Tables, ShowTheirVersions) {
  EXPECT_EQ(RunHost("-u 2 /version").out,
            "Fw preload area version of HBA instance 2 (MXE2740) is 3.05.02 (3.5.2)\n");
  EXPECT_EQ(RunHost("-sp 2 /version").out,
            "FC board config version of HBA instance 2 (MXE2740) is 2.01.06 (2.01.06)\n");
  EXPECT_EQ(RunHost("-sp 3 /version").out,
            "FC board config version of HBA instance 3 (MXE2560) is 1.05 (1.05)\n");
  EXPECT_TRUE(RunHost("-u 2 save t")
                  .HasLine("Firmware preload table 3.05.02 of HBA 2 saved successfully."));
}

// The two debug lines differ on purpose: -sp does not know the word, while -u knows it and reports
// it as disabled. "--version" is not an option here, so it is taken for a file name.
TEST(Tables, RefuseBadCommandLines) {
  const std::pair<const char*, const char*> cases[] = {
      {"-u 0", "Option requires additional input(s)!"},
      {"-sp 0 debug x", "Unsupported command line option!"},
      {"-u 0 save x y", "Unsupported command line option!"},
      {"-sp all save x", "Please specify the HBA instance or WWPN number!"},
      {"-sd x", "Unsupported command line option 'x'!"},
      {"-sd 0 1", "Unsupported command line option!"},
      {"-u 0 debug x", "This feature is not available or disabled!"},
      {"-u 0 --version", "Unable to open file '--version' for reading!"},
  };
  for (const auto& [line, text] : cases) {
    const Outcome outcome = RunHost(line);
    EXPECT_TRUE(outcome.result != 0 && outcome.Says(text)) << line << outcome;
  }
}

TEST(Tables, AreRefusedOnChipsWithoutThem) {
  UseCard("0x2432");
  // A real preload file, so that the 121 of the two updates comes from the chip and not from a
  // file that is missing or malformed.
  WriteText("t.dat", Template("fwarea.dat"));
  const std::pair<const char*, int> cases[] = {{"-u 0 save s", 121},
                                               {"-sp 0 save s", 20},
                                               {"-u 0 t.dat", 121},
                                               {"-sp 0 t.dat", 121},
                                               {"-u 0 /version", 121}};
  for (const auto& [line, result] : cases) EXPECT_EQ(RunHost(line).result, result) << line;
  EXPECT_FALSE(Exists("s.dat"));
}

// A version that cannot be shown is said in text and in XML, on a chip without the tables as when
// the chip cannot be read.
TEST(Tables, AVersionThatCannotBeShownIsSaid) {
  struct Case {
    const char* device;
    const char* fault;
    int result;
    const char* model;
  };
  // One row for a chip without the tables, one for a failed read of the region (36) and one for a
  // failed read of the layout (38). The last two inject the same driver status, so the result
  // tells which call failed.
  static constexpr Case kCases[] = {
      {"0x2432", "", 121, "MXE2460"},
      {"0x2281", "ZDGetOptionRomEx status=0x20000070", 36, "MXE2872"},
      {"0x2281", "ZDGetOptionRomLayout status=0x20000070", 38, "MXE2872"},
  };
  const std::pair<const char*, const char*> kReports[] = {
      {"-u 0 /version", "Unable to query fw preload area version of HBA instance 0 ("},
      {"-sp 0 /version", "Unable to query FC board config version of HBA instance 0 ("},
  };
  for (const Case& test : kCases) {
    UseCard(test.device);
    InjectFault(test.fault);
    for (const auto& [line, message] : kReports) {
      SCOPED_TRACE(Format("%s %s %s", test.device, test.fault, line));
      // The messages above stop at the open bracket; the model and ")" complete them, as in "...
      // of HBA instance 0 (MXE2460)".
      const std::string said = message + std::string(test.model) + ")";
      const Outcome text = RunHost(line);
      EXPECT_EQ(text.result, test.result);
      EXPECT_EQ(text.out, said + "\n");
      const Outcome xml = RunHost(line + std::string(" -x"));
      EXPECT_EQ(xml.result, test.result);
      // The XML Status is a plain failure flag, 1 in all three cases, while the cause is carried
      // by the process result, such as 121 or 36.
      EXPECT_EQ(XPath(xml.out, "normalize-space(/*/Status)"), "1") << xml;
      EXPECT_EQ(XPath(xml.out, "normalize-space(//ErrorMsg)"), said) << xml;
    }
  }
}

// The preload update of one port asks nothing of the supported list; the board config's does.
TEST(Tables, OnABoardThatIsNotSupportedOnlyThePreloadIsWritten) {
  // A subsystem device id that is not in the supported list. Both saves and the board config
  // update then end with 7, and the preload update still goes through.
  UseCard("0x2281", R"("ssdid": "0x7777")");
  WriteText("u.dat", Template("fwa28xx.dat"));
  WriteText("sp.dat", Template("fbc28xx.dat"));
  const Outcome update = RunHost("-sp 0 sp.dat");
  EXPECT_EQ(update.result, 7);
  EXPECT_TRUE(update.HasLine("Operation is not supported with current HBA 0 (MXE2872)!")) << update;
  EXPECT_EQ(RunHost("-sp 0 save s").result, 7);
  EXPECT_EQ(RunHost("-u 0 save s").result, 7);
  // Checked before the preload update, because the count runs on: 0 here and 1 after it.
  EXPECT_EQ(FlashWrites(), 0);
  EXPECT_FALSE(Exists("s.dat"));
  EXPECT_EQ(RunHost("-u 0 u.dat").result, 0);
  EXPECT_EQ(FlashWrites(), 1);
}

// HBA 0 keeps its board config in two copies. The update must build the new table from the copy in
// use, write it to the other one and make that the copy in use, with the first left as it was.
TEST(BoardConfig, AnEditChangesItsBitsAndSwitchesTheCopy) {
  const Bytes before = ReadFlash(0, kFcBoardConfig, 4704);
  RunHost("-sp 0 save t");
  WriteText("t.dat", Edited(Edited(ReadText("t.dat"), "Port 2 BB_SC_N enable", "1"),
                            "File Version Major", "9"));
  const Outcome updated = RunHost("-sp 0 t.dat");
  EXPECT_EQ(updated.out,
            "Updating FC board config of HBA 0 - MXE2872...\nFC board config updated successfully "
            "(HBA instance 0 - MXE2872). Please reboot the system.\n");

  const Bytes after = ReadFlash(0, kFcBoardConfigSecondary, before.size());
  // The {8} leaves the checksum word out of the comparison, since any edit changes it. Byte 7 is
  // the major version, and byte 1778 holds the enable bit, which is 0x08 in that byte.
  EXPECT_THAT(Differences(before, after, {8}), ElementsAre(7, 1778));
  EXPECT_EQ(after[1778], 0x08);
  // The board part is the first 4608 bytes and is sealed on its own: its 32-bit words, checksum
  // included, add up to 0 modulo 2^32. The 96 bytes after it are the serdes part, with a seal of
  // its own.
  EXPECT_EQ(Sum32(ByteView(after).Clip(0, 4608)), 0);
  EXPECT_EQ(ReadFlash(0, kFcBoardConfig, before.size()), before);
  // HBA 1 is the other port of the same card, so it reports the version that was written through
  // HBA 0.
  EXPECT_TRUE(RunHost("-sp 1 /version").Says("is 9.00.04"));

  // The next update starts from the copy now in use, and goes back to the first.
  WriteFlash(0, kFcBoardConfigSecondary, Bytes(5000, 0x77));
  const Outcome all = RunHost("-sp all t.dat");
  EXPECT_EQ(all.result, 0) << "the last cards, of other tables, fail nothing" << all;
  EXPECT_TRUE(all.HasLine("Incorrect FC board config file for HBA 3 (MXE2560)!")) << all;
  EXPECT_EQ(ReadFlash(0, kFcBoardConfig, 5000).back(), 0x77);
}

// The first `count` lines of a file.
std::string FirstLines(const std::string& file, size_t count) {
  // Always the position just after a newline, so the result ends in a whole line and more lines
  // can be appended to it directly.
  size_t end = 0;
  for (size_t line = 0; line < count && end != std::string::npos; ++line) {
    end = file.find('\n', end) + 1;
  }
  return file.substr(0, end);
}

// Replaces the first occurrence only. A label that is not found is reported by name, so a changed
// template cannot quietly turn a bad file into a good one.
std::string Replaced(std::string file, const std::string& from, const std::string& to) {
  const size_t at = file.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return file.replace(at, from.size(), to);
}

// A card of each generation that has the tables, as instances 0 to 4.
constexpr char kEveryGeneration[] = R"({"cards": [{"device": "0x2281"}, {"device": "0x2261"},
    {"device": "0x2532"}, {"device": "0x8001"}, {"device": "0x2031"}]})";

TEST(Tables, ABadFileWritesNothing) {
  const std::string preload = Template("pfwa27xx.dat");
  const std::string fenno = Template("fbc27xx.dat");
  const std::string kesra = Template("serdes_table_kesra.dat");
  std::string too_long = fenno;
  for (int i = 0; i < 256; ++i) too_long += "Padding [\"512\"] = \"\"\n";
  const std::string serdes_length = "Length (dwords)        [0-FFFFFFFFh]  = 18";
  // Takes the checksum's name from its own line and gives it to a reserved field. The file keeps
  // its length and still has a checksum line, but in the wrong place. The space after "20" keeps
  // longer numbers from matching.
  const std::string misplaced =
      Replaced(Replaced(fenno, "Serdes Checksum", "Serdes Spare"), "Reserved 20 ", "Checksum 20 ");
  const std::string entries = "No of Serdes Entries   [0-FFFFh]      = 8";
  UseMachine(kEveryGeneration);
  // The results tell the causes apart: 13 for text that is no usable table file, 35 for another
  // chip's table, 11 for another board's ids, 12 for bytes that do not fit the checksum and 15 for
  // a broken layout. The changed device id upsets the sum too, yet gives 11, so ids are judged
  // before the sum. The row with a NUL byte passes the length 19 explicitly, because a string
  // built from the bare literal would end at the NUL.
  const struct {
    const char* line;
    std::string file;
    int result;
    const char* text;
  } cases[] = {
      {"-u 1 t.dat", "", 13, "Selected file (t.dat) appears to be corrupted!"},
      {"-u 1 t.dat", Template("fwa28xx.dat"), 35, "Incorrect input data file for HBA 1 (MXE2740)!"},
      {"-u 1 t.dat", Edited(preload, "Subsystem Device ID", "1"), 11, "(ssvid or ssvid)!"},
      {"-u 1 t.dat", Edited(preload, "RISC Clock", "1"), 12,
       "Selected file has invalid data (t.dat)!"},
      {"-u 1 t.dat", Edited(preload, "Preload Checksum", "0"), 14,
       "has incorrect checksum (t.dat)!"},
      {"-u 1 t.dat", Edited(preload, "Length (dwords)", "0"), 15, "has invalid data (t.dat)!"},
      {"-u 1 t.dat", preload + Repeated("; more after the last field\n", 40'000), 13,
       "Selected file (t.dat) appears to be corrupted!"},
      {"-u 1 t.dat", Replaced(preload, "RISC Clock", "A line without a value\nRISC Clock"), 15,
       "has invalid data (t.dat)!"},
      {"-sp 1 t.dat", Replaced(fenno, "Serdes Checksum", std::string("; \0\nSerdes Checksum", 19)),
       13, "Selected file (t.dat) appears to be corrupted!"},
      {"-u 1 t.dat", Edited(preload, "Length (dwords)", "FFFFFF"), 15, "has invalid data (t.dat)!"},
      {"-sp 1 t.dat", Template("fbc28xx.dat"), 35,
       "Incorrect FC board config file for HBA 1 (MXE2740)!"},
      {"-sp 1 t.dat", Edited(fenno, "Subsystem Vendor ID", "FFFF"), 11, "(ssvid or ssvid)!"},
      {"-sp 1 t.dat", Edited(fenno, "Port 1 HostFECsupport", "2"), 15, "has invalid data"},
      {"-sp 1 t.dat", too_long, 15, "has invalid data"},
      {"-sp 1 t.dat", misplaced, 15, "has invalid data (t.dat)!"},
      {"-sp 1 t.dat -x", misplaced, 15, "Selected file has invalid data (t.dat)!"},
      {"-sp 1 t.dat", Replaced(fenno, serdes_length, "Length (dwords) [0-FFFFFFFFh] = 0"), 15,
       "has invalid data (t.dat)!"},
      {"-sp 1 t.dat", Replaced(fenno, serdes_length, "Length (dwords) [0-FFFFFFFFh] = 8000"), 15,
       "has invalid data (t.dat)!"},
      {"-sp 2 t.dat", Template("serdes_table.dat"), 11, "(ssvid or ssvid)!"},
      {"-sp 4 t.dat", Replaced(kesra, entries, "No of Serdes Entries [0-FFFFh] = 800"), 15,
       "Selected file has invalid data (t.dat)!"},
  };
  for (const auto& [line, file, result, text] : cases) {
    WriteText("t.dat", file);
    const Outcome outcome = RunHost(line);
    EXPECT_TRUE(outcome.result == result && outcome.Says(text)) << line << result << outcome;
  }
  // Opening a FIFO for reading normally blocks until a writer appears, so a command that did not
  // turn it away first would hang the test here.
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  EXPECT_EQ(RunHost("-sp 0 fifo").result, 13);
  // One count for all the cases above and the FIFO together.
  EXPECT_EQ(FlashWrites(), 0);
}

// A template cut short and the table saved through it. The saved file then gives just the first
// fields, and the rest of the table has to come from the adapter.
struct SavedTable {
  uint32_t instance;  // of kEveryGeneration
  const char* word;
  const char* template_name;
  std::string template_text;  // in place of the installed template
  uint32_t region;
  uint32_t written;
  size_t size;
};

// Whatever the template gives, a saved file changes nothing when it is loaded back; the bytes that
// it does not give are the adapter's.
TEST(Tables, SavedThroughAnyTemplateLoadBackToTheSameBytes) {
  // A one-byte field and a two-byte one add three bytes, so the part that the file gives need not
  // end on a four-byte boundary, though the checksum is summed over four-byte words.
  const std::string flag_and_word = "Flag [0-FFh] = 0\nWord [0-FFFFh] = 0\n";
  const SavedTable tables[] = {
      {2, "-u", "fwarea.dat", FirstLines(Template("fwarea.dat"), 36), kFirmwarePreload,
       kFirmwarePreload, 256},
      {0, "-u", "fwa28xx.dat", FirstLines(Template("fwa28xx.dat"), 10) + flag_and_word,
       kFirmwarePreload, kFirmwarePreload, 5472},
      {0, "-u", "fwa28xx.dat", FirstLines(Template("fwa28xx.dat"), 5) + flag_and_word,
       kFirmwarePreload, kFirmwarePreload, 5472},
      {3, "-u", "glennor_fwarea.dat", FirstLines(Template("glennor_fwarea.dat"), 40),
       kFirmwarePreload, kFirmwarePreload, 256},
      {1, "-sp", "fbc27xx.dat", FirstLines(Template("fbc27xx.dat"), 1210), kFcBoardConfig,
       kFcBoardConfig, 4704},
      {0, "-sp", "fbc28xx.dat", FirstLines(Template("fbc28xx.dat"), 1240), kFcBoardConfig,
       kFcBoardConfigSecondary, 4704},
      {4, "-sp", "serdes_table_kesra.dat", FirstLines(Template("serdes_table_kesra.dat"), 560),
       kFcBoardConfig, kFcBoardConfig, 2128},
  };
  UseMachine(kEveryGeneration);
  for (const SavedTable& table : tables) {
    // Takes the place of the installed template, so the save below writes no more fields than this
    // text has.
    WriteText(InstalledFile(std::string("nvramdefs/") + table.template_name), table.template_text);
    const std::string word = table.word;
    // Bytes past the template's end that a zeroed or erased table would not hold.
    const std::string instance = Format(" %u ", table.instance);
    ASSERT_EQ(RunHost(word + instance + "/version").result, 0);
    Bytes before = ReadFlash(table.instance, table.region, table.size + 16);
    // The xor always changes the byte, whatever it held. It lies 16 bytes past the end of the
    // table, at 271 for a size of 256, so the table's checksum still holds.
    before.back() ^= 0x5A;
    WriteFlash(table.instance, table.region, before);
    ForgetDeviceCalls();

    const Outcome saved = RunHost(word + instance + "save table");
    ASSERT_EQ(saved.result, 0) << table.template_name << saved;
    const Outcome loaded = RunHost(word + instance + "table.dat");
    EXPECT_EQ(loaded.result, 0) << table.template_name << loaded;
    EXPECT_EQ(DeviceCalls(Format("ZDUpdateOptionRomEx2 port=%u region=0x%x ", table.instance,
                                 table.written))
                  .size(),
              1)
        << table.template_name;
    // Covers the given fields, the table's remaining bytes and the tail. For the 0x2281 board
    // config this compares the second copy with the first as it was before the update.
    EXPECT_EQ(ReadFlash(table.instance, table.written, before.size()), before)
        << table.template_name;
  }
}

// The update of all adapters checks a file over each adapter's own table too.
TEST(Tables, AFileOfSomeFieldsIsTakenByTheUpdateOfAllAdapters) {
  WriteText(InstalledFile("nvramdefs/fwarea.dat"), FirstLines(Template("fwarea.dat"), 36));
  ASSERT_EQ(RunHost("-u 3 /version").result, 0);
  // A sealed table with a byte past the file's fields that erased or zeroed bytes would not hold.
  Bytes before = ReadFlash(3, kFirmwarePreload, 256);
  before[200] ^= 0x10;
  // The checksum word is itself part of the sum, so it must be 0 while the rest is added up. If
  // the rest makes 5, the word becomes 0xFFFFFFFB and the whole wraps to 0.
  ByteWriter(before).PutU32(4, 0);
  ByteWriter(before).PutU32(4, -Sum32(before));
  WriteFlash(3, kFirmwarePreload, before);
  ASSERT_EQ(RunHost("-u 3 save H").result, 0);
  ForgetDeviceCalls();
  const Outcome all = RunHost("-u all H.dat");
  EXPECT_TRUE(all.HasLine("Updating FW preload of HBA 3 - MXE2560...")) << all;
  // The cut file leaves out byte 200, so it passes the checksum check only when laid over this
  // adapter's own table; one write to port 3 shows that it did.
  EXPECT_EQ(DeviceCalls("ZDUpdateOptionRomEx2 port=3 ").size(), 1);
  EXPECT_EQ(ReadFlash(3, kFirmwarePreload, before.size()), before);
}

// A file that gives some fields changes those, and the table is sealed over its own length.
TEST(Tables, AFileOfSomeFieldsChangesThoseAndSealsTheWholeTable) {
  ASSERT_EQ(RunHost("-sp 2 save s").result, 0);
  const Bytes board = ReadFlash(2, kFcBoardConfig, 4704);
  WriteText("t.dat", Edited(FirstLines(ReadText("s.dat"), 30), "Reserved 20", "7"));
  ASSERT_EQ(RunHost("-sp 2 t.dat").result, 0);
  const Bytes sealed = ReadFlash(2, kFcBoardConfig, board.size());
  // "Reserved 20" is the byte at offset 20. With the checksum word left out, nothing else may
  // differ, although the file gives no more than its first 30 lines.
  EXPECT_THAT(Differences(board, sealed, {8}), ElementsAre(20));
  EXPECT_EQ(Sum32(ByteView(sealed).Clip(0, 4608)), 0);
  // The serdes part starts at 4608 and is 96 bytes long, which makes up the 4704. The file does
  // not reach it, and its seal must still hold.
  EXPECT_EQ(Sum32(ByteView(sealed).Clip(4608, 96)), 0);

  // On Zolt the serdes signature that such a file leaves to the adapter is the one checked.
  ASSERT_EQ(RunHost("-sp 0 save z").result, 0);
  const Bytes zolt = ReadFlash(0, kFcBoardConfig, 4704);
  WriteText("t.dat", Edited(FirstLines(ReadText("z.dat"), 30), "Reserved 20", "7"));
  ASSERT_EQ(RunHost("-sp 0 t.dat").result, 0);
  // Compares the first copy before the update with the second copy after it, so the bytes that the
  // file leaves out must have come from the copy in use.
  EXPECT_THAT(Differences(zolt, ReadFlash(0, kFcBoardConfigSecondary, zolt.size()), {8}),
              ElementsAre(20));

  // A preload file's own checksum must fit what it and the adapter's other bytes make.
  ASSERT_EQ(RunHost("-u 3 save s").result, 0);
  const Bytes preload = ReadFlash(3, kFirmwarePreload, 256);
  const std::string some = Edited(FirstLines(ReadText("s.dat"), 12), "Reserved 20", "7");
  WriteText("t.dat", some);
  // The edit raises the low byte of the word at 20 from 0 to 7 and leaves the checksum alone, so
  // the total is 7 too high. Lowering the checksum by 7 makes the same edit load.
  EXPECT_EQ(RunHost("-u 3 t.dat").result, 12);
  WriteText("t.dat", WithChecksumLowered(some, 7));
  ASSERT_EQ(RunHost("-u 3 t.dat").result, 0);
  const Bytes edited = ReadFlash(3, kFirmwarePreload, preload.size());
  EXPECT_THAT(Differences(preload, edited, {4}), ElementsAre(20));
  EXPECT_EQ(Sum32(edited), 0);
}

// The file and the board disagree on byte 148: the file says 7 and the board holds 0x42. The
// board's value must stay, and as the file's checksum was made for 7, the update has to seal the
// table anew.
TEST(Preload, KeepsAGlennorBoardsOwnData) {
  UseCard("0x8001");
  WriteText("t.dat",
            WithChecksumLowered(Edited(Template("glennor_fwarea.dat"), "Board Data 148", "7"), 7));
  Bytes table = ReadFlash(0, kFirmwarePreload, 256);
  // The table is not resealed here, so its sum is off until the update writes it.
  table[148] = 0x42;
  WriteFlash(0, kFirmwarePreload, table);
  ASSERT_EQ(RunHost("-u 0 t.dat").result, 0);
  const Bytes after = ReadFlash(0, kFirmwarePreload, 256);
  EXPECT_THAT(Differences(table, after, {4}), ElementsAre());
  EXPECT_EQ(Sum32(after), 0);

  WriteText("t.dat", Template("glennor_fwarea_a0.dat"));
  EXPECT_EQ(RunHost("-u 0 t.dat").result, 354);
}

TEST(Tables, TellWhatTheWriteAnswered) {
  WriteText("u.dat", Template("pfwa27xx.dat"));
  WriteText("sp.dat", Template("fbc27xx.dat"));
  // With this status the write counts as done: the XML says Status 0 and Reboot 1. The preload
  // option still returns 201 for it, while the board config option returns 0.
  InjectFault("ZDUpdateOptionRomEx2 status=0x20000100");
  const Outcome pending = RunHost("-u 2 u.dat -x");
  EXPECT_TRUE(pending.result == 201 && pending.Says("<Status> 0 </Status>") &&
              pending.Says("<Reboot> 1 </Reboot>"))
      << pending;
  EXPECT_EQ(RunHost("-sp 2 sp.dat").result, 0);

  // This status is a real failure, and each option has its own result for it: 350 for the preload
  // and 360 for the board config.
  InjectFault("ZDUpdateOptionRomEx2 status=0x2000006F");
  const Outcome failed = RunHost("-u 2 u.dat");
  EXPECT_EQ(failed.result, 350);
  EXPECT_TRUE(failed.Says("Unable to update Firmware Preload Table of HBA 2. Error 0x2000006f ("));
  EXPECT_EQ(RunHost("-sp 2 sp.dat").result, 360);
}

TEST(Preload, OfAllAdaptersGoesToTheActiveCopyOfEachCardThatFits) {
  // HBA 0 takes another template, HBA 1 has no tables, and HBA 2 and 3 are two ports of one card
  // whose secondary image is active. The file fits the last card alone.
  UseMachine(R"({"cards": [{"device": "0x2261"}, {"device": "0x2432"}, {"device": "0x2281",
      "ports": 2, "flash": {"image_status": {"primary": {"active": false},
                                             "secondary": {"active": true}}}}]})");
  WriteText("t.dat", Template("fwa28xx.dat"));
  const Outcome run = RunHost("-u all t.dat");
  EXPECT_EQ(run.result, 0);
  EXPECT_THAT(Lines(run.out),
              ElementsAre("Incorrect input data file for HBA 0 (MXE2740)!",
                          "Operation not supported or disabled with current HBA 1 (MXE2460)!",
                          "Updating FW preload of HBA 2 - MXE2872...",
                          "Successful, please reboot for the change to take effect."));
  // A single call for a card of two ports, and to region 0x107 because the secondary copy is the
  // active one.
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom"), ElementsAre(testing::HasSubstr("region=0x107 ")));
  EXPECT_EQ(RunHost("-u all t.dat -x").result, 0);
  EXPECT_EQ(RunHost("-u all missing.dat -x").result, 1);

  // The export does the same, and skips a region other than the tables' own without a word.
  Discover();
  // Clears the call log before each run, so the checks after it see that run alone.
  const auto update = [](uint32_t region) {
    ForgetDeviceCalls();
    return Capture(
        [&] { return KAVU_UpdateAllHBAsWithSpecificFlashRegionFromFile(region, "t.dat"); });
  };
  const Outcome exported = update(kFirmwarePreload);
  EXPECT_EQ(exported.result, 0);
  EXPECT_EQ(exported.out, run.out);
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom"), ElementsAre(testing::HasSubstr("region=0x107 ")));
  const Outcome other = update(kFcBoardConfig);
  EXPECT_EQ(other.result, 0);
  // HBA 1 is still named although the region is not the preload's, so a chip without tables is
  // reported before the region is considered.
  EXPECT_THAT(Lines(other.out),
              ElementsAre("Operation not supported or disabled with current HBA 1 (MXE2460)!"));
  // Counts from the last clearing of the log, so the preload writes of the earlier runs are not in
  // it.
  EXPECT_EQ(FlashWrites(), 0);
}

TEST(Save, PrefersTheBoardsOwnTemplate) {
  // The save keeps the template's comment lines, so this first line shows in the saved file which
  // template was used.
  WriteText(InstalledFile("nvramdefs/x02e2/fwa28xx.dat"), "; own\n" + Template("fwa28xx.dat"));
  RunHost("-u 0 save t");
  EXPECT_TRUE(ReadText("t.dat").starts_with("; own\n"));

  // Something that is no file at the board's name is no reason to take the shared template.
  std::remove(InstalledFile("nvramdefs/x02e2/fwa28xx.dat").c_str());
  std::filesystem::create_directory(InstalledFile("nvramdefs/x02e2/fwa28xx.dat"));
  EXPECT_EQ(RunHost("-u 0 save f").result, 194);
  EXPECT_FALSE(Exists("f.dat"));
  std::filesystem::remove(InstalledFile("nvramdefs/x02e2/fwa28xx.dat"));

  std::remove(InstalledFile("nvramdefs/pfwa27xx.dat").c_str());
  const Outcome missing = RunHost("-u 2 save s");
  EXPECT_EQ(missing.result, 194);
  EXPECT_EQ(missing.out, "Unable to save firmware preload settings of HBA 2 to s.dat!\n");
}

TEST(Save, ReadsRawFlashWhenTheLayoutLacksTheRegion) {
  // A null entry takes the region out of the card's layout. For the 0x2532 serdes table the save
  // then reads the flash by offset; for the 0x2281 board config there is no such way round, and
  // the save fails with 36.
  UseMachine(R"({"cards": [{"device": "0x2532", "flash": {"regions": {"0x2b": null}}},
                           {"device": "0x2281", "flash": {"regions": {"0xba": null}}}]})");
  EXPECT_EQ(RunHost("-sp 0 save t").result, 0);
  EXPECT_THAT(DeviceCalls("ZDGetOptionRomOffset"),
              ElementsAre(testing::HasSubstr("offset=0x140000 size=0x10000")));
  EXPECT_EQ(RunHost("-sp 1 save z").result, 36);
  EXPECT_FALSE(Exists("z.dat"));
}

TEST(Exports, GiveVersionsAndUpdateOnlyARegionOfTheChip) {
  Discover();
  const AdapterEntry* zolt = KAVU_GetAdapterList()->First;
  // The version is read as hex, so "1A" is 26. The template's major version is 4 and sits in the
  // top byte of its word, hence a checksum lowered by 0x16 << 24, as 0x1A - 4 = 0x16.
  WriteText("t.dat", WithChecksumLowered(
                         Edited(Template("fwa28xx.dat"), "File Version Major", "1A"), 0x16 << 24));
  char text[16];
  EXPECT_EQ(KAVU_GetFwPreloadVersionFromFile(zolt, "t.dat", text, sizeof text), 0);
  EXPECT_STREQ(text, "v1a.2.1");
  EXPECT_EQ(KAVU_GetSerdesVersionFromFile(zolt, "t.dat", text, sizeof text), 35);
  // The text is filled in on failure too, so a caller sees v0.0.0 and not what the buffer held
  // before.
  EXPECT_STREQ(text, "v0.0.0");
  EXPECT_EQ(KAVU_GetSerdesVersionFromAdapter(nullptr, text, sizeof text), 8);

  const auto update = [&](uint32_t region) {
    return Capture([&] { return KAVU_UpdateSpecificFlashRegionFromFile(zolt, region, "t.dat"); })
        .result;
  };
  // This chip has no region of that kind, which gives 121. The board config region does exist
  // here, so the next call gets as far as the file and fails with 35 because it holds a preload
  // table.
  EXPECT_EQ(update(kSerdes), 121);
  EXPECT_EQ(update(kFcBoardConfig), 35);
  EXPECT_EQ(FlashWrites(), 0);
  EXPECT_EQ(update(kFirmwarePreload), 0);
  KAVU_GetFwPreloadVersionFromAdapter(zolt, text, sizeof text);
  EXPECT_STREQ(text, "v1a.2.1");
}

TEST(Exports, WriteAPayloadOnlyWhereItIsNewer) {
  UseCard("0x2261", R"("flash": {"write_status": "0x20000100"})");
  Discover();
  const auto run = [](uint32_t family) {
    return Capture([&] { return KAVU_UpdateFWPreloadTableFromFileToAllHBAs("p.dat", family); })
        .result;
  };
  // Installs a payload of the given major version. The template's is 3, so version 16 is written
  // as "10" in hex and lowers the checksum by 13 << 24.
  const auto ship = [](uint32_t major) {
    const std::string file =
        Edited(Template("pfwa27xx.dat"), "File Version Major", Format("%X", major));
    WriteText(InstalledFile("x1077x0299/p.dat"), WithChecksumLowered(file, (major - 3) << 24));
  };
  // No payload is installed yet: family 2 has nothing to do on this card and succeeds, while
  // family 7 needs the file and fails.
  EXPECT_EQ(run(2), 0);
  EXPECT_EQ(run(7), 350);
  WriteText(InstalledFile("x1077x0299/p.dat"), "; nothing\n");
  EXPECT_EQ(run(7), 350);
  ship(16);
  EXPECT_EQ(run(7), 0);
  // 9 is older than the 16 now in flash, so the run succeeds without a write. As hex text "9"
  // would sort after "10", so the versions have to be compared as numbers.
  ship(9);
  EXPECT_EQ(run(7), 0);
  EXPECT_EQ(FlashWrites(), 1);
  // The last of 8 bytes is byte 7, the major version.
  EXPECT_EQ(ReadFlash(0, kFirmwarePreload, 8).back(), 16);
}

// A port whose layout could not be read fails the update of all ports, which names it and says
// that its card keeps its table, rather than being taken for one that the file does not fit.
TEST(TablesOfAllPorts, FailWhenAPortCouldNotBeRead) {
  UseMachine(R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})");
  ASSERT_EQ(RunHost("-u 0 save F").result, 0);
  constexpr char kNamed[] =
      "HBA instance 0: File validation return with error 38! The previous settings remain in "
      "force.";
  InjectFault("ZDGetOptionRomLayout port=0 status=0x20000070");
  ForgetDeviceCalls();
  const Outcome text = RunHost("-u all F.dat");
  // HBA 0 and 1 share the first card and HBA 2 and 3 the second. The one write goes through port
  // 2, so the first card is not written through its readable port 1 either.
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom"), testing::SizeIs(1)) << text;
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRomEx2 port=2 "), testing::SizeIs(1)) << text;
  const Outcome xml = RunHost("-u all F.dat -x");
  InjectFault("");
  EXPECT_EQ(text.result, 38) << text;
  EXPECT_TRUE(text.HasLine(kNamed)) << text;
  EXPECT_TRUE(text.HasLine("Successful, please reboot for the change to take effect.")) << text;
  EXPECT_EQ(xml.result, 38) << xml;
  // The two digits are a count of 1 followed by a value of 1: one Status element in the whole
  // output, and it reports failure.
  EXPECT_EQ(XPath(xml.out, "concat(count(//Status), normalize-space(//Status))"), "11") << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(//ErrorMsg)"), kNamed) << xml;
}

// The export's payload over all ports is a region of each card's flash: while a port could not be
// opened no card is written, and the port is named.
TEST(Exports, WriteNoPayloadWhileAPortCouldNotBeOpened) {
  UseMachine(R"({"cards": [{"device": "0x2261", "ports": 2}, {"device": "0x2261", "ports": 2}]})");
  const std::string file = Edited(Template("pfwa27xx.dat"), "File Version Major", "10");
  WriteText(InstalledFile("x1077x0299/p.dat"), WithChecksumLowered(file, 13 << 24));
  // Set before Discover, so that port 0 is already unreadable when the adapters are listed.
  InjectFault("ZDOpenDevice port=0 status=0x20000070");
  Discover();
  ForgetDeviceCalls();
  const Outcome run =
      Capture([] { return KAVU_UpdateFWPreloadTableFromFileToAllHBAs("p.dat", 7); });
  InjectFault("");
  EXPECT_EQ(run.result, 350) << run;
  EXPECT_TRUE(run.HasLine("Unable to query adapter information (HBA 0)!")) << run;
  // HBA 2 and 3 are on the other card, yet they are held back like HBA 1: a port that could not be
  // opened does not tell which card it belongs to.
  for (int left = 1; left <= 3; ++left) {
    EXPECT_TRUE(
        run.HasLine(Format("Nothing was written to HBA %d while HBA 0, which may share "
                           "its card, could not be read. Its previous contents are in "
                           "force.",
                           left)))
        << run;
  }
  EXPECT_EQ(FlashWrites(), 0);
}

}  // namespace
}  // namespace kavu::test

// The firmware of the EDC chip and of the transceiver.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>

#include "diag/checks.h"
#include "diag/transceiver/edc_file.h"
#include "frame/checksum.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/wwn.h"
#include "support/device.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

// Runs the tool's -sfp and -sfpupdate commands against a simulated machine and checks the exit
// code, the text or XML and the recorded driver calls. A typical test picks a machine, writes a
// firmware file built with HexLine or ModuleFirmware, may set a fault or a machine change, runs
// the command, and then reads back what the simulated chip or module kept. Faults and machine
// changes stay in force until they are replaced, while the recorded calls cover only the latest
// run, so calls have to be checked before the next ExpectRun.
const std::string kEndOfFile = ":00000001FF\n";
// What a chip holds once its update failed after the erase.
constexpr char kNoValidText[] =
    "The chip may be left without valid firmware: run the update again.";

// Ports 0 and 1 are on a board with the chip, and so is 2; 3 has none.
void UseEdcBoards() {
  // The ssdid 0x0176 is what gives a card the chip here. The first card has two ports that share
  // one chip and the others have one port each, which makes the four ports that the sweeps report
  // as "of 4".
  UseMachine(R"({"cards": [{"device": "0x2532", "ssdid": "0x0176", "ports": 2},
                           {"device": "0x2532", "ssdid": "0x0176"}, {"device": "0x2532"}]})");
}

// The values wrap after 255, so a buffer of 300 bytes ends with 43. With a first value, a second
// stretch can carry on where another stopped: Counting(32, 32) follows Counting(32).
Bytes Counting(size_t size, uint8_t first = 0) {
  Bytes bytes(size);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// Makes one Intel HEX record: a colon, then length, address, type, data and checksum as hex
// digits. The length is a single byte, so the data must stay within 255 bytes.
std::string HexLine(uint16_t address, const Bytes& data, uint8_t type = 0) {
  Bytes bytes = {uint8_t(data.size()), uint8_t(address >> 8), uint8_t(address), type};
  for (const uint8_t byte : data) bytes.push_back(byte);
  // The checksum is the negated sum, so that the bytes of a whole record add up to 0 modulo 256.
  // For a linear base of 0 the bytes 02 00 00 04 00 00 add up to 6, and the checksum is FA.
  bytes.push_back(-Sum8(bytes));
  return ":" + HexText(bytes) + "\n";
}

// Block 1, with the bytes 0 to 63.
std::string OneBlock() { return HexLine(0x40, Counting(32)) + HexLine(0x60, Counting(32, 32)); }

// The lines that objcopy makes of `size` counting bytes placed at 0x40, 16 bytes to a line.
std::string Objcopied(size_t size) {
  WriteBytes("edc.bin", Counting(size));
  // An EXPECT is needed here: the ASSERT macros of GoogleTest return without a value, which does
  // not compile in a function that returns a string.
  EXPECT_EQ(std::system("objcopy -I binary -O ihex --change-addresses 0x40 edc.bin edc.hex"), 0);
  return ReadText("edc.hex");
}

std::string FirstLines(const std::string& text, size_t count) {
  size_t end = 0;
  // The text must hold at least as many line ends as are asked for. A failed find gives npos,
  // which plus 1 is 0, and the count would start again at the beginning.
  for (size_t line = 0; line < count; ++line) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

Bytes Remembered(const std::string& name) {
  // KAVU_BOX must be set, because a null pointer cannot be joined to a string. The check for an
  // untouched module relies on getting no bytes back when nothing was loaded.
  return ReadBytes(std::getenv("KAVU_BOX") + ("/sim/" + name));
}

TEST(Edc, AFileMadeByObjcopyArrivesWhole) {
  UseEdcBoards();
  // 192 bytes are three blocks of 64, numbers 1 to 3 from address 0x40 on, and each travels to the
  // chip as one record of 68 bytes. The records start at 0, 68 and 136, hence the 136 in the
  // progress line below.
  const Bytes firmware = Counting(192);
  WriteBytes("edc.bin", firmware);
  ASSERT_EQ(std::system("objcopy -I binary -O ihex --change-addresses 0x40 edc.bin edc.hex"), 0);
  ExpectRun("-sfp 0 --load edc.hex", 0,
            {"HBA instance 0: Updating Vitesse edc firmware, please wait...\n",
             "Wait 100 ms for Boot Loader to initialize (seq #2) ...\n", "  136: 0 6 44 8000\r",
             "Status => 0 (1 0)\n",
             "Read Version: 37 0 2 c000\nVersion -> B: be.bf\n"
             "Read Version: 1 0 2 c000\nVersion -> A: bc.bd\n"
             "HBA instance 0: EDC firmware updated successfully.\n"});
  EXPECT_EQ(CallsWith("ZDWriteSFPData", "option=0x8000"), 3U);
  // The clip runs from 0x40 to the end of the flash, so the comparison also fails if anything was
  // kept behind the third block.
  EXPECT_EQ(ByteView(Remembered("card0/edc_flash")).Clip(0x40).Copy(), firmware);
}

TEST(Edc, ShortBlocksArePaddedAndBadLinesPassedOver) {
  // The first line fills 16 bytes of block 2; the last two put one byte each at offsets 0 and 32
  // of block 3. The line without a colon between them must not disturb either block.
  WriteText("in", HexLine(0x80, Counting(16)) + "junk\n" + HexLine(0xC0, {7}) + HexLine(0xE0, {9}) +
                      kEndOfFile);
  // parsefile is called directly here and skips the junk line. The -sfp command is stricter and
  // refuses a file with a malformed record.
  const Outcome shown = Capture([] {
    parsefile(OpenFile("out", "w").get(), OpenFile("in", "r").get());
    return 0;
  });
  // 2 + 120 + 48 * 255 is 0x304A.
  EXPECT_TRUE(shown.Says(" 06 0002 -> 000102030405060708090a0b0c0d0e0f" + std::string(32, 'f') +
                         "\n          * " + std::string(64, 'f') + " += 4a\n"))
      << shown;
  Bytes records = ReadBytes("out");
  ASSERT_EQ(records.size(), 2 * kEdcRecordSize);
  // A record is 3 bytes of header, 64 of data and 1 of checksum. This is therefore offset 32 in
  // the data of the second record, where the byte for address 0xE0 belongs: the gap behind the 7
  // has to be kept.
  EXPECT_EQ(records[kEdcRecordSize + 3 + 32], 9);
  EXPECT_EQ(ValidateSFPBuffer(records), 0);
  // Byte 100 is data byte 29 of the second record, 100 - 68 - 3. One flipped bit no longer agrees
  // with that record's checksum, which gives 432, the code that the command also returns for a bad
  // checksum in a line.
  records[100] ^= 1;
  EXPECT_EQ(ValidateSFPBuffer(records), 432);
}

TEST(Edc, ExtendedAddressesMoveTheDataAndStartAddressesAreNoData) {
  UseEdcBoards();
  // A segment base counts in units of 16 bytes, so 0x0010 moves the data at address 0 to 0x100.
  // The linear base 0 cancels it, so the line at 0x200 lands there and not at 0x300. The records
  // of types 5 and 3 carry bytes too, which must not be taken for data.
  std::string file = OneBlock() + HexLine(0, {0x00, 0x10}, 2) + HexLine(0, Counting(64, 100)) +
                     HexLine(0, {0, 0, 0, 0}, 5) + HexLine(0, {0, 0}, 4) +
                     HexLine(0x200, Counting(16, 7)) + HexLine(0, {0, 0, 1, 2}, 3) + kEndOfFile;
  // With DOS line ends.
  for (size_t at = file.find('\n'); at != std::string::npos; at = file.find('\n', at + 2)) {
    // The insertion moves the line end to at + 1, so the search goes on from at + 2. From at + 1
    // it would find the same line end again without end.
    file.insert(at, "\r");
  }
  WriteText("f", file);
  ExpectRun("-sfp 0 --load f", 0, {"EDC firmware updated successfully."});
  // Data lies in blocks 1, 4 and 8; the blocks between them get no record.
  EXPECT_EQ(CallsWith("ZDWriteSFPData", "option=0x8000"), 3U);
  const Bytes remembered = Remembered("card0/edc_flash");
  const ByteView flash(remembered);
  EXPECT_EQ(flash.Clip(0x40, 64).Copy(), Counting(64));
  EXPECT_EQ(flash.Clip(0x100, 64).Copy(), Counting(64, 100));
  EXPECT_EQ(flash.Clip(0x200, 16).Copy(), Counting(16, 7));
  // The line at 0x200 fills 16 of the 64 bytes of block 8, and the other 48 are sent as 0xFF.
  EXPECT_EQ(flash.Clip(0x210, 48).Copy(), Bytes(48, 0xFF));
}

TEST(Edc, ADamagedOrMisplacedFileWritesNothing) {
  UseEdcBoards();
  // 70,000 bytes from 0x40 on end at 70,064, beyond the 65,536 that 16 bits of address reach. The
  // first 100 lines of the same text serve as a file cut off between two well-formed lines.
  const std::string large = Objcopied(70'000);
  const std::string line16 = HexLine(0x40, Counting(16));
  // 430 means a malformed, misplaced or missing record, 432 a wrong checksum in a line and 431 a
  // file that ends without data. The last row has a correct checksum, 0x40 + 0x01 + 0xBF being
  // 0x100, so only the lack of data can refuse it. The 33 bytes at 0xFFE0 pass 64 KB by a single
  // byte.
  const struct {
    std::string content;
    int result;
    const char* text;
  } kCases[] = {
      {OneBlock() + ":00000001FF", 430, "File f has invalid record!"},
      {OneBlock() + ":0000000xFF\n", 430, "File f has invalid record!"},
      {OneBlock() + ":00000001FE\n", 432, "File f has invalid check sum!"},
      {OneBlock() + HexLine(0x80, Counting(32)), 430, "File f has invalid record!"},
      {OneBlock(), 430, "File f has invalid record!"},
      {FirstLines(large, 100), 430, "File f has invalid record!"},
      {OneBlock() + kEndOfFile + OneBlock(), 430, "File f has invalid record!"},
      {OneBlock() + kEndOfFile + kEndOfFile, 430, "File f has invalid record!"},
      {OneBlock() + HexLine(0, {1}, 1), 430, "File f has invalid record!"},
      {OneBlock() + HexLine(0, {1}, 6) + kEndOfFile, 430, "File f has invalid record!"},
      {OneBlock() + HexLine(0, {1}, 4) + kEndOfFile, 430, "File f has invalid record!"},
      {HexLine(0x40, Counting(65)) + kEndOfFile, 430, "File f has invalid record!"},
      // Past the 64 KB that the block numbers reach.
      {large, 430, "File f has invalid record!"},
      {OneBlock() + HexLine(0, {0x10, 0x00}, 2) + OneBlock() + kEndOfFile, 430, "invalid record!"},
      {OneBlock() + HexLine(0xFFE0, Counting(33)) + kEndOfFile, 430, "invalid record!"},
      // Data that would land at the start of its block, or over other data.
      {HexLine(0x50, Counting(32)) + kEndOfFile, 430, "File f has invalid record!"},
      {HexLine(0x20, Counting(32)) + OneBlock() + kEndOfFile, 430, "File f has invalid record!"},
      {line16 + HexLine(0x50, Counting(16)) + HexLine(0x70, Counting(16)) + kEndOfFile, 430,
       "invalid record!"},
      {OneBlock() + HexLine(0x60, Counting(32)) + kEndOfFile, 430, "File f has invalid record!"},
      {HexLine(0x40, Counting(40)) + HexLine(0x60, Counting(8)) + kEndOfFile, 430,
       "invalid record!"},
      {OneBlock() + OneBlock() + kEndOfFile, 430, "File f has invalid record!"},
      {line16 + HexLine(0x80, {1}) + line16 + kEndOfFile, 430, "File f has invalid record!"},
      {":00004001BF\n", 431, "Invalid record size 0!"},
  };
  for (const auto& [content, result, text] : kCases) {
    WriteText("f", content);
    for (const char* line : {"-sfp 0 --load f", "-sfp 0 --load f -x"}) {
      ExpectRun(line, result, {text});
      // The whole file has to be checked before the first write, since even the writes that carry
      // the key would be counted here.
      EXPECT_TRUE(DeviceCalls("ZDWriteSFPData").empty()) << content;
    }
  }
}

// Base and start address records may come first; a file whose data then starts at address 0 is of
// the other form.
TEST(Edc, AFileMayBeginWithBaseRecords) {
  UseEdcBoards();
  const std::string kLinearZero = ":020000040000FA\n";
  // The same 64 bytes as in OneBlock but placed from address 0, so that only a base record can
  // move them to block 1.
  const std::string kAtZero = HexLine(0, Counting(32)) + HexLine(0x20, Counting(32, 32));
  // A linear base of 1 stands for 0x10000, past the reach of the block numbers, and gives 430. A
  // linear base of 0 moves nothing, so the data still starts at address 0 and the file gets 134.
  const struct {
    std::string content;
    int result;
    const char* text;
  } kCases[] = {
      {kLinearZero + OneBlock() + kEndOfFile, 0, "EDC firmware updated successfully."},
      {HexLine(0, {0, 0}, 2) + kLinearZero + OneBlock() + kEndOfFile, 0, "updated successfully."},
      // The segment 4 is the address 0x40.
      {HexLine(0, {0, 4}, 2) + kAtZero + kEndOfFile, 0, "EDC firmware updated successfully."},
      {HexLine(0, {0, 1}, 4) + kAtZero + kEndOfFile, 430, "File f has invalid record!"},
      {kLinearZero + kAtZero + kEndOfFile, 134, "please use non-BAV edc firmware file!"},
      {kAtZero + kEndOfFile, 134, "please use non-BAV edc firmware file!"},
      // Start addresses are passed over wherever they stand, also first and inside a block.
      {":0400000300000040B9\n" + OneBlock() + kEndOfFile, 0, "EDC firmware updated successfully."},
      {HexLine(0, {0, 0, 0, 0x40}, 5) + kLinearZero + OneBlock() + kEndOfFile, 0,
       "EDC firmware updated successfully."},
      {HexLine(0x40, Counting(32)) + HexLine(0, {0, 0, 0, 0x40}, 5) + HexLine(0x60, Counting(32)) +
           kEndOfFile,
       0, "EDC firmware updated successfully."},
      {":0400000300000040B9\n" + kAtZero + kEndOfFile, 134,
       "please use non-BAV edc firmware file!"},
  };
  for (const auto& [content, result, text] : kCases) {
    WriteText("f", content);
    ExpectRun("-sfp 0 --load f", result, {text});
    // Tests both directions at once: a refused file leaves the chip alone, and an accepted one
    // really reaches it.
    EXPECT_EQ(DeviceCalls("ZDWriteSFPData").empty(), result != 0) << content;
  }
}

TEST(Edc, OnlyARegularFileOfBoundedSizeIsRead) {
  UseEdcBoards();
  namespace fs = std::filesystem;
  fs::create_directory("folder");
  // Reading /dev/zero never ends, and opening a fifo without a writer blocks. If the kind of file
  // were tested only after that, this test would hang instead of failing.
  fs::create_symlink("/dev/zero", "zero");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  for (const char* name : {"folder", "zero", "fifo"}) {
    ExpectRun(Format("-sfp 0 --load %s", name), 134,
              {Format("Selected file (%s) appears to be corrupted!", name)});
  }
  WriteText("huge", OneBlock() + kEndOfFile);
  // Growing the file appends zero bytes, up to 5 MiB, to content that is valid by itself. The
  // refusal is 430, unlike the 134 for names that are no regular files.
  fs::resize_file("huge", 5 << 20);
  ExpectRun("-sfp 0 --load huge", 430, {"File huge has invalid record!"});
  EXPECT_TRUE(DeviceCalls("ZDWriteSFPData").empty());
}

TEST(Edc, AFailedStepEndsTheUpdate) {
  UseEdcBoards();
  // The line at 0x80 adds a second block, so that a failure between two records is tested too.
  WriteText("f", OneBlock() + HexLine(0x80, {1}) + kEndOfFile);
  // Three for the key, the erase, two records, validate and start.
  for (size_t write = 1; write <= 8; ++write) {
    InjectFault(Format("ZDWriteSFPData nth=%zu", write));
    // Write 6 carries the second record, and its index 68 is the size of the record before it.
    ExpectRun("-sfp 0 --load f", 433, {write == 6 ? "(idx=68): error 0x2" : "Failed to update"});
    EXPECT_EQ(DeviceCalls("ZDWriteSFPData").size(), write);
  }
  InjectFault("");
  ChangeMachine(R"({"edc": {"errors": 1}})");
  ExpectRun("-sfp 0 --load f", 433,
            {"Status error count is nonzero! " + std::string(kNoValidText)});
  // The error count is looked at after the records, so the 3 + 1 + 2 writes up to there are made,
  // but neither the validate nor the start command follows.
  EXPECT_EQ(DeviceCalls("ZDWriteSFPData").size(), 6U);
  ChangeMachine(R"({"api_version": "V4.00 build25"})");
  ExpectRun("-sfp 0 --load f", 441, {"unsupported with current libcvzdm version!"});
}

TEST(Edc, AllAdaptersMakeOneDocument) {
  UseEdcBoards();
  WriteText("f", OneBlock() + kEndOfFile);
  // Ports 0 and 1 share a chip, so the update writes it once, through port 0, and the document has
  // elements for ports 0 and 2. A version query changes nothing and is answered for port 1 as
  // well, hence the 3 below.
  const Outcome updated = ExpectRun("-sfp all --load f -x", 0);
  EXPECT_EQ(XPath(updated.out, "count(/Corvane/HBA)"), "2");
  EXPECT_EQ(CallsWith("ZDWriteSFPData", "port=1"), 0U);
  EXPECT_EQ(XPath(ExpectRun("-sfp all --info version -x", 0).out, "count(/Corvane/HBA)"), "3");

  // When no port completes, the sweep ends with 34 instead of the code of a single failure. The
  // total of 4 includes port 3, although it has no chip.
  InjectFault("ZDReadSFPData");
  ExpectRun("-sfp all --load f -x", 34, {"edc firmware to all HBAs (0 of 4 completed)!"});
  ExpectRun("-sfp all --info status -x", 34, {"update Flash to all HBAs (0 of 4 completed)!"});
}

// A port that discovery could not read was passed over without a word.
TEST(Edc, AllAdaptersNameAPortThatCouldNotBeRead) {
  UseEdcBoards();
  WriteText("f", OneBlock() + kEndOfFile);
  InjectFault("ZDOpenDevice port=2 status=0x20000070");
  // The update ends with 34 because the unread port holds back the writing of the others, so none
  // completes. The query below still answers for ports 0 and 1 and ends with 9.
  const Outcome text = ExpectRun("-sfp all --load f", 34);
  EXPECT_TRUE(text.HasLine("Unable to query adapter information (HBA 2)!")) << text;
  const Outcome xml = ExpectRun("-sfp all --info version -x", 9);
  EXPECT_EQ(XPath(xml.out, "count(/Corvane/HBA)"), "2") << xml;
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 1 ") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"),
            " Unable to update Flash to all HBAs (2 of 4 completed)! Unable to query adapter "
            "information (HBA 2)! ");
}

// The one status of a sweep named no port: it now carries each failed port's words, naming it.
TEST(Edc, AllAdaptersNameEachPortThatFailed) {
  UseEdcBoards();
  WriteText("f", OneBlock() + kEndOfFile);
  // The fault hits the first write to port 2, which comes before the erase, so the previous
  // firmware is still there. Port 0 completes, and the run therefore ends with 433, the code of
  // the failed port, and not with 34.
  InjectFault("ZDWriteSFPData port=2 status=0x20000070");
  // A port that failed fails the run, though another succeeded.
  const Outcome text = ExpectRun("-sfp all --load f", 433);
  EXPECT_TRUE(text.Says("HBA instance 0: EDC firmware updated successfully.\n")) << text;
  EXPECT_TRUE(text.Says("HBA instance 2: Failed to update Vitesse edc firmware: error 0x20000070"))
      << text;
  const Outcome xml = ExpectRun("-sfp all --load f -x", 433);
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 1 ") << xml;
  EXPECT_EQ(XPath(xml.out, "/Corvane/ErrorMsg"),
            " Unable to update edc firmware to all HBAs (1 of 4 completed)! HBA instance 2: Failed "
            "to update Vitesse edc firmware: error 0x20000070 (Unknown driver status) The previous "
            "firmware remains in force. ")
      << xml;

  // A complaint that names no port is given its port.
  InjectFault("");
  ChangeMachine(R"({"edc": {"errors": 1}})");
  // Both chips report the error, so no port completes and the code is 34. Port 1 is not named,
  // because its chip is handled through port 0.
  EXPECT_EQ(XPath(ExpectRun("-sfp all --load f -x", 34).out, "/Corvane/ErrorMsg"),
            " Unable to update edc firmware to all HBAs (0 of 4 completed)! HBA instance 0: Status "
            "error count is nonzero! " +
                std::string(kNoValidText) + " HBA instance 2: Status error count is nonzero! " +
                kNoValidText + " ");
  // The error count is cleared so that the read fault is the only cause of failure. Port 1 asks
  // the same chip as port 0 but is not hit by the fault, so ports 1 and 2 complete.
  ChangeMachine(R"({"edc": {"errors": 0}})");
  InjectFault("ZDReadSFPData port=0 status=0x20000070");
  EXPECT_EQ(
      XPath(ExpectRun("-sfp all --info status -x", 440).out, "/Corvane/ErrorMsg"),
      " Unable to update Flash to all HBAs (2 of 4 completed)! HBA instance 0: Failed to read "
      "Vitesse edc firmware status: error 0x20000070 (Unknown driver status) ");
}

// An update over all adapters writes no chip while a port that may share its card could not be
// read, says of each port what its chip then holds, and ends with its summary, never with a
// port's success.
TEST(Edc, AllAdaptersSayWhatEachChipHoldsAndEndWithTheFailure) {
  UseEdcBoards();
  // Two blocks make eight writes: 1 to 3 for the key, 4 for the erase, 5 and 6 for the records, 7
  // to validate and 8 to start.
  WriteText("f", OneBlock() + HexLine(0x80, {1}) + kEndOfFile);
  const auto summary = [](unsigned updated) {
    return Format("Unable to update edc firmware to all HBAs (%u of 4 completed)!", updated);
  };
  // The words depend on how far the update got. A failure at write 2 comes before the erase and
  // keeps the previous firmware. At write 5 the erase is done, so the chip may hold nothing valid.
  // Reads 3 and 4 follow the start command, so the new firmware was started but is not confirmed.
  const struct {
    const char* fault;
    int result;
    unsigned updated;                     // ports whose chip took the new firmware
    std::vector<std::string> said;        // lines the text holds
    std::vector<std::string> written_on;  // the ports whose chip was written
  } cases[] = {
      {"ZDOpenDevice port=1 status=0x20000070",
       34,
       0,
       {"Unable to query adapter information (HBA 1)!",
        "HBA instance 0: The EDC firmware was not updated while HBA 1, which may share its card, "
        "could not be read. The previous firmware remains in force.",
        "HBA instance 2: The EDC firmware was not updated while HBA 1, which may share its card, "
        "could not be read. The previous firmware remains in force."},
       {}},
      {"ZDWriteSFPData port=0 nth=2 status=0x20000070",
       433,
       1,
       {"HBA instance 0: Failed to update Vitesse edc firmware: error 0x20000070 (Unknown driver "
        "status) The previous firmware remains in force."},
       {"0", "2"}},
      {"ZDWriteSFPData port=0 nth=5 status=0x20000070",
       433,
       1,
       {"HBA instance 0: Failed to update Vitesse edc firmware (idx=0): error 0x20000070 (Unknown "
        "driver status) " +
        std::string(kNoValidText)},
       {"0", "2"}},
      // A record that reached the chip damaged is counted in its status; in text the line before
      // names the port.
      {"ZDWriteSFPData port=2 nth=5 corrupt",
       433,
       1,
       {"Status error count is nonzero! " + std::string(kNoValidText)},
       {"0", "2"}},
      {"ZDReadSFPData port=0 nth=3 status=0x20000070",
       433,
       1,
       {"HBA instance 0: Failed to update Vitesse edc firmware: error 0x20000070 (Unknown driver "
        "status) The new firmware was started, but its version could not be read back."},
       {"0", "2"}},
      {"ZDReadSFPData port=0 nth=4 status=0x20000070",
       433,
       1,
       {"HBA instance 0: Failed to update Vitesse edc firmware: error 0x20000070 (Unknown driver "
        "status) The new firmware was started, but whether it runs could not be read back."},
       {"0", "2"}},
      // The start command, damaged into the one that validates, is answered as the start would be:
      // the chip's status tells that its loader still holds the new firmware unstarted.
      {"ZDWriteSFPData port=0 nth=8 corrupt",
       433,
       1,
       {"HBA instance 0: The new edc firmware is not running: status 0 (1 1)! The previous "
        "firmware "
        "remains in force: the chip holds the new one but did not start it. Run the update again."},
       {"0", "2"}},
  };
  for (const auto& each : cases) {
    InjectFault(each.fault);
    const Outcome text = ExpectRun("-sfp all --load f", each.result);
    for (const std::string& line : each.said) EXPECT_TRUE(text.HasLine(line)) << each.fault << text;
    // The search starts before the final line end and so finds the end of the line before. With
    // two lines "a" and "b" the size is 4: it starts at 2, finds the line end at 1 and keeps "b"
    // with its own line end. With a single line npos + 1 is 0, which keeps the whole text.
    const std::string last = text.out.substr(text.out.rfind('\n', text.out.size() - 2) + 1);
    EXPECT_EQ(last, summary(each.updated) + "\n") << each.fault;
    for (const char* port : {"0", "1", "2"}) {
      // A port that is not listed must show no write. Port 1 is in none of the lists, since its
      // chip is written through port 0.
      const bool written =
          std::find(each.written_on.begin(), each.written_on.end(), port) != each.written_on.end();
      EXPECT_EQ(CallsWith("ZDWriteSFPData", std::string("port=") + port) > 0, written)
          << each.fault << ", port " << port;
    }
    // The fault is set anew so that the XML run meets it at the same call as the text run did.
    InjectFault(each.fault);
    const Outcome xml = ExpectRun("-sfp all --load f -x", each.result);
    EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
    const std::string errors = XPath(xml.out, "/Corvane/ErrorMsg");
    EXPECT_TRUE(errors.starts_with(" " + summary(each.updated))) << xml;
    // In XML a message without a port gets one in front, so each line is looked for inside the
    // error text and not compared with all of it.
    for (const std::string& line : each.said) {
      EXPECT_NE(errors.find(line), std::string::npos) << each.fault << ": " << line << xml;
    }
  }
}

TEST(Edc, QueriesGoToTheGivenAddress) {
  UseEdcBoards();
  ChangeMachine(R"({"edc": {"address": "0xA2"}})");
  ExpectRun("-sfp 0 --devaddr 0xA2 --info version", 0,
            {"Version -> B: 03.04\n", "Version -> A: 01.02\n", "completed successfully.\n"});
  ExpectRun("-sfp 0 --devaddr a2 --save f", 0, {"Status => 0 (0 0)\n"});
  // Without --devaddr the query goes to the default address, where the moved chip does not answer.
  ExpectRun("-sfp 0 --info version", 439, {"Failed to read Vitesse edc firmware version: error"});
  ExpectRun("-sfp 0 --info status", 440, {"Failed to read Vitesse edc firmware status: error"});
  ExpectRun("-sfp 3 --info status", 434, {"This feature is not supported with HBA ("});
  // This change takes the place of the one above, so the chip answers at the default address
  // again. The 17 errors are printed in hex, as 11.
  ChangeMachine(R"({"edc": {"errors": 17}})");
  ExpectRun("-sfp 0 --info status", 435, {"Status error count is nonzero  11 (0 0)!\n"});
  EXPECT_EQ(DeviceCalls("ZDReadSFPData").size(), 2U);
}

// Makes a file whose checksum is right, so that the part number decides whether it suits the
// module. The part is padded with spaces to its 16 bytes at offset 20.
Bytes ModuleFirmware(std::string_view part) {
  Bytes file = Counting(300);
  const ByteWriter writer(file);
  writer.PutText(0, 20, "SFP-64GFC-SW-CREDO");
  writer.PutText(20, 16, part, ' ');
  // The sum covers the 44 bytes from offset 256 to the end, so storing it at 41 does not change
  // what it was made from.
  writer.PutBe32(41, GetCRC32Sum(writer.Clip(256)));
  return file;
}

TEST(ModuleFirmware, OnlyAFileForTheModuleIsLoaded) {
  WriteBytes("other", ModuleFirmware("LM64-SW-09"));
  WriteBytes("f", ModuleFirmware("LM32-SW-01"));
  ExpectRun("-sfpupdate 0 --load other", 278, {"not compatible with the current sfp"});
  // The order of the options counts: a vendor that follows --load gives 277, while
  // BadOptionsAreRefused puts the vendor first and gets 134.
  ExpectRun("-sfpupdate 0 --load f --vendor 1", 277, {"Unsupported SFP firmware file!"});
  ExpectRun("-sfpupdate 0 --load f --vendor 4 -x", 278);
  ExpectRun("-sfpupdate 2 --load f -x", 7, {"not supported or disabled with current HBA 2"});
  // This has to stand before the load below, which succeeds and fills the same file.
  EXPECT_TRUE(Remembered("card0/port0/sfp_firmware").empty());

  ExpectRun("-sfpupdate 0 --load f", 0, {"please wait...\nSFP firmware upgrade complete\n"});
  EXPECT_EQ(CallsWith("ZDLoadSFPFirmware", "option=0xc001"), 1U);
  EXPECT_EQ(Remembered("card0/port0/sfp_firmware"), ReadBytes("f"));
}

TEST(ModuleFirmware, FailuresAreTold) {
  WriteBytes("f", ModuleFirmware("LM32-SW-01"));
  // Error 60 is told by its stage: at stage 5 the file does not match the installed module, at
  // stage 3 the update as such failed.
  const struct {
    const char* change;
    int result;
    const char* text;
  } kCases[] = {
      {R"("sfp": {"load_error": 2, "load_stage": 9})", 274, "). Cannot allocate IOCB buffer!"},
      {R"("sfp": {"load_error": 60, "load_stage": 5})", 274, "match the installed SFP of HBA 0 ("},
      {R"("sfp": {"load_error": 60, "load_stage": 3})", 274, "update failed for HBA 0 ("},
      {R"("driver": {"attributes2": 0})", 120, "Feature is unsupported with current driver!"},
      {R"("sfp": {"present": false})", -1, "<Status> 1 </Status>"},
  };
  for (const auto& [change, result, text] : kCases) {
    // A row holds one member without the outer braces, which are added here. Each change replaces
    // the last, so the driver attributes of one row do not carry over into the next.
    ChangeMachine(Format("{%s}", change));
    ExpectRun("-sfpupdate 0 --load f -x", result, {text});
  }
}

TEST(ModuleFirmware, APortThatBootsFromSanIsRefused) {
  UseMachine("converged");
  WriteBytes("f", ModuleFirmware("LM32-SW-01"));
  ExpectRun("-sfpupdate 0 --load f", 136, {"only in non Boot-from-SAN (BFS) configuration\n"});
}

TEST(TransceiverFirmware, BadOptionsAreRefused) {
  WriteBytes("good", ModuleFirmware("LM32-SW-01"));
  // Plain counting bytes stand where the checksum belongs, so the file fails that test.
  WriteBytes("damaged", Counting(300));
  // Three of the numbers are too wide for a byte. Cut to one, 0x100A0, 0x102 and 256 would turn
  // into 0xA0, 2 and 0, so their range has to be checked before they are narrowed.
  const struct {
    std::string line;
    int result;
    const char* text;
  } kCases[] = {
      {"-sfp 0 --devaddr 0x100A0", 134, "Device Address must be 0xA0 or 0xA2!"},
      {"-sfp 0 --load none", 134, "Unable to open file 'none' for reading!"},
      {"-sfp 0 --save " + std::string(256, 'f'), 134, "Unsupported command line option!"},
      {"-sfp 0 --info all", 134, "Unsupported command line option!"},
      {"-sfp 0 --info", 136, "This feature is not available or disabled!"},
      {"-sfp 9 --devaddr 0xA2", 136, "This feature is not supported with selected HBA!"},
      {"-sfpupdate 0 --vendor 0x102", 134, "Unknown SFP vendor (id = 258)!"},
      {"-sfpupdate 0 --type 256", 134, "Unsupported command line option!"},
      {"-sfpupdate 0 --load damaged", 134, "The SFP firmware file has bad checksum!"},
      {"-sfpupdate 0 --vendor 1 --load good", 134, "The SFP firmware file is not compatible"},
      {"-sfpupdate 0 --type 1", 136, "This feature is not available or disabled!"},
  };
  for (const auto& [line, result, text] : kCases) ExpectRun(line, result, {text});
  EXPECT_EQ(ExpectRun("-sfpupdate 0 --info version", 134).out, "");
}

}  // namespace
}  // namespace kavu::test

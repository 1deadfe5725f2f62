// The board configuration, iSCSI and DCBX regions of the converged adapters.
#include "zdm/regions.h"

#include <gmock/gmock.h>

#include "adapter/iscsi_boot.h"
#include "frame/checksum.h"
#include "frame/console.h"
#include "frame/format.h"
#include "support/xml.h"
#include "tables/board/board_config.h"
#include "tables/board/dcbx_update.h"
#include "tables/board/iscsi.h"
#include "tables/board/iscsi_images.h"
#include "tables/table_files.h"

namespace kavu::test {
namespace {

using namespace zdm::region;
using testing::ElementsAre;

using Command = int (*)(const DeviceRecord*, const std::string&);

// The instances of the machine `converged`.
constexpr uint32_t kR7N = 1, kKesra = 2, kPavon = 3;
constexpr size_t kR7NBoardSize = 4096;
constexpr char kWritten[] = "Successful, please reboot for the change to take effect.";

// Each test starts on the `converged` machine, and Run hands a port's record straight to a
// command, without a command line. Input passes through in.dat: the Write helpers make it, and Run
// gives it to the command unless a test names another path.
class BoardRegions : public testing::Test {
 protected:
  void SetUp() override {
    UseMachine("converged");
    Discover();
  }

  static Outcome Run(Command command, uint32_t instance, const std::string& path = "in.dat") {
    return Capture([&] { return command(&Port(instance), path); });
  }

  static void Resize(uint32_t region, size_t size) {
    // The region is written as a decimal key here, so 0x65 appears as "101"; the machines spelled
    // out in the tests use hexadecimal keys.
    ChangeMachine(Format(R"({"flash": {"regions": {"%u": {"size": %zu}}}})", region, size));
  }

  // Writes an image as in.dat.
  static void WriteHexFile(ByteView image) {
    std::string file;
    // One line per 32-bit word, so the size of the image has to be a multiple of four: the last
    // word is read without a check.
    for (size_t at = 0; at < image.size(); at += 4) {
      file += Format("Word [0-FFFFFFFFh] = %X\n", *image.U32(at));
    }
    WriteText("in.dat", file);
  }

  // Writes a board config as in.dat, as the save of its form does.
  static void WriteBoardFile(ByteView image) {
    WriteText("in.dat", SavedThrough(image.size() == kR7NBoardSize ? "brdcfg.dat"
                                                                   : "default/bcf_cna_kesra.dat",
                                     image));
  }

  static void WriteParametersFile(size_t size, const std::string& path = "in.dat") {
    std::string file;
    // 17 is 0x11, the value the parameters test looks for around the addresses that are put in.
    for (size_t at = 0; at < size; ++at) file += "Byte [0-255] = 17\n";
    WriteText(path, file);
  }
};

TEST_F(BoardRegions, ASavedBoardConfigLoadsAgain) {
  const Bytes r7n = ReadFlash(kR7N, kBoardConfig, 4096);
  ASSERT_EQ(Run(SaveAdapterBrdCfgToDatFile, kR7N).result, 0);
  EXPECT_THAT(Lines(Run(UpdateAdapterBrdCfgFromDatFile, kR7N).out),
              ElementsAre("Updating Board Config parameters of HBA 1 - MXE8242...", kWritten));
  EXPECT_EQ(ReadFlash(kR7N, kBoardConfig, 4096), r7n);

  const Bytes kesra = ReadFlash(kKesra, kBoardConfig, 20480);
  const auto save = [](uint32_t region) {
    return Capture(
        [=] { return SaveKesraAdapterBrdCfgToDatFile(&Port(kKesra), "in.dat", region); });
  };
  // The three saves share in.dat, and the board config has to be the last, because the update
  // below loads what is in the file then. The iSCSI parameters are refused with 35.
  EXPECT_EQ(save(kIscsiParameters).result, 35);
  EXPECT_EQ(save(kFcBoardConfig).result, 0);
  EXPECT_TRUE(save(kBoardConfig).Says("HBA instance 2 (MXE8362) has been saved as in.dat!"));
  EXPECT_TRUE(Run(UpdateKesraAdapterBrdCfgFromDatFile, kKesra).HasLine("Success"));
  EXPECT_EQ(ReadFlash(kKesra, kBoardConfig, 20480), kesra);
}

TEST_F(BoardRegions, ABoardKeepsItsAddresses) {
  // `macs` and `kept` give the range a board keeps, `checksum` the word left out of the
  // comparison, and `without_reset` the result under the write status set below: 201 on the first
  // board, 0 on the other two.
  const struct {
    Command update;
    uint32_t instance;
    size_t size, macs, kept, checksum;
    int without_reset;
  } boards[] = {{UpdateR7NAdapterBrdCfgFromDatFile, kR7N, 4096, 0x800, 64, 0xFFC, 201},
                {UpdateKesraAdapterBrdCfgFromDatFile, kKesra, 20480, 0x400, 128, 0x1C, 0},
                {UpdatePavonAdapterBrdCfgFromDatFile, kPavon, 20480, 0x400, 128, 0x1C, 0}};
  ChangeMachine(R"({"flash": {"write_status": "0x20000100"}})");
  for (const auto& board : boards) {
    const Bytes before = ReadFlash(board.instance, kBoardConfig, board.size);
    Bytes file = before;
    // One byte more than the kept range is filled. On the first board 0x800 to 0x83F must keep
    // their old values and 0x840 must become 0xA5, so 0x840 is the only difference allowed.
    std::fill_n(file.begin() + board.macs, board.kept + 1, 0xA5);
    WriteBoardFile(file);
    EXPECT_EQ(Run(board.update, board.instance).result, board.without_reset);
    const Bytes after = ReadFlash(board.instance, kBoardConfig, board.size);
    EXPECT_THAT(Differences(before, after, {board.checksum}), ElementsAre(board.macs + board.kept));
    // The filled image was never sealed, so a zero sum shows that the update computed the checksum
    // itself.
    EXPECT_EQ(Sum32(after), 0);
  }
}

// A write that left the adapter unreset is a success that needs a reboot, in text and in XML.
TEST_F(BoardRegions, AWriteWithoutAResetIsASuccessThatNeedsAReboot) {
  ChangeMachine(R"({"flash": {"write_status": "0x20000100"}})");
  const struct {
    const char* line;
    uint32_t region;
    size_t size;
  } cases[] = {{"-cna 1 --updatebrdcfg in.dat", kBoardConfig, 4096},
               {"-cna 1 --updateiscsifd in.dat", kIscsiFactoryDefaults, kIscsiDefaultsSize}};
  for (const auto& [line, region, size] : cases) {
    const Bytes image = ReadFlash(kR7N, region, size);
    // The board config is read from a file of its form's named lines, the factory defaults from
    // plain words, so each region needs its own writer.
    region == kBoardConfig ? WriteBoardFile(image) : WriteHexFile(image);
    const Outcome text = RunHost(line);
    EXPECT_EQ(text.result, 201) << line;
    EXPECT_EQ(text.exit_status, 201) << line;
    EXPECT_TRUE(text.HasLine(kWritten)) << text;
    const Outcome xml = RunHost(std::string(line) + " -x");
    EXPECT_EQ(xml.result, 201) << line;
    // Status is 0, as for a success, although the result is 201; in the document <Reboot> carries
    // the difference.
    EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 0 ") << xml;
    EXPECT_EQ(XPath(xml.out, "/Corvane/Reboot"), " 1 ") << xml;
    EXPECT_EQ(XPath(xml.out, "count(/Corvane/ErrorMsg)"), "0") << xml;
  }
}

TEST_F(BoardRegions, AFileForAnotherBoardWritesNothing) {
  // Each case flips the lowest bit of one byte of the port's own board, at the offset in
  // `changed`. The fifth also hands a Pavon instance to the Kesra command, which gives 121 instead
  // of 5 or 13.
  const struct {
    Command update;
    uint32_t instance;
    size_t size, changed;
    int result;
  } cases[] = {{UpdateR7NAdapterBrdCfgFromDatFile, kR7N, 4096, 0x1F0, 5},
               {UpdateR7NAdapterBrdCfgFromDatFile, kR7N, 4096, 0x128, 13},
               {UpdateAdapterBrdCfgFromDatFile, kR7N, 4096, 0x1AC, 5},
               {UpdateKesraAdapterBrdCfgFromDatFile, kKesra, 20480, 0x181F, 5},
               {UpdateKesraAdapterBrdCfgFromDatFile, kPavon, 20480, 0, 121},
               {UpdateAdapterFeatureConfigFromDatFile, kKesra, 4096, 0x194, 5}};
  for (const auto& [update, instance, size, changed, result] : cases) {
    Bytes file = ReadFlash(instance, kBoardConfig, size);
    file[changed] ^= 1;
    WriteBoardFile(file);
    EXPECT_EQ(Run(update, instance).result, result) << changed;
  }
  WriteBoardFile(ReadFlash(kR7N, kBoardConfig, 4096));
  WriteText("in.dat", ReadText("in.dat") + "One too many [0-FFh] = 0\n");
  EXPECT_EQ(Run(UpdateR7NAdapterBrdCfgFromDatFile, kR7N).out,
            "Selected file has invalid data (in.dat)!\n");
  EXPECT_EQ(Run(UpdateR7NAdapterBrdCfgFromDatFile, kR7N, "absent").out,
            "Unable to open file 'absent' for reading!\n");
  EXPECT_EQ(FlashWrites(), 0);
}

TEST_F(BoardRegions, ARegionThatIsTooSmallIsRefused) {
  // 4092 is one word short of the 4096 bytes of this board config, and 33020 ends before offset
  // 33023, which the test of the defaults reads. Updating the iSCSI defaults needs the board
  // config too, so its size counts there.
  const struct {
    Command command;
    uint32_t instance, region;
    size_t size;
  } cases[] = {
      {UpdateKesraAdapterBrdCfgFromDatFile, kKesra, kBoardConfig, 8192},
      {SaveAdapterBrdCfgToDatFile, kR7N, kBoardConfig, 0},
      {UpdateAdapterIscsiFactoryDefaultsFromDatFile, kR7N, kBoardConfig, 4092},
      {UpdateAdapterIscsiFactoryDefaultsFromDatFile, kR7N, kIscsiFactoryDefaults, 6172},
      {UpdateAdapterIscsiFactoryDefaultsFromDatFile, kR7N, kIscsiDefaultsCopy, 33020},
      {UpdateKesraAdapterIscsiParametersFromDatFile, kKesra, kIscsiParameters, 2044},
  };
  WriteHexFile(ReadFlash(kR7N, kIscsiFactoryDefaults, kIscsiDefaultsSize));
  for (const auto& [command, instance, region, size] : cases) {
    Resize(region, size);
    const Outcome run = Run(command, instance);
    EXPECT_EQ(run.result, 36) << region;
    EXPECT_TRUE(run.Says("Unable to retrieve firmware area data of this HBA")) << run;
  }
  EXPECT_EQ(FlashWrites(), 0);
}

TEST(BoardConfig, PortsTakeTheEnodeSlotsInTurn) {
  UseCard("0x8044", R"("ports": 3)");
  Discover();
  // The last byte of the address is the slot: HBA 0 gets 2, HBA 1 gets 3, and HBA 2 starts over
  // with 2.
  for (const auto& [instance, slot] : {std::pair{0, 2}, {1, 3}, {2, 2}}) {
    BoardMac mac{};
    EXPECT_EQ(GetKesraENodeMacAddrFromBrdCfg(&Port(instance), mac), 0);
    EXPECT_THAT(mac, ElementsAre(0x02, 0x00, 0x5E, 0x10, 0x00, slot));
  }
}

TEST_F(BoardRegions, IscsiDefaultsAreNamedAfterTheBoardAndFillTheControlBlock) {
  ChangeMachine(R"({"flash": {"write_status": "0x20000100"}})");
  for (const uint32_t instance : {kR7N, kPavon}) {
    Bytes file = ReadFlash(instance, kIscsiFactoryDefaults, kIscsiDefaultsSize);
    // The first 32 bytes stay as the board has them; from there on all is 'a', so whatever the
    // update puts in itself stands out. The 'b' marks byte 1568, to be found in the control block.
    std::fill(file.begin() + 32, file.end(), 'a');
    file[1568] = 'b';
    WriteHexFile(file);
    const Outcome run = Run(instance == kR7N ? UpdateAdapterIscsiFactoryDefaultsFromDatFile
                                             : UpdateKesraAdapterIscsiFactoryDefaultsFromDatFile,
                            instance);
    EXPECT_EQ(run.result, instance == kR7N ? 201 : 0);
    EXPECT_EQ(Lines(run.out).size(), instance == kR7N ? 2 : 4) << run;

    const Bytes image = ReadFlash(instance, kIscsiFactoryDefaults, kIscsiDefaultsSize);
    // The instance is the fifth byte of the address in the name: for HBA 1 the name at 288 ends in
    // 02005e100104.4.
    const std::string stem = Format("iqn.2010-01.com.example:ktr8214.02005e10%02x", instance);
    EXPECT_EQ(ByteView(image).Text(288), stem + "04.4");
    EXPECT_EQ(ByteView(image).Text(2592), stem + "05.5s");
    EXPECT_EQ(Sum32(image), 0);
    // The edges of two runs of 256 bytes: one ends at 255, the other goes from 32768, where file
    // byte 1568 lands, to 33023. The byte after each is 0xFF.
    const Bytes block = ReadFlash(instance, kIscsiDefaultsCopy, 33025);
    EXPECT_THAT((Bytes{block[255], block[256], block[32768], block[33023], block[33024]}),
                ElementsAre('a', 0xFF, 'b', 'a', 0xFF));
  }
  ForgetDeviceCalls();
  // in.dat still holds the image of kPavon, the last of the loop: HBA 2 refuses it with 13, and
  // the next command can use it on HBA 3.
  EXPECT_EQ(Run(UpdateKesraAdapterIscsiFactoryDefaultsFromDatFile, kKesra).result, 13);
  EXPECT_EQ(FlashWrites(), 0);
  InjectFault("ZDUpdateOptionRomEx2 region=0x69 status=0x20000064");
  const Outcome failed = Run(UpdateKesraAdapterIscsiFactoryDefaultsFromDatFile, kPavon);
  EXPECT_EQ(failed.result, 1902);
  EXPECT_TRUE(failed.Says("Unable to update iSCSI Facotry Defaults of HBA 3. Error 0x20000064"));
}

TEST_F(BoardRegions, IscsiParametersGetTheBoardsAddresses) {
  WriteParametersFile(100);
  EXPECT_EQ(Run(UpdateAdapterIscsiParametersFromDatFile, kR7N).out,
            "Input file (in.dat) has incorrect size!\n");
  EXPECT_EQ(Run(UpdateKesraAdapterIscsiParametersFromDatFile, kKesra).out,
            "Unable to read file in.dat (Read error) !\n");
  WriteParametersFile(4096);
  ASSERT_EQ(Run(UpdateKesraAdapterIscsiParametersFromDatFile, kKesra).result, 0);
  const Bytes image = ReadFlash(kKesra, kIscsiParameters, kIscsiParametersSize);
  // The bytes at 463 and 470 are still the file's 0x11; between them lies the address of HBA 2
  // that ends in 04. The second address, ending in 05, is 1024 bytes after the first: 464 + 1024 =
  // 1488.
  EXPECT_EQ(HexText(ByteView(image).Clip(463, 8)), "1102005e10020411");
  EXPECT_EQ(HexText(ByteView(image).Clip(1488, 6)), "02005e100205");
  EXPECT_EQ(ValidateIscsiParametersChecksum(image), 0);
}

TEST_F(BoardRegions, IscsiUpdatesNeedAnIntactBoardConfig) {
  WriteParametersFile(4096);
  Bytes board = ReadFlash(kR7N, kBoardConfig, 4096);
  // One flipped bit makes the stored checksum wrong, and the update refuses the board with 14.
  board[0] ^= 1;
  WriteFlash(kR7N, kBoardConfig, board);
  const Outcome refused = Run(UpdateAdapterIscsiParametersFromDatFile, kR7N);
  EXPECT_EQ(refused.result, 14);
  EXPECT_EQ(refused.out, "Incorrect board config checksum of HBA 1 (MXE8242)!\n");
  // The flipped bit stays; with zero in the checksum word at 0xFFC the same board is accepted.
  ByteWriter(board).PutU32(0xFFC, 0);
  WriteFlash(kR7N, kBoardConfig, board);
  EXPECT_EQ(Run(UpdateAdapterIscsiParametersFromDatFile, kR7N).result, 0);
}

TEST_F(BoardRegions, TheControlBlockIsRebuiltOnlyFromIntactDefaults) {
  const auto rebuild = [] {
    return Capture([] { return PopulateIscsiFwCtrBlkFromIscsiFactoryDefaults(&Port(kKesra)); });
  };
  EXPECT_TRUE(rebuild().HasLine(kWritten));
  EXPECT_TRUE(ByteView(ReadFlash(kKesra, kIscsiDefaultsCopy, 256)).IsAll(0));
  // Two kinds of damage have two results: 1904 for an image that begins with AA AA 55 55, 1903 for
  // one that begins with 0.
  WriteFlash(kKesra, kIscsiFactoryDefaults, Bytes{0xAA, 0xAA, 0x55, 0x55, 1, 2, 3, 4});
  EXPECT_EQ(rebuild().result, 1904);
  WriteFlash(kKesra, kIscsiFactoryDefaults, Bytes{0});
  EXPECT_EQ(rebuild().result, 1903);
}

// A failed iSCSI write leaves the old bytes in force, or says what is in force: each region is
// read before the first write, a torn or refused write is put back, and the factory defaults go
// back when the control block made from them cannot be written.
class IscsiPutBack : public BoardRegions {
 protected:
  void SetUp() override {
    // The base comes first, because the defaults file below is made from the flash of the machine
    // it sets up.
    BoardRegions::SetUp();
    Bytes file = ReadFlash(kR7N, kIscsiFactoryDefaults, kIscsiDefaultsSize);
    std::fill(file.begin() + 32, file.begin() + 288, 'a');
    WriteHexFile(file);
    WriteParametersFile(4096, "parameters.dat");  // as many bytes as the region has
  }

  struct Regions {
    Bytes parameters, defaults, control_block;
    bool operator==(const Regions&) const = default;
  };
  static Regions Held() {
    return {ReadFlash(kR7N, kIscsiParameters, kIscsiParametersSize),
            ReadFlash(kR7N, kIscsiFactoryDefaults, kIscsiDefaultsSize),
            ReadFlash(kR7N, kIscsiDefaultsCopy, kIscsiControlBlockSize)};
  }
};

constexpr char kUpdatingDefaults[] = "Updating iSCSI Factory Defaults of HBA 1 - MXE8242...\n";
constexpr char kDefaultsNotUpdated[] = "Unable to update iSCSI Facotry Defaults of HBA 1. Error ";
constexpr char kPutBack[] = "The previous contents have been written back and remain in force.\n";

TEST_F(IscsiPutBack, ATornWriteIsPutBack) {
  // One snapshot serves all cases, as each case has to end with the same bytes it began with.
  const Regions before = Held();
  const struct {
    Command command;
    const char* file;
    const char* fault;
    int result;
    std::string out;
  } cases[] = {
      {UpdateAdapterIscsiParametersFromDatFile, "parameters.dat",
       "ZDUpdateOptionRomEx2 region=0x65 nth=1 partial", 1901,
       std::string("Updating iSCSI Parameters of HBA 1 - MXE8242...\n") +
           "Unable to update iSCSI Parameters of HBA 1. Error 0x2000006f (Mailbox command "
           "failed)! " +
           kPutBack},
      {UpdateAdapterIscsiFactoryDefaultsFromDatFile, "in.dat",
       "ZDUpdateOptionRomEx2 region=0x6f nth=1 partial", 1900,
       std::string(kUpdatingDefaults) + kDefaultsNotUpdated +
           "0x2000006f (Mailbox command failed)! " + kPutBack},
      // The control block torn: it gets its old bytes back, and so do the defaults before it.
      {UpdateAdapterIscsiFactoryDefaultsFromDatFile, "in.dat",
       "ZDUpdateOptionRomEx2 region=0x69 nth=1 partial", 1900,
       std::string(kUpdatingDefaults) + kDefaultsNotUpdated +
           "0x2000006f (Mailbox command failed)! " + kPutBack},
  };
  for (const auto& [command, file, fault, result, out] : cases) {
    InjectFault(fault);
    const Outcome run = Run(command, kR7N, file);
    InjectFault("");
    EXPECT_EQ(run.result, result) << fault;
    EXPECT_EQ(run.out, out) << fault;
    EXPECT_TRUE(Held() == before) << fault;
  }
}

TEST_F(IscsiPutBack, TheDefaultsGoBackWhenTheControlBlockCannotBeWritten) {
  const Regions before = Held();
  constexpr char kRefused[] = "ZDUpdateOptionRomEx2 region=0x69 status=0x20000064";
  // `defaults_new` is set where the new defaults stay in force; the texts in `in_force` have to
  // match what the checks below find in the flash.
  const struct {
    std::string faults;
    std::string in_force;
    bool defaults_new;
  } cases[] = {
      {kRefused, kPutBack, false},
      // The control block stored all the same, and its put-back refused: it is given back again.
      {"ZDUpdateOptionRomEx2 region=0x69 nth=1 after status=0x20000064; "
       "ZDUpdateOptionRomEx2 region=0x69 nth=2 status=0x20000064",
       kPutBack, false},
      // The adapter refuses to take the old defaults back, and keeps the new ones whole.
      {std::string(kRefused) + "; ZDUpdateOptionRomEx2 region=0x6f from=2 status=0x20000064",
       "The adapter holds only part of the new image: the previous contents could not be written "
       "back to every region.\n",
       true},
      {std::string(kRefused) + "; ZDUpdateOptionRomEx2 region=0x6f from=2 corrupt",
       "The previous contents could not be written back: the adapter holds a damaged copy.\n",
       false},
  };
  // In the last two cases the first write to 0x6f, with the new defaults, passes, and the writes
  // from the second on, which would put the old ones back, fail.
  for (const auto& [faults, in_force, defaults_new] : cases) {
    InjectFault(faults);
    const Outcome run = Run(UpdateAdapterIscsiFactoryDefaultsFromDatFile, kR7N);
    InjectFault("");
    EXPECT_EQ(run.result, 1900) << faults;
    EXPECT_EQ(run.out, std::string(kUpdatingDefaults) + kDefaultsNotUpdated +
                           "0x20000064 (Invalid parameter)! " + in_force)
        << faults;
    const Regions held = Held();
    // The control block holds its old bytes in all four cases, also where the new defaults stay.
    EXPECT_TRUE(held.control_block == before.control_block) << faults;
    if (defaults_new) {
      EXPECT_EQ(ByteView(held.defaults).Clip(32, 256).Text(), std::string(256, 'a'));
    } else if (in_force == kPutBack) {
      EXPECT_TRUE(held.defaults == before.defaults);
    } else {
      EXPECT_NE(Sum32(held.defaults), 0) << "a damaged copy fails its checksum";
    }
    // The last two cases leave other defaults behind, so without this a later case would start
    // from the wrong bytes.
    WriteFlash(kR7N, kIscsiFactoryDefaults, before.defaults);
  }
}

TEST_F(IscsiPutBack, ARegionThatCannotBeReadStopsTheChangeBeforeItsFirstWrite) {
  // The first read of each region measures it; the second is what a failed write would give back.
  const struct {
    Command command;
    const char* file;
    uint32_t region;
  } cases[] = {
      {UpdateAdapterIscsiParametersFromDatFile, "parameters.dat", kIscsiParameters},
      {UpdateAdapterIscsiFactoryDefaultsFromDatFile, "in.dat", kIscsiFactoryDefaults},
      {UpdateAdapterIscsiFactoryDefaultsFromDatFile, "in.dat", kIscsiDefaultsCopy},
  };
  for (const auto& [command, file, region] : cases) {
    // nth=2 lets the measuring read pass; the result is then 37, and not the 36 of a region that
    // is too small.
    InjectFault(Format("ZDGetOptionRomEx region=0x%x nth=2 status=0x20000070", region));
    ForgetDeviceCalls();
    const Outcome run = Run(command, kR7N, file);
    InjectFault("");
    EXPECT_EQ(run.result, 37) << region;
    EXPECT_EQ(run.out, "Unable to retrieve firmware area data of this HBA 1 (MXE8242)!\n")
        << region;
    // This matters for the control block, which is written after the defaults: its second read has
    // to come before their write.
    EXPECT_EQ(FlashWrites(), 0) << region;
  }
}

TEST(IscsiBoot, TheModeIsThatOfThePort) {
  // The modes lie 1024 bytes apart: 1968 for HBA 1, 2992 for HBA 2, and so 4016 for HBA 3, beyond
  // the 4000 bytes of the region.
  UseCard("0x8021", R"("ports": 4, "flash": {"regions": {"0x65":
      {"size": 4000, "bytes": {"1968": "0003", "2992": "0007"}}}})");
  Discover();
  uint8_t mode = 9;
  EXPECT_EQ(GetiSCSIBootConfigInfo(Port(3), mode), 36);
  EXPECT_EQ(mode, 9);
  // The stored number is not the mode itself: 0003 gives 3, but 0007 gives 4.
  for (const auto& [instance, expected] : {std::pair{0, 0}, {1, 3}, {2, 4}}) {
    EXPECT_EQ(GetiSCSIBootConfigInfo(Port(instance), mode), 0);
    EXPECT_EQ(mode, expected);
  }
}

TEST_F(BoardRegions, DcbxRegionsKeepTheirMacDataAndAreSealed) {
  const auto update = [] {
    return Capture([] { return UpdateR7NAdapterDCBXRegions(Port(kR7N), "in.dat"); });
  };
  const std::string section = Edited(Edited(Template("r7ncfg1.dat"), "Subsystem Device ID", "0"),
                                     "MAC Address Low", "DEAD");
  // Two sections in one file: the second, with 1E, ends up in kDcbx1, whose byte 48 is checked
  // below.
  WriteText("in.dat", section + Edited(section, "BW % DCBX Group 0", "1E"));
  ChangeMachine(R"({"flash": {"no_reset_status": "0x20000100", "regions": {"0x85":
      {"size": 8192, "bytes": {"36": "0102030405060708", "8191": "77"}}}}})");
  const Outcome run = update();
  EXPECT_EQ(run.result, 201);
  EXPECT_EQ(run.out, "Updating Eport Parameters of HBA 1 - MXE8242...\nSuccess\n");
  const Bytes image = ReadFlash(kR7N, kDcbx1, 8192);
  // The file's DEAD must not replace the card's bytes at 36 to 43. The seal covers the first 1024
  // bytes, and the last byte of the region, 0x77, is carried along.
  EXPECT_EQ(HexText(ByteView(image).Clip(36, 8)), "0102030405060708");
  EXPECT_EQ(image[48], 0x1E);
  EXPECT_EQ(image.back(), 0x77);
  EXPECT_EQ(Sum32(ByteView(image).Clip(0, 1024)), 0);

  // 512 bytes cannot hold the 1024 that are sealed, so building the image for kDcbx0 fails.
  Resize(kDcbx0, 512);
  ForgetDeviceCalls();
  const Outcome failed = update();
  EXPECT_EQ(failed.result, 1700);
  EXPECT_TRUE(failed.HasLine("Unable to update EPort config data of HBA 1 (MXE8242)")) << failed;
  // Both regions are built before either is written, so neither is.
  EXPECT_THAT(DeviceCalls("ZDUpdateOptionRom"), testing::IsEmpty());
}

}  // namespace
}  // namespace kavu::test

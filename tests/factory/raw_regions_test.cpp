// Saving, overwriting and erasing regions as plain bytes.
#include <filesystem>
#include <string>
#include <utility>

#include "factory/factory_test.h"

namespace kavu::test {
namespace {

constexpr char kTwoCards[] = R"({"cards": [{"device": "0x8031", "ports": 2, "serial": "A/1"},
                                           {"device": "0x2031", "serial": "B2"}]})";
constexpr size_t kCrbInitSize = 16384;

TEST(RawRegions, AFileReplacesOnlyTheStartAndIsSavedAgain) {
  UseMachine(kTwoCards);
  Bytes expected = ReadFlash(0, kCrbInit, kCrbInitSize);
  std::fill_n(expected.begin(), 1024, 0x42);
  WriteBytes("in.bin", Bytes(1024, 0x42));
  EXPECT_EQ(Factory("0 --rfl 112 in.bin").out,
            "Updating adapter (MXE8362) flash from file 'in.bin'..., please wait\nSuccess.\n");
  EXPECT_EQ(Factory("1 --rfd 0x70 out.bin").out,
            "Saving current adapter (MXE8362) flash to 'out.bin'..., please wait\n"
            "Command completed successfully.\n");
  EXPECT_EQ(ReadBytes("out.bin"), expected);

  ChangeMachine(kNoReset);
  EXPECT_THAT(Factory("all --rfl 0x70 in.bin -ksr"), EndsAs(201, "Success (Reboot required)."));
  EXPECT_THAT(WritingPorts(), ElementsAre(0, 2));
  // Without a family no adapter is of it: the run wrote nothing, and says so, under -x too.
  for (const char* form : {"", " -x"}) {
    const Outcome none = Factory(std::string("all --rfl 0x70 in.bin") + form);
    EXPECT_EQ(none.result, 8) << none;
    EXPECT_EQ(none.out, "No compatible HBA(s) found in current system !\n") << none;
  }
}

TEST(RawRegions, WhatDoesNotFitIsNotWritten) {
  UseCard("0x8031", R"("flash": {"regions": {"0xB1": {"size": 16384}, "0xA3": null,
                                             "0x71": {"size": 0}}})");
  WriteBytes("long.bin", Bytes(kCrbInitSize + 1));
  WriteText("empty.bin", "");
  const struct {
    const char* words;
    int result;
    const char* text;
  } cases[] = {
      {"0 --rfl 0x70 long.bin", 6, "Unable to update region 0x70!"},
      {"0 --rfl 0x70 empty.bin", 115, "Unable to allocate memory!"},
      {"0 --rfl 0x71 long.bin", 37, "Unable to find valid flash region of HBA 0 (MXE8362)!"},
      {"0 --rfd 0x71 out.bin", 37, "Unable to find valid flash region of HBA 0 (MXE8362)!"},
      {"0 --rfe 0xA3", 38, ""},
      {"0 --rsl long.bin -ksr", 6, "Selected file (long.bin) appears to be corrupted!"},
      {"0 --rsl empty.bin -ksr", 17, "Invalid buffer read from input file!"},
      {"0 --mtl long.bin -ksr", 1500, "Unable to update mini-dump templates of HBA 0 (MXE8362)"},
  };
  for (const auto& [words, result, text] : cases) {
    EXPECT_THAT(Factory(words), EndsAs(result, text)) << words;
    EXPECT_THAT(WrittenRegions(), IsEmpty()) << words;
  }
}

TEST(RawRegions, EachAdapterIsSavedOnceAndAnEarlyFailureShows) {
  UseMachine(kTwoCards);
  EXPECT_EQ(Factory("all --fbs fbc.bin").result, 0);
  EXPECT_EQ(ReadBytes("MXE8362_A_1_fbc.bin"), ReadFlash(0, kFcBoardConfig, 12288));

  InjectFault("ZDGetOptionRomEx port=0 region=0xa6 status=0x20000064");
  EXPECT_EQ(Factory("all --fcs f.bin").result, 36);
  EXPECT_FALSE(Exists("MXE8362_A_1_f.bin"));
  EXPECT_TRUE(Exists("MXE2672_B2_f.bin"));

  // The adapter's name goes before the file's own name, in the folder given.
  std::filesystem::create_directory("to");
  EXPECT_EQ(Factory("all --fbs to/fbc.bin").result, 0);
  EXPECT_TRUE(Exists("to/MXE8362_A_1_fbc.bin"));
}

TEST(RawRegions, TheWholeFlashIsSaved) {
  EXPECT_EQ(Factory("3 --efd all.bin").result, 0);
  EXPECT_EQ(ReadBytes("all.bin").size(), 2 << 20);
}

TEST(Erasures, FillTheirRegionOnEveryPortThatPassesTheFilter) {
  UseMachine(kTwoCards);
  const struct {
    std::string word;
    uint32_t region;
    const char* label;
    int one_failed;
  } erasures[] = {{"--cie", kCrbInit, "CRBInit", 216},
                  {"--pbe", kNicBootCode, "NIC boot code", 217},
                  {"--ibe", kIscsiBootCode, "iSCSI boot code", 218},
                  {"--bse", kFcoeBootCode, "FCoE boot code", 219}};
  for (const auto& [word, region, label, one_failed] : erasures) {
    WriteFlash(2, region, Bytes(64, 1));
    EXPECT_EQ(Factory("all " + word + " 249 more -ksr").out,
              Format("Erasing %s of HBA 2 (MXE2672)\nSuccess\n", label));
    EXPECT_TRUE(ByteView(ReadFlash(2, region, kCrbInitSize)).IsAll(0xFF));

    // Once port 0's erasure failed, the other port of its card erases nothing.
    InjectFault("ZDUpdateOptionRom* port=0 status=0x20000064");
    const Outcome failed = Factory("all " + word + " FFFF -ksr");
    EXPECT_EQ(failed.result, one_failed) << failed;
    EXPECT_TRUE(
        failed.HasLine("Nothing was written to HBA 1 after the run failed on HBA 0, on its "
                       "card. Its previous contents are in force."))
        << failed;
    EXPECT_THAT(WritingPorts(), ElementsAre(0, 2));
    InjectFault("");
  }
}

// A run over all adapters that finds no port to erase, because none is of the family or the one
// that is could not be opened, says so.
// The only port to erase could not be opened: it was passed over as no compatible adapter; it is
// named, and the erasure fails as one that failed on it.
TEST(Erasures, OnAllAdaptersNameAPortThatCouldNotBeOpened) {
  UseMachine("converged");
  EXPECT_THAT(Factory("all --cie 243 -ksr"), EndsAs(0, "Success\n"));
  const std::pair<const char*, int> kErasures[] = {
      {"--cie", 216}, {"--pbe", 217}, {"--ibe", 218}, {"--bse", 219}};
  for (const auto& [word, failed] : kErasures) {
    SCOPED_TRACE(word);
    InjectFault("ZDOpenDevice port=2 nth=1 status=0x20000070");
    for (const char* form : {"", " -x"}) {
      EXPECT_THAT(Factory(Format("all %s 243 -ksr%s", word, form)),
                  EndsAs(failed, "Unable to query adapter information (HBA 2)!\n"));
    }
    InjectFault("");
  }
}

TEST(Erasures, OfAnyRegionSpeakOnlyOnAllAdapters) {
  UseMachine(kTwoCards);
  ChangeMachine(kNoReset);
  const Outcome one = Factory("0 --rfe 0x70");
  EXPECT_EQ(one.result, 201);
  EXPECT_EQ(one.out, "");
  EXPECT_EQ(Factory("all --rfe 0x70 249").out,
            "Erasing region 0x70 of HBA 2 (MXE2672)...Success\n");
  // Port 0 erased the card that port 1 shares.
  InjectFault("ZDUpdateOptionRom* port=1 status=0x20000064");
  EXPECT_THAT(Factory("all --rfe 0x70"),
              EndsAs(218,
                     "HBA 1 (MXE8362)...Failed Region 0x70 of HBA 1 (MXE8362) was erased "
                     "through HBA 0, on its card. The adapter holds the new settings "
                     "nonetheless, and they are in force.\n"));
}

TEST(Erasures, OfTheIscsiDriverRegion) {
  UseCard("0x8021", R"("flash": {"regions": {"0x6E": {"fill": 1}}})");
  EXPECT_THAT(Factory("0 --dre -r7n -x"), EndsAs(0, "Success"));
  EXPECT_TRUE(ByteView(ReadFlash(0, kIscsiDriverUse, 65536)).IsAll(0xFF));
  InjectFault("ZDUpdateOptionRom* status=0x20000064");
  EXPECT_THAT(Factory("all --dre -r7n"), EndsAs(144, "Unable to update iSCSI driver region"));
}

TEST(Erasures, OfTheIscsiDriverRegionPutBackWhatTheyTore) {
  UseCard("0x8021", R"("flash": {"regions": {"0x6E": {"fill": 1}}})");
  InjectFault("ZDUpdateOptionRomEx2 region=0x6e nth=1 partial");
  const Outcome torn = Factory("0 --dre -r7n");
  InjectFault("");
  EXPECT_NE(torn.result, 0);
  EXPECT_EQ(torn.out,
            "Unable to update iSCSI driver region of HBA 0. Error 0x2000006f (Mailbox command "
            "failed)! The previous contents have been written back and remain in force.\n");
  EXPECT_TRUE(ByteView(ReadFlash(0, kIscsiDriverUse, 65536)).IsAll(1));
  // The first read measures the region; the second is what a failed erasure would give back.
  InjectFault("ZDGetOptionRomEx region=0x6e nth=2 status=0x20000070");
  ForgetDeviceCalls();
  const Outcome unread = Factory("0 --dre -r7n");
  InjectFault("");
  EXPECT_EQ(unread.result, 37);
  EXPECT_EQ(unread.out, "Unable to read flash region 0x6e of HBA 0 (MXE8242)!\n");
  EXPECT_EQ(FlashWrites(), 0);
}

// Kesra's CNA and Pavon keep their FC boot code in the FCoE region; Pavon's flash has no other.
TEST(BootCodeRepair, FitsTheBootCodeThatCardsLeaveTheFactoryWith) {
  UseMachine(kEveryFamily);
  for (const uint32_t instance : {kR7N, kKesraCna, kKesraFc, kPavon, kL8, kFenno, kZolt}) {
    EXPECT_THAT(Factory(Format("%u --brc", instance)), EndsAs(0, "Success")) << instance;
    const Regions written = WrittenRegions();
    const bool in_fcoe_region = instance == kKesraCna || instance == kPavon;
    EXPECT_EQ(written, Regions{in_fcoe_region ? kFcoeBootCode : kBootCode}) << instance;
    // The fitted image still has its PCI data structure where its pointer says.
    const Bytes chain = ReadFlash(instance, written.empty() ? kBootCode : written[0], 0x800);
    const uint16_t pcir = ByteView(chain).U16(0x18).value_or(0);
    EXPECT_TRUE(ByteView(chain).Matches(pcir, "PCIR")) << instance;
  }
}

// As the other manufacturing operations, the repair says its end under -x too.
TEST(BootCodeRepair, SaysHowItEndedUnderXmlToo) {
  UseMachine("converged");
  EXPECT_EQ(Factory("0 --brc -x").out, "Updating Adapter FC Boot Code... Success\n");
  EXPECT_EQ(Factory("all --brc -x").result, 0);
  InjectFault("ZDUpdateOptionRomEx2 nth=1 status=0x20000070");
  EXPECT_THAT(Factory("0 --brc -x"), EndsAs(34, "Updating Adapter FC Boot Code... Failed"));
}

// A record that says which set runs and could not be read is that failure, not a flash without it.
TEST(BootCodeRepair, WritesNothingWhenTheImageStatusCannotBeRead) {
  UseCard("0x2261");
  for (const char* occurrence : {"nth=1", "nth=2"}) {
    InjectFault(std::string("ZDGetOptionRomEx region=0x95 status=0x20000070 ") + occurrence);
    EXPECT_THAT(Factory("0 --brc"), EndsAs(36, "Unable to read flash region 0x95 of HBA 0 ("))
        << occurrence;
    EXPECT_THAT(WrittenRegions(), IsEmpty()) << occurrence;
  }
}

// Over all adapters the adapters' own lines do not name them: the run ends by naming each that
// failed, and what holds there, where no later adapter's success follows.
TEST(BootCodeRepair, OverAllAdaptersEndsByNamingTheAdapterThatFailed) {
  UseMachine("converged");
  const Outcome clean = Factory("all --brc");
  EXPECT_EQ(clean.result, 0) << clean;
  const struct {
    const char* fault;
    int result;
    const char* last;
  } cases[] = {
      {"ZDUpdateOptionRomEx2 port=2 nth=1 corrupt", 34,
       "Unable to fit the boot code of HBA 2 (MXE8362)! The previous contents have been written "
       "back and remain in force."},
      {"ZDUpdateOptionRomEx2 port=2 nth=1 status=0x20000070", 34,
       "Unable to fit the boot code of HBA 2 (MXE8362)!"},
      {"ZDGetOptionRomEx port=2 nth=1 status=0x20000070", 36,
       "Unable to fit the boot code of HBA 2 (MXE8362)!"},
  };
  for (const auto& [fault, result, last] : cases) {
    InjectFault(fault);
    const Outcome run = Factory("all --brc");
    InjectFault("");
    EXPECT_EQ(run.result, result) << fault << "\n" << run;
    EXPECT_EQ(Lines(run.out).back(), last) << fault << "\n" << run;
    EXPECT_EQ(Occurrences(run.out, "Updating Adapter FC Boot Code... Success"), 4) << run;
  }
}

// A later adapter whose write still needs a reboot does not make the run's end a success.
TEST(BootCodeRepair, OverAllAdaptersEndsWithTheFailureBeforeALaterReboot) {
  UseMachine("converged");
  ChangeMachine(kNoReset);
  InjectFault("ZDGetOptionRomEx port=0 nth=1 status=0x20000070");
  const Outcome run = Factory("all --brc");
  InjectFault("");
  EXPECT_THAT(run, EndsAs(36, "Unable to fit the boot code of HBA 0 (MXE8142)!\n"));
}

TEST(BootCodeRepair, FailsOnAllAdaptersAsOnOne) {
  UseCard("0x2532");
  InjectFault("ZDGetOptionRom* status=0x20000064");
  const int one = Factory("0 --brc").result;
  EXPECT_NE(one, 0);
  EXPECT_EQ(Factory("all --brc").result, one);
}

}  // namespace
}  // namespace kavu::test

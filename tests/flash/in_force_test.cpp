// Whatever fails, an update ends in success with the new image in force, in failure with the old
// one, or in failure that says which image set is in force; the words are checked against what the
// adapter then holds.
#include <cstdlib>
#include <filesystem>

#include "flash_test.h"

namespace kavu::test {
namespace {

// A one-port Fenno whose secondary set runs, updated offline.
constexpr char kFennoOffline[] = R"({"cards": [{"device": "0x2071", "ports": 1, "flash": {
    "capabilities": 0, "image_status": {"primary": {"active": false, "generation": 12},
                                        "secondary": {"active": true, "generation": 20}}}}]})";
constexpr char kFennoImage[] = "fenno board=0x1077:0x0283 device=0x2071";

// The machine as it left the factory: what the simulator remembers is dropped.
void FreshMachine(const std::string& machine) {
  std::filesystem::remove_all(std::string(std::getenv("KAVU_BOX")) + "/sim");
  UseMachine(machine);
}

std::string ActiveSet(int instance) {
  for (const std::string& line : Lines(RunHost(Format("-mbiv %d --info", instance)).out)) {
    if (line.starts_with("Active Region: ")) return line.substr(15);
  }
  return "";
}

struct TwoForms {
  Outcome text;
  Outcome xml;
};

// The same update in text and in XML, each from the machine's first state.
TwoForms UpdateBoth(const char* machine, int instance, const char* image,
                    const std::string& faults) {
  TwoForms run;
  for (const bool xml : {false, true}) {
    FreshMachine(machine);
    InjectFault(faults);
    (xml ? run.xml : run.text) =
        Flash(Format("%d new.bin%s", instance, xml ? " -x" : ""), BuildImage(image));
    InjectFault("");
  }
  return run;
}

// The failure is said on the console and in the document, which asks for a reboot only when the
// words do.
void ExpectSaid(const TwoForms& run, int result, const std::string& words) {
  EXPECT_EQ(run.text.result, result) << run.text;
  EXPECT_TRUE(run.text.HasLine(words)) << run.text;
  EXPECT_FALSE(run.text.Says("Flash update complete")) << run.text;
  EXPECT_EQ(run.xml.result, result) << run.xml;
  EXPECT_EQ(XPath(run.xml.out, "normalize-space(//ErrorMsg)"), words) << run.xml;
  const bool reboot = words.find("reboot") != std::string::npos;
  EXPECT_EQ(XPath(run.xml.out, "normalize-space(//Reboot)"), reboot ? "1" : "0") << run.xml;
}

// A record that cannot be read leaves the set that runs unknown: nothing is written.
TEST(FennoOfflineInForce, StopsBeforeItsFirstWriteWhenARecordCannotBeRead) {
  const std::pair<const char*, const char*> cases[] = {
      {"ZDGetOptionRomLayout nth=1 status=0x20000070",
       "Unable to validate flash layout tables of HBA 0 (MXE2764)!"},
      {"ZDGetOptionRomLayout nth=2 status=0x20000070",
       "Unable to validate flash layout tables of HBA 0 (MXE2764)!"},
      {"ZDGetOptionRomLayout nth=3 status=0x20000070",
       "Unable to validate flash layout tables of HBA 0 (MXE2764)!"},
      {"ZDGetOptionRomLayout nth=6 status=0x20000070",
       "Unable to validate flash layout tables of HBA 0 (MXE2764)!"},
      {"ZDGetOptionRomLayout nth=7 status=0x20000070",
       "Unable to validate flash layout tables of HBA 0 (MXE2764)!"},
      {"ZDGetOptionRomEx nth=1 status=0x20000070",
       "Unable to read image status region of HBA 0 (MXE2764)!"},
      {"ZDGetOptionRomEx nth=2 status=0x20000070",
       "Unable to read image status region of HBA 0 (MXE2764)!"},
      {"ZDGetOptionRomEx nth=4 status=0x20000070",
       "Unable to read image status region of HBA 0 (MXE2764)!"},
  };
  for (const auto& [faults, words] : cases) {
    SCOPED_TRACE(faults);
    const TwoForms run = UpdateBoth(kFennoOffline, 0, kFennoImage, faults);
    ExpectSaid(run, std::string_view(words).starts_with("Unable to validate") ? 38 : 36, words);
    EXPECT_TRUE(WrittenRegions().empty());
    const Outcome info = RunHost("-i 0");
    EXPECT_TRUE(info.Says("Flash Firmware Version         : 9.08.02")) << info;
    EXPECT_TRUE(info.Says("BIOS Version                   : 3.62")) << info;
    EXPECT_EQ(ActiveSet(0), "Secondary");
  }
  // Without a fault the same update brings the new image into force.
  FreshMachine(kFennoOffline);
  EXPECT_THAT(Update(0, BuildImage(kFennoImage)), EndsAs(0, kSaved));
  EXPECT_TRUE(RunHost("-i 0").Says("Flash Firmware Version         : 9.10.11"));
  EXPECT_EQ(ActiveSet(0), "Primary");
}

// The records are the switch of the offline update; one that fails is never silent, and those
// written, or torn, are put back.
TEST(FennoOfflineInForce, SaysARecordThatFailedAndPutsBackWhatItWrote) {
  constexpr char kPutBack[] =
      "Flash update failed with HBA 0 (MXE2764). Error 514! The image status records were put "
      "back as they were read: the set that ran stays active.";
  const std::pair<const char*, const char*> cases[] = {
      {"ZDUpdateOptionRomEx2 region=0x96 status=0x20000075", kPutBack},
      {"ZDUpdateOptionRomEx2 region=0x95 nth=1 partial", kPutBack},
      {"ZDUpdateOptionRomEx2 region=0x95 status=0x20000075",
       "Flash update failed with HBA 0 (MXE2764). Error 514!"},
  };
  // The card cannot be updated online, so secured flash leads to the same update either way.
  for (const char* secured : {"0", "1"}) {
    SetSetting("node.hba.secured.flash.enable", secured);
    for (const auto& [faults, words] : cases) {
      SCOPED_TRACE(std::string(faults) + ", secured flash " + secured);
      const TwoForms run = UpdateBoth(kFennoOffline, 0, kFennoImage, faults);
      ExpectSaid(run, 514, words);
      EXPECT_EQ(ActiveSet(0), "Secondary");
      EXPECT_TRUE(RunHost("-mbiv 0 --info").HasLine("Active Generation Number: 20"));
      EXPECT_TRUE(RunHost("-i 0").Says("Flash Firmware Version         : 9.08.02"));
    }
  }
}

// Records that could not be put back are read again: the words name the set that they make active.
TEST(FennoOfflineInForce, NamesTheSetThatRecordsLeftActiveWhenTheirPutBackIsRefused) {
  constexpr char kPrimaryActive[] =
      "Flash update failed with HBA 0 (MXE2764). Error 514! The image status records could not be "
      "put back. The primary image set is active and holds what it held before: run the update "
      "again before the adapter resets.";
  for (const char* faults :
       {"ZDUpdateOptionRomEx2 nth=2 status=0x20000070; ZDUpdateOptionRomEx2 from=3 "
        "status=0x20000070",
        "ZDUpdateOptionRomEx2 nth=1 status=0x20000070 after; ZDUpdateOptionRomEx2 from=2 "
        "status=0x20000070"}) {
    SCOPED_TRACE(faults);
    ExpectSaid(UpdateBoth(kFennoOffline, 0, kFennoImage, faults), 514, kPrimaryActive);
    EXPECT_EQ(ActiveSet(0), "Primary");
    EXPECT_TRUE(RunHost("-i 0").Says("Flash Firmware Version         : 9.08.02"));
  }
}

// The primary set is written in place, so a region that fails is given back its old bytes, and so
// is every region written before it; the words say which set runs, and what it holds.
TEST(FennoOfflineInForce, GivesBackWhatAFailedWalkWroteAndSaysWhatThePrimarySetHolds) {
  FreshMachine(kFennoOffline);
  const Bytes boot_code = ReadFlash(0, zdm::region::kBootCode, 0x40000);
  const TwoForms moved = UpdateBoth(kFennoOffline, 0, kFennoImage,
                                    "ZDUpdateOptionRomEx2 region=0xd3 status=0x2000006F");
  ExpectSaid(moved, 511,
             "Flash update failed with HBA 0 (MXE2764). Error 511! The primary image set is active "
             "and holds what it held before: run the update again before the adapter resets.");
  EXPECT_EQ(ActiveSet(0), "Primary");
  EXPECT_TRUE(ReadFlash(0, zdm::region::kBootCode, 0x40000) == boot_code);

  // From its primary set, which stays active: the words add only what was given back.
  constexpr char kFennoPrimary[] = R"({"cards": [{"device": "0x2261", "ports": 2}]})";
  SetSetting("node.hba.secured.flash.enable", "0");
  struct Case {
    const char* faults;
    int result;
    const char* words;
    bool given_back = true;
  };
  const Case cases[] = {
      {"ZDUpdateOptionRomEx2 nth=1 status=0x20000070", 510,
       "Flash update failed with HBA 0 (MXE2740). Error 510!"},
      {"ZDUpdateOptionRomEx2 nth=1 partial", 510,
       "Flash update failed with HBA 0 (MXE2740). Error 510! The previous contents have been "
       "written back and remain in force."},
      {"ZDUpdateOptionRomEx2 nth=2 status=0x20000070", 458,
       "Flash update failed with HBA 0 (MXE2740). Error 458! The previous contents have been "
       "written back and remain in force."},
      {"ZDGetOptionRomEx region=0x7 nth=2 status=0x20000070", 36,
       "Unable to read flash region of HBA 0 (MXE2740)!"},
      // The boot code refused after it was taken whole, and its put-back refused: it is new.
      {"ZDUpdateOptionRomEx2 region=0x7 nth=1 after status=0x20000070; "
       "ZDUpdateOptionRomEx2 region=0x7 from=2 status=0x20000070",
       458,
       "Flash update failed with HBA 0 (MXE2740). Error 458! The primary image set is active and "
       "holds only part of the new image: run the update again before the adapter resets.",
       false},
      // The RISC firmware, written last, refused after it was taken whole, and every put-back
      // refused: the whole new image is in place.
      {"ZDUpdateOptionRomEx2 region=0x1 nth=1 after status=0x20000070; "
       "ZDUpdateOptionRomEx2 from=7 status=0x20000070",
       459,
       "Flash update failed with HBA 0 (MXE2740). Error 459! The primary image set is active and "
       "holds the new image.",
       false},
      // The boot code and its put-back both damaged.
      {"ZDUpdateOptionRomEx2 region=0x7 times=2 corrupt", 458,
       "Flash update failed with HBA 0 (MXE2740). Error 458! The primary image set is active and "
       "holds only part of the new image: run the update again before the adapter resets.",
       false},
  };
  FreshMachine(kFennoPrimary);
  const Bytes primary_boot_code = ReadFlash(0, zdm::region::kBootCode, 0x40000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults);
    ExpectSaid(UpdateBoth(kFennoPrimary, 0, "fenno", c.faults), c.result, c.words);
    EXPECT_EQ(ActiveSet(0), "Primary");
    EXPECT_EQ(ReadFlash(0, zdm::region::kBootCode, 0x40000) == primary_boot_code, c.given_back);
  }
  SetSetting("node.hba.secured.flash.enable", "1");
}

struct SwitchCase {
  const char* faults;
  int result;
  const char* words;
  const char* active;
};

// Zolt switches the image set once everything is written and read back, and then the board
// configuration. After a failure from there on, the words say what the records make active.
TEST(ZoltInForce, SaysWhichSetTheRecordsMakeActive) {
  constexpr char kNewOldBoard[] =
      "The new image set is active, with the FC board configuration that ran before: reboot in "
      "order for it to become effective.";
  constexpr char kNew[] =
      "The new image set is active: reboot in order for it to become effective.";
  constexpr char kOld[] = "The image set that ran before stays active.";
  const SwitchCase cases[] = {
      {"ZDUpdateOptionRomEx2 region=0x95 status=0x20000075", 203, kNewOldBoard, "Secondary"},
      {"ZDUpdateOptionRomEx2 region=0x96 status=0x20000075", 203, kOld, "Primary"},
      {"ZDUpdateOptionRomEx2 region=0x96 nth=1 partial", 203, kOld, "Primary"},
      {"ZDUpdateOptionRomEx2 region=0x96 nth=1 corrupt", 203, kOld, "Primary"},
      {"ZDUpdateOptionRomEx2 region=0x126 status=0x20000070", 204, kNewOldBoard, "Secondary"},
      {"ZDEndFlashUpdate status=0x20000070", 534, kNew, "Secondary"},
      {"ZDStartFlashUpdate nth=1", 534, kNew, "Secondary"},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.faults);
    const TwoForms run = UpdateBoth("lab", 0, "zolt", c.faults);
    ExpectSaid(run, c.result,
               Format("Flash update failed with HBA 0 (MXE2872). Error %d! %s", c.result, c.words));
    EXPECT_EQ(ActiveSet(0), c.active);
    const bool old_board = std::string_view(c.words) != kNew;
    EXPECT_TRUE(
        RunHost("-mbiv 0 --info")
            .HasLine(old_board ? "Active FC Board Config: 1" : "Active FC Board Config: 2"));
  }
}

// Over every adapter, a card whose update failed through its first port is not offered again
// through the others, which share its flash: they would be told as already up to date.
TEST(AllAdaptersInForce, ACardThatFailedIsNotCalledUpToDate) {
  const struct {
    const char* machine;
    const char* image;
    const char* failure;
  } cases[] = {
      {R"({"cards": [{"device": "0x2281", "ports": 2}]})", "zolt",
       "Flash update failed with HBA 0 (MXE2872). Error 510!"},
      {R"({"cards": [{"device": "0x2261", "ports": 2}]})", "fenno",
       "Flash update failed with HBA 0 (MXE2740). Error 510!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    for (const bool xml : {false, true}) {
      FreshMachine(c.machine);
      InjectFault("ZDUpdateOptionRomEx2 port=0 nth=1 status=0x20000070");
      const Outcome run = Flash(Format("all new.bin%s", xml ? " -x" : ""), BuildImage(c.image));
      InjectFault("");
      EXPECT_EQ(run.result, 34) << run;
      EXPECT_FALSE(run.Says("does not need to be upgraded")) << run;
      EXPECT_FALSE(run.Says("Already at latest version")) << run;
      if (xml) {
        EXPECT_EQ(XPath(run.out, "count(//ErrorMsg)"), "1") << run;
      } else {
        EXPECT_TRUE(run.HasLine(c.failure)) << run;
      }
      EXPECT_EQ(ActiveSet(0), "Primary");
      EXPECT_EQ(ActiveSet(1), "Primary");
    }
  }
}

// A Zolt card whose secondary set and copies run: the aux records choose every copy.
constexpr char kZoltSecondary[] = R"({"cards": [{"device": "0x2281", "ports": 2, "flash": {
    "image_status": {"primary": {"active": false, "generation": 12},
                     "secondary": {"active": true, "generation": 20}},
    "aux_status": {"primary": {"active": false}, "secondary": {"active": true, "components": 255}}
    }}]})";

// The copy of each component that -mbiv shows: 1 primary, 2 secondary.
std::vector<std::string> ActiveCopies(int instance) {
  std::vector<std::string> copies;
  for (const std::string& line : Lines(RunHost(Format("-mbiv %d --info", instance)).out)) {
    if (line.starts_with("Active ") && !line.starts_with("Active Region") &&
        !line.starts_with("Active Generation") && !line.starts_with("Active Fw")) {
      copies.push_back(line);
    }
  }
  return copies;
}

std::vector<std::string> CopiesIn(const char* set) {
  std::vector<std::string> copies;
  for (const char* label :
       {"FC Board Config", "NVRAM/VPD", "NPIV 0,1", "NPIV 2,3", "NVMe Parameters"}) {
    copies.push_back(Format("Active %s: %s", label, set));
  }
  return copies;
}

// The primary aux record, which this update writes first, moves the board configuration to the
// new set. A record whose read-back fails is put back as it was read, so that two marks never
// leave every copy to follow the image set; where that cannot be put back, the words name the
// copies that moved.
TEST(ZoltInForce, AFailedAuxSwitchLeavesTheCopiesThatRanOrNamesThem) {
  constexpr char kNewOldBoard[] =
      "The new image set is active, with the FC board configuration that ran before: reboot in "
      "order for it to become effective.";
  constexpr char kUnread[] = "ZDGetOptionRomEx region=0x125 nth=2 status=0x20000070";
  const struct {
    std::string faults;
    const char* words;
    const char* copies;
  } cases[] = {
      {kUnread, kNewOldBoard, "2"},
      {"ZDUpdateOptionRomEx2 region=0x125 status=0x20000075", kNewOldBoard, "2"},
      {"ZDUpdateOptionRomEx2 region=0x125 nth=1 corrupt", kNewOldBoard, "2"},
      {std::string(kUnread) + "; ZDUpdateOptionRomEx2 region=0x125 from=2 status=0x20000075",
       "The new image set is active: reboot in order for it to become effective. The primary "
       "copies of NVRAM/VPD, NPIV 0,1, NPIV 2,3 and NVMe Parameters are in force.",
       "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.faults);
    const TwoForms run = UpdateBoth(kZoltSecondary, 0, "zolt", c.faults);
    ExpectSaid(run, 204,
               Format("Flash update failed with HBA 0 (MXE2872). Error 204! %s", c.words));
    EXPECT_EQ(ActiveSet(0), "Primary");
    EXPECT_EQ(ActiveCopies(0), CopiesIn(c.copies));
    EXPECT_EQ(ActiveCopies(1), CopiesIn(c.copies));
  }
  // Without a fault the new board configuration runs beside the copies that ran.
  FreshMachine(kZoltSecondary);
  EXPECT_THAT(Update(0, BuildImage("zolt")), EndsAs(201, kReboot));
  std::vector<std::string> clean = CopiesIn("2");
  clean.front() = "Active FC Board Config: 1";
  EXPECT_EQ(ActiveCopies(0), clean);
}

TEST(FennoOnlineInForce, SaysWhichSetTheRecordsMakeActive) {
  constexpr char kNew[] =
      "The new image set is active: reboot in order for it to become effective.";
  const SwitchCase cases[] = {
      {"ZDUpdateOptionRomEx2 region=0xdf status=0x20000070", 526, kNew, "Secondary"},
      {"ZDEndFlashUpdate status=0x20000070", 534, kNew, "Secondary"},
      // The torn record is put back, and so is the one written before it, and the firmware that
      // both sets share.
      {"ZDUpdateOptionRomEx2 region=0x96 nth=1 partial", 515,
       "The firmware that both image sets share was put back as it was read. The image status "
       "records were put back as they were read: the set that ran stays active.",
       "Primary"},
      {"ZDUpdateOptionRomEx2 region=0x95 nth=1 partial", 514,
       "The firmware that both image sets share was put back as it was read. The image status "
       "records were put back as they were read: the set that ran stays active.",
       "Primary"},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.faults);
    const TwoForms run = UpdateBoth("lab", 2, "fenno", c.faults);
    ExpectSaid(run, c.result,
               Format("Flash update failed with HBA 2 (MXE2740). Error %d! %s", c.result, c.words));
    EXPECT_EQ(ActiveSet(2), c.active);
  }
  // A failed layout query is named as such, and nothing is written.
  const TwoForms layout =
      UpdateBoth("lab", 2, "fenno", "ZDGetOptionRomLayout nth=1 status=0x20000070");
  ExpectSaid(layout, 38, "Unable to validate flash layout tables of HBA 2 (MXE2740)!");
  EXPECT_TRUE(WrittenRegions().empty());
  EXPECT_EQ(ActiveSet(2), "Primary");
}

// The firmware that both sets of a Fenno share, which the online update writes in place: the start
// of each region, as the clean machine holds it, and its versions as -i shows them.
constexpr uint32_t kSharedFirmware[] = {zdm::region::kMpiFirmware, zdm::region::kPepFirmware,
                                        zdm::region::kPepSoftRom};
constexpr size_t kComparedBytes = 4096;

std::vector<Bytes> SharedFirmware(int instance) {
  std::vector<Bytes> regions;
  for (const uint32_t region : kSharedFirmware) {
    regions.push_back(ReadFlash(instance, region, kComparedBytes));
  }
  return regions;
}

void ExpectFlashFirmware(int instance, const char* mpi, const char* pep) {
  const Outcome info = RunHost(Format("-i %d", instance));
  EXPECT_TRUE(info.HasLine(std::string("Flash MPI Firmware Version     : ") + mpi)) << info;
  EXPECT_TRUE(info.HasLine(std::string("Flash PEP Firmware Version     : ") + pep)) << info;
}

// Until its records make the new set active, a failed online update gives the firmware that both
// sets share back what it held, a torn or damaged write of it included, and says so.
TEST(FennoOnlineInForce, PutsBackTheSharedFirmwareWhenItFailsBeforeTheSwitch) {
  FreshMachine("lab");
  const std::vector<Bytes> clean = SharedFirmware(2);
  constexpr char kPutBack[] =
      "The firmware that both image sets share was put back as it was read. The image set that "
      "ran before stays active.";
  const std::tuple<const char*, int, const char*> cases[] = {
      {"ZDUpdateOptionRomEx2 region=0xd3 nth=1 partial", 511, kPutBack},
      {"ZDUpdateOptionRomEx2 region=0xd3 nth=1 corrupt", 511, kPutBack},
      {"ZDUpdateOptionRomEx2 region=0xd1 status=0x20000070", 512, kPutBack},
      {"ZDUpdateOptionRomEx2 region=0xd2 nth=1 corrupt", 512, kPutBack},
      {"ZDSendFlashUpdateFWAttributes nth=1 status=0x20000070", 459, kPutBack},
      {"ZDUpdateOptionRomEx2 region=0x02 status=0x20000070", 459, kPutBack},
      {"ZDUpdateOptionRomEx2 region=0x96 status=0x20000070", 515, kPutBack},
      {"ZDUpdateOptionRomEx2 region=0x95 status=0x20000070", 514,
       "The firmware that both image sets share was put back as it was read. The image status "
       "records were put back as they were read: the set that ran stays active."},
  };
  for (const auto& [faults, result, words] : cases) {
    SCOPED_TRACE(faults);
    const TwoForms run = UpdateBoth("lab", 2, "fenno", faults);
    ExpectSaid(run, result,
               Format("Flash update failed with HBA 2 (MXE2740). Error %d! %s", result, words));
    EXPECT_EQ(ActiveSet(2), "Primary");
    EXPECT_TRUE(SharedFirmware(2) == clean);
    ExpectFlashFirmware(2, "3.03.05", "3.01.43");
  }
}

// What cannot be put back, or read back, is said; and records that could not be put back leave the
// shared firmware to the set that they make active.
TEST(FennoOnlineInForce, SaysWhatTheSharedFirmwareHoldsWhenItCannotBePutBack) {
  struct Case {
    const char* faults;
    int result;
    const char* words;
    const char* active;
    const char* mpi;
    const char* pep;
  };
  const Case cases[] = {
      // A put-back refused outright leaves the new MPI firmware whole, not damaged.
      {"ZDUpdateOptionRomEx2 region=0xd1 status=0x20000070; "
       "ZDUpdateOptionRomEx2 region=0xd3 from=2 status=0x20000070",
       512,
       "The firmware that both image sets share could not be put back: its new copy is in force. "
       "The image set that ran before stays active.",
       "Primary", "1.03.20", "3.01.43"},
      {"ZDUpdateOptionRomEx2 region=0xd1 status=0x20000070; "
       "ZDUpdateOptionRomEx2 region=0xd3 from=2 corrupt",
       512,
       "The firmware that both image sets share could not be put back: the adapter holds a "
       "damaged copy of it. The image set that ran before stays active.",
       "Primary", "3.03.05", "3.01.43"},
      {"ZDGetOptionRomEx region=0xd3 nth=4 status=0x20000070", 511,
       "The firmware that both image sets share was written, but could not be read back to "
       "verify it. The image set that ran before stays active.",
       "Primary", "1.03.20", "3.01.43"},
      {"ZDUpdateOptionRomEx2 region=0x95 status=0x20000070; "
       "ZDUpdateOptionRomEx2 region=0x96 from=2 status=0x20000070",
       514, "The new image set is active: reboot in order for it to become effective.", "Secondary",
       "1.03.20", "2.00.14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults);
    const TwoForms run = UpdateBoth("lab", 2, "fenno", c.faults);
    ExpectSaid(run, c.result,
               Format("Flash update failed with HBA 2 (MXE2740). Error %d! %s", c.result, c.words));
    EXPECT_EQ(ActiveSet(2), c.active);
    ExpectFlashFirmware(2, c.mpi, c.pep);
  }
}

// The online update reads the shared firmware before its first write; one that it cannot read
// stops it there.
TEST(FennoOnlineInForce, StopsBeforeItsFirstWriteWhenTheSharedFirmwareCannotBeRead) {
  const std::pair<const char*, const char*> cases[] = {
      {"ZDGetOptionRomEx region=0xd3 nth=1 status=0x20000070",
       "Unable to read MPI firmware region of HBA 2 (MXE2740)!"},
      {"ZDGetOptionRomEx region=0xd1 nth=1 status=0x20000070",
       "Unable to read PEP firmware region of HBA 2 (MXE2740)!"},
      {"ZDGetOptionRomEx region=0xd2 nth=1 status=0x20000070",
       "Unable to read PEP SoftROM region of HBA 2 (MXE2740)!"},
  };
  for (const auto& [faults, words] : cases) {
    SCOPED_TRACE(faults);
    const TwoForms run = UpdateBoth("lab", 2, "fenno", faults);
    ExpectSaid(run, 36, words);
    EXPECT_TRUE(WrittenRegions().empty());
    EXPECT_EQ(ActiveSet(2), "Primary");
  }
}

// A good update that asks for a reboot is a success whose document asks for it too.
TEST(UpdateInForce, AsksForTheRebootThatItsLastLineAsksFor) {
  for (const auto& [instance, image] : {std::pair{0, "zolt"}, std::pair{2, "fenno"}}) {
    FreshMachine("lab");
    const Outcome text = Update(instance, BuildImage(image));
    EXPECT_THAT(text, EndsAs(201, kReboot));
    FreshMachine("lab");
    const Outcome xml = Flash(Format("%d new.bin -x", instance), BuildImage(image));
    EXPECT_EQ(xml.result, 201) << xml;
    EXPECT_EQ(XPath(xml.out, "concat(count(//Status), //Status, //Reboot, count(//ErrorMsg))"),
              "1 0  1 0")
        << xml;
    EXPECT_EQ(ActiveSet(instance), "Secondary");
  }
  // Fenno offline gives 0 and says in its last line that a reboot must follow, which a document
  // has to say too.
  FreshMachine(kFennoOffline);
  EXPECT_THAT(Flash("0 new.bin --force", BuildImage(kFennoImage)), EndsAs(0, kReboot));
  FreshMachine(kFennoOffline);
  const Outcome xml = Flash("0 new.bin --force -x", BuildImage(kFennoImage));
  EXPECT_EQ(xml.result, 0) << xml;
  EXPECT_EQ(XPath(xml.out, "concat(count(//Status), //Status, //Reboot, count(//ErrorMsg))"),
            "1 0  1 0")
      << xml;
}

// The versions in flash, as -i shows them.
std::vector<std::string> FlashVersions(int instance) {
  std::vector<std::string> versions;
  for (const std::string& line : Lines(RunHost(Format("-i %d", instance)).out)) {
    if (line.starts_with("Flash ")) versions.push_back(line);
  }
  return versions;
}

// Once every region of an update written in place holds the new image, a later step that fails
// (the memo block, a VPD) says that the new image is in force, and asks for the reboot that a
// success would have asked for, in the words and in the document.
TEST(UpdateInForce, AFailureAfterTheWalkSaysTheNewImageIsInForce) {
  constexpr char kKesraNoReset[] =
      R"({"base": "converged", "flash": {"write_status": "0x20000100"}})";
  constexpr char kFennoOfflineNoReset[] = R"({"flash": {"write_status": "0x20000100"},
      "cards": [{"device": "0x2071", "ports": 1, "flash": {"capabilities": 0,
      "image_status": {"primary": {"active": false, "generation": 12},
                       "secondary": {"active": true, "generation": 20}}}}]})";
  constexpr char kKesraMemo[] = "ZDUpdateOptionRomEx2 region=0x89 status=0x20000070";
  const struct {
    const char* machine;
    int instance;
    const char* image;
    const char* faults;
    int result;
    const char* words;
  } cases[] = {
      {"converged", 2, "kesra", kKesraMemo, 526,
       "Flash update failed with HBA 2 (MXE8362). Error 526! The new image is in force."},
      {kKesraNoReset, 2, "kesra", kKesraMemo, 526,
       "Flash update failed with HBA 2 (MXE8362). Error 526! The new image set is active: reboot "
       "in order for it to become effective."},
      {kFennoOfflineNoReset, 0, kFennoImage, "ZDUpdateOptionRomEx2 region=0xdf status=0x20000070",
       526,
       "Flash update failed with HBA 0 (MXE2764). Error 526! The primary image set is active and "
       "holds the new image. You must reboot in order for the changes to become effective."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("%s: %s", c.machine, c.faults));
    FreshMachine(c.machine);
    const std::vector<std::string> before = FlashVersions(c.instance);
    Update(c.instance, BuildImage(c.image));
    const std::vector<std::string> clean = FlashVersions(c.instance);
    ASSERT_NE(clean, before);
    const TwoForms run = UpdateBoth(c.machine, c.instance, c.image, c.faults);
    ExpectSaid(run, c.result, c.words);
    EXPECT_EQ(FlashVersions(c.instance), clean);
  }
  // A stale VPD keeps its words, which tell of the complete update, and adds the reboot.
  const TwoForms vpd =
      UpdateBoth(kKesraNoReset, 2, "kesra", "ZDUpdateOptionRomEx2 region=0x14 status=0x20000070");
  constexpr char kStale[] =
      "Flash update complete on HBA 2 - MXE8362 (Unable to update VPD version). The new image set "
      "is active: reboot in order for it to become effective.";
  EXPECT_THAT(vpd.text, EndsAs(39, kStale));
  EXPECT_EQ(
      XPath(vpd.xml.out, "concat(normalize-space(//ErrorMsg), '/', normalize-space(//Reboot))"),
      std::string(kStale) + "/1")
      << vpd.xml;
}

struct InPlaceCase {
  const char* machine;
  std::string words;  // after "-b "
  const char* image;
  const char* faults;
  int result;
  const char* says;        // the last line, and the document's ErrorMsg
  bool given_back = true;  // else the put-back failed too, and the boot code is damaged
};

std::string LastLine(const Outcome& run) {
  std::vector<std::string> lines = Lines(run.out);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines.empty() ? "" : lines.back();
}

// What a region of the card behind `instance` holds, whole enough to tell a changed byte.
Bytes BootCodeOf(int instance, uint32_t region) { return ReadFlash(instance, region, 0x40000); }

// An update written in place that fails gives every region it wrote its old bytes back, the failed
// one included, and says so; the boot code that ran before is in force again.
void ExpectGivenBack(const InPlaceCase& c, int instance, uint32_t boot_code, const char* bios) {
  SCOPED_TRACE(c.words + ": " + c.faults);
  FreshMachine(c.machine);
  const Bytes before = BootCodeOf(instance, boot_code);
  for (const bool xml : {false, true}) {
    FreshMachine(c.machine);
    InjectFault(c.faults);
    const Outcome run = Flash(c.words + (xml ? " -x" : ""), BuildImage(c.image));
    InjectFault("");
    EXPECT_EQ(run.result, c.result) << run;
    if (xml) {
      EXPECT_EQ(XPath(run.out, "normalize-space(//ErrorMsg)"), c.says) << run;
    } else {
      EXPECT_EQ(LastLine(run), c.says) << run;
    }
    EXPECT_EQ(BootCodeOf(instance, boot_code) == before, c.given_back);
    if (!c.given_back) continue;
    const Outcome info = RunHost(Format("-i %d", instance));
    EXPECT_TRUE(info.Says(Format("BIOS Version                   : %s", bios))) << info;
  }
}

TEST(InPlaceInForce, ConvergedPortsGiveBackWhatAFailedUpdateWrote) {
  const InPlaceCase cases[] = {
      // The boot code itself, damaged, torn, or refused without a change.
      {"converged", "1 new.bin", "r7n", "ZDUpdateOptionRomEx2 region=0x7 nth=1 corrupt", 34,
       "Unable to complete updating all flash regions (0 of 7) of HBA 1 (MXE8242)! The previous "
       "contents have been written back and remain in force."},
      {"converged", "1 new.bin", "r7n", "ZDUpdateOptionRomEx2 region=0x7 nth=1 partial", 34,
       "Unable to complete updating all flash regions (0 of 7) of HBA 1 (MXE8242)! The previous "
       "contents have been written back and remain in force."},
      {"converged", "1 new.bin", "r7n", "ZDUpdateOptionRomEx2 region=0x7 nth=1 status=0x20000070",
       34, "Unable to complete updating all flash regions (0 of 7) of HBA 1 (MXE8242)!"},
      // A later region, after the boot code was written.
      {"converged", "1 new.bin", "r7n", "ZDUpdateOptionRomEx2 region=0x4f nth=1 corrupt", 34,
       "Unable to complete updating all flash regions (1 of 7) of HBA 1 (MXE8242)! The previous "
       "contents have been written back and remain in force."},
      {"converged", "1 new.bin", "r7n", "ZDUpdateOptionRomEx2 region=0x4f status=0x20000070", 34,
       "Unable to complete updating all flash regions (1 of 7) of HBA 1 (MXE8242)! The previous "
       "contents have been written back and remain in force."},
      // A later region refused after it was taken whole, and its put-back refused: it keeps the
      // new bytes, while the boot code is given back.
      {"converged", "1 new.bin", "r7n",
       "ZDUpdateOptionRomEx2 region=0x4f nth=1 after status=0x20000070; "
       "ZDUpdateOptionRomEx2 region=0x4f from=2 status=0x20000070",
       34,
       "Unable to complete updating all flash regions (1 of 7) of HBA 1 (MXE8242)! The adapter "
       "holds only part of the new image: the previous contents could not be written back to "
       "every region."},
      // The same with every put-back refused: the boot code is new too, but the regions after
      // the failed one were never written.
      {"converged", "1 new.bin", "r7n",
       "ZDUpdateOptionRomEx2 region=0x4f nth=1 after status=0x20000070; "
       "ZDUpdateOptionRomEx2 from=3 status=0x20000070",
       34,
       "Unable to complete updating all flash regions (1 of 7) of HBA 1 (MXE8242)! The adapter "
       "holds only part of the new image: the previous contents could not be written back to "
       "every region.",
       false},
      // What a region holds could not be read: nothing is written.
      {"converged", "1 new.bin", "r7n", "ZDGetOptionRomEx region=0x4f nth=1 status=0x20000070", 36,
       "Unable to read flash region of HBA 1 (MXE8242)!"},
  };
  for (const InPlaceCase& c : cases) ExpectGivenBack(c, 1, zdm::region::kBootCode, "3.62");
  // The region that kept the new bytes holds them whole, as a clean update leaves it.
  constexpr uint32_t kKeptNew = 0x4f;
  FreshMachine("converged");
  const Bytes old = BootCodeOf(1, kKeptNew);
  EXPECT_THAT(Flash("1 new.bin", BuildImage("r7n")), EndsAs(0, ""));
  const Bytes updated = BootCodeOf(1, kKeptNew);
  ASSERT_NE(updated, old);
  FreshMachine("converged");
  InjectFault(
      "ZDUpdateOptionRomEx2 region=0x4f nth=1 after status=0x20000070; "
      "ZDUpdateOptionRomEx2 region=0x4f from=2 status=0x20000070");
  EXPECT_EQ(Flash("1 new.bin", BuildImage("r7n")).result, 34);
  InjectFault("");
  EXPECT_EQ(BootCodeOf(1, kKeptNew), updated);
  // The last region refused after it was taken whole, and every put-back refused: every region
  // keeps the new bytes, and the new image is in force. Its table carries the minute at which it
  // was written, so what runs is compared by the versions that the adapter reports.
  const auto versions = [] {
    std::vector<std::string> lines = Lines(RunHost("-i 1").out);
    std::erase_if(
        lines, [](const std::string& line) { return line.find("Version") == std::string::npos; });
    return lines;
  };
  FreshMachine("converged");
  const std::vector<std::string> old_versions = versions();
  EXPECT_THAT(Flash("1 new.bin", BuildImage("r7n")), EndsAs(0, ""));
  const std::vector<std::string> updated_versions = versions();
  ASSERT_NE(updated_versions, old_versions);
  ExpectSaid(UpdateBoth("converged", 1, "r7n",
                        "ZDUpdateOptionRomEx2 region=0x97 nth=1 after status=0x20000070; "
                        "ZDUpdateOptionRomEx2 from=8 status=0x20000070"),
             34,
             "Unable to complete updating all flash regions (6 of 7) of HBA 1 (MXE8242)! The new "
             "image is in force.");
  EXPECT_EQ(versions(), updated_versions);
  // Glennor and Kesra, with the boot code given back, and with the put-back damaged too.
  constexpr char kGlennor[] =
      "Flash update failed on this HBA 0 with error (0x2000006e) (Copy error)!";
  constexpr char kKesra[] =
      "Unable to complete updating all flash regions (2 of 10) of HBA 2 (MXE8362)!";
  for (const bool damaged : {false, true}) {
    const char* const nth = damaged ? "times=2" : "nth=1";
    const char* const left =
        damaged
            ? "The previous contents could not be written back: the adapter holds a damaged copy."
            : "The previous contents have been written back and remain in force.";
    const std::string glennor = Format("%s %s", kGlennor, left);
    ExpectGivenBack({"converged", "0 new.bin", "glennor",
                     Format("ZDUpdateOptionRomEx region=0x7 %s corrupt", nth).c_str(), 458,
                     glennor.c_str(), !damaged},
                    0, zdm::region::kBootCode, "3.62");
    const std::string kesra = Format("%s %s", kKesra, left);
    ExpectGivenBack({"converged", "2 new.bin", "kesra",
                     Format("ZDUpdateOptionRomEx2 region=0xa2 %s corrupt", nth).c_str(), 34,
                     kesra.c_str(), !damaged},
                    2, zdm::region::kFcoeBootCode, "3.62");
  }
}

// The chips that hold one set of boot code: the whole option ROM, or the boot code region alone.
TEST(InPlaceInForce, OneSetBootCodeIsGivenBackAfterAFailedWrite) {
  // The oldest chips keep their option ROM in a window of the whole flash.
  constexpr uint32_t kWholeFlash = 0xff;
  constexpr char kLegacy[] =
      "Flash update failed on this HBA 0 with error (0x2000006e) (Copy error)! The previous "
      "contents have been written back and remain in force.";
  ExpectGivenBack(
      {"legacy", "0 new.bin", "rom standard", "ZDUpdateOptionRom nth=1 corrupt", 34, kLegacy}, 0,
      kWholeFlash, "3.62");
  // A torn write ends as the device call's failure, 9.
  ExpectGivenBack({"legacy", "0 new.bin", "rom standard", "ZDUpdateOptionRom nth=1 partial", 9,
                   "Flash update failed on this HBA 0 with error (0x2000006f) (Mailbox command "
                   "failed)! The previous contents have been written back and remain in force."},
                  0, kWholeFlash, "3.62");
  ExpectGivenBack(
      {"lab", "3 -rg boot new.bin", "boot", "ZDUpdateOptionRomEx port=3 nth=1 corrupt", 34,
       "Flash update failed on this HBA 3 with error (0x2000006e) (Copy error)! The "
       "previous contents have been written back and remain in force."},
      3, zdm::region::kBootCode, "3.62");
  ExpectGivenBack(
      {"lab", "3 -rg boot new.bin", "boot", "ZDUpdateOptionRomEx port=3 nth=1 partial", 34,
       "Flash update failed on this HBA 3 with error (0x2000006f) (Mailbox command "
       "failed)! The previous contents have been written back and remain in force."},
      3, zdm::region::kBootCode, "3.62");
}

// The firmware written alone goes over the one that runs, which a failed write gets back.
TEST(InPlaceInForce, FirmwareWrittenAloneIsGivenBackAfterAFailedWrite) {
  const Bytes firmware = RiscFirmware(0x8031, 0x20, {8, 9, 1});
  for (const char* faults : {"ZDUpdateOptionRomEx2 region=0x1 nth=1 corrupt",
                             "ZDUpdateOptionRomEx2 region=0x1 nth=1 partial"}) {
    SCOPED_TRACE(faults);
    FreshMachine("converged");
    const Bytes before = ReadFlash(2, zdm::region::kRiscFirmware, 0x40000);
    InjectFault(faults);
    const Outcome run = Flash("2 -rg fw new.bin", firmware);
    InjectFault("");
    EXPECT_EQ(run.result, 34) << run;
    EXPECT_EQ(LastLine(run),
              "Unable to update firmware of HBA 2 (MXE8362)! The previous contents have been "
              "written back and remain in force.")
        << run;
    EXPECT_TRUE(ReadFlash(2, zdm::region::kRiscFirmware, 0x40000) == before);
  }
}

// A command that stops because a flash region or the layout could not be read says so, on the
// console and in its document, and writes nothing: whichever of its reads before the first write
// fails.
TEST(RegionReadFailure, IsNeverSilent) {
  const auto layout = [](int nth) {
    return Format("ZDGetOptionRomLayout nth=%d status=0x20000070", nth);
  };
  const auto region = [](int nth) {
    return Format("ZDGetOptionRomEx nth=%d status=0x20000070", nth);
  };
  struct Said {
    std::string faults;
    int result;
    const char* words;
  };
  struct Case {
    const char* machine;
    std::string line;
    std::vector<Said> failures;
    void (*prepare)() = nullptr;
    bool xml = true;  // the factory's commands have no XML form
  };
  constexpr char kNvmeParameters[] = "Unable to retrieve HBA parameters of HBA 2 (MXE2740)!";
  constexpr char kR7NLayout[] = "Unable to validate flash layout tables of HBA 1 (MXE8242)!";
  constexpr char kKesraLayout[] = "Unable to validate flash layout tables of HBA 2 (MXE8362)!";
  constexpr char kKesraRegion[] = "Unable to find valid flash region of HBA 2 (MXE8362)!";
  constexpr char kR7NFirmwareArea[] =
      "Unable to retrieve firmware area data of this HBA 1 (MXE8242)!";
  const auto saved_board_config = [] { RunHost("-cna 1 --savebrdcfg brd.dat"); };
  const Case cases[] = {
      {"lab",
       "-e 2 --nvme 50060160b0000004 50060168b0000004 1 1 drive0",
       {{layout(1), 38, kNvmeParameters},
        {layout(2), 38, kNvmeParameters},
        {layout(3), 38, kNvmeParameters},
        {region(1), 36, kNvmeParameters},
        {region(2), 36, kNvmeParameters}}},
      {"converged",
       "-vfaboem 0 --brc",
       {{layout(1), 38, "Unable to validate flash layout tables of HBA 0 (MXE8142)!"},
        {layout(2), 38, "Unable to validate flash layout tables of HBA 0 (MXE8142)!"},
        {layout(3), 38, "Unable to validate flash layout tables of HBA 0 (MXE8142)!"},
        {region(1), 36, "Unable to read flash region 0x7 of HBA 0 (MXE8142)!"},
        {region(2), 37, "Unable to read flash region 0x7 of HBA 0 (MXE8142)!"}},
       nullptr,
       false},
      // Its second region read is the read-back of its write.
      {"converged",
       "-vfaboem 1 --dre -r7n",
       {{layout(1), 38, kR7NLayout},
        {layout(2), 38, kR7NLayout},
        {region(1), 36, "Unable to read flash region 0x6e of HBA 1 (MXE8242)!"}},
       nullptr,
       false},
      {"converged",
       "-vfaboem 2 --rfe 0xBA",
       {{layout(1), 38, kKesraRegion},
        {layout(2), 38, kKesraRegion},
        {layout(3), 38, kKesraLayout},
        {region(1), 38, kKesraRegion},
        {region(2), 38, kKesraLayout}},
       nullptr,
       false},
      {"converged",
       "-vfaboem 2 --fbl board.dat -ksr",
       {{layout(1), 38, kKesraLayout},
        {layout(2), 38, kKesraLayout},
        {layout(3), 38, kKesraLayout},
        {region(1), 36, "Unable to read flash region 0xba of HBA 2 (MXE8362)!"},
        {region(2), 36, "Unable to read flash region 0xba of HBA 2 (MXE8362)!"}},
       nullptr,
       false},
      {"converged",
       "-cna 1 --updatebrdcfg brd.dat",
       {{layout(1), 38, kR7NLayout},
        {layout(2), 38, kR7NLayout},
        {layout(3), 38, kR7NFirmwareArea},
        {region(1), 36, "Unable to read flash region 0x71 of HBA 1 (MXE8242)!"},
        {region(2), 37, kR7NFirmwareArea}},
       saved_board_config},
  };
  for (const Case& c : cases) {
    FreshMachine(c.machine);
    WriteText("board.dat", "");
    if (c.prepare) c.prepare();
    for (const Said& failure : c.failures) {
      SCOPED_TRACE(c.line + ": " + failure.faults);
      InjectFault(failure.faults);
      ForgetDeviceCalls();
      const Outcome text = RunHost(c.line);
      const Outcome xml = c.xml ? RunHost(c.line + " -x") : Outcome{};
      InjectFault("");
      EXPECT_EQ(text.result, failure.result) << text;
      EXPECT_TRUE(text.HasLine(failure.words)) << text;
      EXPECT_TRUE(WrittenRegions().empty());
      if (!c.xml) continue;
      EXPECT_EQ(xml.result, failure.result) << xml;
      EXPECT_EQ(
          XPath(xml.out, "concat(normalize-space(//Status), '/', normalize-space(//ErrorMsg))"),
          std::string("1/") + failure.words)
          << xml;
    }
  }
}

}  // namespace
}  // namespace kavu::test

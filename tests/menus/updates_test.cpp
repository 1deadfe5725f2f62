// The menus that update flash, tables and NVRAM from files.
#include "factory/factory_test.h"
#include "flash/request.h"
#include "menus/updates/flash_menu.h"
#include "menus/updates/nvram_menus.h"
#include "menus/updates/steps.h"
#include "menus/updates/table_menus.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

using testing::SizeIs;

constexpr char kAborted[] = "\nCommand aborted by user!\n";
constexpr char kSameVersions[] = "Warning: The versions are the same";

// Both run on an empty call log.
Outcome Drive(const std::function<int()>& menu, const std::string& script) {
  StartMenus();
  // The log is emptied after StartMenus, so device calls made while the menus start are not
  // counted as the menu's own. A count such as FlashWrites() taken after several runs of Drive
  // covers the last of them alone.
  ForgetDeviceCalls();
  return RunMenuScript(menu, script);
}
Outcome Drive(const std::function<int(DeviceRecord*)>& menu, uint32_t instance,
              const std::string& script) {
  // The port is looked up inside the lambda, so after StartMenus has run and not when the caller
  // builds its arguments.
  return Drive([&] { return menu(&MenuPort(instance)); }, script);
}

// Calls the update itself with the file name given, so these scripts hold no key for the name.
// "1,1," is a yes, a second yes and Enter, where a script through the menu needs "1,t.dat,1,".
Outcome UpdateMpi(const char* file, const char* script) {
  return Drive([&] { return KAVU_UpdateAdapterMpiCfgFromDatFile(MenuEntry(0), file); }, script);
}

size_t NvramWrites() { return DeviceCalls("ZDUpdateNVRam").size(); }

TEST(MpiUpdateMenu, WritesOnlyAfterTheSecondYes) {
  UseMachine("converged");
  WriteText("same.dat", Template("mpicfg1.dat"));
  // A minor version of 9 makes the file 1.09.00 against the port's 1.35.00. An older table is thus
  // still written, once both questions have a yes.
  WriteText("old.dat", Edited(Template("mpicfg1.dat"), "Version Minor", "9"));
  // A no, a way back or a quit is tried at each question. In the last entry the keys run out after
  // the first yes, and that ends as VUMO_QUIT too.
  const std::pair<const char*, int> refusals[] = {{"2", VUMO_RETURN_TO_HOST},
                                                  {"98", VUMO_RETURN_TO_MAIN_MENU},
                                                  {"1,99", VUMO_QUIT},
                                                  {"1,0", VUMO_RETURN_TO_HOST},
                                                  {"1", VUMO_QUIT}};
  for (const auto& [script, result] : refusals) {
    EXPECT_EQ(UpdateMpi("old.dat", script).result, result) << script;
    EXPECT_EQ(FlashWrites(), 0) << script;
  }
  EXPECT_THAT(UpdateMpi("absent", "1,1"), EndsAs(-555, "Cannot open file absent!\n"));
  EXPECT_TRUE(UpdateMpi("same.dat", "1,2").Says(kSameVersions));
  EXPECT_EQ(KAVU_UpdateAdapterMpiCfgFromDatFile(nullptr, "old.dat"), 0);

  EXPECT_THAT(UpdateMpi("old.dat", "1,1,"),
              EndsAs(0,
                     "Updating the mpi config table from the current version 1.35.00\n"
                     "\tto the new version 1.09.00\n\n\tDo you want"));
  // ElementsAre matches the whole list, so a write to a further region, or a second one to this
  // region, fails here.
  EXPECT_THAT(WrittenRegions(), ElementsAre(kMpiConfig));
}

// A version of the port's table that could not be read is not compared, and the update is not
// made; the adapter's ids that could not be read are no fault of the file. Nothing is written.
TEST(MpiUpdateMenu, AReadThatFailedIsToldAsSuch) {
  UseMachine("converged");
  WriteText("old.dat", Edited(Template("mpicfg1.dat"), "Version Minor", "9"));
  const struct {
    const char* fault;
    const char* words;
  } kCases[] = {
      {"ZDGetOptionRomEx region=0x41 nth=1 status=0x20000070",
       "Unable to query MPI config table version of HBA instance 0 ("},
      {"ZDGetVariableValue nth=1 status=0x20000070", "Unable to read NVRAM of HBA 0 ("},
  };
  for (const auto& [fault, words] : kCases) {
    SCOPED_TRACE(fault);
    // The menus start here with no fault of this case set yet. Drive starts them once more inside
    // UpdateMpi, this time with the fault in place.
    StartMenus();
    InjectFault(fault);
    const Outcome run = UpdateMpi("old.dat", "1,1,");
    InjectFault("");
    EXPECT_TRUE(run.Says(words)) << run;
    // This text would appear if the failed read were taken for a version of zero and shown as the
    // current one.
    EXPECT_FALSE(run.Says("0.00.00")) << run;
    EXPECT_FALSE(run.Says("file validation")) << run;
    EXPECT_FALSE(run.Says("Successful")) << run;
    EXPECT_EQ(FlashWrites(), 0);
  }
}

TEST(MpiUpdateMenu, ServesOnePortOrAll) {
  UseMachine("converged");
  WriteText("t.dat", Template("mpicfg1.dat"));
  EXPECT_THAT(Drive(AdapterUpdateMPIConfigMenu, 2, ","),
              EndsAs(kUpdateEnded, "Option is not supported with selected HBA 2"));
  EXPECT_EQ(Drive(AdapterUpdateMPIConfigMenu, 0, "1,t.dat,1,").result, kUpdateEnded);
  EXPECT_EQ(FlashWrites(), 1);
  const Outcome run = Drive(HBA_UPDATE_MPI_CONFIG_MENU_Display, "1,1,t.dat,1,,2,1,t.dat,,3");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_SECOND_LEVEL_MENU) << run;
  // Drive empties the log before the first key, so the count is the sum over both rounds of the
  // script, the one that begins with entry 1 and the one that begins with entry 2.
  EXPECT_EQ(FlashWrites(), 2);
}

TEST(TableUpdateMenus, CheckTheFileAndShowBothVersions) {
  // The tables come from the ports themselves. Loading one back into its own port therefore meets
  // the version already there, which brings the warning about equal versions but does not stop the
  // write after the second yes.
  RunHost("-u 3 save preload");
  RunHost("-sp 3 save serdes");
  RunHost("-sp 2 save board");
  EXPECT_THAT(Drive(AdapterUpdateFwPreloadTableMenu, 3, "1,preload.dat,1,"),
              EndsAs(kUpdateEnded, kSameVersions));
  EXPECT_THAT(WrittenRegions(), ElementsAre(kFirmwarePreload));
  EXPECT_TRUE(Drive(AdapterUpdateFcBoardConfigTableMenu, 2, "1,board.dat,1,")
                  .Says("fc board config table from the current version v2.1.6\n"));
  EXPECT_THAT(WrittenRegions(), ElementsAre(kFcBoardConfig));

  // A no to the first question ends the update, while an empty file name after a yes returns to
  // the current menu, though both print the same words. The saved serdes table gets as far as the
  // version question in this menu on port 3, but the preload table is turned down with a message
  // that names the port.
  const struct {
    const char* script;
    int result;
    const char* text;
  } refusals[] = {
      {"2", kUpdateEnded, kAborted},
      {"1,", VUMO_RETURN_TO_CURR_MENU, kAborted},
      {"1,serdes.dat,2", kUpdateEnded, "version v1.5\n\tto the new version v1.5\n"},
      {"1,absent,", kUpdateEnded, "Cannot open file absent!\n"},
      {"1,preload.dat,", kUpdateEnded, "the specific HBA 3 (MXE2560)"},
  };
  for (const auto& [script, result, text] : refusals) {
    EXPECT_THAT(Drive(AdapterUpdateFcBoardConfigTableMenu, 3, script), EndsAs(result, text));
    EXPECT_EQ(FlashWrites(), 0) << script;
  }
}

TEST(TableUpdateMenus, OfferTheListAgainAfterEachPort) {
  UseCard("0x2532");
  RunHost("-u 0 save preload");
  RunHost("-sp 0 save serdes");
  EXPECT_EQ(Drive(HBAFirmwareTableUpdateMenu, "1,2,1,1,preload.dat,1,,1,1,").result,
            VUMO_RETURN_TO_PREV_MENU);
  EXPECT_THAT(WrittenRegions(), ElementsAre(kFirmwarePreload));
  // The first "1,1," picks the port, says yes and leaves the file name empty, which brings the
  // list back. The next "1,1,serdes.dat,1," goes through to the write, and 0 leaves the list. Just
  // one of the two rounds writes.
  EXPECT_EQ(Drive(HBA_UPDATE_SERDES_PARAMS_MENU_Display, "1,1,,1,1,serdes.dat,1,,0").result,
            VUMO_RETURN_TO_SECOND_LEVEL_MENU);
  EXPECT_THAT(WrittenRegions(), ElementsAre(kSerdes));
}

TEST(UpdateMenus, QuitAtOnce) {
  UseMachine(R"({"cards": [{"device": "0x2532"}, {"device": "0x8001"}]})");
  for (const auto menu :
       {HBA_UPDATE_NVRAM_MENU_Display, HBA_UPDATE_PARAMETERS_TEMPLATES_MENU_Display,
        HBA_UPDATE_FWAREA_MENU_Display, HBA_UPDATE_SERDES_PARAMS_MENU_Display,
        HBA_UPDATE_MPI_CONFIG_MENU_Display}) {
    // The two keys after 99 are there to be left over. A menu that went on after the quit would
    // take them and show a second screen.
    const Outcome quit = Drive(menu, "99,1,1");
    EXPECT_EQ(quit.result, VUMO_QUIT);
    EXPECT_THAT(Screens(quit), SizeIs(1));
    EXPECT_EQ(Drive(menu, "98").result, VUMO_RETURN_TO_MAIN_MENU);
    EXPECT_EQ(Drive(menu, "1").result, VUMO_QUIT);
    EXPECT_EQ(FlashWrites() + NvramWrites(), 0);
  }
}

TEST(UpdateMenus, RefuseAVirtualPort) {
  UseCard("0x2281", R"("vports": [{"id": 1}])");
  const std::function<int(DeviceRecord*)> menus[] = {
      AdapterUpdateFwPreloadTableMenu, AdapterUpdatePepBoardConfigMenu, AdapterPortNvramUpdateMenu,
      AdapterPortNvramTemplatesUpdateMenu};
  for (const auto& menu : menus) {
    // The card's own port is instance 0 and its virtual port is instance 1. The empty key answers
    // the refusal, and the 1 would answer a menu if one opened, which the empty list of screens
    // rules out.
    const Outcome run = Drive(menu, 1, ",1");
    EXPECT_TRUE(run.Says("Option not supported with virtual port HBA (")) << run;
    EXPECT_THAT(Screens(run), IsEmpty());
  }
}

TEST(PepUpdateMenu, WritesOnlyANewerTable) {
  // The machine is set to give this status for flash writes. The last case still expects "Success"
  // and no error text, so the menu has to take it as a write that went through.
  UseMachine(R"({"base": "lab", "flash": {"write_status": "0x20000100"}})");
  const struct {
    uint32_t version;
    const char* text;
    // The port holds 0x01020300, as the second case shows. 0x01010000 is older and 0x01020300
    // equal, so neither is written, and 0x01030000 is newer and written once. The keys are the
    // same in all three cases, so the version alone decides.
    size_t writes;
  } cases[] = {{0x01010000, "of HBA 2 (MXE2740) is newer than the version of this file.", 0},
               {0x01020300, "already has up-to-date version", 0},
               {0x01030000, "Success", 1}};
  for (const auto& [version, text, writes] : cases) {
    WriteText("pep.dat", PepFile(version));
    const Outcome run = Drive(AdapterUpdatePepBoardConfigMenu, 2, "1,pep.dat,1,,");
    EXPECT_THAT(run, EndsAs(kUpdateEnded, text));
    EXPECT_FALSE(run.Says("Error encountered")) << run;
    EXPECT_EQ(FlashWrites(), writes);
  }
}

TEST(FlashUpdateMenu, AsksBeforeItWrites) {
  // The same version shows in three forms: 2.6.0 when the image is built, 2.06.00 in the menu's
  // question and 020600 as read back from the port.
  WriteBytes("new.bin", BuildImage("zolt version=2.6.0"));
  WriteText("junk.bin", "junk");
  const auto menu = AdapterPortUpdateFlashMenu;
  EXPECT_THAT(Drive(menu, 0, "absent"), EndsAs(kUpdateEnded, "Cannot open file absent!\n"));
  EXPECT_THAT(Drive(menu, 0, "junk.bin,1"), EndsAs(kUpdateEnded, "Unable to validate signature"));
  // This menu asks for the file first and has one question after it. A no there gives kMenuClosed,
  // unlike a file that cannot be opened or validated, which gives kUpdateEnded.
  EXPECT_THAT(Drive(menu, 0, "new.bin,2"), EndsAs(kMenuClosed, "the new version 2.06.00\n\n\tDo"));
  EXPECT_EQ(FlashWrites(), 0);

  EXPECT_TRUE(Drive(menu, 0, "new.bin,1").Says("Flash update complete"));
  EXPECT_EQ(ImageVersion(0), "020600");
  // The request kept for the update must be gone once the menu has returned, so that nothing of it
  // is left for a later one.
  EXPECT_EQ(getUserOptionROMReq(), nullptr);
}

TEST(NvramUpdateMenus, LoadAFileIntoOnePortOrAll) {
  UseCard("0x2532", R"("ports": 2)");
  RunMenuScript(KAVU_HBAParamsMenu, 0, "2,6,33,19,,0");  // Loop Reset Delay
  RunHost("-r 0 save nvram.dat");
  const auto delay = [](uint32_t port) {
    return StoredVariable(port, zdm::variable::kLoopResetDelay);
  };
  // Port 1 must start with another value than the 33 saved from port 0, or the check after the
  // load would pass without a load.
  ASSERT_NE(delay(1), 33U);

  EXPECT_THAT(Drive(AdapterPortNvramUpdateMenu, 1, "1,absent,,"),
              EndsAs(VUMO_RETURN_TO_CURR_MENU, "Cannot open file absent!\n"));
  EXPECT_EQ(Drive(HBA_UPDATE_NVRAM_SelectHBAs, "2,2,3,1,,2,1,absent,").result, 0);
  EXPECT_EQ(NvramWrites(), 0);

  EXPECT_EQ(Drive(AdapterPortNvramUpdateMenu, 1, "1,nvram.dat").result, 0);
  EXPECT_EQ(delay(1), 33U);
  EXPECT_EQ(Drive(HBA_UPDATE_NVRAM_MENU_Display, "1,1,nvram.dat,,3,1,nvram.dat,,4").result,
            VUMO_RETURN_TO_SECOND_LEVEL_MENU);
  // One write comes from the round on a single port and two from entry 3, which loads the file
  // into both ports of the card. Entry 4 then leaves the list.
  EXPECT_EQ(NvramWrites(), 3);
}

TEST(NvramUpdateMenus, LoadTemplates) {
  UseCard("0x2532", R"("ports": 2)");
  // The template list comes back after each load, so "1," twice writes the port twice before 0
  // leaves.
  EXPECT_EQ(Drive(AdapterPortNvramTemplatesUpdateMenu, 0, "1,,1,,0").result,
            VUMO_RETURN_TO_PREV_MENU);
  EXPECT_EQ(NvramWrites(), 2);
  // Port 1 is picked and its template list left with 0, which writes nothing. It is picked again
  // and given template 1, for one write. Entry 3 then loads template 1 into both ports, and 4
  // leaves.
  EXPECT_EQ(Drive(HBA_UPDATE_PARAMETERS_TEMPLATES_MENU_Display, "1,0,1,1,,3,1,,4").result,
            VUMO_RETURN_TO_SECOND_LEVEL_MENU);
  EXPECT_EQ(NvramWrites(), 1 + 2 * 2);  // a run over all ports writes this chip twice
}

}  // namespace
}  // namespace kavu::test

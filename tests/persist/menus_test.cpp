/*
 * Drives the driver's text menus with scripted answers and compares the return code, the printed
 * text and what ends up stored. A script is a comma-separated list of answers, where an empty item
 * is a bare Enter. UseDisks sets up the ports and targets first, and later runs within a test
 * build on what earlier ones stored, so their order matters. BoundIds, EnabledLuns, Store and
 * OptionsFile read the stored state back, which shows whether a choice was really committed or
 * only displayed.
 */
#include "fixture.h"
#include "menus/driver/binding_menu.h"
#include "persist/lun_masking.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

using testing::HasSubstr;

TEST(BindingMenu, AsksUntilTheIdFitsAndCommits) {
  UseDisks();
  // 255, m and the empty answer are each refused and the id is asked for again until 254 fits. For
  // the second target 254 is already taken, so 99 is used, and the third target stays unbound,
  // shown as a dash.
  const Outcome run =
      RunMenuScript(KAVU_TargetPersistentBindingMenu, 0, "2,1,255,m,,254,1,2,254,99,2,,0");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST) << run;
  EXPECT_TRUE(run.Says("Valid target ID is from 0 - 254!") &&
              run.Says("Duplicate target ID (254)!"));
  EXPECT_EQ(BoundIds(), "254 99 -");
}

TEST(BindingMenu, SavesOnlyWhenTold) {
  UseDisks();
  // The first and fourth scripts share the answers 2,1,5,1,0. Ending there leaves a question open,
  // and running out of input gives VUMO_QUIT.
  const std::pair<const char*, int> abandoned[] = {
      {"2,1,5,1,0,2,0", VUMO_RETURN_TO_HOST},
      {"2,1,5,3,0", VUMO_RETURN_TO_HOST},
      {"2,1,5,98,0,2", VUMO_RETURN_TO_MAIN_MENU},
      {"2,1,5,1,0", VUMO_QUIT},
      {"2,1", VUMO_QUIT},
  };
  for (const auto& [script, result] : abandoned) {
    EXPECT_EQ(RunMenuScript(KAVU_TargetPersistentBindingMenu, 0, script).result, result) << script;
    EXPECT_EQ(Store(), "") << script;
  }
  // Differs from the first abandoned script in the answer after 2,1,5,1,0: 1 saves where 2
  // discards.
  RunMenuScript(KAVU_TargetPersistentBindingMenu, 0, "2,1,5,1,0,1,,0");
  EXPECT_EQ(BoundIds(), "5 - -");
}

TEST(BindingMenu, Unbinds) {
  UseDisks();
  const Outcome run = RunMenuScript(KAVU_TargetPersistentBindingMenu, 0, "2,4,,3,2,1,2,,3,2,,3,0");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_HOST);
  EXPECT_TRUE(run.Says("Selected target is not persistently bound!")) << run;
  EXPECT_EQ(BoundIds(), "0 - -");
  RunMenuScript(KAVU_TargetPersistentBindingMenu, 0, "3,4,,0");
  // A port without any binding gives an empty string, not a row of dashes.
  EXPECT_EQ(BoundIds(), "");
}

TEST(BindingMenu, TheMenusThatNoExportOpensBindAndUnbindWholePorts) {
  UseDisks();
  // Entries count from 1 and ports from 0, so answer 2 binds port 1 and leaves port 0 alone.
  const Outcome bound = RunMenuScript(AutoConfigureTargetPersistBindingPerHBA, "2,,0");
  EXPECT_EQ(bound.result, VUMO_RETURN_TO_SECOND_LEVEL_MENU);
  EXPECT_TRUE(bound.Says("Target Persistent Binding Menu (Auto Configure)")) << bound;
  EXPECT_EQ(BoundIds(0), "");
  EXPECT_EQ(BoundIds(1), "0 1 2");
  EXPECT_EQ(RunMenuScript(AutoConfigureTargetPersistBindingPerHBA, "1,,99").result, VUMO_QUIT);
  EXPECT_EQ(BoundIds(0), "0 1 2");

  EXPECT_EQ(RunMenuScript(UnbindTargetPersistBindingMenu, "3,1").result, VUMO_RETURN_TO_PREV_MENU);
  EXPECT_EQ(BoundIds(0), "0 1 2");
  EXPECT_EQ(RunMenuScript(UnbindTargetPersistBindingMenu, "0").result, VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_EQ(RunMenuScript(UnbindTargetPersistBindingMenu, "2,").result, VUMO_RETURN_TO_PREV_MENU);
  EXPECT_EQ(BoundIds(0) + BoundIds(1), "");

  const Outcome empty = RunMenuScript(SetTargetPersistBindMenu, "1,0,0,98");
  EXPECT_EQ(empty.result, VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_EQ(BoundIds(0) + BoundIds(1), "");
}

TEST(SelectiveLunMenu, GathersLunsOverTargetsAndDropsAbandonedOnes) {
  UseDisks();
  EXPECT_TRUE(RunMenuScript(KAVU_SelectiveLUNsMenu, 0, "").Says("not persistently bound (HBA 0!"));
  Do("-p 0 bind all");
  EXPECT_EQ(RunMenuScript(KAVU_SelectiveLUNsMenu, 0, "2,3,1,2,98").result,
            VUMO_RETURN_TO_MAIN_MENU);
  // This list is global, so a LUN left in it after 98 would outlive the menu that gathered it.
  EXPECT_TRUE(g_headlunitemlist.empty());
  EXPECT_EQ(RunMenuScript(KAVU_SelectiveLUNsMenu, 0, "2,1,2,2,1,0,2,1,2,2,,0,0,0").result,
            VUMO_RETURN_TO_HOST);
  EXPECT_EQ(EnabledLuns(), "YNNYYY");

  const Outcome shown = RunMenuScript(KAVU_SelectiveLUNsMenu, 0, "1,1,1,4,,0,0,0");
  EXPECT_EQ(shown.result, VUMO_RETURN_TO_HOST);
  EXPECT_TRUE(shown.Says(":01 0\n" + std::string(80, '-') + "\n    No")) << shown;
  RunMenuScript(KAVU_SelectiveLUNsMenu, 0, "3,2,,0,2,3,4,1,,0,0");
  // Against YNNYYY above, the first and fourth flags turn to N and the last two stay Y.
  EXPECT_EQ(EnabledLuns(), "NNNNYY");
}

TEST(DriverMenu, CommitsOnlyAConfirmedChange) {
  UseDisks();
  Do("-p 0 bind all");  // which also selects the bound targets only
  const std::string before = OptionsFile();
  // A declined choice is dropped: in 1,5,2,5 the first commit is answered with 2, and the second
  // finds no changes. Choice 4 is confirmed twice, so 1 followed by 2 drops it as well.
  for (const char* script : {"5,,0", "2,5,1,,0", "1,5,2,5,,0", "4,5,1,2,5,1,,0"}) {
    const Outcome run = RunMenuScript(KAVU_DriverParametersMenu, 0, script);
    EXPECT_EQ(run.result, VUMO_RETURN_TO_PREV_MENU) << script;
    EXPECT_TRUE(run.Says("Save configuration aborted (No changes)!")) << script;
  }
  EXPECT_EQ(RunMenuScript(KAVU_DriverParametersMenu, 0, "2,5,98,0").result,
            VUMO_RETURN_TO_PREV_MENU);
  EXPECT_EQ(OptionsFile(), before);

  const Outcome run = RunMenuScript(KAVU_DriverParametersMenu, 0, "2,4,5,1,1,,0");
  EXPECT_TRUE(
      run.Says("with driver default (Current)\n    2: Present persistently bound target(s) Only\n"
               "    -----------------------\n    Target: Binding Options\n"
               "    -----------------------\n    3: Bind by World Wide Port Name\n"
               "    4: Bind by Port ID (Current)\n    5: Commit Changes\n"))
      << run;
  EXPECT_THAT(OptionsFile(), HasSubstr("Bind=1"));
  // Committing the other way of binding removes the ids bound before.
  EXPECT_EQ(BoundIds(), "");
}

TEST(DriverMenu, AVirtualPortUnbindsNothing) {
  UseDisks("", R"("vports": 1,)");
  Do("-p 0 bind all");
  const Outcome run = RunMenuScript(KAVU_DriverParametersMenu, 2, "4,5,1,1,,5,1,1,,0");
  const size_t refusal = run.out.find("Ignored virtual HBA");
  EXPECT_NE(refusal, std::string::npos) << run;
  // The first and last positions differ only if the refusal was printed twice. Choice 4 is entered
  // once, so the second 5,1,1 commits what the first left pending.
  EXPECT_NE(run.out.rfind("Ignored virtual HBA"), refusal) << "the second commit is refused too";
  EXPECT_FALSE(run.Says("(No changes)")) << "a refused commit can be tried again";
  EXPECT_EQ(BoundIds(), "0 1 2");
}

TEST(DriverMenu, WithTheFailoverDriver) {
  UseDisks(kFailoverDriver);
  // The entries are numbered differently here: driver default is 3, not 1.
  const Outcome run = RunMenuScript(KAVU_DriverParametersMenu, 0, "3,6,98");
  EXPECT_EQ(run.result, VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_TRUE(run.Says("    3: Present targets with driver default (Current)\n")) << run;
  EXPECT_TRUE(
      RunMenuScript(KAVU_SelectiveLUNsMenu, 0, "").Says("Feature is not support with failover"));
}

}  // namespace
}  // namespace kavu::test

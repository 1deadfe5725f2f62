// The enumerator of the parser's forms sees every word and every action of its branch.
#include "support/forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "cli/family.h"

namespace kavu::test {
namespace {

TEST(EveryCommandForm, HoldsEachWordAndEachActionOfItsBranchOnce) {
  const std::vector<CommandForm> forms = EveryCommandForm();
  // Two words may share a branch (-tr and -tm), so an action counts once for each word.
  std::set<std::pair<const CommandWord*, const Action*>> actions;
  std::set<const CommandWord*> words;
  for (const CommandForm& form : forms) {
    words.insert(form.row);
    if (form.action) {
      EXPECT_TRUE(actions.insert({form.row, form.action}).second) << form.Name();
    }
  }
  CommandFamily::ForEachWord([&](const CommandWord& row) {
    EXPECT_TRUE(words.contains(&row)) << row.forms;
    const Branch* branch = row.flag ? CommandFamily::FindBranch(row.flag) : nullptr;
    if (!branch) return;
    for (const Action& action : branch->actions) {
      EXPECT_TRUE(actions.contains({&row, &action})) << row.forms << " misses an action";
    }
  });
}

// A few forms as their families give them: an update over all ports, a form of one port alone,
// and a word that no branch runs.
TEST(EveryCommandForm, TellsWhichFormsReachAllPorts) {
  const auto find = [](std::string_view word, Operation operation) {
    const std::vector<CommandForm> forms = FormsOf(word);
    const auto found = std::ranges::find(forms, operation, &CommandForm::operation);
    EXPECT_NE(found, forms.end()) << word << " " << static_cast<int>(operation);
    return found == forms.end() ? CommandForm{} : *found;
  };
  const CommandForm edc = find("-sfp", Operation::kEdcLoad);
  EXPECT_TRUE(edc.OverAll());
  EXPECT_TRUE(edc.TakesAll());
  EXPECT_FALSE(find("-sfpupdate", Operation::kSfpFirmwareLoad).OverAll());
  EXPECT_TRUE(find("-dm", Operation::kDmiGeneral).OverAll());
  EXPECT_TRUE(FormsOf("-nosuchword").empty());
  // The factory's words come from its tail's own table.
  const std::vector<CommandForm> factory = FormsOf("-vfaboem");
  for (const std::string_view word : {"--rfe", "--rfl", "--nvl", "--brc", "--ufc"}) {
    EXPECT_EQ(std::ranges::count(factory, word, &CommandForm::tail_word), 1) << word;
  }
}

TEST(ExportsOverAllPorts, NameTheUpdatesAndReportsOfEveryPort) {
  const std::set<std::string> exports = ExportsOverAllPorts();
  for (const char* name : {"KAVU_UpdateOptionROMAllHBAs", "KAVU_UpdateFlashWizardAllHBAs",
                           "KAVU_UpdateFWPreloadTableFromFileToAllHBAs", "KAVU_DoRawNVRAMUpdateAll",
                           "KAVU_DisplayAllInformation"}) {
    EXPECT_TRUE(exports.contains(name)) << name;
  }
  EXPECT_FALSE(exports.contains("KAVU_UpdateFlashWizardSingleHBA"));
  EXPECT_FALSE(exports.contains("KAVU_SaveLunDataAll"));
  EXPECT_FALSE(exports.contains("KAVU_DisplayAllInformationByDevNum"));
}

}  // namespace
}  // namespace kavu::test

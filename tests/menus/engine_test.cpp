#include <gmock/gmock.h>

#include <cstring>

#include "command/unread_reads.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "report/port_walk.h"
#include "support/box.h"
#include "support/device.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

constexpr char kFooter[] =
    "\n\n\t(p or 0: Previous Menu; m or 98: Main Menu; x or 99: Quit)\n\tPlease Enter Selection: ";

Menu Fruit(const MenuPolicy& policy = {}) {
  return {.title = "Fruit",
          .items = {{"Apple", 10}, {.text = "Sloe", .shown = false}, {"100%n Pear", 30}},
          .policy = policy};
}

Outcome Ask(const Menu& menu, std::string_view script) {
  return RunMenuScript([&] { return MENU_Display(menu); }, script);
}

std::string TextOf(const MenuContext& context) { return context(); }

TEST(MenuEngine, PrintsHeaderTitleItemsAndFooter) {
  EXPECT_EQ(Ask(Fruit(), "1").out,
            std::string("\n\tConsole\n\n\tCLI - Version 1.2.3 (Build 4)\n\n    Fruit\n\n"
                        "    1:\tApple\n    2:\t100%n Pear\n") +
                kFooter);
}

TEST(MenuEngine, MapsAnswers) {
  const std::pair<const char*, int> kCases[] = {{"1", 10}, {"2", 30},   {"0", -5},  {"P", -5},
                                                {"m", -4}, {"098", -4}, {"99", -3}, {"EX", -3}};
  for (const auto& [answer, result] : kCases)
    EXPECT_EQ(Ask(Fruit(), answer).result, result) << answer;
}

TEST(MenuEngine, RefusesAndShowsTheMenuAgain) {
  for (const std::string answer : {"", "3", "x", "exit", "1a", "-1", " 1"}) {
    const Outcome run = Ask(Fruit(), answer + ",2");
    EXPECT_EQ(run.result, 30) << answer;
    EXPECT_THAT(Screens(run), ElementsAre(EndsWith(": Invalid selection!"), EndsWith(kFooter)));
  }
}

TEST(MenuEngine, FollowsThePolicy) {
  const MenuPolicy strict{
      .on_back = -10, .takes_exits = false, .refusal = Refusal::kOwnLine, .silent_up_to = 3};
  const Outcome run = Ask(Fruit(strict), "m,3,4,0");
  EXPECT_EQ(run.result, -10);
  EXPECT_THAT(Screens(run), ElementsAre(EndsWith("Invalid selection!\n"), EndsWith(kFooter),
                                        EndsWith("Invalid selection!\n"), EndsWith(kFooter)));
}

TEST(MenuEngine, ExitsWinOverItemsWithTheirNumbers) {
  const Menu menu{.items = std::vector<MenuItem>(120, {"Item", 7})};
  EXPECT_EQ(Ask(menu, "98").result, VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_EQ(Ask(menu, "100").result, 7);
}

TEST(MenuEngine, PrintsGroupHeadings) {
  const Menu menu{.title = "Driver",
                  .items = {{.text = "One", .heading = "Group"}, {"Two"}},
                  .style = ItemStyle::kCompact};
  EXPECT_THAT(Screens(Ask(menu, "0"))[0],
              StartsWith("    Driver\n\n    -----------------------\n    Group\n"
                         "    -----------------------\n    1: One\n    2: Two\n\n"));
}

TEST(MenuEngine, EndOfInputEndsNestedMenusWhateverTheirPolicy) {
  const Menu inner = Fruit({.on_quit = VUMO_RETURN_TO_PREV_MENU, .takes_exits = false});
  const auto stubborn = [&] {
    MENU_Display(inner);
    SayAndPause("Done");
    EXPECT_EQ(GetConfirmation("Sure?"), VUMO_QUIT);
    EXPECT_EQ(AskNumber({.text = "Number: ", .fallback = 1, .max = 9}), std::nullopt);
    return 0;
  };
  const Menu outer{.title = "Outer", .items = {{.text = "Inner", .action = stubborn}}};
  const Outcome run = RunMenuScript([&] { return RunMenu(outer); }, "1");
  EXPECT_EQ(run.result, VUMO_QUIT);
  EXPECT_THAT(Screens(run), ElementsAre(EndsWith(kFooter), EndsWith(kFooter)));
}

TEST(MenuEngine, QuestionsDifferInTheirWayBack) {
  const struct {
    int (*ask)(const std::string&);
    const char* script;
    int result;
  } kCases[] = {
      {GetConfirmation, "5,2", kNo},
      {GetConfirmation, "p", -5},
      {GetMenuResponseInputFromUser, "0", -555},
      {PromptXMLFormatType, "99,2", 2},
      {PromptXMLFormatType, "3", -5},
      {PromptXMLFormatType, "0", -4},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RunMenuScript([&] { return c.ask("Well?"); }, c.script).result, c.result) << c.script;
  }
}

TEST(MenuEngine, CutsAnUnterminatedHostTitle) {
  StartMenus();
  CoreMenuInfo host{};
  std::memset(host.Title, 'T', sizeof host.Title);
  EXPECT_EQ(KAVU_RegisterCoreMenuInfo(&host), 0);
  EXPECT_EQ(KAVU_RegisterCoreMenuInfo(nullptr), -1);
  EXPECT_TRUE(Ask(Fruit(), "0").HasLine('\t' + std::string(127, 'T')));
}

TEST(MenuContext, DescribesAPort) {
  const std::string rule = std::string(55, '=') + '\n';
  const std::string block = TextOf(WithHBA(&MenuPort(1)));
  EXPECT_THAT(block, StartsWith(rule + "HBA            : 1 Port: 2\nSN             : "));
  EXPECT_THAT(block, HasSubstr("\nHBA Model      : MXE2872\nHBA Desc.      : "));
  EXPECT_THAT(block, HasSubstr("\nWWPN           : 21:00:00:24:ff:00:01:01\nWWNN           : "));
  EXPECT_THAT(block, EndsWith("\nLink           : Online (FEC)\n" + rule + '\n'));
  EXPECT_EQ(TextOf(WithHBA(nullptr)), "        WWPN: 00:00:00:00:00:00:00:00\n\n");

  EXPECT_EQ(TextOf(WithLUN(&MenuPort(3), nullptr, 5)),
            "    HBA Instance 3 (MXE2560 Port 1) : Online\n\n    All Targets\n\n    LUN 5: \n\n");
  EXPECT_EQ(TextOf(WithAdapterEntry(MenuEntry(3))), TextOf(WithFCoE(&MenuPort(3))));

  const MenuContext context = WithHBA(&MenuPort(3));
  ChangeMachine(R"({"cards": {"2": {"online": false}}})");
  EXPECT_THAT(context(), testing::Not(HasSubstr(": Online")));
}

TEST(MenuContext, DescribesConvergedPortsAndEngines) {
  UseMachine("converged");
  EXPECT_THAT(TextOf(WithHBA(&MenuPort(2))), HasSubstr("\nENode MacAddr  : "));
  EXPECT_THAT(TextOf(WithHBA(&MenuPort(2))), HasSubstr("\nCNA Model      : "));
  EXPECT_THAT(TextOf(WithHBA(&MenuEngine(4))), HasSubstr("\nLink           : \n"));
  EXPECT_THAT(TextOf(WithFCoE(&MenuEngine(4), 1)),
              testing::MatchesRegex("    FCoE Engine \\(.*\\) Port 1\n        Desc: .*\n\n"));
}

// A port whose state could not be read afresh is Unknown in the menus, not the state of an earlier
// read; the adapter list that the host reads has no blank for it either.
TEST(MenuContext, ShowsAPortStateThatCouldNotBeReadAsUnknown) {
  StartMenus();
  InjectFault("ZDGetHbaDevicePortProperty port=1 nth=1 status=0x20000075");
  const std::string block = TextOf(WithHBA(&MenuPort(1)));
  InjectFault("ZDGetHbaDevicePortProperty port=1 status=0x20000075");
  char status[KAVU_PORT_STATUS_SIZE] = "stale";
  KAVU_GetAdapterPortStatus(MenuEntry(1), status);
  InjectFault("");
  EXPECT_THAT(block, EndsWith("\nLink           : Unknown\n" + std::string(55, '=') + "\n\n"));
  EXPECT_STREQ(status, "Unknown");
  EXPECT_THAT(TextOf(WithHBA(&MenuPort(1))), HasSubstr("\nLink           : Online (FEC)\n"));
}

// Each action begins a ledger of its own: a read that the screen could not make, or that an
// earlier action noted and left untold, is not named by the report of the next action.
TEST(MenuEngine, NamesInAnActionOnlyTheReadsOfThatAction) {
  StartMenus();
  constexpr char kUnread[] = "Unable to read the port state of HBA 1!";
  // What a report's end names: the reads noted since the action began and not told yet.
  const auto report = [] {
    const std::optional<kavu::Outcome> shown = UnreadShown();
    return shown ? Report(*shown) : 0;
  };
  const Menu menu = {.title = "Ledger",
                     .context = WithHBA(&MenuPort(1)),
                     .items = {{.text = "Note",
                                .action =
                                    [] {
                                      NoteUnread(1, "the link speed");
                                      return 0;
                                    }},
                               {.text = "Report", .action = report},
                               {.text = "Fail a read", .action = [&] {
                                  NoteUnread(2, "the lockdown state");
                                  return report();
                                }}}};
  InjectFault("ZDGetHbaDevicePortProperty port=1 nth=1 status=0x20000075");
  const Outcome after_screen = RunMenuScript([&] { return RunMenu(menu); }, "2,0");
  InjectFault("");
  ASSERT_THAT(Screens(after_screen).front(), HasSubstr("\nLink           : Unknown\n"));
  EXPECT_FALSE(after_screen.Says(kUnread)) << after_screen;

  const Outcome after_action = RunMenuScript([&] { return RunMenu(menu); }, "1,2,0");
  EXPECT_FALSE(after_action.Says("Unable to read the link speed of HBA 1!")) << after_action;
  // Its own are named still.
  const Outcome own = RunMenuScript([&] { return RunMenu(menu); }, "1,3,0");
  EXPECT_FALSE(own.Says("Unable to read the link speed of HBA 1!")) << own;
  EXPECT_TRUE(own.Says("Unable to read the lockdown state of HBA 2!")) << own;
}

// The block of the first target of HBA 0, with `fault` from the start; the second target's vendor
// is read.
std::string FirstTargetBlock(const char* fault) {
  InjectFault(fault);
  StartMenus();
  InjectFault("");
  DeviceRecord& port = MenuPort(0);
  EXPECT_THAT(TextOf(WithTarget(&port, &port.targets()[1])),
              HasSubstr("Product Vendor: HALDEN  \n"));
  return TextOf(WithTarget(&port, &port.targets()[0]));
}

void ExpectInquiryFacts(const std::string& block, const std::string& shown) {
  for (const char* label : {"Product Vendor", "Product ID    ", "Product Rev   "}) {
    EXPECT_THAT(block, HasSubstr(std::string(label) + ": " + shown + '\n')) << label;
  }
}

// A target that answered but whose inquiry failed shows Unknown, not the record's "N/A".
TEST(MenuContext, ShowsAFailedInquiryAsUnknown) {
  ExpectInquiryFacts(FirstTargetBlock("ZDSendScsiInquiryCmdFC nth=1 status=0x20000075"), "Unknown");
}

// A target that did not answer its ready check shows its state in their place.
TEST(MenuContext, ShowsAnOfflineTargetInItsState) {
  ExpectInquiryFacts(
      FirstTargetBlock("ZDSendScsiPassThruFC wwpn=50060168b0000001 opcode=0x0 status=0x20000075"),
      "Offline");
}

TEST(MenuContext, DecodesSecureSessions) {
  UseMachine(R"({"driver": {"attributes2": 0}, "cards": [{"device": "0x2281"}], "targets": [
      {"secure": {"type": 3, "state": 1, "auth_state": 0}},
      {"secure": {"type": 1, "state": 1, "auth_state": 6}},
      {"secure": {"type": 2, "state": 0, "auth_state": 2}},
      {"secure": {"type": 0, "state": 0, "auth_state": 6}}]})");
  const char* const kEnds[] = {
      "Target-Initiator\n        Session State : Auth complete\n        Secure Mode   : "
      "Enabled\n\n",
      "Type   : Target\n        Secure Mode   : Enabled\n\n",
      ": Initiator\n        Session State : Auth pending\n        Secure Mode   : Disabled\n\n",
      "Unknown\n        Session State : Auth failed\n        Secure Mode   : Disabled\n\n"};
  DeviceRecord& port = MenuPort(0);
  for (size_t i = 0; i < std::size(kEnds); ++i) {
    EXPECT_THAT(TextOf(WithTarget(&port, &port.targets()[i])), EndsWith(kEnds[i]));
  }
}

}  // namespace
}  // namespace kavu::test

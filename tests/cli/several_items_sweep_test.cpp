// Every command over several ports, targets, LUNs or virtual ports, taken from the parser's own
// table of command words, with one port unopened, one read failing, and one write refused, damaged
// or refused after it stored, each in turn: the one walk names what failed, ends with the failure,
// writes one document and says what holds on every port.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/awaiting_fix.h"
#include "cli/family.h"
#include "support/box.h"
#include "support/images/description.h"
#include "support/menu.h"
#include "support/run.h"
#include "support/sweep.h"

namespace kavu::test {
namespace {

// Two two-port Zolt cards: a port's card is written through the other port too.
constexpr char kTwoZolts[] =
    R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})";
// The same at 16 Gbps, where FEC may be changed.
constexpr char kTwoZoltsAt16G[] = R"({"link": {"speed": 22}, "cards": [
    {"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})";

// What a line needs beforehand: files that port 0 saves, and the records that a line changes.
void SavedPreload() { RunHost("-u 0 save table.dat"); }
void SavedBoardConfig() { RunHost("-sp 0 save table.dat"); }
void SavedParameters() { RunHost("-r 0 save port0.dat"); }
void SavedGlobalNvram() { RunHost("-r 0 save global.dat"); }
void SavedMpiTable() { RunHost("-cna 0 --savecfg mpi.dat"); }
void ZoltImage() { WriteBytes("new.bin", BuildImage("zolt")); }
void PepTable() {
  WriteText("pep.dat",
            "Signature [0-FFFFFFFFh] = 5A4F4C49\nVersion [0-FFFFFFFFh] = 1030000\n"
            "Checksum [0-FFFFFFFFh] = 0\nLength [0-FFFFFFFFh] = 80\n");
}
void BoundTargets() { RunHost("-p all bind all"); }
void TwoVirtualPorts() { RunHost("-vp 0 create auto 2"); }

// A line over several items, on the machine where its items are.
struct ItemLine {
  const char* machine;
  std::string line;
  // The instance whose calls fail.
  std::string port = "1";
  void (*prepare)() = nullptr;
  // Why the line is swept in text alone, if it is: its XML is no document that parses.
  std::string_view text_only = {};
};

std::ostream& operator<<(std::ostream& stream, const ItemLine& swept) {
  return stream << swept.machine << ": " << swept.line << " (port " << swept.port << ")";
}

// Of each command word, its lines over several items: over `all`, a card's `--ports`, a port's
// targets and LUNs, or all its virtual ports; the operands are the help's. A word without lines
// says why it acts on one item. Every word of the parser must be here, so that a word added later
// is swept once it takes `all`.
struct WordLines {
  std::string_view word;  // the first of its forms
  std::vector<ItemLine> lines;
  std::string_view one_item = {};
};

// A word whose table takes `all`, but whose command refuses it: kRefusedOverAll holds its line.
constexpr std::string_view kRefusesAll = "refuses all";

const WordLines kWordLines[] = {
    {"-a", {}, "one port's authentication"},
    {"-b", {{kTwoZolts, "-b all new.bin", "1", ZoltImage}}},
    {"-bbcr",
     {{kTwoZolts, "-bbcr all --info"},
      {kTwoZolts, "-bbcr all --enable 8"},
      {kTwoZolts, "-bbcr 0 --enable 8 --ports"}}},
    {"-c", {{"lab", "-c all"}}},
    {"-cna", {{"converged", "-cna all --updatecfg mpi.dat", "1", SavedMpiTable}}},
    {"-ctp", {}, "a ping of one target"},
    {"-dm", {{"lab", "-dm all general"}}},
    {"-dport", {{kTwoZolts, "-dport 0 --enable --ports"}}},
    {"-e", {{kTwoZolts, "-e all view"}}},
    {"-ei", {}, "the host's event log"},
    {"-fcep", {}, "an echo to one port of the fabric"},
    {"-fcoe", {}, "one bridge chip"},
    {"-fcp", {}, "a ping of one target"},
    {"-fec",
     {{kTwoZoltsAt16G, "-fec all --info"},
      {kTwoZoltsAt16G, "-fec all --disable"},
      {kTwoZoltsAt16G, "-fec 0 --disable --ports"}}},
    {"-fg", {}, "one port's fabric"},
    {"-fs", {}, "one port's switch"},
    {"-ftr", {}, "a route to one target"},
    {"-fwdump", {}, "one port's dump"},
    {"-g", {{"lab", "-g"}}},
    {"-gnvl", {{kTwoZolts, "-gnvl all global.dat", "1", SavedGlobalNvram}}},
    {"-gs", {}, kRefusesAll},
    {"-ha", {}, "one port's alias"},
    {"-i", {{"lab", "-i all"}, {"lab", "-i all sfp"}}},
    {"int", {}, "the menus"},
    {"-kl", {}, kRefusesAll},
    {"-kr", {}, kRefusesAll},
    {"-l", {{"lab", "-l 0", "0"}}},
    {"-lcb", {}, "one port's beacon"},
    {"-ls", {}, kRefusesAll},
    {"-lunqos", {}, "one target's LUNs"},
    {"-m", {{"lab", "-m 0 select all", "0", BoundTargets}}},
    {"-mbiv", {}, "one adapter's image sets"},
    {"-mpidump", {}, kRefusesAll},
    {"-n",
     {{kTwoZolts, "-n all FR 1024"}, {kTwoZolts, "-n all default"}, {"lab", "-n all FR 1024"}}},
    {"-p",
     {{"lab", "-p all view"},
      {"lab", "-p all bind all"},
      {"lab", "-p all unbind all", "1", BoundTargets}}},
    {"-pa", {}, "one port's alias"},
    {"-pc", {{"converged", "-pc all --info", "2"}}},
    {"-pcl", {{kTwoZolts, "-pcl all pep.dat", "1", PepTable}}},
    {"-pl", {}, "one target's LUN names"},
    {"-pn", {}, "one port's serial number"},
    {"-q", {{"lab", "-q all"}, {"lab", "-q all -targets 8"}}},
    {"-qos", {}, "one port's virtual ports, which no branch runs"},
    {"-r", {{kTwoZolts, "-r all port0.dat", "1", SavedParameters}}},
    {"-rdp", {}, "one port's diagnostic parameters"},
    {"-scm",
     {{kTwoZolts, "-scm 0 --disable --ports"}, {kTwoZolts, "-scm 0 --profile AC 2 --ports"}}},
    {"-sd", {{"lab", "-sd all"}}},
    {"-sfp", {{"lab", "-sfp all --info version"}}},
    {"-sfpupdate", {}, "one port's transceiver"},
    {"-sp", {{kTwoZolts, "-sp all table.dat", "1", SavedBoardConfig}}},
    {"-ss", {{"lab", "-ss all --info"}, {kTwoZolts, "-ss all --enable"}}},
    {"-t", {{"lab", "-t all"}, {"lab", "-t 1"}}},
    {"-tb", {}, kRefusesAll},
    {"-tm", {}, kRefusesAll},
    {"-tp", {{"lab", "-tp all"}}},
    {"-tr", {}, kRefusesAll},
    {"-trace", {}, "one port's trace"},
    {"-u", {{kTwoZolts, "-u all table.dat", "1", SavedPreload}}},
    {"-v", {}, "the library's version"},
    {"-vfaboem",
     {{"converged", "-vfaboem all --brc", "2"},
      {"converged", "-vfaboem all --rfe 0xBA 243", "2"},
      {kTwoZolts, "-vfaboem all --ufc new.bin -zolt", "1", ZoltImage}}},
    {"-vp",
     {{"lab", "-vp 0 create auto 2", "0"},
      {"lab", "-vp 0 list all", "0", TwoVirtualPorts},
      {"lab", "-vp 0 delete all", "0", TwoVirtualPorts}}},
    {"-z", {{"lab", "-z all"}, {"lab", "-z 1"}}},
};

// The lines over all of the words whose commands refuse it, and how they end: the monitors,
// loopbacks and beacons, and the congestion reports other than the monitor, take one port.
struct Refused {
  std::string_view line;
  int result;
};
constexpr Refused kRefusedOverAll[] = {
    {"-gs all AP 1 SR 1", 8},
    {"-kl all TC 1 TI 1", 8},
    {"-kr all TC 1 TI 1", 8},
    {"-ls all AP 1 SR 1", 8},
    {"-mpidump all --trigger", 8},
    {"-scm all --hba", 136},
    {"-tb all 50:06:01:68:b0:00:00:01 on", 134},
    {"-tm all AP 1 SR 1", 134},
    {"-tr all --info", 136},
};

bool HasRefusedLine(std::string_view word) {
  return std::ranges::any_of(kRefusedOverAll, [&](const Refused& refused) {
    return refused.line.starts_with(std::string(word) + " ");
  });
}

// The forms of a word that take `all` as the table says, without the tail's say.
bool TakesAll(const CommandWord& word) {
  return word.adapter == AdapterForm::kAny || word.adapter == AdapterForm::kOptional ||
         word.adapter == AdapterForm::kOneWhenSave;
}

std::string_view FirstForm(const CommandWord& word) {
  return word.forms.substr(0, word.forms.find(' '));
}

TEST(EveryCommandWord, IsSweptOverSeveralItemsOrSaysWhyNot) {
  std::map<std::string_view, const WordLines*> listed;
  for (const WordLines& entry : kWordLines) listed[entry.word] = &entry;
  std::set<std::string_view> in_parser;
  CommandFamily::ForEachWord([&](const CommandWord& word) {
    const std::string_view form = FirstForm(word);
    in_parser.insert(form);
    const auto found = listed.find(form);
    if (found == listed.end()) {
      ADD_FAILURE() << form << " has no lines over several items, nor says why it acts on one";
    } else if (TakesAll(word) && found->second->lines.empty() && !HasRefusedLine(form)) {
      ADD_FAILURE() << form << " takes all, but has no line over several items";
    }
  });
  for (const WordLines& entry : kWordLines) {
    EXPECT_TRUE(in_parser.contains(entry.word)) << entry.word << " is no word of the parser";
    EXPECT_NE(entry.lines.empty(), entry.one_item.empty()) << entry.word;
  }
}

// A command that refuses all still does, and says so; once it takes all, it needs a line above.
TEST(EveryCommandWord, ThatRefusesAllSaysSo) {
  std::vector<Finding> findings;
  for (const Refused& refused : kRefusedOverAll) {
    const Outcome run = RunHost(refused.line);
    EXPECT_EQ(run.result, refused.result) << refused.line << "\n" << run;
    const std::string rule = UntruthfulEnd(run) + UnsaidEnd(run);
    if (!rule.empty()) findings.push_back({std::string(refused.line), "no fault", rule, run});
  }
  ReportFindings(findings, kAwaitingFix);
}

// Each line, in text and in XML, its faulty runs split into shares.
constexpr int kShares = 2;
constexpr const char* kForms[] = {"", " -x"};

struct SweptCase {
  ItemLine line;
  const char* form;
  int share;
};

std::ostream& operator<<(std::ostream& stream, const SweptCase& swept) {
  return stream << swept.line << swept.form << ", share " << swept.share;
}

std::vector<SweptCase> Cases() {
  std::vector<SweptCase> cases;
  for (const WordLines& entry : kWordLines) {
    for (const ItemLine& line : entry.lines) {
      for (const char* form : kForms) {
        if (!line.text_only.empty() && *form != '\0') continue;
        for (int share = 0; share < kShares; ++share) cases.push_back({line, form, share});
      }
    }
  }
  return cases;
}

class EveryLineOverSeveralItems : public testing::TestWithParam<SweptCase> {};

INSTANTIATE_TEST_SUITE_P(FromTheParser, EveryLineOverSeveralItems, testing::ValuesIn(Cases()));

TEST_P(EveryLineOverSeveralItems, NamesWhatFailedAndEndsWithIt) {
  const SweptCase& swept = GetParam();
  UseMachine(swept.line.machine);
  if (swept.line.prepare) swept.line.prepare();
  ReportFindings(SweepLine(swept.line.line + swept.form, {.ports = {swept.line.port},
                                                          .deaths = false,
                                                          .over_ports = true,
                                                          .several_items = true,
                                                          .shard = swept.share,
                                                          .shards = kShares}),
                 kAwaitingFix);
}

// The reports of a port that sees one target offline and one online, in text and XML. A state of
// the fabric is shown as that state, and fails no report.
constexpr const char* kReportsOfTargets[] = {"-t 0", "-t all", "-l 0", "-z 0",     "-z all",
                                             "-i 0", "-g",     "-c 0", "-e 0 view"};

class OnASanWithATargetOffline : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Forms, OnASanWithATargetOffline, testing::ValuesIn(kForms));

TEST_P(OnASanWithATargetOffline, EveryReportShowsItsStateAndFailsNot) {
  UseMachine("offline");
  std::vector<Finding> findings;
  for (const char* report : kReportsOfTargets) {
    const std::string line = report + std::string(GetParam());
    const Outcome run = RunHost(line);
    std::string rule = UntruthfulEnd(run) + UnsaidEnd(run);
    if (run.result != 0)
      rule += "a target offline fails the report with " + std::to_string(run.result);
    if (!rule.empty()) findings.push_back({line, "a target offline", rule, run});
  }
  const Outcome targets = RunHost("-t 0");
  if (!targets.Says("Offline")) {
    findings.push_back({"-t 0", "a target offline", "does not show it as Offline", targets});
  }
  ReportFindings(findings, kAwaitingFix);
}

// The menus, typed key by key, with a port that could not be opened: it stands in no list as an
// adapter. The main list, the first port's menus, and its writers beyond regions: a virtual port
// created, a LUN named, and the link speed of all targets and of one.
constexpr const char* kMenuScripts[] = {"99",
                                        "1,99,99",
                                        "1,4,,99,99",
                                        "1,10,2,2,2,,99",
                                        "1,9,1,1,2,1,payroll_db,,99",
                                        "1,11,1,4,1,,99",
                                        "1,11,2,1,4,3,,99"};
constexpr char kPortUnopened[] = "ZDOpenDevice port=1 status=0x20000070";

class TheMenusWithAPortUnopened : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Scripts, TheMenusWithAPortUnopened, testing::ValuesIn(kMenuScripts));

TEST_P(TheMenusWithAPortUnopened, ListItAsNoAdapter) {
  const std::string keys = Typed(GetParam());
  const Outcome clean = RunHost("", keys);
  InjectFault(kPortUnopened);
  const Outcome run = RunHost("", keys);
  InjectFault("");
  std::vector<Finding> findings;
  if (const std::string listed = ListsUnopenedPort(run, clean); !listed.empty()) {
    findings.push_back({std::string("the menus typed ") + GetParam(), kPortUnopened, listed, run});
  }
  ReportFindings(findings, kAwaitingFix);
}

}  // namespace
}  // namespace kavu::test

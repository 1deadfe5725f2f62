// Every report form of the parser's table on one port, with each read of its clean run failing in
// turn: a run ends with a failure that names what could not be read, or shows what the clean run
// shows. The forms come from the parser's own registry, so that a form added later without a line
// here, or a reason why it has none, fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/awaiting_fix.h"
#include "sandbox/sandbox.h"
#include "support/box.h"
#include "support/forms.h"
#include "support/run.h"
#include "support/sweep.h"

namespace kavu::test {
namespace {

// Which machines a line is swept on.
enum Machines : unsigned { kLab = 1, kLegacy = 2, kConverged = 4, kFibre = kLab | kLegacy };
constexpr unsigned kAll = kLab | kLegacy | kConverged;

// A form of the table, by CommandForm::Name(), with the lines that show it, or why it has none.
struct ReportForm {
  std::string_view form;
  std::vector<const char*> lines;
  const char* not_a_report = nullptr;
  unsigned machines = kAll;
};

constexpr char kChanges[] = "changes the adapter or what the driver keeps";
constexpr char kWritesFile[] = "writes a file, which the write sweeps judge";
constexpr char kNeedsFile[] = "reads an image or table file that the line must be given";
constexpr char kFactory[] = "a factory step, which the factory's sweeps judge";
constexpr char kDiagnostic[] =
    "a diagnostic that sends frames or runs a test; its own sweep judges it";

// The forms that show nothing to sweep here, by the reason why.
struct NotReports {
  const char* reason;
  std::vector<std::string_view> forms;
};

const std::vector<NotReports> kNotReports = {
    {kChanges,
     {"-vp #1 (operation 101)",
      "-vp #2 (operation 102)",
      "-pl #2 (operation 2)",
      "-pl #3 (operation 3)",
      "-sfp #0 (operation 14)",
      "-lunqos #1 (operation 153)",
      "-lunqos #2 (operation 154)",
      "-tb",
      "-u #1 (operation 7)",
      "-sp #1 (operation 4)",
      "-pcl #0 (operation 137)",
      "-dport #1 (operation 140)",
      "-dport #2 (operation 141)",
      "-lcb",
      "-ss #1 (operation 132)",
      "-ss #2 (operation 133)",
      "-m #1",
      "-m #2",
      "-n",
      "-r",
      "-pn",
      "-scm #2 (operation 165)",
      "-scm #3 (operation 166)",
      "-scm #7 (operation 170)",
      "-scm #8 (operation 171)",
      "-mbiv #12 (operation 181)",
      "-mbiv #13 (operation 182)",
      "-mbiv #14 (operation 185)",
      "-mbiv #15 (operation 186)",
      "-mbiv #16 (operation 187)",
      "-mbiv #17 (operation 188)",
      "-b",
      "-mpidump #0 (operation 216)",
      "-fs",
      "-cna #1 (operation 19)",
      "-cna #4 (operation 22)",
      "-cna #8 (operation 27)",
      "-cna #10 (operation 29)",
      "-cna #11 (operation 31)",
      "-cna #15 (operation 117)",
      "-e #2 (operation 231)",
      "-e #3 (operation 232)",
      "-e #4 (operation 234)",
      "-e #5 (operation 235)",
      "-e #6 (operation 236)",
      "-e #7 (operation 237)",
      "-e #8 (operation 238)",
      "-fec #1 (operation 125)",
      "-fec #2 (operation 126)",
      "-fec #4 (operation 148)",
      "-bbcr #1 (operation 128)",
      "-bbcr #2 (operation 129)",
      "-pc #1 (operation 34)",
      "-pc #2 (operation 35)",
      "-p #1",
      "-p #2",
      "-p #3",
      "-a #1"}},
    {kWritesFile,
     {"-dm #2 (operation 38)", "-sfp #1 (operation 15)", "-sfpupdate #1 (operation 245)",
      "-u #0 (operation 6)", "-sp #0 (operation 5)", "-pcl #2 (operation 138)", "-gnvl",
      "-trace #0 (operation 149)", "-fwdump #0 (operation 43)", "-fwdump #1 (operation 44)",
      "-fwdump #2 (operation 45)", "-mpidump #1 (operation 217)", "-cna #2 (operation 20)",
      "-cna #9 (operation 28)"}},
    {kNeedsFile,
     {"-sfpupdate #0 (operation 244)", "-sfpupdate #2 (operation 246)", "-mbiv #4 (operation 48)",
      "-mbiv #8 (operation 157)", "-mbiv #9 (operation 158)", "-mbiv #10 (operation 161)",
      "-cna #12 (operation 30)", "-cna #13 (operation 32)"}},
    {kDiagnostic, {"-kl", "-kr", "-fcp", "-ctp", "-ftr", "-fcep"}},
};

const std::vector<ReportForm>& ReportForms() {
  static const std::vector<ReportForm> forms = [] {
    std::vector<ReportForm> all = {
        {"-vp #0 (operation 100)", {"-vp 0 list all"}},
        {"-qos", {}, "no branch runs the requests that the parser builds for it"},
        {"-pl #0 (operation 0)", {"-pl 0 --info"}},
        {"-pl #1 (operation 1)", {"-pl 0 --info 0 0"}},
        {"-dm #0 (operation 36)", {"-dm 0 general"}},
        {"-dm #1 (operation 37)", {"-dm 0 details"}},
        {"-sfp #2 (operation 17)", {"-sfp 0 --info status"}},
        {"-sfp #3 (operation 16)", {"-sfp 0 --info version"}},
        {"-sfp #4 (operation 118)", {"-sfp 0 --info config"}},
        {"-t", {"-t 0"}},
        {"-l #0", {"-l 0"}},
        {"-l #1", {"-l 0 50:06:01:68:b0:00:00:01"}, nullptr, kLab},
        {"-l #2", {"-l 0 50:06:01:68:b0:00:00:01 0"}, nullptr, kLab},
        {"-tp", {"-tp"}},
        {"-q", {"-q 0"}},
        {"-lunqos #0 (operation 152)", {"-lunqos 0 --info 50:06:01:68:b0:00:00:01"}, nullptr, kLab},
        {"-u #2 (operation 50)", {"-u 0 /version"}},
        {"-sp #2 (operation 49)", {"-sp 0 /version"}},
        {"-pcl #1 (operation 135)", {"-pcl 0 --version"}},
        {"-sd #0 (operation 26)", {"-sd 0"}},
        {"-dport #0 (operation 139)", {"-dport 0 --info"}},
        {"-dport #3 (operation 142)", {"-dport 0 --show"}},
        {"-rdp #0 (operation 150)", {"-rdp 0 --info"}},
        {"-ss #0 (operation 131)", {"-ss 0 --info"}},
        {"-m #0", {"-m 0 view"}},
        {"-c", {"-c 0"}},
        {"-gs", {"-gs 0 AP 1 SR 1"}},
        {"-ls", {"-ls 0 AP 1"}},
        {"-tr #0 (operation 114)", {"-tr 0 --info"}},
        {"-tr #1 (operation 160)", {"-tm 0 AP 1 SR 5 HI 90"}},
        {"-tm #0 (operation 114)", {"-tr 0 --info"}},
        {"-tm #1 (operation 160)", {"-tm 0 AP 1 SR 5 HI 90"}},
        {"-scm #0 (operation 163)", {"-scm 0 --chk"}},
        {"-scm #1 (operation 164)", {"-scm 0 --config"}},
        {"-scm #4 (operation 167)", {"-scm 0 --stats AP 1"}},
        {"-scm #5 (operation 168)", {"-scm 0 --tgtstats AP 1"}},
        {"-scm #6 (operation 169)", {"-scm 0 --hba"}},
        {"-scm #9 (operation 183)", {}, "a monitor over all ports, which the walk's sweep takes"},
        {"-mbiv #0 (operation 46)", {"-mbiv 0 --mbi"}},
        {"-mbiv #1 (operation 144)", {"-mbiv 0 --ffv"}},
        {"-mbiv #2 (operation 146)", {"-mbiv 0 --rec"}},
        {"-mbiv #3 (operation 47)", {"-mbiv 0"}},
        {"-mbiv #5 (operation 122)", {"-mbiv 0 --crbinit"}, nullptr, kConverged},
        {"-mbiv #6 (operation 218)", {"-mbiv 0 --pegtune"}, nullptr, kConverged},
        {"-mbiv #7 (operation 147)", {"-mbiv 0 --oup"}},
        {"-mbiv #11 (operation 134)", {"-mbiv 0 --info"}},
        {"-fcoe",
         {"-fcoe 4 --info", "-fcoe 4 --getparam --port0", "-fcoe 4 --mon --asic"},
         nullptr,
         kConverged},
        {"-fg", {"-fg 0 view"}},
        {"-cna #0 (operation 18)", {"-cna 0 --geninfo"}, nullptr, kConverged},
        {"-cna #3 (operation 21)", {"-cna 0 --dcb --info"}, nullptr, kConverged},
        {"-cna #5 (operation 23)",
         {},
         "a monitor whose XML form writes a document for each sample; it awaits one document"},
        {"-cna #6 (operation 24)", {"-cna 0 --tlv --detail"}, nullptr, kConverged},
        {"-cna #7 (operation 25)", {"-cna 0 --tlv --raw"}, nullptr, kConverged},
        {"-cna #14 (operation 116)", {"-cna 0 --fcf --info"}, nullptr, kConverged},
        {"-e #0 (operation 230)", {"-e 0 view"}},
        {"-e #1 (operation 233)", {"-e 0 view --uefi", "-e 0 --nvme view"}, nullptr, kLab},
        {"-fec #0 (operation 124)", {"-fec 0 --info"}},
        {"-fec #3 (operation 143)", {"-fec 0 --stats"}},
        {"-bbcr #0 (operation 127)", {"-bbcr 0 --info"}},
        {"-bbcr #3 (operation 130)", {"-bbcr 0 --stats AP 1"}},
        {"-pc #0 (operation 33)", {"-pc 2 --info"}, nullptr, kConverged},
        {"-p #0", {"-p 0 view"}},
        {"int", {}, "the menus, which their own sweeps take"},
        {"-v", {"-v"}},
        {"-g", {"-g"}},
        {"-ei", {"-ei"}},
        {"-z", {"-z 0"}},
        {"-ha", {"-ha 0 view"}},
        {"-pa", {"-pa 0 view"}},
        {"-i #0 (operation 110)", {"-i 0"}},
        {"-i #1 (operation 111)", {"-i 0 vpd"}},
        {"-i #2 (operation 112)", {"-i 0 pci"}},
        {"-i #3 (operation 162)", {"-i 0 flash"}},
        {"-i #4 (operation 180)", {"-i 0 sfp"}},
        {"-i #5 (operation 189)", {"-i 0 rclock"}},
        {"-a #0", {"-a 0 view"}},
    };
    for (const NotReports& group : kNotReports) {
      for (const std::string_view form : group.forms) all.push_back({form, {}, group.reason});
    }
    return all;
  }();
  return forms;
}

const ReportForm* FindReportForm(const CommandForm& form) {
  const std::string name = form.Name();
  if (form.tail_word.size() > 0 && form.word == "-vfaboem") {
    static const ReportForm factory{"-vfaboem", {}, kFactory};
    return &factory;
  }
  const auto found = std::ranges::find(ReportForms(), name, &ReportForm::form);
  return found == ReportForms().end() ? nullptr : &*found;
}

// The parser's table is the list: a form that it gains needs a line here, or a reason.
TEST(EveryReportForm, HasALineOrAReason) {
  std::set<std::string_view> seen;
  for (const CommandForm& form : EveryCommandForm()) {
    const ReportForm* entry = FindReportForm(form);
    if (entry == nullptr) {
      ADD_FAILURE() << form.Name() << " has no line in the report sweep, and no reason";
      continue;
    }
    seen.insert(entry->form);
    EXPECT_NE(entry->lines.empty(), entry->not_a_report == nullptr) << entry->form;
  }
  // A row whose form the table lost names nothing.
  for (const ReportForm& entry : ReportForms()) {
    EXPECT_TRUE(seen.contains(entry.form)) << entry.form << " is no form of the parser's table";
  }
}

// The result of a line that the parser refused.
constexpr int kRefused = 134;

struct SweptLine {
  const char* line;
  unsigned machines;
};

std::vector<SweptLine> SweptLines() {
  std::vector<SweptLine> lines;
  for (const ReportForm& entry : ReportForms()) {
    for (const char* line : entry.lines) {
      if (std::ranges::find(lines, std::string_view(line), [](const SweptLine& swept) {
            return std::string_view(swept.line);
          }) == lines.end()) {
        lines.push_back({line, entry.machines});
      }
    }
  }
  return lines;
}

// Each line is one the parser takes, as its form's help shows it.
TEST(EveryReportForm, LinesAreAccepted) {
  for (const auto& [machine, mask] : {std::pair{"lab", kLab}, std::pair{"converged", kConverged}}) {
    UseMachine(machine);
    for (const SweptLine& swept : SweptLines()) {
      if (swept.machines & mask) {
        EXPECT_NE(RunHost(swept.line).result, kRefused) << swept.line;
      }
    }
  }
}

// The report lines that docs/commands.md lists among the commands without an XML form, and the
// words by which its table names them.
struct WithoutDocument {
  std::string_view line;
  std::string_view listed;
};
constexpr WithoutDocument kWithoutDocument[] = {
    {"-lunqos 0 --info 50:06:01:68:b0:00:00:01", "`-lunqos --info`"},
    {"-u 0 /version", "`-u /version`"},
    {"-sp 0 /version", "`-sp /version`"},
    {"-dport 0 --info", "`-dport --info`"},
    {"-rdp 0 --info", "`-rdp --info`"},
    {"-tm 0 AP 1 SR 5 HI 90", "`-tm`"},
    {"-i 0 rclock", "`-i --rclock`"},
};

// The table of docs/commands.md that lists the commands without an XML form.
std::string ListOfFormsWithoutDocument() {
  const std::string commands = ReadText(sandbox::SourceFolder() + "/docs/commands.md");
  const size_t heading = commands.find("### Commands without an XML form");
  if (heading == std::string::npos) return "";
  const size_t table = commands.find("\n|", heading);
  return commands.substr(heading, commands.find("\n\n", table) - heading);
}

size_t Documents(const Outcome& run) {
  size_t count = 0;
  for (size_t at = run.out.find("<?xml"); at != std::string::npos;
       at = run.out.find("<?xml", at + 1)) {
    ++count;
  }
  return count;
}

// Under -x each report writes one document, but for a form that docs/commands.md lists without
// one, and a line that shows nothing in text either. A listed form that succeeds writes none.
TEST(EveryReportForm, WritesOneDocumentUnderXmlOrIsListedWithoutOne) {
  const std::string listed = ListOfFormsWithoutDocument();
  for (const WithoutDocument& form : kWithoutDocument) {
    EXPECT_NE(listed.find(form.listed), std::string::npos)
        << form.listed << " is not in the list of docs/commands.md";
  }
  for (const auto& [machine, mask] : {std::pair{"lab", kLab}, std::pair{"converged", kConverged}}) {
    UseMachine(machine);
    for (const SweptLine& swept : SweptLines()) {
      if (!(swept.machines & mask)) continue;
      const Outcome xml = RunHost(swept.line + std::string(" -x"));
      if (xml.result == kRefused) continue;
      const size_t documents = Documents(xml);
      if (std::ranges::find(kWithoutDocument, std::string_view(swept.line),
                            &WithoutDocument::line) != std::end(kWithoutDocument)) {
        // A refusal may still be a document.
        EXPECT_EQ(documents, xml.result == 0 ? 0U : documents)
            << machine << ": " << swept.line << " is listed without a document, but writes one\n"
            << xml;
        continue;
      }
      if (documents == 1) continue;
      const Outcome text = RunHost(swept.line);
      EXPECT_TRUE(documents == 0 && text.out.empty() && text.result == xml.result)
          << machine << ": " << swept.line << " -x writes " << documents
          << " documents, and docs/commands.md does not list it\n"
          << xml << text;
    }
  }
}

// `line` with each time of day ("12:30:31", not a part of a world wide name) blanked, and the
// seconds that a run took, since two runs need not start in one second nor take as long.
std::string Unclocked(std::string line) {
  if (line.starts_with("Elapsed Time:")) return "Elapsed Time:";
  constexpr std::string_view kShape = "dd:dd:dd";
  const auto apart = [&](size_t at) {
    return at >= line.size() || (line[at] != ':' && std::isalnum(line[at]) == 0);
  };
  for (size_t start = 0; start + kShape.size() <= line.size(); ++start) {
    bool fits = (start == 0 || apart(start - 1)) && apart(start + kShape.size());
    for (size_t at = 0; fits && at < kShape.size(); ++at) {
      const char shown = line[start + at];
      fits = kShape[at] == 'd' ? std::isdigit(shown) != 0 : shown == kShape[at];
    }
    if (fits) line.replace(start, kShape.size(), "hh:mm:ss");
  }
  return line;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(Unclocked(line));
  return lines;
}

// The lines of the output that two clean runs give alike: a clock's line differs between them.
std::vector<std::string> SteadyLines(const std::string& out, const std::string& again) {
  const std::vector<std::string> lines = LinesOf(out), others = LinesOf(again);
  std::vector<std::string> steady;
  for (size_t index = 0; index < lines.size(); ++index) {
    if (index < others.size() && lines[index] == others[index]) steady.push_back(lines[index]);
  }
  return steady;
}

// The read calls of a clean run to fail, one rule each: the first occurrence of each read on each
// port and on none, and of a read that the run makes again on the line's port (0, or the one it
// names) or on none, for several items, its last occurrence too.
std::vector<std::string> SweptReads(const std::vector<std::string>& calls,
                                    const std::string& port) {
  std::map<std::pair<std::string, std::string>, int> occurrences;
  std::vector<std::pair<std::string, std::string>> order;
  for (const std::string& logged : calls) {
    const std::string name = CallName(logged);
    if (Writes(name)) continue;
    const std::pair<std::string, std::string> read{name, CallPort(logged)};
    if (occurrences[read]++ == 0) order.push_back(read);
  }
  std::vector<std::string> rules;
  const auto rule = [&](const auto& read, int nth) {
    const auto& [name, on] = read;
    rules.push_back(name + (on.empty() ? "" : " port=" + on) + " nth=" + std::to_string(nth) +
                    " status=0x20000075");
  };
  for (const auto& read : order) rule(read, 1);
  for (const auto& read : order) {
    const int count = occurrences[read];
    if (count > 1 && (read.second.empty() || read.second == port)) rule(read, count);
  }
  return rules;
}

// The instance that a line names, which its reads are on.
std::string PortOf(std::string_view line) {
  std::istringstream words{std::string(line)};
  std::string word, instance;
  words >> word >> instance;
  return !instance.empty() && std::isdigit(static_cast<unsigned char>(instance[0])) ? instance
                                                                                    : "0";
}

// What a faulty run breaks: it must end as the clean run did and show what it showed, or fail
// and say so truthfully.
std::string BrokenRule(const Outcome& run, const Outcome& clean, const Outcome& again,
                       const std::string& fault) {
  std::string rule = UntruthfulEnd(run) + UnsaidEnd(run);
  if (!rule.empty() || run.result != 0) return rule;
  if (fault.starts_with(kReadyCheckCall) && run.Says("Offline")) return rule;
  const std::vector<std::string> steady = SteadyLines(clean.out, again.out);
  const std::vector<std::string> shown = LinesOf(run.out);
  for (const std::string& line : steady) {
    if (std::ranges::find(shown, line) == shown.end()) {
      return "ends 0 without the clean run's line \"" + line + "\"";
    }
  }
  return rule;
}

constexpr int kShares = 36;
constexpr const char* kForms[] = {"", " -x"};

class EachReadFailing : public testing::TestWithParam<std::tuple<const char*, int>> {};

INSTANTIATE_TEST_SUITE_P(Shares, EachReadFailing,
                         testing::Combine(testing::Values("lab", "legacy", "converged"),
                                          testing::Range(0, kShares)));

unsigned MaskOf(std::string_view machine) {
  return machine == "lab" ? kLab : machine == "legacy" ? kLegacy : kConverged;
}

// Each share takes every kShares-th line; the faults of a line alternate between its text and
// its XML form.
TEST_P(EachReadFailing, EndsWithAFailureThatNamesItOrAsTheCleanRun) {
  const auto [machine, share] = GetParam();
  UseMachine(machine);
  std::vector<Finding> findings;
  int position = 0;
  for (const SweptLine& swept : SweptLines()) {
    if (!(swept.machines & MaskOf(machine)) || position++ % kShares != share) continue;
    for (size_t form = 0; form < std::size(kForms); ++form) {
      const std::string line = swept.line + std::string(kForms[form]);
      ForgetDeviceCalls();
      const Outcome clean = RunHost(line);
      const std::vector<std::string> calls = DeviceCalls();
      const Outcome again = RunHost(line);
      if (clean.result == kRefused) continue;
      int fault_index = 0;
      for (const std::string& rule : SweptReads(calls, PortOf(swept.line))) {
        if (fault_index++ % std::size(kForms) != form) continue;
        const Outcome run = RunHostFaulted(line, rule);
        const std::string broken = BrokenRule(run, clean, again, rule);
        if (!broken.empty()) findings.push_back({line, rule, broken, run});
      }
    }
  }
  ReportFindings(findings, kAwaitingFix);
}

// On the machine with an offline target and one whose link is down, every report ends soundly:
// an ordinary state is shown as such.
class EveryReportInAState : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Machines, EveryReportInAState,
                         testing::Values("offline", R"({"base":"lab","cards":{"0":{"ports":[{},)"
                                                    R"({"link":{"state":3}}]}}})"));

TEST_P(EveryReportInAState, EndsSoundly) {
  UseMachine(GetParam());
  RunHost("-p 0 bind all");
  std::vector<Finding> findings;
  for (const SweptLine& swept : SweptLines()) {
    if (!(swept.machines & kLab)) continue;
    for (const char* form : kForms) {
      const std::string line = swept.line + std::string(form);
      const Outcome run = RunHost(line);
      const std::string rule = UntruthfulEnd(run) + UnsaidEnd(run);
      if (!rule.empty()) findings.push_back({line, "no fault", rule, run});
    }
  }
  ReportFindings(findings, {});
}

}  // namespace
}  // namespace kavu::test

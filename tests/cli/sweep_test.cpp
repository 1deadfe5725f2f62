// Every command in every form on every machine, and then with each device call failing in turn.
// RunHost fails a run that crashes, hangs, trips a sanitizer or writes XML that does not parse.
#include "support/sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/awaiting_fix.h"
#include "support/box.h"
#include "support/run.h"

namespace kavu::test {
namespace {

// The result of a line that the parser refused.
constexpr int kRefused = 134;

// One line for each command word: the examples of the help texts, then the words that have none.
constexpr const char* kLines[] = {
    "-g",
    "-i 0",
    "-i 0 vpd",
    "-i all -o adapters.txt",
    "-i all -s -o adapters.txt",
    "-c 0",
    "-t all",
    "-t 0",
    "-l 0",
    "-z all -o report.txt",
    "-tp",
    "-dm 0 general",
    "-ha 0 rack4-slot2",
    "-pa 0 fabric-a",
    "-ei",
    "-v",
    "-pl 0 --set 0 1 payroll_db",
    "-n 0 LR 16",
    "-n 0 FrameSize 2048 LR 16",
    "-r 0 save port0.dat",
    "-pn 0 SN RFD2041K12345 MP 1",
    "-e 0 view --uefi",
    "-b 0 image.bin",
    "-mbiv 0 --info",
    "-fwdump 0 port0.gz",
    "-trace 0 port0.trace",
    "-mpidump 0 --save mpi.bin",
    "-a 0 view",
    "-kl 0 DP AA DS 64 TC 100 TI 10",
    "-kr 0 TC 5 TI 1",
    "-fcp 0 TC 5 TI 1",
    "-ctp 0 TC 5 TI 1",
    "-ftr 0 TC 1 TI 1",
    "-fcep 0 -fcid 010200 -C 3 -L 256",
    "-dport 0 --info",
    "-rdp 0 --info",
    "-tb 0 50:06:01:60:3b:a0:12:34 on",
    "-lcb 0 -BC on -DR 30",
    "-p 0 view",
    "-m 0 view",
    "-fg 0 view",
    "-fs 0 PN 1",
    "-vp 0 create auto",
    "-q 0 -targets 8",
    "-qos 0 info --vp all",
    "-lunqos 0 --configure 50:06:01:60:3b:a0:12:34 'Lun[0-3]=2'",
    "-fec 0 --info",
    "-bbcr 0 --enable 8",
    "-ss 0 --info",
    "-gs 0 AP 3 SR 5",
    "-ls 0 AP 1",
    "-tr 0 --info",
    "-tm 0 AP 10 SR 5 HI 90",
    "-scm 0 --hba",
    "-sfp 0 --info version",
    "-sfpupdate 0 --load sfp.bin",
    "-u 0 /version",
    "-sp 0 /version",
    "-sd 0",
    "-gnvl 0 global.dat",
    "-pcl 0 --version",
    "-pc 0 --info",
    "-vfaboem 0 --rfd 0xBA board.bin",
    "-fcoe 0 --getparam --port0",
    "-cna 0 --dcb --info",
    "-f command.txt",
};

constexpr const char* kForms[] = {"", " -x", " -x2"};

// Lines that end with the refusal's result here although they are written as the help shows.
constexpr std::string_view kNotRunHere[] = {
    "-b 0 image.bin", "-sfpupdate 0 --load sfp.bin",  // the parser checks the image in the file
    "-qos 0 info --vp all",                           // no branch runs the requests that it builds
};

// A line with -o writes its report, and its failure, to that file: the run as a user reads it.
Outcome Judged(Outcome run, const std::string& line) {
  const size_t at = line.find(" -o ");
  if (at == std::string::npos) return run;
  const size_t start = at + 4;
  const std::string file = line.substr(start, line.find(' ', start) - start);
  run.out += ReadText(file);
  std::remove(file.c_str());
  return run;
}

void RunEveryLine(const std::string& form, std::vector<Finding>& findings) {
  WriteText("command.txt", "-i 0\n");
  for (const char* line : kLines) {
    const Outcome run = Judged(RunHost(line + form), line);
    const std::string rule = UntruthfulEnd(run) + UnsaidEnd(run);
    if (!rule.empty()) findings.push_back({line + form, "no fault", rule, run});
  }
}

TEST(EveryCommand, IsAcceptedAsItsHelpShowsIt) {
  WriteText("command.txt", "-i 0\n");
  for (const std::string_view line : kLines) {
    if (std::find(std::begin(kNotRunHere), std::end(kNotRunHere), line) != std::end(kNotRunHere)) {
      continue;
    }
    EXPECT_NE(RunHost(line).result, kRefused) << line;
  }
}

class EveryCommand : public testing::TestWithParam<std::tuple<const char*, const char*>> {};

// Each machine in each form is a test of its own, which the runner spreads over its jobs.
INSTANTIATE_TEST_SUITE_P(Machines, EveryCommand,
                         testing::Combine(testing::Values("lab", "legacy", "converged", "hostile",
                                                          "empty", "offline"),
                                          testing::ValuesIn(kForms)));

TEST_P(EveryCommand, RunsSoundlyInEveryForm) {
  const auto [machine, form] = GetParam();
  UseMachine(machine);
  std::vector<Finding> findings;
  RunEveryLine(form, findings);
  ReportFindings(findings, kAwaitingFix);
}

// The generated machine is large, and each line discovers all of it, so its reports are read in a
// test of their own for each line and form, which the runner spreads over its jobs.
constexpr const char* kLargeReports[] = {"-g", "-i all", "-t all", "-l 0", "-z 0", "-vp 0 list"};

class EveryCommandOnALargeMachine
    : public testing::TestWithParam<std::tuple<const char*, const char*>> {};

INSTANTIATE_TEST_SUITE_P(Reports, EveryCommandOnALargeMachine,
                         testing::Combine(testing::ValuesIn(kLargeReports),
                                          testing::ValuesIn(kForms)));

TEST_P(EveryCommandOnALargeMachine, RunsTheReportSoundly) {
  const auto [line, form] = GetParam();
  UseMachine("large");
  RunHost(line + std::string(form));
}

// Which lines, in text form, make each call.
std::map<std::string, std::vector<const char*>> CallsOfEachLine() {
  std::map<std::string, std::vector<const char*>> lines_of;
  WriteText("command.txt", "-i 0\n");
  for (const char* line : kLines) {
    ForgetDeviceCalls();
    RunHost(line);
    std::set<std::string> made;
    for (const std::string& call : DeviceCalls()) made.insert(CallName(call));
    for (const std::string& call : made) lines_of[call].push_back(line);
  }
  return lines_of;
}

constexpr int kShares = 8;

class EachCallFailing : public testing::TestWithParam<std::tuple<const char*, int>> {};

// Lab has the FC generations, converged the CNAs and the Tolva chip.
INSTANTIATE_TEST_SUITE_P(Shares, EachCallFailing,
                         testing::Combine(testing::Values("lab", "converged"),
                                          testing::Range(0, kShares)));

// Each share fails every kShares-th call by name, in every line that makes it. The lines of one
// call run in one form, the forms taking turns from call to call.
TEST_P(EachCallFailing, EndsSoundlyAndTruthfully) {
  const auto [machine, share] = GetParam();
  UseMachine(machine);
  const auto lines_of = CallsOfEachLine();
  std::vector<Finding> findings;
  int position = 0;
  for (const auto& [call, lines] : lines_of) {
    if (position++ % kShares != share) continue;
    const std::string form = kForms[position % std::size(kForms)];
    InjectFault(call);
    for (const char* line : lines) {
      const Outcome run = Judged(RunHost(line + form), line);
      std::string rule = UntruthfulEnd(run) + UnsaidEnd(run);
      if (Writes(call) && run.result == 0) rule += "ends as a success after a failed write";
      if (!rule.empty()) findings.push_back({line + form, call, rule, run});
    }
    InjectFault("");
  }
  ReportFindings(findings, kAwaitingFix);
}

}  // namespace
}  // namespace kavu::test

#include "info/all_information.h"

#include <gmock/gmock.h>

#include "info/reports.h"
#include "info/targets/storage.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

using Texts = std::vector<std::string>;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

const std::string kRule(80, '-');
constexpr char kWithoutPersistence[] = R"("driver": {"version": "8.02.01-k1-vmw43 ioctl"})";

// The lines that follow a rule and stand between two empty ones.
Texts Titles(const Outcome& outcome) {
  const Texts lines = Lines(outcome.out);
  Texts titles;
  for (size_t i = 0; i + 3 < lines.size(); ++i) {
    if (lines[i] == kRule && lines[i + 1].empty() && lines[i + 3].empty()) {
      titles.push_back(lines[i + 2]);
    }
  }
  return titles;
}

// The names of the elements at `path`, with a blank between two.
std::string Names(const Outcome& outcome, const std::string& path) {
  std::string names;
  for (int i = 1;; ++i) {
    const std::string name = XPath(outcome.out, Format("name((%s)[%d])", path.c_str(), i));
    if (name.empty()) return names;
    names += (names.empty() ? "" : " ") + name;
  }
}

TEST(AllInformation, ChainsTheReportsOfAPort) {
  const Outcome report = RunHost("-z 2");
  EXPECT_EQ(report.result, 0);
  EXPECT_TRUE(
      report.out.starts_with(RunHost("-v").out + RunHost("-g").out + "Time and date:\t\t\t"))
      << report;
  EXPECT_THAT(report.out, testing::ContainsRegex(":[0-9]{2} [0-9]{4}\n\n-{80}\n\nHBA General"));
  EXPECT_THAT(
      Titles(report),
      ElementsAre("HBA General Information", "HBA Flash Conponent Information ",
                  "HBA VPD Information", "HBA Parameters Information",
                  "Driver Settings Information ", "Targets/LUNs Information",
                  "Target Persistent Binding Information", "Selective LUN Mapping Information",
                  "ZEFN Configuration", "ZEFN Status - HBA port", "ZEFN Status - Storage Devices"));
  size_t at = 0;
  for (const char* part :
       {"-i 2 flash", "-i 2 vpd", "-c 2", "-e 2 view", "-dm 2 gen", "-dm 2 det"}) {
    const Outcome alone = RunHost(part);
    EXPECT_EQ(alone.result, 0) << part;
    at = report.out.find(alone.out, at);
    ASSERT_NE(at, std::string::npos) << part;
  }
  EXPECT_THAT(Lines(report.out).back(),
              testing::MatchesRegex("Elapsed Time: [0-9]+ seconds[.]{3}"));
}

TEST(AllInformation, HeadsEachTargetAndEachLun) {
  UseTargets(R"({"luns": 2}, {"luns": 1})");
  Outcome section = RunHost("-z 0");
  section.out.erase(section.out.find("Target Persistent Binding Information"));
  section.out.erase(0, section.out.find("Targets/LUNs Information"));
  const std::string rule(35, '-');
  EXPECT_EQ(Occurrences(section.out, "HBA Instance 0: "), 2U);
  EXPECT_EQ(Occurrences(section.out, "\n" + rule + "\nLUN 0\n" + rule + "\n"), 2U);
  EXPECT_EQ(Occurrences(section.out, "\n" + rule + "\nLUN 1\n" + rule + "\n"), 1U);
}

TEST(AllInformation, APortWithoutTargets) {
  UseTargets("");
  EXPECT_TRUE(RunHost("-z 0").Says("Targets/LUNs Information\n\n" + kRule +
                                   "\nNo fabric attached devices on selected HBA 0!\n"));
  EXPECT_EQ(Names(RunHost("-z 0 -x"), "/Corvane/HBA/Target"), "");
  EXPECT_TRUE(RunHost("-z 0 -x2").Says("\n<TargetList>\n</TargetList>\n"));
}

TEST(AllInformation, TheTwoXmlFormatsNestDifferently) {
  UseTargets(R"({"luns": 2})");
  ASSERT_EQ(RunHost("-p 0 bind all").result, 0);
  ASSERT_EQ(RunHost("-m 0 select all").result, 0);
  const Outcome first = RunHost("-z 0 -x");
  EXPECT_EQ(Names(first, "/Corvane/*"), "AppName AppVersion Host HBA Status Reboot");
  EXPECT_EQ(Names(first, "/Corvane/HBA/*"),
            "HBA GeneralInfo Flash VPD Param Target TargetBinding BootParam BootDevice "
            "DriverSettings DMI");
  EXPECT_EQ(Names(first, "/Corvane/HBA/Target/*"), "WWNN WWPN Info LUN LUN EnabledLUN EnabledLUN");
  const Outcome second = RunHost("-z 0 -x2");
  EXPECT_EQ(Names(second, "/Corvane/HBA/*"),
            "HBA Information Flash VPD Parameters TargetList PersistentBinding SelectiveLUN "
            "BootDeviceInfo DriverSettings DMI CongestionInfo");
  EXPECT_EQ(Names(second, "//TargetList/Target/LUNList/*"), "LUN LUN");
  EXPECT_EQ(Names(second, "//SelectiveLUN/*"), "SelectiveLunInfo SelectiveLunInfo");
}

TEST(AllInformation, OneKindOfDriverHasNoPersistence) {
  UseTargets("{}", kWithoutPersistence);
  const Outcome text = RunHost("-z 0");
  for (const char* title : {"Driver Settings Information", "Persistent Binding", "Selective LUN"}) {
    EXPECT_FALSE(text.Says(title)) << title;
  }
  for (const char* line : {"-z 0 -x", "-z 0 -x2"}) {
    EXPECT_EQ(Names(RunHost(line), "//DriverSettings | //SelectiveLUN"), "");
  }
  UseTargets("{}", R"("driver": {"version": "8.02.01-k1-vmw43"})");
  EXPECT_THAT(Titles(RunHost("-z 0")), Contains("Selective LUN Mapping Information"));
}

TEST(AllInformation, LeavesOutParametersThatItDoesNotHave) {
  UseMachine(R"({"cards": [{"device": "0x2431"}, {"device": "0x2261"}]})");
  EXPECT_THAT(Titles(RunHost("-z 0")), Not(Contains("HBA Parameters Information")));
  EXPECT_TRUE(RunHost("-z 0 -x2").Says("\n<Parameters>\n</Parameters>\n"));

  // Parameters that could not be read are left out too, and the port's block fails for them.
  InjectFault("ZDGetNVRam port=1 from=3");
  const Outcome unread = RunHost("-z 1");
  EXPECT_EQ(unread.result, 9);
  EXPECT_TRUE(unread.Says("HBA Parameters Information\n\n" + kRule + "\n" + kRule + "\n\nDriver"))
      << unread;
  EXPECT_TRUE(unread.HasLine("Unable to query adapter information (HBA 1)!")) << unread;
}

TEST(AllInformation, AnUnlistedAdapterHasNoBootSettings) {
  UseCard(R"("device": "0x2261", "ssdid": "0x7777")");
  EXPECT_EQ(XPath(RunHost("-z 0 -x").out, "//BootDevice/BootDevice/@LUNID"), "Unsupported");
  EXPECT_EQ(XPath(RunHost("-z 0 -x2").out, "//BootDeviceInfo/BootDeviceInfo/BootDevice/@LUNID"),
            "Unsupported");
}

TEST(AllInformation, ConvergedPortsHaveASectionOfTheirOwn) {
  UseMachine("converged");
  const Outcome text = RunHost("-z all");
  EXPECT_EQ(Occurrences(text.out, "\nCNA FCoE Information \n"), 4U);
  EXPECT_EQ(Occurrences(text.out, "MPI Config TableVersion"), 1U);
  EXPECT_EQ(Field(text, "MPI Config TableVersion"), "v01.35");
  const Outcome first = RunHost("-z all -x");
  EXPECT_EQ(XPath(first.out, "count(/Corvane/HBA/CNAInfo)"), "4");
  EXPECT_EQ(XPath(first.out, "//CNAInfo/MPI/MPIConfigTable/@Version"), "1.35.00");
  EXPECT_EQ(Names(RunHost("-z all -x2"), "//CNAInfo"), "");

  InjectFault("ZDGetOptionRom*");
  EXPECT_EQ(Field(RunHost("-z 0"), "MPI Config TableVersion"), kLeftOut);
  EXPECT_TRUE(RunHost("-z 0 -x").Says("\n<MPI>\n</MPI>\n"));
}

TEST(AllInformation, AnFcoeFunctionHasABlockOnlyWhenNamedInText) {
  UseMachine(R"({"cards": [{"device": "0x8432", "ports": [{"interface": "fcoe"}]}]})");
  EXPECT_THAT(Titles(RunHost("-z all")), IsEmpty());
  EXPECT_THAT(Titles(RunHost("-z 0")), Contains("HBA General Information"));
  EXPECT_EQ(Names(RunHost("-z 0 -x"), "/Corvane/*"), "AppName AppVersion Host Status Reboot");
}

TEST(AllInformation, TheBlockOfAnEngine) {
  UseMachine("converged");
  const Outcome block = Capture(
      [&engine = MenuEngine(4)] {
        AllInfoForThisFCoEDevice(engine);
        return 0;
      },
      std::string(100, '\n'));
  EXPECT_THAT(Titles(block), ElementsAre("FCoE General Information", "FCoE Parameters Settings",
                                         "FCoE Network Interface Stats", "FCoE Log"));
  EXPECT_THAT(Lines(block.out).back(), testing::StartsWith("Finish in "));
}

TEST(AllInformation, ListsCongestedTargets) {
  UseTargets(R"({}, {"congestion": {"state": 1, "current_events": 0, "seconds_since_last_event": 7,
      "link_integrity_type": 6, "link_integrity_threshold": 10, "delivery_reason": 15, "type": 2,
      "period_ms": 500}})");
  const Outcome report = RunHost("-z 0 -x2");
  EXPECT_TRUE(
      report.Says(Format("\t<CongestionInfo>\n"
                         "\t\t<CongestedTarget WWPN=\"%s\"\n"
                         "\t\tCongestionCurrentState=\"Congested\"\n"
                         "\t\tLastEvent=\"Clear\"\n"
                         "\t\tSecondsSinceLastEvent=\"7\"\n"
                         "\t\tLinkIntegrityEventType=\"Invalid CRC\"\n"
                         "\t\tLinkIntegrityThreshold=\"10\"\n"
                         "\t\tDeliveryReasonCode=\"Reserved\"\n"
                         "\t\tPeerCongestionEventType=\"Credit Stall\"\n"
                         "\t\tPeerCongestionEventPeriod=\"500\"/>\n"
                         "\t</CongestionInfo>\n",
                         kSecondArray.c_str())))
      << report;

  UseTargets(R"({"congestion": {"state": 1}}, {"congestion": {"current_events": 12}})",
             R"("driver": {"attributes": "0x800000"})");
  const Outcome old = RunHost("-z 0 -x2");
  EXPECT_EQ(XPath(old.out, "//CongestedTarget/@WWPN"), kSecondArray);
  EXPECT_EQ(XPath(old.out, "//CongestedTarget/@CongestionCurrentState"), "Slow");
  EXPECT_EQ(Attribute(old, "LastEvent"), "Link Integrity, Peer Congestion");
}

TEST(AllInformation, SaysWhyNoTargetIsCongested) {
  UseMachine(R"({"targets": 1, "cards": [{"device": "0x2031"},
                 {"device": "0x2261", "nvram": {"137": 1}},
                 {"device": "0x2261", "driver": {"attributes": 0}}, {"device": "0x2261"}]})");
  const Outcome report = RunHost("-z all -x2");
  for (int position = 1;
       const char* reason : {"Feature not supported", "ZEFN Feature is currently disabled", "",
                             "Congestion not detected"}) {
    EXPECT_EQ(XPath(report.out, Format("normalize-space((//CongestionInfo)[%d])", position++)),
              reason);
  }
}

TEST(AllInformation, NeedsAPort) {
  ExpectFailure("-z 9", 8, "Unable to locate the specified HBA (Instance 9)!");
  ExpectFailure("-z 21:00:00:00:00:00:00:09", 8,
                "Adapter not found (WWPN=21:00:00:00:00:00:00:09)!");
  EXPECT_EQ(XPath(RunHost("-z 21:00:00:24:ff:00:03:00 -x").out, "/Corvane/HBA/HBA/@Port"), "3");
  UseMachine("empty");
  ExpectFailure("-z", 8, "No compatible HBA(s) found in current system !");
}

TEST(AllInformation, PausesAfterEachPortInTheMenus) {
  UseMachine(R"({"targets": [], "cards": [{"device": "0x2532", "ports": 2}]})");
  const Outcome report = RunMenuScript(KAVU_DisplayAllInformation, std::string(50, ','));
  EXPECT_EQ(Occurrences(report.out, "seconds...\n\n\t\tPress <Enter> to continue: "), 2U);
}

struct Machine {
  const char* name;
  size_t blocks;
};
class AllInformationOn : public testing::TestWithParam<Machine> {};

TEST_P(AllInformationOn, HasABlockForEachPort) {
  UseMachine(GetParam().name);
  const Outcome text = RunHost("-z");
  EXPECT_EQ(text.result, 0);
  EXPECT_TRUE(text.out.starts_with(RunHost("-g").out));
  EXPECT_EQ(Occurrences(text.out, "\nElapsed Time: "), GetParam().blocks);
  for (const char* line : {"-z all -x", "-z all -x2"}) {
    const Outcome xml = RunHost(line);
    EXPECT_EQ(xml.result, 0);
    EXPECT_EQ(XPath(xml.out, "count(/Corvane/HBA)"), std::to_string(GetParam().blocks));
    EXPECT_EQ(XPath(xml.out, "/Corvane/Status"), " 0 ");
  }
}

INSTANTIATE_TEST_SUITE_P(AllInformation, AllInformationOn,
                         testing::Values(Machine{"lab", 4}, Machine{"legacy", 6},
                                         Machine{"converged", 6}, Machine{"hostile", 5}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kavu::test

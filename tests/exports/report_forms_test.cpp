// The report exports that find a port by number or by name, and a target by id or by name.
#include <gmock/gmock.h>

#include "exports/header.h"
#include "frame/numbers.h"
#include "info/targets/storage.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

const std::string kLunOf5 = "OS LUN Name                    : /dev/sdd";

// The report without the lines that tell the time, which may pass between two calls.
std::string Steady(const std::string& text) {
  std::string steady;
  for (const std::string& line : Lines(text)) {
    if (!line.starts_with("Time and date:") && !line.starts_with("Elapsed Time:")) {
      steady += line + "\n";
    }
  }
  return steady;
}

// Each form of one report, called on the same port, target and LUN.
struct Forms {
  const char* report;
  std::vector<std::function<int()>> calls;
  std::string shows;    // a text that the report holds
  bool at_end = false;  // whether the report ends with it
};

TEST(ReportExports, FindTheSamePortAndTargetInEveryForm) {
  const Wwn port = *WWNatoi(kPortName);
  const Wwn target = *WWNatoi(kFirstArray);
  const uint8_t target_id[] = {0x02, 0x00, 0x00};
  const uint8_t* const name = port.data();
  const uint8_t* const by_name = target.data();
  const Forms forms[] = {
      {"general",
       {[] { return static_cast<int>(KAVU_DisplayHBAGeneralInfoByDevNum(0)); },
        [=] { return static_cast<int>(KAVU_DisplayHBAGeneralInfoByDevWWPN(name)); }},
       kPortName},
      {"parameters",
       {[] { return KAVU_DisplayHBAParamsInfoByDevNum(0); },
        [=] { return KAVU_DisplayHBAParamsInfoByDevWWPN(name); }},
       "Connection Option"},
      {"all information",
       {[] { return KAVU_DisplayAllInformationByDevNum(0); },
        [=] { return KAVU_DisplayAllInformationByDevWWPN(name); }},
       kFirstArray},
      {"targets",
       {[] { return KAVU_DisplayHBATargetInfoByDevNum(0, 1); },
        [=] { return KAVU_DisplayHBATargetInfoByDevWWPN(name, 1); }},
       kSecondArray},
      {"one target",
       {[=] { return KAVU_DisplaySingleTargetInformationByDevNumAndTargetPortID(0, target_id); },
        [=] { return KAVU_DisplaySingleTargetInformationByDevNumAndTargetWWPN(0, by_name); },
        [=] {
          return KAVU_DisplaySingleTargetInformationByDevWWPNAndTargetPortID(name, target_id);
        },
        [=] { return KAVU_DisplaySingleTargetInformationByDevWWPNAndTargetWWPN(name, by_name); }},
       kFirstArray},
      {"LUNs of the port",
       {[] { return KAVU_DisplaySingleHBAAllLunsByDevNum(0); },
        [=] { return KAVU_DisplaySingleHBAAllLunsByWWPN(name); }},
       kSecondArray},
      // Two of the four forms close the list with a rule, as scripts have always seen them.
      {"LUNs of a target, closed",
       {[=] {
          return KAVU_DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetPortID(0, target_id);
        },
        [=] { return KAVU_DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetWWPN(name, by_name); }},
       kLunOf5 + "\n" + kBlockRule + "\n" + std::string(80, '-') + "\n",
       true},
      {"LUNs of a target, open",
       {[=] { return KAVU_DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetWWPN(0, by_name); },
        [=] {
          return KAVU_DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetPortID(name, target_id);
        }},
       kLunOf5 + "\n" + kBlockRule + "\n",
       true},
      {"one LUN",
       {[=] {
          return KAVU_DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetPortID(0, target_id,
                                                                                    1);
        },
        [=] {
          return KAVU_DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetWWPN(0, by_name, 1);
        },
        [=] {
          return KAVU_DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetPortID(name,
                                                                                     target_id, 1);
        },
        [=] {
          return KAVU_DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetWWPN(name, by_name,
                                                                                   1);
        }},
       "WWULN                          : 60:06:01:60:b0:00:00:01:00:00:00:00:00:00:00:01\n"},
  };
  for (const Forms& report : forms) {
    const Outcome first = RunMenuScript(report.calls.front(), "");
    EXPECT_EQ(first.result, 0) << report.report << first;
    EXPECT_TRUE(report.at_end ? first.out.ends_with(report.shows) : first.Says(report.shows))
        << report.report << first;
    for (const auto& call : report.calls) {
      const Outcome other = RunMenuScript(call, "");
      EXPECT_EQ(other.result, first.result) << report.report;
      EXPECT_EQ(Steady(other.out), Steady(first.out)) << report.report;
    }
  }
}

// A report export that shows a value as Unknown, as its read failed, names the read and fails, as
// its command line does, also where no listing of targets or LUNs ends it; a later clean call of
// it ends 0 again.
constexpr char kPortState[] = "Unable to read the port state of HBA 0!";

TEST(ReportExports, FailWhenTheyShowAValueAsUnknown) {
  const struct {
    const char* report;
    std::function<int()> call;
    const char* named = kPortState;
  } calls[] = {
      {"general", [] { return static_cast<int>(KAVU_DisplayHBAGeneralInfoByDevNum(0)); }},
      {"general of all", [] { return static_cast<int>(KAVU_DisplayAllHBAGeneralInfo()); }},
      {"parameters", [] { return KAVU_DisplayHBAParamsInfoByDevNum(0); }},
      {"port listing", [] { return KAVU_DisplayCorvaneDevices(); }},
      {"congestion status", [] { return KAVU_DisplayAdapterSanCongMgmtStatus(MenuEntry(0)); },
       "Unable to read the fabric connection flags of HBA 0!"},
      {"boot settings", [] { return KAVU_ViewSingleAdapterBootDevices(MenuEntry(0)); }},
  };
  UseMachine("lab");
  StartMenus();
  for (const auto& [report, call, named] : calls) {
    SCOPED_TRACE(report);
    InjectFault("ZDGetHbaDevicePortProperty port=0 status=0x20000075");
    const Outcome unread = RunMenuScript(call, "");
    InjectFault("");
    EXPECT_TRUE(unread.Says("Unknown")) << unread;
    EXPECT_TRUE(unread.Says(named)) << unread;
    EXPECT_NE(unread.result, 0) << unread;
    const Outcome clean = RunMenuScript(call, "");
    EXPECT_FALSE(clean.Says(named)) << clean;
    EXPECT_EQ(clean.result, 0) << clean;
  }
}

}  // namespace
}  // namespace kavu::test

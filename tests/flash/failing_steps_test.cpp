// Each write of an update, failed in turn: the update ends as a failure and never says that it
// completed.
#include "flash_test.h"
#include "support/sweep.h"

namespace kavu::test {
namespace {

struct Case {
  const char* name;
  const char* machine;
  int instance;
  const char* image;
  bool offline = false;
};

// Every generation whose update writes a memo block or a VPD, or closes a session.
const Case kCases[] = {
    {"FennoOnline", R"({"cards": [{"device": "0x2261", "ports": 2}]})", 0, "fenno"},
    {"FennoOffline", R"({"cards": [{"device": "0x2261", "ports": 2}]})", 0, "fenno", true},
    {"Zolt", "lab", 0, "zolt"},
    {"Glennor", "converged", 0, "glennor"},
    {"R7N", "converged", 1, "r7n"},
    {"Kesra", "converged", 2, "kesra"},
    {"Pavon", "converged", 3, "pavon"},
};

class FailingStep : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    UseMachine(GetParam().machine);
    if (GetParam().offline) SetSetting("node.hba.secured.flash.enable", "0");
  }

  static Outcome Run() { return Update(GetParam().instance, BuildImage(GetParam().image)); }

  static Outcome ExpectFailure(const std::string& fault) {
    InjectFault(fault);
    const Outcome run = Run();
    EXPECT_NE(run.result, 0) << fault << run;
    EXPECT_NE(run.result, 201) << fault << run;
    EXPECT_FALSE(run.Says(kSaved) || run.Says(kReboot) || run.Says("Changes have been saved"))
        << fault << run;
    // The one line that speaks of errors goes with its own result.
    if (run.Says("complete with errors") || run.Says("(Unable to update VPD version)")) {
      EXPECT_EQ(run.result, 39) << fault << run;
    }
    return run;
  }
};

INSTANTIATE_TEST_SUITE_P(Generations, FailingStep, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(FailingStep, EndsEachFailedWriteAsAFailure) {
  const Outcome whole = Run();
  ASSERT_TRUE(whole.result == 0 || whole.result == 201) << whole;
  const size_t writes = WrittenRegions().size();
  ASSERT_GT(writes, 0U);
  for (size_t nth = 1; nth <= writes; ++nth) {
    // Not a status that asks for the write again.
    ExpectFailure(Format("ZDUpdateOptionRom* nth=%zu status=0x2000006F", nth));
    ExpectFailure(Format("ZDUpdateOptionRom* nth=%zu partial status=0x2000006F", nth));
  }
}

// The adapter takes the write and keeps other bytes; only the read-back can tell. A VPD that has a
// twin is written again from it, and only such a repair may end as a success.
TEST_P(FailingStep, EndsEachDamagedWriteAsAFailureUnlessItIsRepaired) {
  Run();
  const size_t writes = WrittenRegions().size();
  for (size_t nth = 1; nth <= writes; ++nth) {
    const std::string fault = Format("ZDUpdateOptionRom* nth=%zu corrupt", nth);
    InjectFault(fault);
    const Outcome run = Run();
    if (run.result == 0 || run.result == 201) {
      EXPECT_GT(WrittenRegions().size(), writes) << fault << run;
      continue;
    }
    ExpectFailure(fault);
  }
}

// In XML one document, with one status block that carries the console's message.
TEST_P(FailingStep, EndsEachFailedWriteWithOneTruthfulDocument) {
  Run();
  const size_t writes = WrittenRegions().size();
  for (size_t nth = 1; nth <= writes; ++nth) {
    InjectFault(Format("ZDUpdateOptionRom* nth=%zu status=0x2000006F", nth));
    const Outcome run =
        Flash(Format("%d new.bin -x", GetParam().instance), BuildImage(GetParam().image));
    EXPECT_NE(run.result, 0) << nth << run;
    EXPECT_EQ(XPath(run.out, "count(//Status)"), "1") << nth << run;
    EXPECT_EQ(UntruthfulEnd(run), "") << nth << run;
  }
}

TEST_P(FailingStep, EndsASessionThatStaysOpenAsAFailure) {
  Run();
  if (DeviceCalls("ZDEndFlashUpdate").empty()) GTEST_SKIP() << "no session";
  const Outcome open = ExpectFailure("ZDEndFlashUpdate");
  EXPECT_TRUE(open.Says("Unable to close the flash update session of HBA 0")) << open;
}

}  // namespace
}  // namespace kavu::test

// A change over all ports, or over every port of a card, names a port whose reads failed, writes
// nothing to it and fails, in text and under -x; a port with nothing to do fails nothing.
#include <gmock/gmock.h>

#include <ostream>
#include <string>

#include "report/port_faults.h"
#include "support/box.h"
#include "support/images/description.h"
#include "support/run.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

using testing::HasSubstr;

constexpr char kLabAt16G[] = R"({"base": "lab", "link": {"speed": 22}})";

void ZoltImage() { WriteBytes("new.bin", BuildImage("zolt")); }
void SavedParameters() { RunHost("-r 0 save port0.dat"); }

struct UnreadPortChange {
  const char* machine;
  std::string line;
  std::string fault;
  int result;
  std::string names;       // the line that names the port that could not be read
  std::string not_called;  // the write that may not reach that port or its card
  bool lines = false;      // the line's words are lines under -x too, as its other ends are
  void (*prepare)() = nullptr;
};

std::ostream& operator<<(std::ostream& stream, const UnreadPortChange& change) {
  return stream << change.line << " with " << change.fault;
}

constexpr char kChip2[] = "ZDGetHbaDeviceChipProperty port=2 status=0x20000070";
constexpr char kChip1[] = "ZDGetHbaDeviceChipProperty port=1 status=0x20000070";

// Each of them wrote the port, passed over it in silence, or told it as one that is not supported.
const UnreadPortChange kChanges[] = {
    // The board config: a port of unknown chip was filtered out without a word, and a change of
    // the whole card wrote the slot of a port that could not be read. Over all ports, the one
    // status of the document names it.
    {kLabAt16G, "-fec all --disable", kChip2, 9, kUnread2, "ZDUpdateOptionRomEx2 port=2"},
    {kLabAt16G, "-fec all --disable", kOpen2, 311, kUnread2, "ZDUpdateOptionRomEx2"},
    {kLabAt16G, "-fec 0 --disable --ports", kChip1, 311, kUnread1, "ZDUpdateOptionRomEx2 port=0",
     true},
    {kLabAt16G, "-fec all --disable --ports", kChip1, 9, kUnread1, "ZDUpdateOptionRomEx2 port=0"},
    {"lab", "-bbcr all --enable 8", kOpen2, 9, kUnread2, "ZDUpdateOptionRomEx2 port=2"},
    {"lab", "-bbcr 0 --enable 8 --ports", kChip1, 9, kUnread1, "ZDUpdateOptionRomEx2 port=0", true},
    // The bindings and the personality.
    {"lab", "-p all bind all", kChip2, 9, kUnread2, ""},
    {"lab", "-p all unbind all", kOpen2, 9, kUnread2, ""},
    {"converged", "-pc all --type fc", kChip2, 9, kUnread2, "ZDUpdateOptionRomEx2 port=2"},
    // The flash: a card whose second port could not be read was written through its first.
    {"lab", "-vfaboem all --brc", kChip1, 9, kUnread1, "ZDUpdateOptionRomEx3 port=0", true},
    {"lab", "-b all new.bin", kChip1, 34, kUnread1, "ZDUpdateOptionRomEx2 port=0", false,
     ZoltImage},
    {"converged", "-vfaboem all --cie 243 -ksr", kChip2, 216, kUnread2, "ZDUpdateOptionRom", true},
    // NVRAM: the defaults were restored on a port that could not be read.
    {"lab", "-n all default", kChip2, 63, kUnread2, "ZDUpdateNVRam port=2"},
    {"lab", "-n all FR 1024", kChip2, 9, kUnread2, "ZDUpdateNVRam port=2"},
    {"lab", "-r all port0.dat", kChip2, 9, kUnread2, "ZDUpdateNVRam port=2", false,
     SavedParameters},
};

class UnreadPortOfAChange : public testing::TestWithParam<UnreadPortChange> {};

INSTANTIATE_TEST_SUITE_P(Changes, UnreadPortOfAChange, testing::ValuesIn(kChanges));

TEST_P(UnreadPortOfAChange, NamesItWritesNothingToItAndFails) {
  const UnreadPortChange& change = GetParam();
  UseMachine(change.machine);
  if (change.prepare) change.prepare();
  InjectFault(change.fault);
  ForgetDeviceCalls();
  const Outcome text = RunHost(change.line);
  const std::vector<std::string> written =
      change.not_called.empty() ? std::vector<std::string>{} : DeviceCalls(change.not_called);
  const Outcome xml = RunHost(change.line + " -x");
  InjectFault("");

  EXPECT_EQ(text.result, change.result) << text;
  EXPECT_THAT(LinesWith(text, change.names), testing::ElementsAre(change.names)) << text;
  EXPECT_THAT(written, testing::IsEmpty());
  EXPECT_EQ(xml.result, change.result) << xml;
  if (change.lines) {
    EXPECT_THAT(LinesWith(xml, change.names), testing::ElementsAre(change.names)) << xml;
  } else {
    EXPECT_EQ(XPath(xml.out, "count(//ErrorMsg[contains(., '" + change.names + "')])"), "1") << xml;
  }
}

// A change of a card's one board config says that it failed on the port named, after the port
// that could not be read, why, and what holds, and writes nothing.
TEST(UnreadPortOfAChange, AChangeOfTheCardSaysItFailedOnThePortNamed) {
  UseMachine(kLabAt16G);
  InjectFault(kChip1);
  const Outcome fec = RunHost("-fec 0 --disable --ports");
  const Outcome bbcr = RunHost("-bbcr 0 --enable 8 --ports");
  InjectFault("");
  EXPECT_EQ(fec.out,
            "Unable to query adapter information (HBA 1)!\n"
            "Unable to update FEC settings of HBA 0 MXE2872\n"
            "Nothing was written while HBA 1 could not be read. The previous settings remain in "
            "force.\n");
  EXPECT_EQ(bbcr.out,
            "Unable to query adapter information (HBA 1)!\n"
            "Unable to update settings of HBA 0 MXE2872\n"
            "Nothing was written while HBA 1 could not be read. The previous settings remain in "
            "force.\n");
  EXPECT_EQ(bbcr.result, 9) << bbcr;
}

// The driver's store holds the bindings of all ports: with a port that could not be read, the
// bindings of every port stay as they were, that port's and the others'.
TEST(UnreadPortOfAChange, UnbindingAllKeepsEveryBinding) {
  RunHost("-p all bind all");
  InjectFault(kChip2);
  const Outcome outcome = RunHost("-p all unbind all");
  InjectFault("");
  EXPECT_EQ(outcome.result, 9) << outcome;
  EXPECT_TRUE(outcome.HasLine(kUnread2)) << outcome;
  for (const char* port : {"0", "2"}) {
    EXPECT_THAT(RunHost(std::string("-p ") + port + " view").out,
                HasSubstr("50:06:01:68:b0:00:00:01"))
        << port;
  }
}

// A port with nothing to do is no failure: a 0x2532, which has no FEC, whose port property alone
// could not be read is passed over as before, since its chip says that it has nothing to change.
TEST(UnreadPortOfAChange, APortWithNothingToDoFailsNothing) {
  UseMachine(kLabAt16G);
  InjectFault("ZDGetHbaDevicePortProperty port=3 status=0x20000070");
  const Outcome outcome = RunHost("-fec all --disable");
  InjectFault("");
  EXPECT_EQ(outcome.result, 0) << outcome;
  EXPECT_FALSE(outcome.Says("HBA 3")) << outcome;
}

}  // namespace
}  // namespace kavu::test

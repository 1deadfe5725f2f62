// A command over several ports or items writes one document with one status under -x, whose
// message is the failures' own and true of the ports that the document shows.
#include <gmock/gmock.h>

#include <string>
#include <utility>

#include "support/box.h"
#include "support/run.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// The saved files that the loads of the cases below write back.
void SaveTables() {
  SetSetting("node.hba.utility.fwtable.enable", "1");
  for (const char* save : {"-r 0 save P", "-u 0 save U", "-sp 0 save S"}) {
    ASSERT_EQ(RunHost(save).result, 0) << save;
  }
}

constexpr char kPortUnread[] = "ZDGetHbaDeviceChipProperty port=2 status=0x20000070";

struct OneStatus {
  const char* line;
  const char* fault;
  int result;
  const char* message;  // the one ErrorMsg, normalized; empty for status 0
  const char* reboot;
};

std::ostream& operator<<(std::ostream& stream, const OneStatus& one) {
  return stream << one.line << " with " << one.fault;
}

const OneStatus kOneStatus[] = {
    {"-vp 0 create auto 2", "ZDCreateVport nth=1 status=0x20000070", 280,
     "Unable to create vPort 21:04:00:24:ff:00:01:00 of HBA 0 (MXE2872)! The previous settings "
     "remain in force.",
     "0"},
    {"-r all P.dat", "ZDGetNVRam port=1 status=0x20000070", 81,
     "Unable to retrieve HBA parameters of HBA 1 (MXE2872)! Skipping HBA Parameters Update on "
     "HBA 2 - MXE2740. Incorrect NVRAM file for this HBA (WWPN 21:00:00:24:ff:00:02:00)! "
     "Skipping HBA Parameters Update on HBA 3 - MXE2560. Incorrect NVRAM file for this HBA "
     "(WWPN 21:00:00:24:ff:00:03:00)!",
     "1"},
    // A file that is for other boards only passes over them.
    {"-r all P.dat", "", 0, "", "1"},
    {"-gnvl all P.dat", "ZDGetHbaDeviceChipProperty port=2 status=0x20000070", 9,
     "Unable to query adapter information (HBA 2)! Skipping Global NVRAM Update on HBA 3 - "
     "MXE2560. Incorrect Global NVRAM file for this HBA (WWPN 21:00:00:24:ff:00:03:00)!",
     "0"},
    {"-n all default", "ZDSetVariableValue nth=1 status=0x20000070", 63,
     "Unable to restore defaults settings on this HBA 2 (MXE2740)!", "1"},
    // Cards that the file does not fit are no failure.
    {"-u all U.dat", "", 0, "", "1"},
    {"-sp all S.dat", "", 0, "", "1"},
    // Ports that the template is not for are no failure.
    {"-n all CRVN", "", 0, "", "0"},
    // Each other port holds its bindings, and says so.
    {"-p all bind all", kPortUnread, 9,
     "Unable to save persistent binding configuration! Unable to query adapter information (HBA "
     "2)! Unable to save persistent binding configuration on HBA 0 (WWPN 21:00:00:24:ff:00:01:00)! "
     "The previous settings remain in force. Unable to save persistent binding configuration on "
     "HBA 1 (WWPN 21:00:00:24:ff:00:01:01)! The previous settings remain in force. Unable to save "
     "persistent binding configuration on HBA 3 (WWPN 21:00:00:24:ff:00:03:00)! The previous "
     "settings remain in force.",
     "0"},
    {"-p all unbind all", kPortUnread, 9, "Unable to query adapter information (HBA 2)!", "0"},
    // The ports' own lines stay, inside the one document.
    {"-bbcr all --enable 8", kPortUnread, 9, "Unable to query adapter information (HBA 2)!", "1"},
    {"-fec all --enable", "", 311,
     "Command aborted. Enabling or disabling FEC setting is not allowed with HBA 0 (MXE2872) "
     "Command aborted. Enabling or disabling FEC setting is not allowed with HBA 1 (MXE2872) "
     "Command aborted. Enabling or disabling FEC setting is not allowed with HBA 2 (MXE2740)",
     "0"},
};

class OneStatusDocument : public testing::TestWithParam<OneStatus> {};
INSTANTIATE_TEST_SUITE_P(Documents, OneStatusDocument, testing::ValuesIn(kOneStatus));

TEST_P(OneStatusDocument, EndsWithTheFailuresOfItsItems) {
  const OneStatus& one = GetParam();
  SaveTables();
  InjectFault(one.fault);
  const Outcome xml = RunHost(std::string(one.line) + " -x");
  InjectFault("");
  EXPECT_EQ(xml.result, one.result) << xml;
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Status)"), *one.message ? "1" : "0") << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/ErrorMsg)"), one.message) << xml;
  EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/Reboot)"), one.reboot) << xml;
}

// A report over all ports says of a port it could not read only that; what a summary would say
// of all ports is not true of those it shows. The transceiver report counts each card's ports,
// which a port that could not be read leaves unknown for every card.
TEST(Documents, NameThePortThatCouldNotBeReadAndNothingUntrue) {
  constexpr char kUnread2[] = "Unable to query adapter information (HBA 2)!";
  const std::pair<const char*, std::string> kLines[] = {
      {"-i all sfp -x", std::string(kUnread2) +
                            " Unable to read the number of ports of the card of HBA 0!"
                            " Unable to read the number of ports of the card of HBA 1!"
                            " Unable to read the number of ports of the card of HBA 3!"},
      {"-fec all --info -x", kUnread2},
      {"-bbcr all --info -x", kUnread2}};
  for (const auto& [line, message] : kLines) {
    InjectFault("ZDGetHbaDeviceChipProperty port=2 status=0x20000070");
    const Outcome xml = RunHost(line);
    InjectFault("");
    EXPECT_EQ(xml.result, 9) << line << xml;
    EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/ErrorMsg)"), message) << line << xml;
  }
}

// A line that asks for a reboot asks for it in the document too.
TEST(Documents, AskForTheRebootThatTheirLineAsksFor) {
  SaveTables();
  const Outcome text = RunHost("-sp 0 S.dat");
  EXPECT_TRUE(text.Says("Please reboot the system.")) << text;
  const Outcome xml = RunHost("-sp 0 S.dat -x");
  EXPECT_EQ(XPath(xml.out, "concat(//Status, //Reboot)"), " 0  1 ") << xml;
  EXPECT_EQ(XPath(RunHost("-n 0 default -x").out, "normalize-space(//Reboot)"), "0");
}

// The table that was written is named, and the answer of the write that failed it.
TEST(Documents, NameTheTableAndTheWriteThatFailed) {
  SaveTables();
  InjectFault("ZDUpdateOptionRomEx2 nth=1 status=0x20000070");
  const Outcome all = RunHost("-sp all S.dat");
  InjectFault("");
  EXPECT_TRUE(all.HasLine(
      "Unable to update FC board config of HBA 0. Error 0x20000070 (Unknown driver status)!"))
      << all;
  EXPECT_THAT(all.out, Not(HasSubstr("Serdes Table")));
  EXPECT_THAT(all.out, Not(HasSubstr("0x168")));
}

}  // namespace
}  // namespace kavu::test

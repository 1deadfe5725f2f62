// -pc and its exports.
#include <gmock/gmock.h>

#include "frame/checksum.h"
#include "support/menu.h"
#include "support/xml.h"
#include "tables/table_files.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using zdm::region::kKesraBoardConfig;

TEST(Personality, AChangeIsSealedAndShownByTheNextCommand) {
  UseCard("0x8031", R"("flash": {"write_status": "0x20000100"})");
  EXPECT_EQ(RunHost("-pc 0 --info").out, "Current adapter personality of HBA 0 (MXE8362) is CNA\n");
  // fco is taken like fc: the --info after it reports FC. Likewise /type 1 further down brings
  // back CNA.
  const Outcome changed = RunHost("-pc 0 --type fco");
  EXPECT_EQ(changed.result, 0);
  EXPECT_EQ(changed.out,
            "Update adapter personality of HBA 0 (MXE8362) complete. Please reboot machine. Make "
            "sure to change the SFP module to a compatible one (FC) before reboot.\n");
  EXPECT_EQ(Sum32(ReadFlash(0, kKesraBoardConfig, 256)), 0);
  EXPECT_TRUE(RunHost("-pc all --info -x").HasLine("\t\t<Personality Type=\"FC\" />"));
  EXPECT_TRUE(RunHost("-pc all /type 1 -x").Says("<Reboot> 1 </Reboot>"));
  EXPECT_TRUE(RunHost("-pc 0 --info -x").Says("Type=\"CNA\""));
}

TEST(Personality, AllAdaptersChangeEachCardOnce) {
  // HBA 0 and 1 are on the first card and HBA 2 is the second, so three ports make two writes, and
  // only HBA 0 and HBA 2 have a line.
  UseMachine(R"({"cards": [{"device": "0x8031", "ports": 2}, {"device": "0x8031"}]})");
  const Outcome changed = RunHost("-pc all --type fc");
  EXPECT_EQ(changed.result, 0);
  EXPECT_THAT(Lines(changed.out),
              ElementsAre(HasSubstr("personality of HBA 0 (MXE8362) complete"),
                          HasSubstr("personality of HBA 2 (MXE8362) complete")));
  EXPECT_EQ(FlashWrites(), 2);
  // Everything is FC already, so nothing is left to change: 803, with one HBA element for each of
  // the three ports.
  const Outcome again = RunHost("-pc all --type fc -x");
  EXPECT_EQ(again.result, 803);
  EXPECT_EQ(XPath(again.out, "count(//HBA/HBA)"), "3");
}

// The one status of all adapters names each port that failed, not only the last.
TEST(Personality, AllAdaptersNameEveryPortThatFailed) {
  UseMachine(R"({"cards": [
      {"device": "0x8031"},
      {"device": "0x8031", "flash": {"regions": {"0x71": {"bytes": {"64": "EF"}}}}},
      {"device": "0x8031", "flash": {"regions": {"0xA6": {"size": 16}}}},
      {"device": "0x8031"}]})");
  const Outcome xml = RunHost("-pc all --type fc -x");
  // HBA 1 alone would give 802 and HBA 2 alone 36, as the refusals below show; the result is that
  // of the later one, while the message has both.
  EXPECT_EQ(xml.result, 36);
  EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
  EXPECT_EQ(XPath(xml.out, "string(/Corvane/ErrorMsg)"),
            " Personality change of HBA instance 1 (MXE8362) is not available to end-user! HBA  2 "
            "(MXE8362) is not capable to support dual personality type! ")
      << xml;
  // HBA 0 and HBA 3 stand on either side of the two that fail, and both are still written.
  EXPECT_EQ(FlashWrites(), 2);
}

TEST(Personality, AShortAreaIsWrittenInItsOwnSize) {
  UseCard("0x2031", R"("revision": 1, "flash": {"regions": {"0xA6": {"size": 24}}})");
  EXPECT_TRUE(RunHost("-pc 0 --type cna").Says("Please power cycle machine."));
  // 0x18 is 24, the size of this region, and not the 256 bytes summed in the first test; byte 4
  // holds the personality, 1 for CNA.
  EXPECT_EQ(DeviceCalls("ZDUpdateOptionRomEx2 port=0 region=0xa6 size=0x18 ").size(), 1);
  EXPECT_EQ(ReadFlash(0, kKesraBoardConfig, 24)[4], 1);
}

TEST(Personality, RefusalsWriteNothing) {
  // HBA 0 to 5 are the six cards in this order, one port each. HBA 0 is plain: its change to CNA
  // is refused because it is CNA already.
  UseMachine(R"({"cards": [
      {"device": "0x8031"},
      {"device": "0x8044"},
      {"device": "0x8031", "flash": {"regions": {"0x71": {"bytes": {"64": "EF"}}}}},
      {"device": "0x8031", "flash": {"regions": {"0x82": {"bytes": {"14": "40"}}}}},
      {"device": "0x8031", "flash": {"regions": {"0xA6": {"size": 16}}}},
      {"device": "0x8031", "flash": {"regions": {"0xA6": {"bytes": {"4": "03"}}}}}]})");
  // HBA 2 and HBA 4 refuse a change and a report with the same result, 802 and 36, but in
  // different words.
  const struct {
    const char* line;
    int result;
    const char* text;
  } cases[] = {
      {"-pc 0 --type cna", 803, "HBA current personality is CNA. Change not needed for HBA 0"},
      {"-pc 0 --type nic", 134, "Unsupported command line option '--type'!"},
      {"-pc 1 --type fc -x", 121, "Operation is not supported with current HBA 1 (MXE8442)!"},
      {"-pc 2 --type fc", 802, "of HBA instance 2 (MXE8362) is not available to end-user!"},
      {"-pc 2 --info -x", 802, "Personality change of HBA instance 2 (MXE8362) is disabled"},
      {"-pc 3 --type fc", 800, "Failed to change adapter personality of HBA 3 (MXE8362)!"},
      {"-pc 4 --type fc", 36, "HBA  4 (MXE8362) is not capable to support dual personality"},
      {"-pc 4 --info -x", 36, "Type=\"Adapter does not support dual personality mode\""},
      {"-pc all --info", 36, "Current adapter perronality of HBA 5 (MXE8362) is sense key"},
  };
  for (const auto& [line, result, text] : cases) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, result) << line;
    EXPECT_TRUE(run.Says(text)) << line << run;
  }
  EXPECT_EQ(FlashWrites(), 0);
}

TEST(Personality, IsOfferedToTheHost) {
  UseMachine("converged");
  const AdapterEntry* kesra = MenuEntry(2);
  // 9 is none of the answers expected below, so 2 shows that the call has stored one. A null entry
  // gives 8.
  uint8_t answer = 9;
  EXPECT_EQ(KAVU_GetAdapterFeatureMask(nullptr, &answer), 8);
  EXPECT_EQ(KAVU_GetAdapterFeatureMask(kesra, &answer), 0);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(KAVU_CheckKesraPersonalityChangeUserOption(kesra), 1);
  EXPECT_EQ(KAVU_CheckKesraPersonalityChangeUserOption(MenuEntry(1)), 0);
  EXPECT_EQ(Capture([&] { return KAVU_ChangeAdapterFeatureConfig(kesra, 0); }).result, 0);
  // answer holds 2 from the mask by now, so the 0 checked below has to come from this call.
  EXPECT_EQ(KAVU_GetAdapterFeatureConfig(kesra, &answer), 0);
  EXPECT_EQ(answer, 0);
}

// The personality is the card's: while a port of it could not be opened or read, no port of it is
// changed, and each says that its personality holds.
TEST(Personality, OfAllPortsChangesNoCardWhileAPortOfItCouldNotBeRead) {
  UseCard("0x8031", R"("ports": 2, "flash": {"write_status": "0x20000100"})");
  const std::string left =
      "Failed to change adapter personality of HBA 0 (MXE8362) while HBA 1, which may share its "
      "card, could not be read! The previous settings remain in force.";
  // Each fault leaves HBA 1 unread at a different step, its opening or its property query, and the
  // result tells them apart: 800 and 9.
  const struct {
    const char* fault;
    int result;
  } unread[] = {{"ZDOpenDevice port=1 status=0x20000070", 800},
                {"ZDGetHbaDeviceNodeProperty port=1 status=0x20000070", 9}};
  for (const auto& [fault, result] : unread) {
    InjectFault(fault);
    ForgetDeviceCalls();
    const Outcome text = RunHost("-pc all --type fc");
    const Outcome xml = RunHost("-pc all --type fc -x");
    // Counted before the --info commands, and for both forms together: neither the text run nor
    // the -x run may write.
    const size_t writes = FlashWrites();
    InjectFault("");
    EXPECT_EQ(text.result, result) << fault << text;
    EXPECT_THAT(LinesWith(text, "HBA"),
                ElementsAre("Unable to query adapter information (HBA 1)!", left))
        << fault << text;
    EXPECT_EQ(xml.result, result) << fault << xml;
    // The count of statuses and the one status are joined: "11" is one <Status> whose value is 1.
    EXPECT_EQ(XPath(xml.out, "concat(count(//Status), normalize-space(/Corvane/Status))"), "11")
        << fault << xml;
    EXPECT_THAT(XPath(xml.out, "string(/Corvane/ErrorMsg)"), HasSubstr(left)) << fault << xml;
    EXPECT_EQ(writes, 0U) << fault;
    // Both ports are asked, because the personality belongs to the card and a write through either
    // port would show at both.
    EXPECT_EQ(RunHost("-pc 0 --info").out,
              "Current adapter personality of HBA 0 (MXE8362) is CNA\n")
        << fault;
    EXPECT_EQ(RunHost("-pc 1 --info").out,
              "Current adapter personality of HBA 1 (MXE8362) is CNA\n")
        << fault;
  }
}

// Once the write of a card's personality failed through one port, no other port of that card
// writes it: that port says what holds, and the other card is changed as before.
TEST(Personality, OfAllPortsWritesNoCardAgainAfterItsWriteFailed) {
  UseMachine(R"({"cards":[{"device":"0x8031","ports":2},{"device":"0x8031","ports":2}]})");
  constexpr char kLeft[] =
      "Nothing was written to HBA 1 after the run failed on HBA 0, on its card. Its previous "
      "contents are in force.";
  for (const char* form : {"", " -x"}) {
    // The calls of the first form must go, or the second would find that form's writes in the list
    // as well.
    ForgetDeviceCalls();
    const Outcome run = RunHostFaulted(std::string("-pc all --type fc") + form,
                                       "ZDUpdateOptionRomEx2 port=0 status=0x20000070");
    EXPECT_EQ(run.result, 800) << form << run;
    // HBA 0 fails and HBA 1 is passed over, being on its card; HBA 2 writes the other card, and
    // HBA 3 then needs no write of its own.
    EXPECT_THAT(DeviceCalls("ZDUpdateOptionRomEx2"),
                ElementsAre(HasSubstr("port=0 region=0xa6"), HasSubstr("port=2 region=0xa6")))
        << form;
    if (*form == '\0') {
      // HBA 3 has no line of its own, and the closing line names HBA 1 with HBA 0 although nothing
      // was tried on HBA 1.
      EXPECT_THAT(Lines(run.out),
                  ElementsAre("Failed to change adapter personality of HBA 0 (MXE8362)!", kLeft,
                              HasSubstr("personality of HBA 2 (MXE8362) complete"),
                              "Unable to complete the command on HBA 0, HBA 1!"))
          << run;
    } else {
      EXPECT_EQ(XPath(run.out, "concat(count(//Status), normalize-space(/Corvane/Status))"), "11")
          << run;
      // Under -x the message has no closing line: it is the words of HBA 0 and HBA 1, joined by a
      // space.
      EXPECT_EQ(XPath(run.out, "normalize-space(/Corvane/ErrorMsg)"),
                std::string("Failed to change adapter personality of HBA 0 (MXE8362)! ") + kLeft)
          << run;
    }
    for (const char* port : {"0", "1"}) {
      EXPECT_EQ(RunHost(std::string("-pc ") + port + " --info").out,
                std::string("Current adapter personality of HBA ") + port + " (MXE8362) is CNA\n")
          << form;
    }
    RunHost("-pc 2 --type cna");  // the other card back, for the next form
  }
}

}  // namespace
}  // namespace kavu::test

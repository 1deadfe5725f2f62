// The field printers, and the commands that use them.
#include "tolva/statistics.h"

#include <set>

#include "frame/console.h"
#include "support/menu.h"
#include "tolva/chip.h"
#include "tolva/counter_tables.h"

namespace kavu::test {
namespace {

std::string Printed(ByteView block, const std::vector<TolvaFieldEntry>& table) {
  // The comma gives Capture's callable a result of 0, so the printed text is all that counts.
  return Capture([&] { return PrintFieldTable(block, table), 0; }).out;
}

// Sets text flush right: "L" becomes 20 blanks and the letter. The text may be no longer than the
// width, because the subtraction is unsigned and would wrap to a huge count.
std::string Padded(const std::string& text, size_t width = 21) {
  return std::string(width - text.size(), ' ') + text;
}

// Serves the three code types below. As a single code, 0xFFFF is the entry for values that match
// no other: byte 3 is neither 1 nor 2 and prints "Other". As bits, 3 is 1 + 2 and prints "One,
// Two," without it.
constexpr TolvaCodeEntry kCodes[] = {
    {1, "One", "<a>", "</a>"}, {2, "Two", "<b>", "</b>"}, {0xFFFF, "Other", "other"}};

TEST(Fields, EachTypeHasItsTextAndXmlForm) {
  using enum FieldType;
  // Offsets 0 and 1 make the little-endian 0x0203, which is 515. The byte 2 at offset 1 has bit 1
  // clear and bit 2 set, hence "-One: 0x0" and "-Two: 0x1". The "<" shows that XML escapes text.
  // The raw form runs from the last byte to the first, so the 9 comes out ahead of the rest.
  const Bytes block = {3, 2, '<', 'b', 0, 0, 0, 0, 9};
  const std::string label = Padded("L") + ": ";
  const std::string open = Padded("<E>"), close = Padded("</E>"), gap(22, ' ');
  const struct {
    FieldType type;
    uint16_t offset, size;
    std::string text, xml;
  } cases[] = {
      {kCounter16, 0, 2, label + "515\n", open + "515" + close + "\n"},
      {kBitCodes, 0, 1, label + "One, Two,\n", " " + open + "One, Two, " + close},
      {kBitTable, 1, 1, Padded("L", 22) + "-One: 0x0\n" + gap + "-Two: 0x1\n",
       " " + open + "<a> 0x0 </a>\n" + gap + "<b> 0x1 </b>\n " + close},
      {kByteLookup, 0, 1, label + "Other\n", open + "other\n" + close},
      {kText, 2, 4, label + "<b \n", open + "&lt;b \n" + close},
      {kRawBytes, 0, 9, label + "0x09 0x00 \n " + gap + "0x00 0x00 0x00 0x62 0x3c 0x02 0x03 \n",
       open + " 0x09 0x00 \n " + gap + "0x00 0x00 0x00 0x62 0x3c 0x02 0x03 \n" + close},
      {kHidden, 0, 1, "", ""},
      {kCounter64, 2, 8, "", ""},  // its last byte is missing
      {FieldType{7}, 0, 1, "Incorrect Data Type\n", "<Incorrect Data Type>"},
  };
  for (const auto& c : cases) {
    const std::vector<TolvaFieldEntry> table = {{c.offset, "L", "E", c.size, c.type, kCodes}};
    // The output form is a global that the printer reads. It is set before both prints because the
    // case before left it on XML.
    output.bXmlOutPut = false;
    EXPECT_EQ(Printed(block, table), c.text);
    output.bXmlOutPut = true;
    EXPECT_EQ(Printed(block, table), c.xml);
  }
}

TEST(Fields, AreLookedUpByLabelAndByOffset) {
  const Bytes block = {0x0A, 0x01, 0x02};
  // "Beyond" asks for offsets 2 and 3 of a block that ends after offset 2, so its lookup below
  // must give nullptr and not a value from past the end.
  const std::vector<TolvaFieldEntry> table = {SectionRow("S", "S"),
                                              {0, "Count", "C", 2, FieldType::kCounter16},
                                              {2, "Beyond", "B", 2, FieldType::kCounter16}};
  // The label is found without regard to case: "count" reaches the row "Count".
  EXPECT_EQ(Tolva_getDataValue(block, "count", table), 1);
  EXPECT_EQ(Tolva_GetFieldEntry(block, "Beyond", table), nullptr);
  // The bytes are written in hex one by one without leading zeros: 0x0A and 0x01 give "a1".
  EXPECT_EQ(Tolva_GetFieldData(block, kCodes, FieldType::kCounter16, 0, table), "a1");
  // The first byte, 0x0A, has bit 2 set and bit 1 clear, so "Two" is the one name listed.
  EXPECT_EQ(Tolva_GetFieldData(block, kCodes, FieldType::kBitCodes, 0, table), "Two,");
}

TEST(CounterTables, GiveEachRowAnElementOfItsOwn) {
  for (const FieldTable table : {ASICPortStatTable(), FCPortStatTable(), NSL_PORT_StatTable()}) {
    std::set<std::string> names;
    // insert reports false for a name already present. The set is new for each table, so two
    // tables may share a name, but inside one table a repeated element would make an XPath lookup
    // ambiguous.
    for (const TolvaFieldEntry& row : table) EXPECT_TRUE(names.insert(row.element).second);
  }
}

TEST(TolvaStatistics, EachCounterShowsUnderItsLabel) {
  UseEngine();
  // The last line proves that the table was walked to its end. Outside the ASIC report its number
  // ends in the count of counters: 8 rows end in 008, 24 in 024 and 51 in 051.
  const struct {
    const char *words, *title, *last_line, *last_element;
    size_t counters;
  } cases[] = {
      {"--asic", "ASIC Port Statistics Monitoring Details", "DCE Port 1, TX 802.3x Pause: 5000191",
       "DCEPort1_TX_802.3x_Pause", 192},
      {"--cpu", "CPU Monitoring Details", "Number of Dropped Packets (Ingress): 4006008",
       "NumberOfErrors/NumberOfDroppedPackets_Ingress", 8},
      {"--eth --port1", "Ethenet Port Statistics Details (Port 1)",
       "Number of Received Per-Priority Pause Packets: 3001051",
       "EthernePortStatistics/NumberofReceivedPer-PriorityPausePackets", 51},
      {"--eth --lif0", "Ethenet LIF Statistics Details (Port 0)",
       "Number of Dropped Packets (Ingress): 4000008", "NumberOfDroppedPackets_Ingress", 8},
      {"--fc --port0", "FC Port Statistics Details (Port 0)",
       "Number of Bad Frames Transmitted, Other: 3004024", "NumberOfBadFramesTransmitted_Other",
       24},
      {"--fc --lif1", "FCt LIF Statistics Details (Port 1)",
       "Number of Dropped Packets (Ingress): 4003008", "NumberOfDroppedPackets_Ingress", 8},
      {"--nsl --port1", "NSL Port Statistics Details (Port 1)",
       "Number of Received Per-Priority Pause Packets: 3003051",
       "NumberofReceivedPer-PriorityPausePackets", 51},
  };
  for (const auto& c : cases) {
    const Outcome text = Fcoe(std::string("--mon ") + c.words);
    EXPECT_EQ(text.result, 0);
    // The titles are compared as whole lines, so their spelling in the table must be the printed
    // one.
    EXPECT_TRUE(text.HasLine(c.title)) << text;
    // No title contains ": ", so this counts the counters alone.
    EXPECT_THAT(LinesWith(text, ": "), SizeIs(c.counters));
    EXPECT_EQ(Lines(text.out).back(), c.last_line);

    const Outcome xml = Fcoe(std::string("-x --mon ") + c.words);
    // Ties the two forms together: the text line must end in the value found under the XML
    // element. A missing element gives an empty string, which leaves just ": " and fails.
    EXPECT_THAT(c.last_line,
                testing::EndsWith(": " + XPath(xml.out, std::string("normalize-space(//") +
                                                            c.last_element + ")")));
    EXPECT_EQ(XPath(xml.out, "//Status"), " 0 ");
  }
  // Only the network interface is asked through the port that it belongs to.
  EXPECT_THAT(DeviceCalls("ZDTolvaMgt port=5"),
              ElementsAre(HasSubstr("p1=0x3"), HasSubstr("p1=0x3")));
}

TEST(TolvaStatistics, TheAsicListsTwoCountersTwice) {
  UseEngine();
  const Outcome run = Fcoe("--mon --asic");
  // The repeated rows must show the same counter, 5000084 here, and not take the next one.
  EXPECT_THAT(LinesWith(run, "Queue CPU TX, Truncate"),
              ElementsAre(HasSubstr("5000084"), HasSubstr("5000084")));
  EXPECT_THAT(LinesWith(run, "Queue Eth 0A, Push"),
              ElementsAre(HasSubstr("5000092"), HasSubstr("5000092")));
  // The neighbours of the repeated counter keep their own numbers, so the repetition shifts no
  // row.
  EXPECT_TRUE(run.HasLine("Ingress Queue Eth 0A, N1 Truncate Overrun: 5000090"));
  EXPECT_TRUE(run.HasLine("Ingress Queue Eth 0A, Uncorrectable Error: 5000093"));
}

TEST(TolvaStatistics, StopAtTheEndOfTheReply) {
  // 36 bytes hold four 64-bit counters and 4 bytes over. The fifth counter would need offsets 32
  // to 39, so it is left out and not printed from half its bytes. The first is all ones and must
  // print as the largest unsigned value.
  UseReply(4, R"("size": 36, "bytes": {"0": "ffffffffffffffff"})");
  const Outcome run = Fcoe("--mon --eth --lif1");
  EXPECT_THAT(LinesWith(run, ": "), SizeIs(4));
  EXPECT_TRUE(run.HasLine("Number of Packets (Egress): 18446744073709551615"));
  // The error counters of the CPU report lie past the end of the same reply, so their element
  // stays without children.
  EXPECT_EQ(XPath(Fcoe("--mon --cpu -x2").out, "count(//NumberOfErrors/*)"), "0");

  // A reply that claims four billion entries still prints the 51 rows of the table.
  UseReply(3, R"("count": 4000000000)");
  EXPECT_THAT(LinesWith(Fcoe("--mon --nsl --port0"), ": "), SizeIs(51));
}

// Each says why, also where the chip refused the request: a failure without a word leaves the user
// guessing.
TEST(TolvaStatistics, FailWithTheirOwnCodesAndSayWhy) {
  UseEngine();
  // Makes the management request fail, so each case below reaches its error path.
  InjectFault("ZDTolvaMgt");
  // The ASIC and CPU reports share one text and one code.
  constexpr char kCpu[] =
      "Error getting CPU statistics of selected FCoE engine (HBA 4 - MXE8042)!\n";
  const std::tuple<const char*, int, const char*> cases[] = {
      {"--asic", 1112, kCpu},
      {"--cpu", 1112, kCpu},
      {"--eth --port0", 1113,
       "Error getting Ethernet statistics of selected FCoE engine (HBA 4 - MXE8042)!\n"},
      {"--fc --lif0", 1114,
       "Error getting FC statistics of selected FCoE engine (HBA 4 - MXE8042)!\n"},
      {"--nsl --port0", 1115,
       "Error getting Network Interface statistics (NSL) of selected FCoE engine (HBA 4 - "
       "MXE8042)!\n"}};
  for (const auto& [words, result, text] : cases) {
    const Outcome run = Fcoe(std::string("--mon ") + words);
    EXPECT_EQ(run.result, result) << words;
    // The whole output is compared, so no title may be printed ahead of the error.
    EXPECT_EQ(run.out, text);
    const Outcome xml = Fcoe(std::string("--mon ") + words + " -x");
    EXPECT_EQ(xml.result, result) << words;
    // normalize-space removes the line end of the message, so it is added again before the
    // comparison.
    EXPECT_EQ(XPath(xml.out, "normalize-space(/Corvane/ErrorMsg)") + "\n", text) << xml;
  }
}

TEST(TolvaStatistics, ASinglePortHasNoSecondChipPort) {
  // A card with one port: --port1 asks for a second chip port that is not there, and the answer is
  // 8 without a text.
  UseMachine(R"({"cards": [{"device": "0x8432", "ports": 1}]})");
  const Outcome run = RunHost("-fcoe 0 --mon --fc --port1");
  EXPECT_EQ(run.result, 8);
  EXPECT_EQ(run.out, "");
}

TEST(TolvaStatistics, ReachTheHostAndTheMonitor) {
  UseEngine();
  const AdapterEntry* entry = MenuEntry(4);
  EXPECT_TRUE(Capture([&] { return KAVU_GetTolvaStatisticsFC(entry, 1, 0); }).Says(": 4002001"));
  // A null entry is reported as an engine that was not found, with the same code 8.
  const Outcome missing = Capture([] { return KAVU_GetTolvaStatisticsASIC(nullptr); });
  EXPECT_EQ(missing.result, 8);
  EXPECT_EQ(missing.out, "Unable to find the specified FCoE engine!\n");

  // Room for two 64-bit counters; offset 8 is the second, 3000002.
  Bytes counters(16);
  EXPECT_EQ(GetLinuxXGMACStats(MenuPort(0), counters), 0);
  EXPECT_EQ(ByteView(counters).U64(8), 3000002u);
}

}  // namespace
}  // namespace kavu::test

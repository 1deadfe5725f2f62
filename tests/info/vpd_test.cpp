/*
 * Builds small VPD images from byte strings and checks what the reports and the image functions
 * make of them. The helpers each produce one item, and a test joins them in order, normally a
 * name, a section, entries and an end tag. Report tests hand the image to a simulated card through
 * UseImage and run the host command, while image tests call the functions directly on the bytes.
 * Result codes are compared exactly, because the text and XML forms return different ones for the
 * same failure.
 */
#include "inventory/vpd.h"

#include "frame/checksum.h"
#include "frame/wwn.h"
#include "info/reports.h"
#include "info/vpd_tools.h"

namespace kavu::test {
namespace {

using namespace std::string_literals;

// A tag byte, a two-byte length with the low byte first, then the text: Name("n") gives 82 01 00
// 6E. The high byte is fixed at zero, so the text must stay below 256 characters.
std::string Name(const std::string& text) { return "\x82"s + char(text.size()) + '\0' + text; }
// Two keyword characters, one length byte, then the value: Entry("PN", "P-1") gives 50 4E 03 50 2D
// 31. The inner parentheses matter, since a const char* plus a char would move the pointer instead
// of joining text.
std::string Entry(const char* keyword, const std::string& value) {
  return keyword + (char(value.size()) + value);
}
// The s suffix keeps the two zero length bytes, where a plain literal would end after 0x90. The
// length stays zero even when entries follow.
const std::string kSection = "\x90\0\0"s;
const std::string kEnd = "\x78";

Bytes Image(const std::string& items) { return ByteView::OfText(items).Copy(); }

void UseImage(const char* device, const std::string& items) {
  UseCard(Format(R"("device": "%s", "model": "M", "vpd": {"image": "%s"})", device,
                 HexText(Image(items)).c_str()));
}

// The lines after the adapter header.
std::string FieldLines(const Outcome& outcome) {
  return outcome.out.substr(outcome.out.rfind("--\n") + 3);
}

const std::string kItems = Name("Card") + kSection + Entry("PN", "P-1") + Entry("V2", "1102") +
                           Entry("V3", " 8.07 ") + Entry("VV", "v1.2") + Entry("RM", "010203") +
                           Entry("YA", "tag") + kEnd;

TEST(VpdReport, An8GbChipShowsItsVersions) {
  UseImage("0x2532", kItems);
  // The text form trims " 8.07 " and reduces "v1.2" to "12", while the XML below keeps both as
  // stored. The similar labels also differ in source: Flash Image Version is the RM value here,
  // but the XML attribute FlashImageVersion is the VV value.
  EXPECT_EQ(FieldLines(RunHost("-i 0 vpd")),
            "Product Identifier             : Card\n"
            "Part Number                    : P-1\n"
            "Manufacturing Date Code        : 1102\n"
            "Firmware Version               : 8.07\n"
            "Flash Image Version (Orvy)     : 12\n\n"
            "Flash Image Version            : 010203\n");
  const Outcome xml = RunHost("-i 0 vpd -x");
  EXPECT_TRUE(
      xml.Says("<VPD>\n\t\t<VPD ProductIdentifier=\"Card\"\n\t\tPartNumber=\"P-1\"\n"
               "ManufacturingDateCode=\"1102\"\nFirmwareVersion=\" 8.07 \"\n"
               "FlashImageVersion=\"v1.2\"\n/>\n</VPD>\n"))
      << xml;
}

TEST(VpdReport, LaterChipsLeaveVersionsOut) {
  UseImage("0x2281", kItems);
  const Outcome text = RunHost("-i 0 vpd");
  EXPECT_EQ(Field(text, "Firmware Version"), kLeftOut);
  EXPECT_EQ(Field(text, "Manufacturing Date Code"), kLeftOut);
  const Outcome xml = RunHost("-i 0 vpd -x2");
  EXPECT_EQ(Attribute(xml, "FirmwareVersion"), kLeftOut);
  // The XML form drops only the firmware version for this chip and keeps the date code, which the
  // text form leaves out too.
  EXPECT_EQ(Attribute(xml, "ManufacturingDateCode"), "1102");
}

TEST(VpdReport, TheElementOpensOnceWhereverTheNameIs) {
  // The first of each repeated item wins, for names and serial numbers alike. The serial number
  // stored ahead of the name must wait until the element has been opened with the name.
  UseImage("0x2281", Entry("SN", "1") + Name("first") + Name("second") + Entry("SN", "2") + kEnd);
  EXPECT_TRUE(
      RunHost("-i 0 vpd -x").Says("<VPD ProductIdentifier=\"first\"\nSerialNumber=\"1\"\n/>"));
}

TEST(VpdReport, EachFormHasItsOwnResultsForABadImage) {
  UseImage("0x2281", Name("no end"));
  ExpectFailure("-i 0 vpd", 161, "VPD of HBA 0 might be corrupted!");
  // The XML form returns 160 both for a damaged image and for a failed read, which the text form
  // separates as 161 and 164.
  EXPECT_EQ(RunHost("-i 0 vpd -x2").result, 160);
  // Over all ports the one status names the port, as the text does.
  EXPECT_EQ(XPath(RunHost("-i vpd -x").out, "//ErrorMsg"), " VPD of HBA 0 might be corrupted! ");
  InjectFault("ZDGetVpd");
  EXPECT_EQ(RunHost("-i 0 vpd").result, 164);
  EXPECT_EQ(RunHost("-i 0 vpd -x").result, 160);
}

// A port whose VPD could not be read is named in the one status over all ports, as in text.
TEST(VpdReport, OverAllPortsNamesThePortThatCouldNotBeRead) {
  InjectFault("ZDGetVpd port=1 nth=3 status=0x20000070");
  const Outcome unread = RunHost("-i all vpd -x");
  EXPECT_EQ(XPath(unread.out, "concat(count(//Status), //ErrorMsg)"),
            "1 Unable to read VPD of this HBA 1). Error=(x20000070) (Unknown driver status)! ")
      << unread;
  EXPECT_EQ(unread.result, 160);
}

TEST(VpdReport, AChipWithoutVpdFailsOnlyWhenItIsNamed) {
  UseMachine("legacy");
  EXPECT_EQ(RunHost("-i vpd").result, 0);
  EXPECT_EQ(XPath(RunHost("-i vpd -x").out, "count(/Corvane/HBA)"), "2");
  const Outcome named = RunHost("-i 0 vpd -x");
  EXPECT_EQ(named.result, 165);
  EXPECT_TRUE(named.Says("<VPD ProductIdentifier=\"\"/>")) << named;
  EXPECT_EQ(XPath(named.out, "normalize-space(/Corvane/Status)"), "1");
  EXPECT_EQ(XPath(named.out, "normalize-space(/Corvane/ErrorMsg)"),
            "Operation not supported or disabled with current HBA 0 (MXA2342)!")
      << named;
}

TEST(VpdImage, AnUpdatePadsTheValueAndRenewsTheChecksum) {
  Bytes image = Image(Name("n") + kSection + Entry("V3", "08.07.00") + Entry("RV", "?") + kEnd);
  EXPECT_EQ(UpdateVpdField(image, "V3", "9.1"), 0);
  // The value starts at offset 10: four bytes of name, three of section and three of entry header.
  // "9.1" is filled with five zeros to the old length of 8, so RV after it does not move.
  EXPECT_TRUE(ByteView(image).Matches(10, "9.1\0\0\0\0\0RV"s));
  // The checksum byte in RV brings the sum of everything before the end tag to zero, so changing
  // one bit of the name is enough for 162.
  EXPECT_EQ(Sum8(ByteView(image).Clip(0, image.size() - 1)), 0);
  image[3] ^= 1;
  EXPECT_EQ(verifyVpdChecksum(image), 162);
}

TEST(VpdImage, AnUpdateSaysWhatIsWrong) {
  // In order: no known tag, no leading name, no V3 entry, a V3 length of 32 with five bytes left,
  // no RV entry, and an RV entry without room for the checksum byte.
  const std::pair<std::string, int> cases[] = {
      {std::string(16, '\xff'), 166},
      {Entry("V3", "1") + kEnd, 160},
      {Name("n") + kEnd, 164},
      {Name("x") + "V3\x20short", 160},
      {Name("n") + Entry("V3", "1") + kEnd, 162},
      {Name("n") + Entry("V3", "1") + Entry("RV", "") + kEnd, 162},
  };
  for (const auto& [items, result] : cases) {
    Bytes image = Image(items);
    EXPECT_EQ(UpdateVpdField(image, "V3", "2"), result) << HexText(image);
  }
}

TEST(VpdImage, ValuesAreCopiedByTheirKeywordsRule) {
  // With a limit of 8, SN takes seven characters, blanks included. VA skips the leading blank and
  // stops at the next, RV takes two characters, and CC leaves the output untouched.
  const std::pair<const char*, const char*> cases[] = {
      {"SN", " 12345 "}, {"VA", "12345"}, {"RV", " 1"}, {"CC", "kept"}};
  for (const auto& [keyword, expected] : cases) {
    std::string output = "kept";
    getVpdTagField(keyword, ByteView::OfText(" 12345 789"), output, 8);
    EXPECT_EQ(output, expected) << keyword;
  }
}

TEST(VpdTools, RewriteAndListAnImage) {
  Bytes image = Image(Name("n") + kSection + Entry("V1", " 2-5") + Entry("V3", "8") + kEnd);
  EXPECT_EQ(Capture([&] { return parseVPD(image); }).out, "Product Identifier             : n\n");
  const Outcome listed = Capture([&] {
    printVdp2(image);
    printTags(image);
    DumpVpd(ByteView(image).Clip(0, 2));
    return 0;
  });
  // Listed values keep their stored length: the four characters " 2-5" appear as "02.0", the
  // single "8" as "0".
  EXPECT_EQ(listed.out,
            " 0x82  \"n\"\n 0x90\n \"V1\"  \"02.0\"\n \"V3\"  \"0\"\n 0x78\n"
            " 0x82  0001\n 0x90  0000\n 0x78\n82 01 \n");
}

}  // namespace
}  // namespace kavu::test

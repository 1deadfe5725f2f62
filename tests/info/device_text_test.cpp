// Texts that a device supplies: exact in the records and in XML, harmless in text output.
#include "frame/text.h"
#include "info/targets/storage.h"
#include "support/menu.h"

namespace kavu::test {
namespace {

// An 8-byte vendor field with a start-of-heading byte, and the same in a LUN's inquiry data.
constexpr char kSohVendor[] = R"({"vendor": "AB\u0001CDEFG", "product": "P\u007f\u001b[2J",
                                  "revision": "R\u0007\u00ff1", "luns": 1})";

// Reports that show texts of the adapter, its card, its VPD, its targets or their LUNs.
constexpr const char* kReports[] = {
    "-g",
    "-i 0",
    "-i all",
    "-i 0 vpd",
    "-z all",
    "-c 0",
    "-t all",
    "-t 0",
    "-l 0",
    "-tp",
    "-pl 0 --info",
    "-dm 0 general",
    "-fec 0 --info",
    "-dport 0 --info",
    "-ss 0 --info",
    "-sfp 0 --info version",
    "-rdp 0 --info",
    "-u 0 /version",
    "-sd 0",
    "-mbiv 0 --info",
    "-tm 0 AP 10 SR 5 HI 90",
};

// The line structure is line feeds and the tabs of the reports' own layout.
std::string ControlBytesOf(std::string_view text) {
  std::string found;
  for (const char c : text) {
    if (IsControl(c) && c != '\n' && c != '\t') found += Format("\\x%02x", c & 0xFF);
  }
  return found;
}

class DeviceTexts : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string_view(GetParam()) == "hostile") {
      UseMachine("hostile");
    } else {
      UseTargets(kSohVendor);
    }
  }
};

INSTANTIATE_TEST_SUITE_P(Machines, DeviceTexts, testing::Values("hostile", "soh_vendor"));

TEST_P(DeviceTexts, NeverReachTextOutputAsControlBytes) {
  for (const char* line : kReports) {
    EXPECT_EQ(ControlBytesOf(RunHost(line).out), "") << line;
    // RunHost refuses any document that does not parse.
    RunHost(std::string(line) + " -x");
    RunHost(std::string(line) + " -x2");
  }
  RunHost("-z all -o report.txt");
  EXPECT_EQ(ControlBytesOf(ReadText("report.txt")), "");
  EXPECT_NE(ReadText("report.txt").find("Product Vendor"), std::string::npos);
}

TEST_P(DeviceTexts, NeverReachTheMenusAsControlBytes) {
  // The first port's context, its targets, then the first target's LUNs and its first LUN.
  const Outcome run = RunHost("", Typed("1,8,1,1,1,0,0,0,0,0"));
  EXPECT_EQ(ControlBytesOf(run.out), "");
}

TEST(DeviceTexts, KeepTheirLengthInTextAndXml) {
  UseTargets(kSohVendor);
  const Outcome text = RunHost("-t 0");
  EXPECT_EQ(Field(text, "Product Vendor"), "AB?CDEFG");
  EXPECT_EQ(Field(text, "Product ID").substr(0, 6), "P??[2J");
  EXPECT_EQ(Field(text, "Product Revision"),
            "R?\xff"
            "1");
  for (const char* format : {" -x", " -x2"}) {
    const Outcome xml = RunHost(std::string("-t 0") + format);
    EXPECT_EQ(XPath(xml.out, "string(//Info/@Vendor)"), "AB?CDEFG") << format;
    const Outcome luns = RunHost(std::string("-l 0") + format);
    // The XML rule keeps 0x7F and ESC's "?" of the first two; the length is the field's.
    EXPECT_EQ(XPath(luns.out, "string-length(//LUN/@Product)"), "16") << format;
    EXPECT_EQ(XPath(luns.out, "substring(//LUN/@Vendor, 1, 3)"), "AB?") << format;
  }
}

TEST(DeviceTexts, ShowOneSerialNumberInEveryReportOfACard) {
  UseMachine("hostile");
  const std::string shown = "../<S1&>%s%n\"?\xff../<S1&>%s%n\"?\xff.";
  EXPECT_EQ(Field(RunHost("-i 0"), "Serial Number"), shown);
  EXPECT_TRUE(RunHost("-i 0 vpd").Says("Serial Number                  : " + shown));
  EXPECT_TRUE(RunHost("-g").Says("(SN " + shown));
  // The model fills its 32 bytes; format 1 names the port with all of them.
  EXPECT_EQ(XPath(RunHost("-t 0 -x").out, "string-length(//HBA/@HBAModel)"), "32");
  EXPECT_EQ(XPath(RunHost("-i 0 vpd -x").out, "string-length(//@SerialNumber)"), "32");
}

TEST(DeviceTexts, NameTheAliasFileAsBefore) {
  UseMachine("hostile");
  EXPECT_EQ(RunHost("-ha 0 rack7").result, 0);
  // Named after the serial number's printable characters, as the file always was.
  EXPECT_NE(
      ReadText("/etc/agent.properties").find("host.../<S1&>%s%n\"../<S1&>%s%n\"..hba.alias=rack7"),
      std::string::npos)
      << ReadText("/etc/agent.properties");
  EXPECT_TRUE(RunHost("-i 0").Says("rack7"));
}

TEST(ShownText, WritesEachControlByteAsAQuestionMark) {
  EXPECT_EQ(ShownText("a\x01\x1f\x7f\t\n\r\x1b[0m"), "a???????[0m");
  EXPECT_EQ(ShownText("\x80\xff plain"), "\x80\xff plain");
  EXPECT_EQ(ShownText(""), "");
}

}  // namespace
}  // namespace kavu::test

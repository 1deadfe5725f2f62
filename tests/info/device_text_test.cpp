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
    "-fec 0 --stats",
    "-bbcr 0 --info",
    "-dport 0 --info",
    "-ss 0 --info",
    "-sfp 0 --info version",
    "-rdp 0 --info",
    "-u 0 /version",
    "-sd 0",
    "-mbiv 0 --info",
    "-tm 0 AP 10 SR 5 HI 90",
    "-fcoe 3 --log --list",
    "-fcoe 3 --log --id 9",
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

// The NVMe storage of the machine, in the boot menu's list and on the drive picked from it.
TEST(DeviceTexts, NeverReachTheBootMenusAsControlBytes) {
  UseMachine("hostile");
  const Outcome run = RunMenuScript(KAVU_BootDevicesMenu, 0, "2,3,2,5,1,2,2,6,1,1,1,10,,0,1,,99");
  EXPECT_EQ(ControlBytesOf(run.out), "");
  const std::string nqn = "NQN          : nqn.<target a='b'>&amp;%s%n]]>??xx";
  EXPECT_TRUE(run.Says("\t  Storage 3 " + nqn)) << run;
  EXPECT_TRUE(run.Says("\tStorage 3 " + nqn));
}

TEST(DeviceTexts, NeverReachTheBootReportAsControlBytes) {
  UseMachine("hostile");
  ASSERT_EQ(RunHostWords({"-e", "0", "50:06:01:60:b0:00:00:02", "50:06:01:68:b0:00:00:02", "1",
                          "nqn.\x1b[2J\x01", "1a", "1", "drive0", "--nvme"})
                .result,
            0);
  const Outcome view = RunHost("-e 0 view --nvme");
  EXPECT_EQ(ControlBytesOf(view.out), "") << view;
  EXPECT_TRUE(view.HasLine("Storage 0 NQN           : nqn.?[2J?")) << view;
  EXPECT_TRUE(view.Says("nqn.<host a='b'>&amp;%s%n]]>??xx"));
}

// Each text shows every byte but the control bytes, as every other device text does, and XML keeps
// them all.
TEST(DeviceTexts, ShowTheDriverAndFirmwareVersionsWhole) {
  UseMachine("hostile");
  const Outcome text = RunHost("-i 0");
  EXPECT_EQ(Field(text, "Driver Version"),
            "10.02<&>%s%n\"?\xff"
            "10.02<&>%s%n\"?\xff"
            "10");
  EXPECT_EQ(Field(text, "Running Firmware Version"),
            "9.12<&>%s%n\"?\xff"
            "9.12<&>%s%n\"?\xff"
            "9.12");
  EXPECT_EQ(XPath(RunHost("-i 0 -x2").out, "string-length(//@RunningFirmwareVersion)"), "32");
  EXPECT_EQ(XPath(RunHost("-i 0 -x").out, "string-length(//@FirmwareVersion)"), "32");
}

// A message that names the driver, and the core's trace of a device's texts.
TEST(DeviceTexts, NeverReachAMessageOrTheTraceAsControlBytes) {
  UseMachine(R"({"base": "hostile", "driver": {"attributes": 0}})");
  const Outcome refused = RunHost("-scm 0 --chk");
  EXPECT_TRUE(refused.Says("update existing driver(10.02<&>%s%n\"?\xff")) << refused;
  EXPECT_EQ(ControlBytesOf(refused.out), "");
  EXPECT_EQ(ControlBytesOf(refused.err), "");
}

TEST(ShownText, WritesEachControlByteAsAQuestionMark) {
  EXPECT_EQ(ShownText("a\x01\x1f\x7f\t\n\r\x1b[0m"), "a???????[0m");
  EXPECT_EQ(ShownText("\x80\xff plain"), "\x80\xff plain");
  EXPECT_EQ(ShownText(""), "");
}

}  // namespace
}  // namespace kavu::test

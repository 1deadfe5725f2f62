// The reports on a transceiver, and their menu.
#include <gmock/gmock.h>

#include <limits>

#include "diag/checks.h"
#include "diag/transceiver/dmi.h"
#include "diag/transceiver/reports.h"
#include "menus/diagnostics/transceiver_menu.h"
#include "support/device.h"
#include "support/menu.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

// Changes bytes of every module, by offset.
void SetModuleBytes(const std::string& bytes) {
  // Offsets are decimal and values are hex. The 256 bytes of address A0 come first, then those of
  // A2, so 352 is byte 96 of A2, the temperature. A new call replaces the bytes set by the one
  // before.
  ChangeMachine(R"({"sfp": {"bytes": {)" + bytes + "}}}");
}

TEST(Transceiver, GeneralReportShowsTheMediaAndItsValues) {
  const std::string rule = std::string(80, '-') + "\n";
  ExpectRun("-dm 0 gen", 0,
            {rule + "Media Information\n" + rule +
             "                        Vendor: LUMENAR\n"
             "                     Connector: LC (Lucent Connector)\n"
             "                    Media Type: 3200-M6-SN-S\n"
             "                   Part Number: LM32-SW-01\n"
             "                         Speed: 3200 MBytes/Sec 1600 MBytes/Sec 800 MBytes/Sec \n"
             "                      Revision: A1  \n"
             "                 Serial Number: LM000001\n"
             "                    Identifier: SFP/SFP+/SFP28 and later\n"
             "     Extended Compliance Codes: Unspecified\n"
             "               Rate Identifier: Unspecified\n"
             "         Corvane SFP Installed: No\n" +
             rule +
             "                 Temperature   Voltage     Tx Bias    Tx Power    Rx Power\n"
             "                     (C)         (V)        (mA)        (mW)        (mW)\n"
             "              --------------   -------     -------    --------    --------\n"
             "        Value      35.00         3.30        7.00      0.6000      0.5000\n"
             "       Status     Normal       Normal      Normal      Normal      Normal\n"
             "   High Alarm      75.00         3.60       12.00      2.0000      2.0000\n"
             " High Warning      70.00         3.50       11.00      1.6000      1.6000\n"
             "  Low Warning       0.00         3.10        3.00      0.2000      0.0200\n"
             "    Low Alarm      -5.00         3.00        2.00      0.1000      0.0100\n"});

  // Without its 0x40 bit, byte 92 says that the module has no digital monitoring, so the text
  // leaves out the table of values. The bytes at 96 turn the installed line to Yes.
  SetModuleBytes(R"("92": "28", "96": "43 6f 72 76 61 6e 65")");
  EXPECT_FALSE(ExpectRun("-dm 0 gen", 0, {"Corvane SFP Installed: Yes\n"}).Says("Tx Bias"));
  // The XML has its Diagnostics element even for this module.
  ExpectRun("-dm 0 gen -x", 0, {"\t<Diagnostics>\n", "<CorvaneSFPInstalled>Yes<"});
}

TEST(Transceiver, ValuesAreCalibratedAndJudged) {
  // Temperatures count in 1/256 degree: 0x1a80 is 6784, or 26.50. A limit belongs to the worse
  // side: exactly 75 or -5 is already a fault, and exactly 70 or 0 a warning.
  const struct {
    const char *bytes, *path, *expected;
  } kCases[] = {
      {R"("352": "1a80")", "Temperature/Value", "26.50"},
      {R"("352": "4b00")", "Temperature/Status", "Fault"},
      {R"("352": "4600")", "Temperature/Status", "Warning"},
      {R"("352": "0000")", "Temperature/Status", "Warning"},
      {R"("352": "fb00")", "Temperature/Status", "Fault"},
      // 35 degrees, less 512 counts.
      {R"("340": "0100 fe00")", "Temperature/Value", "33.00"},
      {R"("354": "8000", "344": "0180")", "Voltage/Value", "4.92"},
      {R"("344": "0180")", "Voltage/HighAlarm", "5.40"},
      {R"("332": "0200 01f4")", "TxBias/Value", "15.00"},
      {R"("336": "0080 0064")", "TxPower/Value", "0.3100"},
      {R"("338": "0064")", "TxPower/Value", "0.6000"},
      // 5000 counts: x * x / 1024 + 2 * x + 100 is 34514.06.
      {R"("320": "3a800000 40000000 42c80000")", "RxPower/Value", "3.4514"},
  };
  // Slopes count in 1/256 and apply before the offset: a bias of 3500 counts of 2 uA, times 2 plus
  // 500, is 7500 counts or 15.00 mA. A slope moves the limits too, 3.60 V times 1.5 being 5.40.
  // The voltage 0x8000 is unsigned: 32768 * 1.5 * 100 uV is 4.92 V. An offset set without a slope
  // leaves the power at 0.6000.
  for (const auto& [bytes, path, expected] : kCases) {
    SetModuleBytes(bytes);
    EXPECT_EQ(XPath(RunHost("-dm 0 gen -x").out, std::string("//") + path), expected) << bytes;
  }
  // These bits are a NaN in IEEE 754. The conversion has to give a finite number instead, here the
  // lowest float.
  EXPECT_EQ(int_bits_to_float(0xFFC00000), -std::numeric_limits<float>::max());
}

TEST(Transceiver, MediaTypeFollowsTheComplianceBytes) {
  // Byte 62 or byte 36 lifts the module to 6400, but with 09 in byte 94 the same byte 36 no longer
  // does. In the last row the Fibre Channel codes in bytes 7 to 10 are cleared, and the type comes
  // from the Ethernet code in byte 3.
  const struct {
    const char *bytes, *type, *speed;
  } kCases[] = {
      {R"("7": "20 40 04 58")", "3200-M5-SN-I", "3200 MBytes/Sec 400 MBytes/Sec 800 MBytes/Sec "},
      {R"("10": "08", "62": "01")", "6400-M6-SN-S", "6400 MBytes/Sec 3200 MBytes/Sec "},
      {R"("10": "08", "36": "52")", "6400-M6-SN-S", "6400 MBytes/Sec 3200 MBytes/Sec "},
      {R"("10": "08", "36": "52", "94": "09")", "3200-M6-SN-S", "3200 MBytes/Sec "},
      {R"("3": "10", "7": "00 00 00 00")", "\t\t10G Base-SR ", "\t\t10 Gbits/Sec "},
  };
  for (const auto& [bytes, type, speed] : kCases) {
    SetModuleBytes(bytes);
    const std::string document = RunHost("-dm 0 gen -x").out;
    EXPECT_EQ(XPath(document, "//MediaType"), type) << bytes;
    EXPECT_EQ(XPath(document, "//MediaInformation/Speed"), speed) << bytes;
  }
}

TEST(Transceiver, DetailsShowEachTypeOfField) {
  // These bytes pick unusual cases: a connector code without a name of its own, no speed bit at
  // all, and a revision of four spaces, which is shown as 0.
  SetModuleBytes(R"("2": "30", "7": "04", "10": "00", "56": "20202020")");
  ExpectRun("-dm 0 det", 0,
            {"Optical Transceiver Digital Diagnostic Data:\n\nAddress A0\n",
             "                     Connector: Reserved or Vendor specific\n",
             "                FC Link Length: Shortwave laser linear Rx (SA) \n",
             "                      FC Speed: 0x0\n",
             "                    Vendor Rev: 0 \n                   Wave Length: 0x0352\n",
             "\n                                -Reserved: 0x0\n"
             "                                -Signal Loss, as defined in SSFF-8419: 0x1\n",
             "         Diag Monitoring Type:  -Address change required: 0x0\n"
             "                                -Power Measurement: 0x1\n",
             "0x00 0x00 \n                                0x00 0x00 ",
             "               PLP API Version: 0x00 \n             Debug MCU Version: 0x00 \n"});
  // XML values are padded to a fixed width, also when empty: a speed without bits is blank here,
  // while the text shows 0x0.
  ExpectRun("-dm 0 det -x", 0,
            {"<OpticalTransceiverDigitalDiagnosticData></OpticalTransceiverDigitalDiagnosticData>"
             "<Address_A0>                  <Identifier>SFP/SFP+/SFP28 and later   ",
             "                     <FCSpeed>                    </FCSpeed>",
             "                  <WaveLength>0x0352                 </WaveLength>\n",
             "\n                                <PowerMeasurement> 0x1 </PowerMeasurement>\n"});
}

TEST(Transceiver, TextsOfTheModuleCannotBreakXml) {
  // The vendor holds a closing tag, an ampersand, a printf conversion and a control byte, which
  // the JSON escape produces. The name must be printed as an argument and never as a format, since
  // %n makes printf write to memory.
  ChangeMachine(R"({"sfp": {"vendor": "</Vendor>&%n\u0001", "bytes": {"3": "10", "13": "01"}}})");
  // The control byte keeps its place, as the XML rule writes it.
  EXPECT_EQ(XPath(RunHost("-dm 0 gen -x").out, "//Vendor"), "</Vendor>&%n?");
  EXPECT_TRUE(RunHost("-dm 0 gen").Says("Vendor: </Vendor>&%n?\n"));
  // Names of fields hold an ampersand and angle brackets too, so they need the same escaping as
  // the values.
  ExpectRun("-dm all det -x2", 0, {"Rate_Select &amp; AS0", "&lt;Speed10GBitsPerSec&gt;"});
  ExpectRun("-dm 0 det -x -s -o quiet.xml", 0);
  EXPECT_EQ(XPath(ReadText("quiet.xml"), "count(//Address_A2/LSNControl/*)"), "8");
}

TEST(Transceiver, FailuresAreReportedPortByPort) {
  // Card 0 carries ports 0 and 1, so two of the four ports have no readable module.
  ChangeMachine(R"({"cards": {"0": {"sfp": {"present": false}}}})");
  ExpectRun("-dm 0 det", 42, {"Unable to retrieve SFP data!\n"});
  EXPECT_EQ(XPath(ExpectRun("-dm 0 gen -x", 42).out, "/Corvane/Status"), " 1 ");
  ExpectRun("-dm 0 save image", 42);
  // A failed read must not leave a file behind that could later pass for an image.
  EXPECT_FALSE(Exists("image"));
  // The ports whose module could not be read fail the report, though the last one is shown.
  const Outcome all = ExpectRun("-dm all gen", 42);
  EXPECT_EQ(Occurrences(all.out, "Unable to retrieve"), 2U);
  EXPECT_EQ(Occurrences(all.out, "Media Information"), 2U);
  ExpectRun("-dm all save image", 136);
}

TEST(Transceiver, OldAdaptersAreRefused) {
  UseMachine(R"({"cards": [{"device": "0x2322"}]})");
  for (const char* line : {"-dm 0 gen", "-dm 0 det -x", "-dm 0 save image"}) {
    ExpectRun(line, 8, {"Operation not supported or disabled with current HBA 0 ("});
  }
}

TEST(Transceiver, NoAdaptersIsAFailure) {
  UseMachine("empty");
  ExpectRun("-dm all det", 8, {"No compatible HBA(s) found in current system !"});
}

TEST(Transceiver, ASavedImageCanBeShownLater) {
  ExpectRun("-dm 2 save image", 0, {"SFP data was saved successfully as image\n"});
  ExpectRun("-dm 2 save no/image", 1, {"Unable to save SFP data to  no/image\n"});
  WriteText("short", "LUMENAR");
  // The image was saved from port 2 but is shown through port 0, whose own module has the number
  // LM000001. Seeing LM000003 proves that the data comes from the file.
  DeviceRecord& port = MenuPort(0);
  const auto show = [&](const char* path) {
    return Capture([&] { return DisplayOpticalTransDiagCurrentHBA(port, path, false); });
  };
  EXPECT_TRUE(show("image").Says("Serial Number: LM000003\n"));
  // The file holds only seven bytes, so it has to be refused by its size before any field is read.
  EXPECT_TRUE(show("short").Says("Invalid DMI buffer size!"));
  EXPECT_EQ(show("none").result, 1);
}

TEST(Transceiver, MenuShowsBothReports) {
  DeviceRecord* port = &MenuPort(0);
  // The port is captured by reference, so setting it to null further down changes what this same
  // menu works on.
  const auto menu = [&] { return HBA_DMI_MENU_Display(port); };
  // The empty inputs answer the pause after each report; m is no choice and 3 leaves the menu.
  const Outcome run = RunMenuScript(menu, "1,,2,,m,3");
  EXPECT_EQ(run.result, kMenuClosed);
  EXPECT_THAT(MenuItems(run),
              testing::ElementsAre("General", "Details", "Return to Previous Menu"));
  for (const char* text : {"Media Information", "Address A2", "Invalid selection!\n"}) {
    EXPECT_EQ(Occurrences(run.out, text), 1U) << text;
  }
  // A null port stands for all adapters.
  port = nullptr;
  // Each of the four ports pauses after its report, which uses up the four empty inputs. The 0
  // then leads to the main menu, with another result than leaving by 3.
  const Outcome all = RunMenuScript(menu, "1,,,,,0");
  EXPECT_EQ(all.result, VUMO_RETURN_TO_MAIN_MENU);
  EXPECT_EQ(Occurrences(all.out, "Press <Enter>"), 4U);
}

}  // namespace
}  // namespace kavu::test

/*
 * Calls the XML writers directly, without running a command line, and compares their output with
 * the expected text character by character, blanks and line ends included. Written captures what a
 * piece of code prints, and VirtualPort supplies the record from which elements and driver
 * settings are printed. The layout also depends on the global flags bXmlOutPut and bXmlOutPut2,
 * which some tests set before they write, so the order of the steps inside a test matters.
 */
#include <gtest/gtest.h>

#include "command/state.h"
#include "inventory/records.h"
#include "persist/driver_settings_xml.h"
#include "report/outcome.h"
#include "support/run.h"
#include "xml/adapter_element.h"
#include "xml/writer.h"

namespace kavu::test {
namespace {

// The AppXmlVersion line is left out because it does not appear in each document: the test that
// sets bXmlOutPut2 expects it right after this text.
const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<Corvane>\n"
    "    <AppName>Ambrolux KAVU</AppName>\n"
    "    <AppVersion>v2.7.0 Build 6 </AppVersion>\n";

template <typename Write>
std::string Written(Write write) {
  // Capture wants a function that returns a result code, while the writers passed in return
  // nothing, hence the fixed 0.
  return Capture([&] {
           write();
           return 0;
         })
      .out;
}

DeviceRecord VirtualPort() {
  // Instance 7, virtual port 3 and physical port 2 differ, so an attribute filled from the wrong
  // field is noticed. The model has a blank and an ampersand to show trimming and escaping.
  DeviceRecord port{.instance = 7};
  port.DeviceNodeProperty = {.node_name = {0x20, 0, 0, 0, 0, 0, 0, 0xAB},
                             .model = {'M', ' ', '&'},
                             .vport_id = 3,
                             .interface_type = zdm::kInterfaceVirtual};
  port.DevicePortProperty.port_name = {0x21, 0, 0, 0, 0, 0, 0, 0xAB};
  port.DeviceChipProperty.physical_port = 2;
  return port;
}

TEST(XmlWriter, EscapesValuesButNotMarkupAndCutsNothing) {
  const std::string filler(300, 'x');
  EXPECT_EQ(Written([&] {
              // The angle brackets and quotes of the format stay, and those in the values are
              // escaped, a single character too. A "%n" inside a value is plain text, the control
              // character 0x01 becomes a question mark, and tab and 0xFF pass unchanged.
              xml::Line("\t<a b=\"%s\">%c%s</a>", "<&>\"'%n\x01\t\xff", '<', filler.c_str());
            }),
            "\t<a b=\"&lt;&amp;&gt;&quot;&apos;%n?\t\xff\">&lt;" + filler + "</a>\n");
}

TEST(XmlFrame, StatusFormsDifferInBlanksAndReboot) {
  EXPECT_EQ(Written([] { XML_EmitStatusMessage(1, "", 0, true, true); }),
            kHeader + "    <Status> 1 </Status>\n    <ErrorMsg>  </ErrorMsg>\n" +
                "    <Reboot> 0 </Reboot>\n</Corvane>\n");
  EXPECT_EQ(Written([] { XML_EmitStatusMessageNoRebootOption(1, "a", false, false); }),
            "    <Status>1</Status>\n    <ErrorMsg>a</ErrorMsg>\n");
  // Status 0 has no ErrorMsg line, whereas status 1 above prints one even for an empty message. A
  // reboot value of -1 drops the Reboot line altogether.
  EXPECT_EQ(Written([] { XML_EmitStatusMessageEx(0, {}, 1, false, false); }),
            "    <Status>0</Status>\n    <Reboot>1</Reboot>\n");
  EXPECT_EQ(Written([] { XML_EmitStatusMessageEx(0, {}, -1, false, false); }),
            "    <Status>0</Status>\n");
}

TEST(XmlFrame, DocumentsDoNotNest) {
  output.bXmlOutPut = command.bXmlOutPut2 = true;
  EXPECT_EQ(Written([] {
              // With no document open the footer prints nothing. Report then writes its status
              // into the open document without a second header, and the document closes when the
              // lambda ends, still inside the capture.
              XML_EmitMainFooter();
              xml::Document document;
              document.OmitStatus();
              Report(WithReboot(Success(201, "done")));
            }),
            kHeader + "    <AppXmlVersion>2.0</AppXmlVersion>\n" +
                "    <Status> 0 </Status>\n    <Reboot> 1 </Reboot>\n</Corvane>\n");
}

TEST(XmlFrame, AdapterElementsFollowStyleAndFormat) {
  const DeviceRecord port = VirtualPort();
  const auto element = [&](xml::AdapterStyle style) {
    return Written([&] { const xml::AdapterElement adapter(port, style); });
  };
  const std::string wwnn = "WWNN=\"20:00:00:00:00:00:00:ab\"";
  const std::string wwpn = "WWPN=\"21:00:00:00:00:00:00:ab\" />\n";

  EXPECT_EQ(element(xml::AdapterStyle::kTabbed),
            "\t<HBA>\n\t<HBA Instance=\"7\" HBAModel=\"M &amp;\" HBAPort=\"2\" " + wwnn + " " +
                wwpn + "\t</HBA>\n");
  EXPECT_EQ(element(xml::AdapterStyle::kSpaced),
            "     <HBA> \n        <HBA Port=\"7\" " + wwnn + "         " + wwpn + "     </HBA> \n");
  // Has to come after the two checks above, which expect the layout without the flag. The same
  // style now gives Instance in place of Port, adds VirtualPort, and drops the blank from the
  // model.
  command.bXmlOutPut2 = true;
  EXPECT_EQ(element(xml::AdapterStyle::kSpaced),
            "     <HBA> \n        <HBA Instance=\"7\" HBAModel=\"M&amp;\" VirtualPort=\"3\" " +
                wwnn + " " + wwpn + "     </HBA> \n");
}

TEST(XmlDriverSettings, AreWellFormedWhicheverFeaturesAreListed) {
  const auto settings = [](std::vector<DriverFeatureEntry> features) {
    return Written([&] { XML_EmitHBAFeatureList(VirtualPort(), features, xml::kBodyOnly); });
  };
  EXPECT_EQ(settings({}), "<DriverSettings>\n\n\n\n\n</DriverSettings>\n");
  // The attributes have a fixed order whatever the order of the list: PersistentOnly is given last
  // and printed first. The closing of the Info tag has to follow whichever attribute comes last.
  EXPECT_EQ(settings({{.feature = kFeatureBindByWwpn, .current_value = 1},
                      {.feature = kFeatureNewOnly},
                      {.feature = kFeaturePersistentOnly}}),
            "<DriverSettings>\n\n\t\t<Info PersistentOnly=\"Disable\"\n"
            "\t\tBindbyWWPN=\"Enable\"/>\n\n</DriverSettings>\n");
}

}  // namespace
}  // namespace kavu::test

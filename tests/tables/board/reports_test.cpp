// The DCBX report and the general FCoE report, through their exports.
#include <gmock/gmock.h>

#include "frame/console.h"
#include "support/menu.h"
#include "support/xml.h"
#include "tables/table_files.h"

namespace kavu::test {
namespace {

using testing::HasSubstr;

Outcome Dcbx(uint16_t type, uint32_t instance = 0) {
  const AdapterEntry* entry = MenuEntry(instance);
  return Capture([=] { return KAVU_GetCnaDcbxParametersInfo(entry, type, 1, 1); });
}

Outcome General(uint32_t instance = 0) {
  const AdapterEntry* entry = MenuEntry(instance);
  return Capture([=] { return KAVU_DisplayCNAGeneralInfo(entry, 1, 1); });
}

// A card whose DCBX block is zero except for some bytes.
void UseBlock(std::initializer_list<std::pair<size_t, uint8_t>> bytes) {
  Bytes block(120);
  for (const auto& [offset, value] : bytes) block[offset] = value;
  UseCard("0x8031", R"("ports": 2, "fcoe": {"dcbx": ")" + HexText(block) + "\"}");
}

TEST(DcbxReport, DecodesEachKindOfField) {
  UseBlock({{0, 0x11},
            {1, 0x05},
            {2, 0x0A},
            {4, 0x21},
            {0x12, 3},
            {0x30, 8},
            {0x3E, 0x81},
            {0x74, 0x06},
            {0x75, 0x89},
            {0x76, 0x01},
            {0x77, 9}});
  const Outcome run = Dcbx(0, 1);
  EXPECT_EQ(DeviceCalls("ZDGetCnaPortData port=1 index=1 type=2").size(), 1);
  for (const char* text : {
           "DCBX Parameters Details for CNA 1 - MXE8362\n",
           "=\nDCBX Parameter Type and Length\n\tDCBX Parameter Length: 273\n"
           "\tDCBX Parameter Type: 2\n\nDCBX Parameter Information\n\tParameter Type: Current\n"
           "\tPad Byte Present: No\n\tDCBX Parameter Valid: Yes\n\tReserved: 0\n\n"
           "DCBX Parameter Data\n\tPriority Group ID of Priority 1: 1\n"
           "\tPriority Group ID of Priority 0: 2\n\n\tPriority Group ID of Priority 3: 0\n",
           "Supported: 0\n\nDCBX Parameter Information\n\tParameter Type: Unknown!\n",
           "\n\n\tNumber of Traffic Classes Supported: 8\n\n\nDCBX Parameter Type and Length\n",
           "\tPFC Enabled on Priority 6: No\n\tPFC Enabled on Priority 7: Yes\n",
           "\tApplication Protocol ID: 35078\nDCBX Parameter Data\n"
           "\tBit 0 Protocol Traffic Enabled on Priority 0: 1\n",
       }) {
    EXPECT_THAT(run.out, HasSubstr(text));
  }
  EXPECT_TRUE(run.out.ends_with("Priority 7: 0\n\n\tReserved: 9\n"));
}

TEST(DcbxReport, ShowsTheRawBytesEightToALine) {
  UseBlock({{119, 0xAB}});
  const std::string out = Dcbx(1).out;
  const std::vector<std::string> rows = Lines(out.substr(out.rfind("=\n") + 2));
  EXPECT_EQ(rows.size(), 15);
  EXPECT_EQ(rows.back(), "00 00 00 00 00 00 00 ab ");
}

TEST(FcoeReport, ShowsTheRunningVersionAndTheAddress) {
  UseCard("0x8044", R"("fcoe": {"vn_port_mac": "0e:fc:00:01:02:03", "more_versions": 12})");
  const Outcome run = General();
  EXPECT_EQ(run.result, 0);
  EXPECT_THAT(run.out, HasSubstr("CNA FW Version                 : 01.40.00\n"
                                 "VN Port MAC Address            : 0e:fc:00:01:02:03\n"
                                 "VLAN ID                        : 1002\n"
                                 "Max Frame Size                 : 2500 (Baby Jumbo)\n"
                                 "Addressing Mode                : FPMA\n"));
  ChangeMachine(R"({"online": false})");
  EXPECT_TRUE(General().HasLine("VLAN ID                        : N/A"));
}

TEST(ConvergedReports, AreSingleXmlDocuments) {
  UseCard("0x8001", R"("fcoe": {"vn_port_mac": "0e:fc:00:01:02:03"})");
  StartMenus();
  output.bXmlOutPut = true;
  const std::pair<Outcome, const char*> reports[] = {
      {General(), "<GenenalInfo \nMPIFwVersion=\"01.40.00\"\n"},
      {General(), "VNPortMacAddress=\"0e:fc:00:01:02:03\"\n"},
      {Dcbx(0),
       "</DCBXParameterInformation>\n<DCBXParameterData>\n"
       "\t<PriorityGroupIDofPriority1>0</PriorityGroupIDofPriority1>\n"},
      {Dcbx(1), "\t<DCBXParametersRawData>\n\t0e 04 08 00 "},
  };
  for (const auto& [run, text] : reports) {
    EXPECT_THAT(run.out, HasSubstr(text));
    EXPECT_EQ(XmlError(run.out), "") << run;
  }
}

TEST(ConvergedReports, ReportWhatTheyCannotShow) {
  UseMachine(R"({"cards": [{"device": "0x8021"}, {"device": "0x2532"}]})");
  InjectFault("ZDGetCnaPortData status=0x20000064");
  EXPECT_EQ(Dcbx(0).result, 490);
  const Outcome failed = General();
  EXPECT_EQ(failed.result, 0x20000064);
  EXPECT_TRUE(failed.HasLine("Error getting DCBX parameters for CNA 0 (MXE8242)!")) << failed;
  EXPECT_EQ(Dcbx(0, 1).result, 8);
  EXPECT_TRUE(General(1).HasLine("Adapter 1 (MXE2560) is not a Converged Network Adapter type!"));
}

}  // namespace
}  // namespace kavu::test

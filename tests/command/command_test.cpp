#include <gtest/gtest.h>

#include "command/hooks.h"
#include "command/state.h"
#include "command/user_parameters.h"
#include "frame/os.h"
#include "frame/paths.h"
#include "support/box.h"

namespace kavu::test {
namespace {

int resets = 0;
const Hook count_resets(HookEvent::kCommandReset, [] { ++resets; });

TEST(CommandState, ALineLeavesNothingForTheNextButTheOemProgram) {
  command.bHostInfo = output.bXmlOutPut = true;
  command.targetWWPortName = {1};
  uOEMType = OemProgram::kVtk;
  SetNoRebootRequired(true);
  AddUserNVRAMConfig("DR", 4);
  AddUserNicMpiParamConfig("DE", 1);
  const int resets_before = resets;

  InitializeParameters();
  RunHooks(HookEvent::kParseError);

  EXPECT_FALSE(command.bHostInfo || output.bXmlOutPut || IsNoRebootRequired());
  EXPECT_EQ(command.targetWWPortName, Wwn{});
  EXPECT_EQ(RetrieveValueFromUserNVRAMConfig("DataRate"), kNotGiven);
  EXPECT_EQ(User_MpiParam_Entry.Value("DE"), kNotGiven);
  EXPECT_EQ(GetOEMTypeFromCmdLine(), OemProgram::kVtk);
  EXPECT_EQ(resets, resets_before + 1);
}

TEST(UserParameters, AreCheckedByNameAndThenByValue) {
  const struct {
    const ParameterTable& table;
    const char* name;
    uint32_t value;
    const char* refusal;  // null when accepted
  } cases[] = {
      {User_NVRam_Entry, "dr", 7, nullptr},
      {User_NVRam_Entry, "DataRate", 8, "Invalid input, data rate must be from 0 to 5!"},
      {User_NVRam_Entry, "EnableLIPReset", 1, nullptr},
      {User_NVRam_Entry, "FR", 2112, nullptr},
      {User_NVRam_Entry, "OM", 4, "Invalid input, operation mode value must be 0,5 or 6!"},
      {User_NVRam_Entry, "EO", 0, ""},
      {User_NVRam_Entry, "FE", 0,
       "Unsupported HBA parameter 'Fast Error Reporting' (Driver/OS limitation)!"},
      {User_NVRam_Entry, "Data", 0, "Invalid option 'Data'!"},
      {User_TolvaParam_Entry, "PT", 0,
       "Pause Type value must be 1 (Standard Pause) or 2 (Priority Flow Control)!"},
      {User_TolvaParam_Entry, "FCMap", 1, "Incorrect settings !"},
      {User_MpiParam_Entry, "LU", 1, nullptr},
      {User_MpiParam_Entry, "WI", 1, "Invalid option 'WI'!"},
      {UserFCFParamEntry, "VlanID", 65535, nullptr},
      {UserFCFParamEntry, "VI", 65537, "Invalid VLAN id value!"},
  };
  for (const auto& [table, name, value, refusal] : cases) {
    command = {};
    const int row = table.ValidateName(name);
    EXPECT_EQ(row >= 0 && table.ValidateValue(row, value) == 0, refusal == nullptr) << name;
    EXPECT_EQ(command.g_statusMsg, refusal ? refusal : "") << name;
  }
  EXPECT_EQ(ValidateParamValue(39, 0), -1);
  EXPECT_EQ(command.g_statusMsg, "Invalid HBA parameter name/value!");
}

TEST(UserParameters, ASettingHidesATolvaParameter) {
  SetDRELPath();
  EXPECT_EQ(ValidateTolvaParamName("RC"), 4);
  SetSetting("node.tolva.params.retrycount.enable", "0");
  EXPECT_EQ(ValidateTolvaParamName("RetryCount"), -1);
  EXPECT_EQ(command.g_statusMsg, "Invalid option 'RetryCount'!");
}

TEST(UserParameters, FcfSettingsThatWereNotGivenComeFromNvram) {
  Bytes nvram(256);
  nvram[130] = 0x04;
  nvram[134] = 0x34;
  nvram[135] = 0x12;
  FcfVlanOption option;
  EXPECT_EQ(PopulateUserPrimFCFVLANIdConfig(nvram, option), -1);
  EXPECT_EQ(option.selection_enable, 0u);

  AddUserFcFParamConfig("se", 1);
  EXPECT_EQ(PopulateUserPrimFCFVLANIdConfig(nvram, option), 0);
  EXPECT_EQ(option.selection_enable, 1u);
  EXPECT_EQ(option.vlan_id, 0x1234);
}

}  // namespace
}  // namespace kavu::test

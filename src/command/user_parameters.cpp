#include "command/user_parameters.h"

#include "frame/log.h"

namespace kavu {
namespace {

constexpr char kIncorrectSettings[] = "Incorrect settings !";

constexpr uint32_t kLunCounts[] = {0, 8, 16, 32, 64, 128, 256};
constexpr uint32_t kFrameSizes[] = {512, 1024, 2048, 2112};
constexpr uint32_t kOperationModes[] = {0, 5, 6};

// Name, alias, lowest and highest value, refusal. The range 1 to 0 takes no value at all.
// Scripts match these texts, so those that disagree with their range stay as they are.
constexpr ParameterRow kNvramRows[] = {
    {"DataRate", "DR", 0, 7, "Invalid input, data rate must be from 0 to 5!"},
    {"ConnectionOption", "CO", 0, 3,
     "Invalid input, connection option must be from 0 to 2 (From 0 to 3 for 1Gb HBA)!"},
    {"EnableFCTape", "EF", 0, 1, "Invalid input, FC tape support enable option must be 0 or 1!"},
    {"MaximumLunsPerTarget", "ML", 0, 256,
     "Maximum LUNs Per Target value must be 0,8,16,32,64,128 or 256!", kLunCounts},
    {"EnableHardLoopID", "HL", 0, 1, "Invalid input, hardLoop ID enable option must be 0 or 1!"},
    {"HardLoopID", "HD", 0, 125, "Invalid input, hard lop ID value must be from 0 to 125!"},
    {"FrameSize", "FR", 512, 2112,
     "Invalid input, FC frame size value must be 512, 1024,2048 or 2112!", kFrameSizes},
    {"EnableLipFullLogin", "FL", 0, 1,
     "Invalid input, lip full login enable option must be 0 or 1!"},
    {"EnableLipReset", "LP", 0, 1, "Invalid input, lip reset enable option must be 0 or 1!"},
    {"EnableTargetReset", "TR", 0, 1, "Invalid input, target reset enable option must be 0 or 1!"},
    {"EnableExtendedLogging", "EL", 0, 1,
     "Invalid input, extended error logging enable option must be 0 or 1!"},
    {"ResetDelay", "RD", 0, 255, "Invalid input, loop reset delay value must be from 0 to 255!"},
    {"LoginRetryCount", "LR", 0, 255,
     "Invalid input, login retry count value must be from 0 to 255!"},
    {"LinkDownTimeout", "LT", 0, 240,
     "Invalid input, link down time out value must be from 0 to 240!"},
    {.name = "LinkDownError", .alias = "LD", .min = 1, .max = 0, .unsupported = "Link Down Error"},
    {"PortDownRetryCount", "PD", 0, 255,
     "Invalid input, port down retry value must be from 0 to 255!"},
    {"ExecutionThrottle", "ET", 0, 65535,
     "Invalid input, execution throttle value must be from 1 to 65535!"},
    {.name = "FastErrorReporting",
     .alias = "FE",
     .min = 1,
     .max = 0,
     .unsupported = "Fast Error Reporting"},
    {"OperationMode", "OM", 0, 6, "Invalid input, operation mode value must be 0,5 or 6!",
     kOperationModes},
    {"InterruptDelayTimer", "ID", 0, 255,
     "Invalid input, interrupt delay timer value must be from 0 to 255!"},
    {"EnableBIOS", "EB", 0, 1, "Invalid input, legacy BIOS support enable option must be 0 or 1!"},
    {"EnableReceiveOutOfOrderFrame", "EO", 1, 0},  // takes no value, and says nothing
    {"DescendingLoopIDSearch", "DS", 0, 1,
     "Invalid input, descending loop ID search enable option must be 0 or 1!"},
    {"EnableLR", "EE", 0, 1, "Invalid input, LR support enable option must be 0 or 1!"},
    {"EnableSelectableBoot", "ES", 0, 1,
     "Invalid input, legacy BIOS selectable boot enable option must be 0 or 1!"},
    {"EnableFabricAssignWWN", "FN", 0, 1,
     "Invalid input, fabric assign WWN enable option must be 0 or 1!"},
    {"EnableFabricAssignBootLun", "FB", 0, 1,
     "Invalid input, fabric assign boot LUN enable option must be 0 or 1!"},
    {"EnableDPort", "DP", 0, 1, "Invalid input, diagnostics port enable option must be 0 or 1!"},
    {"EnableDistanceSupport", "ED", 0, 1,
     "Invalid input, LR support enable option must be 0 or 1!"},
    {"EnableMinSpeed", "MS", 0, 1, "Invalid input, minimum speed enable option must be 0 or 1!"},
    {"PreferFCP", "PF", 0, 1, "Invalid input, FCP prefer enable option must be 0 or 1!"},
    {"EnableZEFN", "EC", 0, 1, "Invalid input, zefn enable option must be 0 or 1!"},
    {"EnableSelectiveLogin", "SL", 0, 1,
     "Invalid input, selective login enable option must be 0 or 1!"},
    {"EnableSelectiveLUN", "LL", 0, 1,
     "Invalid input, selective LUN login enable option must be 0 or 1!"},
    {"ForceWorldLogin", "WL", 0, 1, "Invalid input, world login enable option must be 0 or 1!"},
    {"NVMeEnable", "NE", 0, 1, "Invalid input, FC NVMe enable option must be 0 or 1!"},
    {"PortDisable", "PS", 0, 1, "Invalid input, FC NVMe enable option must be 0 or 1!"},
    {"FabricPriority", "FP", 0, 1, "Invalid input, FC NVMe enable option must be 0 or 1!"},
    {"VirtualLane", "VL", 0, 1, "Invalid input, virtual lane optionn must be 0 or 1!"},
};

constexpr ParameterRow kTolvaRows[] = {
    {"PortSelection", "PS", 0, 1, "Port Selection must be 0 or 1!"},
    {"PortType", "AT", 0, 1, "Port type value must be 0 (Access) or 1 (Trunk)!"},
    {"PauseType", "PT", 1, 2,
     "Pause Type value must be 1 (Standard Pause) or 2 (Priority Flow Control)!"},
    {"COS", "CS", 0, 7, "FCoE COS value must be 0-7!"},
    {"RetryCount",
     "RC",
     0,
     255,
     "Retry Count value must be 0-255!",
     {},
     "node.tolva.params.retrycount.enable"},
    {"FwUpdateTimeOut",
     "UT",
     0,
     65535,
     "Firmware Update Timeout value must be 0-65535!",
     {},
     "node.tolva.params.updatefwtimeout.enable"},
    {"TolvaTimeOut",
     "MT",
     0,
     65535,
     "FCoE Timeout value must be 0-65535!",
     {},
     "node.tolva.params.timeout.enable"},
    {"PriorityPauseMask", "PM", 0, 255, "Priority Pause Make value must be 0-255!"},
    {"FCoEConfig",
     "FC",
     1,
     1,
     "FCoE Config value must be 0 or 1!",
     {},
     "node.tolva.params.timeout.enable"},
    {"FCoEConfigMin", "FI", 0, 1, "FCoE Config value must be 0 or 1!"},
    {"FCoEConfigMax", "FA", 0, 1, "FCoE Config value must be 0 or 1!"},
    {"FCoEConfigEnable", "FE", 0, 1, "FCoE Config Enable value must be 0 or 1!"},
    {"FCMap", "FM", 1, 0, kIncorrectSettings},  // only marks that g_TolvaFCMap was given
};

constexpr ParameterRow kMpiRows[] = {
    {"PortAccessNo", "PN", 0, 1, "Port Selection must be 0 or 1!"},
    {"DCBXEnable", "DE", 0, 1, "DCBX Enable value must be 0-1!"},
    {"SANPriorityCoS", "SC", 0, 7, "FCoE COS value must be 0-7!"},
    {"FCPriorityCoS", "FC", 0, 7, "FC Priority CoS value must be 0-7!"},
    {"PortPauseType", "PT", 0, 2,
     "Pause Type value must be 0 (Disable Pause), 1 (Standard Pause) or 2 (Per Priority Pause)!"},
    {"PriorityTxtMode", "PM", 0, 1, "Priority Txt Mode value must be 0-1!"},
    {"SANBandwidthPerc", "SP", 0, 100, "SAN Bandwidth Percentage value must be 0-100!"},
    {"SANUnusedBwToLAN", "SU", 0, 1, "SAN Unused Bw To LAN value must be 0 or 1!"},
    {"LANUnusedBwToSAN", "LU", 0, 1, "LAN Unused Bw To SAN value must be 0-1!"},
    {.name = "Willing",
     .alias = "WI",
     .min = 1,
     .max = 0,
     .refusal = kIncorrectSettings,
     .menus_only = true},
};

constexpr ParameterRow kFcfRows[] = {
    {"SelectionEnable", "SE", 0, 1, "Discovery enable value must be 0-1!"},
    {"VlanId", "VI", 0, UINT16_MAX, "Invalid VLAN id value!"},
};

}  // namespace

constinit ParameterTable User_NVRam_Entry(kNvramRows, "Invalid HBA parameter name/value!");
constinit ParameterTable User_TolvaParam_Entry(kTolvaRows, kIncorrectSettings);
constinit ParameterTable User_MpiParam_Entry(kMpiRows, kIncorrectSettings);
constinit ParameterTable UserFCFParamEntry(kFcfRows, kIncorrectSettings);

void InitializeParamTable() { User_NVRam_Entry.Reset(); }

int ValidateParamName(std::string_view name) { return User_NVRam_Entry.ValidateName(name); }

int ValidateParamValue(int row, uint32_t value) {
  return User_NVRam_Entry.ValidateValue(row, value);
}

void AddUserNVRAMConfig(std::string_view key, int value) {
  if (const ParameterRow* row = User_NVRam_Entry.Store(key, value)) {
    Trace("AddUserNVRAMConfig: Added %s=%d", row->name, value);
  }
}

int RetrieveValueFromUserNVRAMConfig(std::string_view key) { return User_NVRam_Entry.Value(key); }

void InitializeTolvaParamTable() { User_TolvaParam_Entry.Reset(); }

int ValidateTolvaParamName(std::string_view name) {
  return User_TolvaParam_Entry.ValidateName(name);
}

int ValidateTolvaParamValue(int row, uint32_t value) {
  return User_TolvaParam_Entry.ValidateValue(row, value);
}

void AddUserTolvaParamConfig(std::string_view key, int value) {
  if (const ParameterRow* row = User_TolvaParam_Entry.Store(key, value)) {
    Trace("AddUserTolvaParamConfig: Added %s=%d (%x)", row->name, value, value);
  }
}

int GetUserInputForTolvaParams(std::string_view key) {
  if (User_TolvaParam_Entry.Find(key) == kNotGiven) return kNotGiven;
  const int value = User_TolvaParam_Entry.Value(key);
  Trace("GetUserInputForTolvaParams: matched and found val=%d", value);
  return value;
}

void InitializeNicMpiParamTable() { User_MpiParam_Entry.Reset(); }

int ValidateNicMpiParamName(std::string_view name) {
  return User_MpiParam_Entry.ValidateName(name);
}

int ValidateNicMpiParamValue(int row, uint32_t value) {
  return User_MpiParam_Entry.ValidateValue(row, value);
}

void AddUserNicMpiParamConfig(std::string_view key, int value) {
  const ParameterRow* const stored = User_MpiParam_Entry.Store(key, value);
  for (const ParameterRow& row : User_MpiParam_Entry.rows()) {
    Trace("AddUserNicMpiParamConfig: %s (%s)", row.name, row.alias);
    if (&row != stored) continue;
    Trace("AddUserNicMpiParamConfig: Added %s=%d (%x)", row.name, value, value);
    return;
  }
}

void InitUserFcFParamConfig() { UserFCFParamEntry.Reset(); }

int ValidateFCFVLANParamName(std::string_view name) { return UserFCFParamEntry.ValidateName(name); }

int ValidateFCFVLANParamValue(int row, uint32_t value) {
  return UserFCFParamEntry.ValidateValue(row, value);
}

void AddUserFcFParamConfig(std::string_view key, int value) { UserFCFParamEntry.Store(key, value); }

int RetrieveValueFromUserFcFParamConfig(std::string_view key) {
  return UserFCFParamEntry.Value(key);
}

int PopulateUserPrimFCFVLANIdConfig(ByteView nvram, FcfVlanOption& option) {
  option.selection_enable = nvram.U8(kNvramFcfSelection).value_or(0) & kFcfSelectionEnabled;
  option.vlan_id = nvram.U16(kNvramFcfVlanId).value_or(0);

  const int selection_enable = UserFCFParamEntry.Value("SelectionEnable");
  const int vlan_id = UserFCFParamEntry.Value("VlanId");
  if (selection_enable != kNotGiven) option.selection_enable = selection_enable;
  if (vlan_id != kNotGiven) option.vlan_id = static_cast<uint16_t>(vlan_id);
  return selection_enable == kNotGiven && vlan_id == kNotGiven ? -1 : 0;
}

}  // namespace kavu

// The parameter changes that a user asked for. Keys are names or aliases. A name check gives the
// row and a value check 0; both give -1 and leave a status message when they refuse.
#pragma once

#include <cstdint>
#include <string_view>

#include "command/parameter_table.h"
#include "frame/bytes.h"

namespace kavu {

// Adapter NVRAM parameters.
extern ParameterTable User_NVRam_Entry;
void InitializeParamTable();
int ValidateParamName(std::string_view name);
int ValidateParamValue(int row, uint32_t value);
void AddUserNVRAMConfig(std::string_view key, int value);
int RetrieveValueFromUserNVRAMConfig(std::string_view key);

// Parameters of the Tolva chip. Two rows take something other than a number from the user.
inline constexpr int kTolvaPauseMaskRow = 7;
inline constexpr int kTolvaFcMapRow = 12;
extern ParameterTable User_TolvaParam_Entry;
void InitializeTolvaParamTable();
int ValidateTolvaParamName(std::string_view name);
int ValidateTolvaParamValue(int row, uint32_t value);
void AddUserTolvaParamConfig(std::string_view key, int value);
int GetUserInputForTolvaParams(std::string_view key);

// DCBX and MPI parameters of a converged port.
extern ParameterTable User_MpiParam_Entry;
void InitializeNicMpiParamTable();
int ValidateNicMpiParamName(std::string_view name);
int ValidateNicMpiParamValue(int row, uint32_t value);
void AddUserNicMpiParamConfig(std::string_view key, int value);

// The VLAN of the primary FCF.
extern ParameterTable UserFCFParamEntry;
void InitUserFcFParamConfig();
int ValidateFCFVLANParamName(std::string_view name);
int ValidateFCFVLANParamValue(int row, uint32_t value);
void AddUserFcFParamConfig(std::string_view key, int value);
int RetrieveValueFromUserFcFParamConfig(std::string_view key);

// Where NVRAM keeps the primary FCF settings.
inline constexpr size_t kNvramFcfSelection = 130;
inline constexpr uint8_t kFcfSelectionEnabled = 0x01;
inline constexpr size_t kNvramFcfVlanId = 134;

struct FcfVlanOption {
  uint32_t selection_enable = 0;
  uint16_t vlan_id = 0;
};

// The settings in `nvram`, overlaid with what the user gave. -1 when the user gave nothing.
int PopulateUserPrimFCFVLANIdConfig(ByteView nvram, FcfVlanOption& option);

}  // namespace kavu

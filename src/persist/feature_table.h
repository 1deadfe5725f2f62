// The driver settings that the user asks for, from the command line or the menu.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kavu {

inline constexpr int kFeatureNotSet = -1;

struct UserFeatureEntry {
  const char* alias;
  const char* name;
  uint32_t feature;
  uint32_t group;   // of which only one feature is on
  int highest = 1;  // the value that is accepted besides 0
  int value = kFeatureNotSet;
};
using UserFeatureTable = std::array<UserFeatureEntry, 5>;
const UserFeatureTable& User_Feature_Entry();

// Leaves every row unset.
void InitializeFeatureTable();
// The row with this name or alias, in any case, or -1.
int ValidateFeatureName(std::string_view name);
// 0 or -1. Accepting a value of the binding group notes that in `bNewDrvBindOpt`.
int ValidateFeatureValue(int row, int value);
// Sets a row, and the others of its group as follows from that.
void AddUserFeatureConfig(std::string_view name, int value);
// The value of the row with this alias, or -1.
int RetrieveSpecificUserFeatureConfigData(std::string_view alias);
// 0, or 100 when the table has two features of one group on.
int CheckUserFeatureConfigData();
// Writes the table to the trace.
void PrintUserFeatureConfigData();

// Whether the command line has named NewOnly. The setter returns its argument.
bool SetDriverSettingState(bool named);
bool GetDriverSettingState();

}  // namespace kavu

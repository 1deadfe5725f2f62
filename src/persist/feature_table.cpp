#include "persist/feature_table.h"

#include <algorithm>

#include "command/hooks.h"
#include "command/state.h"
#include "failover/driver_features.h"
#include "frame/log.h"
#include "frame/text.h"
#include "persist/persist_status.h"

namespace kavu {
namespace {

constexpr UserFeatureTable kUnsetTable = {{
    {"PO", "PersistentOnly", kFeaturePersistentOnly, kFeatureGroupPersistent},
    {"PN", "PersistentPlusNew", kFeaturePersistentPlusNew, kFeatureGroupPersistent},
    {"BW", "BindWWPN", kFeatureBindByWwpn, kFeatureGroupBinding},
    {"BP", "BindPortID", kFeatureBindByPortId, kFeatureGroupBinding},
    {"NO", "NewOnly", kFeatureNewOnly, kFeatureGroupPersistent, 2},
}};

struct FeatureRequests {
  UserFeatureTable table = kUnsetTable;
  bool g_SetFromCmdLine = false;
};
FeatureRequests requests;

const Hook reset_requests(HookEvent::kCommandReset, [] { requests = {}; });

}  // namespace

const UserFeatureTable& User_Feature_Entry() { return requests.table; }

void InitializeFeatureTable() { requests.table = kUnsetTable; }

int ValidateFeatureName(std::string_view name) {
  for (int row = 0; row < std::ssize(kUnsetTable); ++row) {
    if (SameWord(name, kUnsetTable[row].name) || SameWord(name, kUnsetTable[row].alias)) return row;
  }
  return -1;
}

int ValidateFeatureValue(int row, int value) {
  if (row < 0 || row >= std::ssize(kUnsetTable)) return -1;
  if (value != 0 && value != kUnsetTable[row].highest) return -1;
  if (kUnsetTable[row].group == kFeatureGroupBinding) command.bNewDrvBindOpt = true;
  return 0;
}

void AddUserFeatureConfig(std::string_view name, int value) {
  const int row = ValidateFeatureName(name);
  if (row < 0) return;
  const uint32_t group = kUnsetTable[row].group;
  // The binding group has two features, so switching one off selects the other.
  if (value == 1 || group == kFeatureGroupBinding) {
    for (UserFeatureEntry& other : requests.table) {
      if (other.group == group) other.value = value == 1 ? 0 : 1;
    }
  }
  requests.table[row].value = value;
}

int RetrieveSpecificUserFeatureConfigData(std::string_view alias) {
  for (const UserFeatureEntry& row : requests.table) {
    if (SameWord(alias, row.alias)) return row.value;
  }
  return kFeatureNotSet;
}

int CheckUserFeatureConfigData() {
  for (const uint32_t group : {kFeatureGroupPersistent, kFeatureGroupBinding}) {
    const auto is_on = [&](const auto& row) { return row.group == group && row.value == 1; };
    if (std::count_if(requests.table.begin(), requests.table.end(), is_on) > 1) {
      return kInvalidFeatureSettings;
    }
  }
  return kOk;
}

void PrintUserFeatureConfigData() {
  for (const UserFeatureEntry& row : requests.table) {
    Trace("PrintUserFeatureConfigData: %s %s %d", row.alias, row.name, row.value);
  }
}

bool SetDriverSettingState(bool named) { return requests.g_SetFromCmdLine = named; }

bool GetDriverSettingState() { return requests.g_SetFromCmdLine; }

}  // namespace kavu

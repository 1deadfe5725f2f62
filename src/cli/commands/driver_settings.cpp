// The driver's target-binding settings.
#include "persist/driver_settings.h"

#include "cli/family.h"
#include "failover/file_changes.h"
#include "frame/console.h"
#include "frame/numbers.h"
#include "inventory/records.h"
#include "persist/feature_table.h"
#include "report/outcome.h"
#include "xml/document.h"

namespace kavu {
namespace {

constexpr char kInvalidSettingsText[] = "Invalid driver parameter settings!";

// 0 or -1. "Enable" and "Disable" become "1" and "0".
int ParseFeatureParameter(const std::string& name, std::string& value) {
  if (name.empty() || value.empty()) return Refuse(-1);
  const int row = ValidateFeatureName(name);
  SpellSwitchAsDigit(value);
  const int number = CheckNumber(value);
  if (row == -1 || number == -1) {
    return Refuse(-1, "Invalid command option (%s=%s)!", name.c_str(), value.c_str());
  }
  const int checked = number == 1 ? User_Feature_Entry()[row].highest : number;
  return ValidateFeatureValue(row, checked) == 0 ? 0 : Refuse(-1);
}

ParseResult ParseSettings(const Words& words) {
  InitializeFeatureTable();
  // A last name without its value is refused too.
  for (size_t at = 2; at < words.count(); at += 2) {
    std::string value = words[at + 1];
    if (ParseFeatureParameter(words[at], value) != 0) {
      Refuse(0, kInvalidSettingsText);
      break;
    }
    AddUserFeatureConfig(words[at], CheckNumber(value));
    if (words.Is(at, "NewOnly NO")) SetDriverSettingState(true);
  }
  const int code = CheckUserFeatureConfigData();
  return code == 0 ? 0 : Refuse(code, kInvalidSettingsText);
}

constexpr SubWord kShow[] = {{"info view", Operation::kNone}};

constexpr CommandWord kWords[] = {
    {.forms = "-fg /fg",
     .flag = &CommandState::bGetFeatures,
     .min_count = 3,
     .bad_count = kRefuseOperand,
     .adapter = AdapterForm::kOne,
     .sub_words = kShow,
     .bad_sub_word = Naming(2, kUnsupportedOperand)},
    {.forms = "-fs /fs",
     .flag = &CommandState::bSetFeatures,
     .min_count = 2,
     .count_fits = [](size_t count) { return count != 3; },
     .adapter = AdapterForm::kOne,
     .tail = ParseSettings},
};

int Commit(const DeviceRecord& port) {
  // One document for the unbinding and the commit.
  xml::Document document(output.bXmlOutPut);
  document.OmitStatus();

  // The present bind type decides whether every binding goes: it must have been read.
  const FeatureResult present = GetFeatures(port.instance);
  if (present.status != kOk) return ReportFailure(present.status, "%s", present.message.c_str());
  const DriverFeatureEntry* entry = FindFeatureInFeatureGetList(present, kFeatureBindByPortId);
  const int by_port_id = entry ? static_cast<int>(entry->current_value) : 0;
  Trace("BindByPortID=%d.", by_port_id);
  Trace("bNewDrvBindOpt %d.", command.bNewDrvBindOpt);
  const int requested = RetrieveSpecificUserFeatureConfigData("BP");
  Trace("ModBindByPortID %d.", requested);
  // Removing the bindings and changing the settings are one change of the store.
  StoreUpdateScope update;
  if (requested != 0 && by_port_id == 0 && command.bNewDrvBindOpt) {
    if (const int result = PrepareBindingByPortId(port)) return result;
  }
  Trace("Calling SetHBAFeatureList()...");
  const int result = SetHBAFeatureList(&port);
  if (result == kOk) update.Keep();
  return result;
}

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bGetFeatures,
     .needs = NeedsStandardDriver,
     .guards = {NeedsPhysicalPort},
     .port = [](DeviceRecord& port) { return GetHBAFeatureList(&port); }},
    {.flag = &CommandState::bSetFeatures,
     .needs = NeedsStandardDriver,
     .guards = {NeedsPhysicalPort},
     .port = Commit},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu

#include "info/targets/beacon_settings.h"

#include "frame/console.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "inventory/record_list.h"
#include "report/lines.h"

namespace kavu {
namespace {

constexpr size_t kMaxValueLength = 319;
constexpr int kUnknownSetting = -1;

struct Setting {
  const char* name;
  const char* alias;
  std::string value;
  uint32_t min = 0;
  uint32_t max = UINT32_MAX;
  const char* refusal = "";
};

Setting UserTargetBeaconTable[] = {
    {"FlashCount", "FC", "1", 0, 256,
     "Invalid input. Set interations to 0 for infinite run or from 1 to 256 for count-based! "},
    {"SetRate", "SR", "1", 5, 30, "Error: Valid polling rate interval is from 5 to 30 (seconds)!"},
    {"LogFile", "LF", kNotAvailable},
};

Setting* FindSetting(std::string_view name) {
  return FindFirst(UserTargetBeaconTable, [&](const Setting& setting) {
    return SameWord(name, setting.alias) || SameWord(name, setting.name);
  });
}

}  // namespace

void AddUserDataForTargetBeacon(std::string_view name, std::string_view value) {
  if (Setting* setting = FindSetting(name)) setting->value = Cut(value, kMaxValueLength);
}

int GetTargetBeaconUserConfig(std::string_view name, std::string& value) {
  const Setting* const setting = FindSetting(name);
  if (setting == nullptr) return kUnknownSetting;
  value = setting->value;
  return LeadingInteger(value);
}

void PrintUserDataForTargetBeacon() {
  constexpr size_t kWidth = 35;
  PrintRule(kWidth);
  vumoPrint("HBA Statistics Current Configuration");
  PrintRule(kWidth);
  for (const Setting& setting : UserTargetBeaconTable) {
    vumoPrint("%s (%s): %s", setting.name, setting.alias, setting.value.c_str());
  }
}

int ValidateTargetBeaconParamName(std::string_view name) {
  const Setting* const setting = FindSetting(name);
  return setting != nullptr ? static_cast<int>(setting - UserTargetBeaconTable) : kUnknownSetting;
}

Outcome ValidateTargetBeaconParamValue(int row, uint32_t value) {
  if (row < 0 || row >= std::ssize(UserTargetBeaconTable)) {
    return {.result = kInvalidBeaconSetting, .failed = true};
  }
  const Setting& setting = UserTargetBeaconTable[row];
  if (value >= setting.min && value <= setting.max) return {};
  return Failure(kInvalidBeaconSetting, "%s", setting.refusal);
}

}  // namespace kavu

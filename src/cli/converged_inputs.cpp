#include "cli/converged_inputs.h"

#include <algorithm>

#include "command/user_parameters.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "tolva/parameters.h"

namespace kavu {
namespace {

constexpr int kRefused = -1;

// The three steps that a user table offers.
struct UserTable {
  int (*check_name)(std::string_view name);
  int (*check_value)(int row, uint32_t value);
  void (*store)(std::string_view key, int value);
};

constexpr UserTable kTolva = {ValidateTolvaParamName, ValidateTolvaParamValue,
                              AddUserTolvaParamConfig};
constexpr UserTable kMpi = {ValidateNicMpiParamName, ValidateNicMpiParamValue,
                            AddUserNicMpiParamConfig};
constexpr UserTable kFcf = {ValidateFCFVLANParamName, ValidateFCFVLANParamValue,
                            AddUserFcFParamConfig};

int TakeNumber(const UserTable& table, const std::string& name, const std::string& value) {
  const int row = table.check_name(name);
  const int number = value.empty() ? kRefused : CheckNumber(value);
  if (row < 0 || number < 0 || table.check_value(row, number) != 0) return Refuse(kRefused);
  table.store(name, number);
  return 0;
}

int TakePauseMask(const std::string& name, const std::string& priorities) {
  if (GetTolvaPauseBitMask(priorities) != 0) return Refuse(kRefused);
  const int mask = getBitMask();
  Trace("ParseTolvaParameterInputs: Priority Pause Mask=%d (%x)", mask, mask);
  AddUserTolvaParamConfig(name, mask);
  return 0;
}

int TakeFcMap(const std::string& name, const std::string& value) {
  std::string with_colons = value;
  std::ranges::replace(with_colons, '.', ':');
  const std::optional<PortId> map = PortIDatoi(with_colons);
  if (!map) {
    Trace("ParseTolvaParameterInputs: Invalid FC map (%s)", value.c_str());
    return Refuse(kRefused);
  }
  AddUserTolvaParamConfig(name, 1);
  command.g_TolvaFCMap = *map;
  Trace("ParseTolvaParameterInputs: FC Map=%s", HexText(*map, ":").c_str());
  return 0;
}

}  // namespace

int ParseTolvaParameterInputs(const std::string& name, const std::string& value) {
  if (name.empty() || value.empty()) return Refuse(kRefused);
  Trace("ParseTolvaParameterInputs: paramValue=%s", value.c_str());
  const int row = ValidateTolvaParamName(name);
  Trace("ParseTolvaParameterInputs: paramIndex=%d", row);
  const int status = row == kTolvaPauseMaskRow ? TakePauseMask(name, value)
                     : row == kTolvaFcMapRow   ? TakeFcMap(name, value)
                                               : TakeNumber(kTolva, name, value);
  Trace("ParseTolvaParameterInputs: returns %d", status);
  return status;
}

int ParseNicMpiParameterInputs(const std::string& name, const std::string& value) {
  return TakeNumber(kMpi, name, value);
}

int ParseFCFVLANParameterInputs(const std::string& name, const std::string& value) {
  return TakeNumber(kFcf, name, value);
}

int TakeFcoeParameters(const Words& words, PairParser parse) {
  return TakePairs(words, [&](const std::string& name, const std::string& value) {
    if (parse(name, value) == 0) return 0;
    return Refuse(kRefused, "Invalid FCoE parameter setting (%s=%s)!", name.c_str(), value.c_str());
  });
}

int SelectorNumber(const std::string& word, const char* prefix, int count) {
  for (int number = 0; number < count; ++number) {
    if (SameWord(word, Format("%s%d", prefix, number))) return number;
  }
  return -1;
}

}  // namespace kavu

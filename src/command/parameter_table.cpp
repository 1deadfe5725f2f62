#include "command/parameter_table.h"

#include <algorithm>

#include "command/state.h"
#include "frame/settings.h"
#include "frame/text.h"

namespace kavu {
namespace {

bool IsOffered(const ParameterRow& row) {
  return !row.menus_only && (row.enabling_key == nullptr || IsSettingOn(row.enabling_key));
}

bool Takes(const ParameterRow& row, uint32_t value) {
  if (value < row.min || value > row.max) return false;
  return row.only.empty() || std::find(row.only.begin(), row.only.end(), value) != row.only.end();
}

void RefuseUnsupported(const ParameterRow& row) {
  SetStatusMessage("Unsupported HBA parameter '%s' (Driver/OS limitation)!", row.unsupported);
}

}  // namespace

int ParameterTable::Find(std::string_view key) const {
  for (size_t row = 0; row < rows_.size(); ++row) {
    if (SameWord(key, rows_[row].name) || SameWord(key, rows_[row].alias)) {
      return static_cast<int>(row);
    }
  }
  return kNotGiven;
}

int ParameterTable::ValidateName(std::string_view name) const {
  const int row = Find(name);
  if (row == kNotGiven || !IsOffered(rows_[row])) {
    SetStatusMessage("Invalid option '%s'!", std::string(name).c_str());
    return -1;
  }
  if (rows_[row].unsupported == nullptr) return row;
  RefuseUnsupported(rows_[row]);
  return -1;
}

int ParameterTable::ValidateValue(int row, uint32_t value) const {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) {
    SetStatusMessage("%s", bad_row_);
    return -1;
  }
  const ParameterRow& parameter = rows_[row];
  if (Takes(parameter, value)) return 0;
  if (parameter.unsupported != nullptr) RefuseUnsupported(parameter);
  if (parameter.refusal != nullptr) SetStatusMessage("%s", parameter.refusal);
  return -1;
}

const ParameterRow* ParameterTable::Store(std::string_view key, int value) {
  const int row = Find(key);
  if (row == kNotGiven) return nullptr;
  values_[row] = value;
  return &rows_[row];
}

int ParameterTable::Value(std::string_view key) const {
  const int row = Find(key);
  return row == kNotGiven ? kNotGiven : values_[row];
}

}  // namespace kavu

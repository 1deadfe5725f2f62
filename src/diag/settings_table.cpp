#include "diag/settings_table.h"

#include <algorithm>

#include "frame/console.h"
#include "frame/numbers.h"
#include "inventory/record_list.h"
#include "report/lines.h"

namespace kavu {
namespace {

bool Takes(const OptionRule& rule, uint32_t value) {
  return (value >= rule.min && value <= rule.max) ||
         std::find(rule.also.begin(), rule.also.end(), value) != rule.also.end();
}

}  // namespace

SettingsTable::SettingsTable(std::span<const SettingRow> rows, size_t field_size)
    : rows_(rows), field_size_(field_size) {
  for (const SettingRow& row : rows_) values_.emplace_back(row.initial);
}

void SettingsTable::Reset() {
  values_.clear();
  for (const SettingRow& row : rows_) values_.emplace_back(row.reset ? row.reset : row.initial);
}

int SettingsTable::Find(std::string_view key, size_t row_count) const {
  return FindSetting(Filled(rows_, row_count), key);
}

bool SettingsTable::Store(std::string_view key, std::string_view value, size_t row_count) {
  const int row = Find(key, row_count);
  if (row == kUnknownSetting) return false;
  values_[row] = Cut(value, field_size_ - 1);
  return true;
}

std::optional<std::string> SettingsTable::Text(std::string_view key, size_t row_count) const {
  const int row = Find(key, row_count);
  if (row == kUnknownSetting) return std::nullopt;
  return values_[row];
}

int SettingsTable::Number(std::string_view key, size_t row_count) const {
  const int row = Find(key, row_count);
  return row == kUnknownSetting ? kUnknownSetting : NumberAt(row);
}

std::optional<std::string> SettingsTable::TextByAlias(std::string_view alias) const {
  const int row = Find(alias, kAllRows);
  if (row == kUnknownSetting || !SameWord(alias, rows_[row].alias)) return std::nullopt;
  return values_[row];
}

int SettingsTable::NumberAt(size_t row) const { return LeadingInteger(values_[row]); }

void SettingsTable::Print(const char* title, size_t row_count) const {
  PrintRule(kSettingsTableRuleWidth);
  vumoPrint("%s", title);
  PrintRule(kSettingsTableRuleWidth);
  for (size_t row = 0; row < std::min(row_count, rows_.size()); ++row) {
    vumoPrint("%s (%s): %s", rows_[row].name, rows_[row].alias, values_[row].c_str());
  }
}

int CheckOptionValue(const OptionRules& options, int row, uint32_t value, std::string& message) {
  if (row < 0 || static_cast<size_t>(row) >= options.rules.size()) {
    if (options.bad_row_refusal) message = options.bad_row_refusal;
    return options.bad_row;
  }
  const OptionRule& rule = options.rules[row];
  if (Takes(rule, value)) return 0;
  const char* refusal = output.bMenu && rule.menu_refusal ? rule.menu_refusal : rule.refusal;
  if (refusal) message = refusal;
  return options.refused;
}

}  // namespace kavu

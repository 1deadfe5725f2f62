// The named settings of the tests and monitors, kept as text, and the rules for their values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/text.h"

namespace kavu {

// The row, or the number, of a name that no row has.
inline constexpr int kUnknownSetting = -1;

// Whether `key` is the name or the alias of a row, in any case.
template <typename Row>
bool IsCalled(const Row& row, std::string_view key) {
  return SameWord(key, row.name) || SameWord(key, row.alias);
}

// The position of the first of `rows` that is called `key`, or kUnknownSetting.
template <typename Rows>
int FindSetting(const Rows& rows, std::string_view key) {
  for (size_t position = 0; position < std::size(rows); ++position) {
    if (IsCalled(rows[position], key)) return static_cast<int>(position);
  }
  return kUnknownSetting;
}

// The width of the rules around the title of a printed table.
inline constexpr size_t kSettingsTableRuleWidth = 35;

struct SettingRow {
  const char* name;             // "AutoPoll"
  const char* alias;            // "AP"
  const char* initial;          // the value when the library is loaded
  const char* reset = nullptr;  // the value after Reset, if that is another
};

class SettingsTable {
 public:
  static constexpr size_t kAllRows = SIZE_MAX;

  // A value and its terminator have `field_size` bytes.
  SettingsTable(std::span<const SettingRow> rows, size_t field_size);

  void Reset();
  // Stores the value, cut to fit, if one of the first `row_count` rows is called `key`.
  bool Store(std::string_view key, std::string_view value, size_t row_count = kAllRows);

  // Nothing, or kUnknownSetting, unless one of the first `row_count` rows is called `key`.
  std::optional<std::string> Text(std::string_view key, size_t row_count = kAllRows) const;
  int Number(std::string_view key, size_t row_count = kAllRows) const;
  // For the getters that do not answer to long names.
  std::optional<std::string> TextByAlias(std::string_view alias) const;

  // By position, which must be that of a row.
  const std::string& TextAt(size_t row) const { return values_[row]; }
  int NumberAt(size_t row) const;
  std::span<const SettingRow> rows() const { return rows_; }

  // The title between two rules, then "Name (alias): value" for the first `row_count` rows.
  void Print(const char* title, size_t row_count = kAllRows) const;

 private:
  int Find(std::string_view key, size_t row_count) const;

  std::span<const SettingRow> rows_;
  size_t field_size_;
  std::vector<std::string> values_;
};

// The numbers that an option takes.
struct OptionRule {
  const char* name = "";
  const char* alias = "";
  uint32_t min = 0;
  uint32_t max = UINT32_MAX;
  std::span<const uint32_t> also = {};  // taken although they are outside the range
  const char* refusal = nullptr;
  const char* menu_refusal = nullptr;  // in its place while the menus run
};

// The options of one test or monitor. FindSetting(options.rules, name) is their name check.
struct OptionRules {
  std::span<const OptionRule> rules;
  int refused;                            // the result for a value that its rule refuses
  int bad_row = refused;                  // and for a row that there is not,
  const char* bad_row_refusal = nullptr;  // with this text, if any
};

// 0 when the rule at `row` takes `value`. Otherwise the refusal, with its text in `message`.
int CheckOptionValue(const OptionRules& options, int row, uint32_t value, std::string& message);

}  // namespace kavu

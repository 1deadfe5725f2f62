// A table of named parameters in which the command line and the menus collect what a user asks
// for, until a setter applies it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kavu {

// The value of a parameter that was not given, and the answer for a name that is not known.
inline constexpr int kNotGiven = -1;

// What a parameter is called and which values it takes.
struct ParameterRow {
  const char* name;
  const char* alias;
  uint32_t min = 0;
  uint32_t max = 1;
  const char* refusal = nullptr;       // said of any other value; null to say nothing
  std::span<const uint32_t> only;      // when not empty, narrows the range to these values
  const char* enabling_key = nullptr;  // the name is unknown unless this setting is on
  const char* unsupported = nullptr;   // the name is refused, under this title
  bool menus_only = false;             // the command line does not know the name
};

// Names and aliases are compared whole and without regard to case.
class ParameterTable {
 public:
  static constexpr size_t kMaxRows = 39;

  // `bad_row` is said of a row number that the table does not have.
  template <size_t N>
  constexpr ParameterTable(const ParameterRow (&rows)[N], const char* bad_row)
      : rows_(rows), bad_row_(bad_row) {
    static_assert(N <= kMaxRows);
    Reset();
  }

  constexpr void Reset() { values_.fill(kNotGiven); }

  // The row that a command line may set under `name`, or -1 and a status message.
  int ValidateName(std::string_view name) const;
  // 0 when the row takes `value`, or -1 and the row's refusal as the status message.
  int ValidateValue(int row, uint32_t value) const;

  // The row of a name or an alias, or -1.
  int Find(std::string_view key) const;
  // Returns the row that took the value, or null for an unknown key.
  const ParameterRow* Store(std::string_view key, int value);
  // kNotGiven also for an unknown key.
  int Value(std::string_view key) const;

  std::span<const ParameterRow> rows() const { return rows_; }

 private:
  std::span<const ParameterRow> rows_;
  const char* bad_row_;
  std::array<int, kMaxRows> values_{};
};

}  // namespace kavu

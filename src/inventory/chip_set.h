// Sets of chip types, for the columns of tables.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "inventory/chip_type.h"

namespace kavu {

class ChipSet {
 public:
  constexpr ChipSet() = default;
  constexpr ChipSet(std::initializer_list<ChipType> chips) {
    for (const ChipType chip : chips) bits_ |= 1U << chip;
  }

  // A chip type and all later ones, and all before it.
  static constexpr ChipSet From(ChipType first) { return OfBits(UINT32_MAX << first); }
  static constexpr ChipSet Before(ChipType end) { return ~From(end); }
  // From `first` to `last`, both included.
  static constexpr ChipSet Range(ChipType first, ChipType last) {
    return From(first) & (Before(last) | ChipSet{last});
  }

  constexpr bool Has(ChipType chip) const { return (bits_ >> chip & 1U) != 0; }
  bool Has(const DeviceRecord& port) const { return Has(CoreGetKTRType(port)); }

  constexpr ChipSet operator~() const { return OfBits(~bits_); }
  constexpr ChipSet operator|(ChipSet other) const { return OfBits(bits_ | other.bits_); }
  constexpr ChipSet operator&(ChipSet other) const { return OfBits(bits_ & other.bits_); }

 private:
  static constexpr ChipSet OfBits(uint32_t bits) {
    ChipSet set;
    set.bits_ = bits;
    return set;
  }

  uint32_t bits_ = 0;
};

inline constexpr ChipSet kEveryChip = ~ChipSet{};
inline constexpr ChipSet kNoChip = {};
inline constexpr ChipSet kLumaspanChips = ChipSet::Range(kChip6312, kChip5432);

}  // namespace kavu

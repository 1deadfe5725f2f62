// The adapter families to which manufacturing commands are limited.
#pragma once

#include <initializer_list>

#include "command/state.h"
#include "inventory/chip_set.h"

namespace kavu {

// The families under the names that the factory's switches use.
namespace families {
inline constexpr AdapterFamily kGlennor = AdapterFamily::k81xx;
inline constexpr AdapterFamily kR7N = AdapterFamily::k82xx;
inline constexpr AdapterFamily kKesra = AdapterFamily::k83xx;
inline constexpr AdapterFamily kL8 = AdapterFamily::k25xx;
inline constexpr AdapterFamily kPavon{6};  // no flash update can be limited to it
inline constexpr AdapterFamily kFenno = AdapterFamily::k27xx;
inline constexpr AdapterFamily kBrantle = AdapterFamily::k268x;  // Fenno's chip type; has no switch
inline constexpr AdapterFamily kZolt = AdapterFamily::k28xx;
}  // namespace families

// For the columns of tables.
class FamilySet {
 public:
  constexpr FamilySet() = default;
  constexpr FamilySet(std::initializer_list<AdapterFamily> members) {
    for (const AdapterFamily member : members) bits_ |= Bit(member);
  }

  constexpr bool Has(AdapterFamily member) const { return (bits_ & Bit(member)) != 0; }

 private:
  // A host may pass any number as a family.
  static constexpr uint32_t Bit(AdapterFamily member) {
    return member <= families::kZolt ? 1U << static_cast<uint32_t>(member) : 0;
  }

  uint32_t bits_ = 0;
};

// The chip types of a family's adapters; none for a family that the factory does not serve.
ChipSet ChipsOf(AdapterFamily member);

// The family that the command line's switches select; kAny when there is no switch.
AdapterFamily SelectedFactoryFamily();

}  // namespace kavu

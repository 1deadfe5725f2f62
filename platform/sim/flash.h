// The flash of a card. A region reads as it left the factory until something is written to it.
#pragma once

#include <optional>
#include <vector>

#include "sim/machine.h"
#include "zdm/flash.h"
#include "zdm/regions.h"

namespace sim {

inline constexpr uint8_t kErased = 0xFF;

// The regions of ports 1 to 4.
inline constexpr uint32_t kVpdRegions[] = {zdm::region::kVpd0, zdm::region::kVpd1,
                                           zdm::region::kVpd2, zdm::region::kVpd3};
inline constexpr uint32_t kNvramRegions[] = {zdm::region::kNvram0, zdm::region::kNvram1,
                                             zdm::region::kNvram2, zdm::region::kNvram3};

// The regions of a card in the order of its layout table, with the changes of "flash"."regions".
std::vector<zdm::RegionEntry> FlashLayout(const Card& card);

// The region of which `region` is the second copy, or `region` itself.
uint32_t PrimaryCopy(uint32_t region);
// The second copy of a region on this card, or `region` itself.
uint32_t SecondaryCopy(const Card& card, uint32_t region);

// On the older chips some regions are windows on the one region that holds the whole flash.
struct Window {
  uint32_t region;
  uint32_t offset;
};
std::vector<Window> FlashWindows(const Card& card);

class Flash {
 public:
  explicit Flash(const Port& port);

  // Empty for a region that the layout lacks.
  std::optional<uint32_t> Size(uint32_t region) const;
  // The first bytes of a region, whether the layout lists it or not.
  Bytes Read(uint32_t region, size_t size) const;
  // Replaces the first bytes of a region.
  void Write(uint32_t region, ByteSpan bytes) const;

  // Flash by absolute offset, which is kept apart from the regions.
  Bytes ReadRaw(uint32_t offset, size_t size) const;
  void WriteRaw(uint32_t offset, ByteSpan bytes) const;

  // What the image status records say.
  zdm::ActiveRegions Active() const;
  // The copy of a region that the card uses now.
  uint32_t ActiveCopy(uint32_t region) const;

  const Store& state() const { return state_; }

 private:
  Bytes Contents(uint32_t region, size_t limit) const;
  Window Locate(uint32_t region) const;

  const Card& card_;
  Store state_;
};

// The first bytes of a region as it leaves the factory; the rest is erased. `region` tells the
// copies and the ports apart.
using Factory = Bytes (*)(const Card& card, uint32_t region);

// A constant of this type gives regions, and their second copies, their factory contents:
//   const FactoryContents kSerdes({zdm::region::kSerdes}, MakeSerdesTable);
// A stopgap holds only until an area that knows the region better does the same.
struct FactoryContents {
  enum Rank { kStopgap, kFinal };
  FactoryContents(std::initializer_list<uint32_t> regions, Factory factory, Rank rank = kFinal);
};

}  // namespace sim

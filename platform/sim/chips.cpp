#include "sim/chips.h"

#include <algorithm>

#include "zdm/device.h"
#include "zdm/pci_ids.h"

namespace sim {
namespace {

using namespace zdm::pci;
using enum Family;

// clang-format off
constexpr Chip kChips[] = {
    // device  family    model      SSDID   rev.  speed           speeds firmware   converged
    {kKtr2200, k2G,      "MXA2200", 0x0002, 0x05, zdm::kSpeed1G,  0x01, "2.02.08"},
    {kKtr2312, k2G,      "MXA2342", 0x0101, 0x02, zdm::kSpeed2G,  0x03, "3.03.28"},
    {kKtr2322, k2G,      "MXE2362", 0x0118, 0x03, zdm::kSpeed2G,  0x03, "3.03.28"},
    {kKtr2422, k4G,      "MXA2460", 0x0133, 0x02, zdm::kSpeed4G,  0x0B, "7.03.00"},
    {kKtr2432, k4G,      "MXE2460", 0x0137, 0x03, zdm::kSpeed4G,  0x0B, "7.03.00"},
    {kKtr2532, k8G,      "MXE2560", 0x015C, 0x02, zdm::kSpeed8G,  0x1A, "8.07.00"},
    {kKtr8432, kTolva,   "MXE8042", 0x010E, 0x03, zdm::kSpeed4G,  0x08, "4.06.02", true},
    {kKtr8001, kGlennor, "MXE8142", 0x017B, 0x02, zdm::kSpeed10G, 0x04, "5.08.02", true},
    {kKtr8021, kR7n,     "MXE8242", 0x0207, 0x58, zdm::kSpeed10G, 0x04, "4.20.01", true},
    {kKtr8031, kKesra,   "MXE8362", 0x0243, 0x02, zdm::kSpeed10G, 0x04, "8.08.05", true},
    {kKtr2031, kKesra,   "MXE2672", 0x0249, 0x02, zdm::kSpeed16G, 0x38, "8.08.05"},
    {kKtr8044, kPavon,   "MXE8442", 0x0245, 0x01, zdm::kSpeed10G, 0x04, "8.08.05", true},
    {kKtr2071, kFenno,   "MXE2764", 0x0283, 0x01, zdm::kSpeed32G, 0x70, "9.08.02"},
    {kKtr2261, kFenno,   "MXE2740", 0x0299, 0x01, zdm::kSpeed32G, 0x70, "9.08.02"},
    {kKtr2081, kZolt,    "MXE2874", 0x02E1, 0x02, zdm::kSpeed64G, 0xE0, "9.12.01"},
    {kKtr2281, kZolt,    "MXE2872", 0x02E2, 0x02, zdm::kSpeed64G, 0xE0, "9.12.01"},
};

// Each row begins with the chip of the table that the others resemble.
constexpr uint16_t kRelatives[][11] = {
    {kKtr2200, kKtr2100},
    {kKtr2312, kKtr2300, kKtr2310, kKtr6312, kKtr6322},
    {kKtr2422, kKtr5422},
    {kKtr2432, kKtr2431, kKtr5432},
    {kKtr8001, kKtr8000},
    {kKtr8021, kKtr8020, kKtr8022, kKtr8023},
    {kKtr8031, kKtr8030, kKtr8032, kKtr8033, kKtr8831},
    {kKtr2031, kKtr2831},
    {kKtr8044, kKtr8041},
    {kKtr2071, kKtr2171, kKtr2271, kKtr2371, kKtr2871, kKtr2971},
    {kKtr2261, kKtr2061, kKtr2A61, kKtr2B61},
    {kKtr2281, kKtr2089, kKtr2181, kKtr2189, kKtr2289, kKtr2381, kKtr2389, kKtr2881, kKtr2981,
     kKtr2989},
};
// clang-format on

const Chip* Listed(uint16_t device_id) {
  const Chip* chip = std::ranges::find(kChips, device_id, &Chip::device_id);
  return chip == std::end(kChips) ? nullptr : chip;
}

}  // namespace

Chip FindChip(uint16_t device_id) {
  if (const Chip* chip = Listed(device_id)) return *chip;
  Chip chip = *Listed(kKtr2532);
  for (const auto& relatives : kRelatives) {
    if (std::ranges::count(relatives, device_id) == 1) chip = *Listed(relatives[0]);
  }
  chip.device_id = device_id;
  return chip;
}

}  // namespace sim

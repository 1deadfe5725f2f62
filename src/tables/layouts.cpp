#include "tables/layouts.h"

#include <span>

#include "inventory/record_list.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

// The older tables are always 256 bytes long; the later ones say how long they are.
constexpr SummedLength kEarlyPreload = {.checksum_offset = 4, .fixed = 256};
constexpr SummedLength kBlockPreload = {.checksum_offset = 8, .dwords_offset = 12};

constexpr PreloadLayout kPreloadLayouts[] = {
    {kChip2532, signature::kPreloadFc, 0x10000, 24, std::nullopt, "fwarea.dat", kEarlyPreload},
    {kChip8001, signature::kPreloadFcoe, 0x40000, 48, std::nullopt, "glennor_fwarea.dat",
     kEarlyPreload},
    {kChip8031, signature::kKesraPreload, 0x30000, 5, 10744, "fwarea83.dat", kBlockPreload},
    {kChip2031, signature::kKesraPreload, 0x30000, 5, 10744, "fwarea83.dat", kBlockPreload},
    {kChipFenno, signature::kFennoPreload, 0x20000, 5, 16, "pfwa27xx.dat", kBlockPreload},
    {kChipPavon, std::nullopt, 0, 5, 16, nullptr, kBlockPreload},
    {kChipZolt, signature::kZoltPreload, 0x20000, 5, 16, "fwa28xx.dat", kBlockPreload},
};

constexpr BoardConfigLayout KesraBoardConfig(ChipType chip) {
  return {.chip = chip,
          .header_signature = signature::kKesraBoardConfig,
          .nominal_size = 0x3000,
          .serdes_offset = 2048,
          .serdes_signature = signature::kSerdes,
          .second_signature_offset = std::nullopt,
          .entry_count_offset = 2058,
          .template_name = "serdes_table_kesra.dat",
          .flash_offset = 0x9E0000,
          .serdes_dwords_offset = std::nullopt,
          .serdes_checksum_offset = 2060};
}

constexpr BoardConfigLayout kBoardConfigLayouts[] = {
    KesraBoardConfig(kChip8031),
    KesraBoardConfig(kChip2031),
    {.chip = kChipFenno,
     .header_signature = signature::kFennoBoardConfig,
     .nominal_size = 0x20000,
     .serdes_offset = 4608,
     .serdes_signature = signature::kFennoSerdes,
     .second_signature_offset = 65532,
     .entry_count_offset = 4630,
     .template_name = "fbc27xx.dat",
     .flash_offset = 0x9D0000,
     .serdes_dwords_offset = 4620,
     .serdes_checksum_offset = 4616},
    {.chip = kChipZolt,
     .header_signature = signature::kZoltBoardConfig,
     .nominal_size = 0x20000,
     .serdes_offset = 4608,
     .serdes_signature = signature::kZoltSerdes,
     .second_signature_offset = 65532,
     .entry_count_offset = 4630,
     .template_name = "fbc28xx.dat",
     .flash_offset = std::nullopt,
     .serdes_dwords_offset = 4620,
     .serdes_checksum_offset = 4616},
};

}  // namespace

const PreloadLayout* FindPreloadLayout(ChipType chip) {
  return FindFirst(std::span(kPreloadLayouts),
                   [&](const auto& layout) { return layout.chip == chip; });
}

const BoardConfigLayout* FindBoardConfigLayout(ChipType chip) {
  return FindFirst(std::span(kBoardConfigLayouts),
                   [&](const auto& layout) { return layout.chip == chip; });
}

bool IsPreloadRegion(uint32_t region) {
  return region == zdm::region::kFirmwarePreload ||
         region == zdm::region::kFirmwarePreloadSecondary;
}

bool IsFcBoardConfigRegion(uint32_t region) {
  return region == zdm::region::kFcBoardConfig || region == zdm::region::kFcBoardConfigSecondary;
}

}  // namespace kavu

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

// The entries of every serdes table, and how many a template gives room for.
constexpr NamedField kSerdesEntry[] = {
    {0, 16, "Link Rate"}, {2, 16, "Swing"}, {4, 16, "Emphasis"}, {6, 16, "Sensitivity"}};
constexpr size_t kSerdesTableRooms[] = {16, 32};
constexpr size_t kBoardConfigSerdesRooms[] = {8};

// A serdes table or part: its header, then its entries, which the field at `count` counts.
constexpr FieldNames SerdesFields(std::span<const NamedField> header, size_t entries, size_t count,
                                  std::span<const size_t> rooms) {
  return {.header = header,
          .entries_start = entries,
          .entry_size = kSerdesEntrySize,
          .entry = kSerdesEntry,
          .count_offset = count,
          .rooms = rooms};
}

constexpr NamedField kSerdesTableHeader[] = {
    {0, 32, "Serdes Signature"},     {4, 8, "File Version Minor"},    {5, 8, "File Version Major"},
    {6, 16, "Reserved 6"},           {8, 16, "No of Serdes Entries"}, {10, 16, "Reserved 10"},
    {12, 16, "Subsystem Vendor ID"}, {14, 16, "Subsystem Device ID"}};

constexpr NamedField kKesraSerdesHeader[] = {{0, 32, "Serdes Signature"},
                                             {4, 32, "Reserved 2052"},
                                             {8, 16, "Reserved 2056"},
                                             {10, 16, "No of Serdes Entries"},
                                             {12, 32, "Serdes Checksum"}};
constexpr FieldNames kKesraSerdesFields =
    SerdesFields(kKesraSerdesHeader, 16, 10, kBoardConfigSerdesRooms);

// The serdes part of the 32 Gb and later chips, which begins with the header of their blocks.
constexpr NamedField kBlockSerdesHeader[] = {
    {0, 32, "Serdes Signature"},  {4, 8, "Reserved 4612"},          {5, 8, "File Version Subminor"},
    {6, 8, "File Version Minor"}, {7, 8, "File Version Major"},     {8, 32, "Serdes Checksum"},
    {12, 32, "Length (dwords)"},  {16, 16, "Subsystem Vendor ID"},  {18, 16, "Subsystem Device ID"},
    {20, 16, "Reserved 4628"},    {22, 16, "No of Serdes Entries"}, {24, 32, "Reserved 4632"},
    {28, 32, "Reserved 4636"}};
constexpr FieldNames kBlockSerdesFields =
    SerdesFields(kBlockSerdesHeader, 32, 22, kBoardConfigSerdesRooms);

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
          .serdes_checksum_offset = 2060,
          .serdes_fields = &kKesraSerdesFields};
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
     .serdes_checksum_offset = 4616,
     .serdes_fields = &kBlockSerdesFields},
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
     .serdes_checksum_offset = 4616,
     .serdes_fields = &kBlockSerdesFields},
};

}  // namespace

constexpr FieldNames kSerdesTableFields =
    SerdesFields(kSerdesTableHeader, 16, 8, kSerdesTableRooms);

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

// Where each generation keeps what in its firmware preload, serdes and FC board config tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "adapter/mpi_config_header.h"
#include "inventory/chip_type.h"
#include "tables/table_layout.h"

namespace kavu {

// The first four bytes of a table or of one of its parts, as a little-endian number.
namespace signature {
inline constexpr uint32_t kPreloadFc = 0xCABA3821;
inline constexpr uint32_t kPreloadFcoe = 0xCABA4821;
inline constexpr uint32_t kKesraPreload = 0xCABA8030;
inline constexpr uint32_t kFennoPreload = 0x5745584F;
inline constexpr uint32_t kZoltPreload = 0x5A4F4C4A;
inline constexpr uint32_t kSerdes = 0x53434658;
inline constexpr uint32_t kFennoSerdes = 0x27534C55;
inline constexpr uint32_t kZoltSerdes = 0x28534C55;
inline constexpr uint32_t kKesraBoardConfig = 0x42434647;
inline constexpr uint32_t kFennoBoardConfig = 0x27464243;
inline constexpr uint32_t kFennoMpiBlock = 0x4D50493A;
inline constexpr uint32_t kZoltBoardConfig = 0x28464243;
inline constexpr uint32_t kKesraJumpTable = 0x464A5400;
inline constexpr uint32_t kFennoJumpTable = 0x504B474E;
inline constexpr uint32_t kFennoPepConfig = 0x5F4C545F;
inline constexpr uint32_t kZoltPepConfig = 0x5A4F4C49;
inline constexpr uint32_t kFeatureConfig = 0x47434647;
inline constexpr uint32_t kUserInfo = 0x5A5A5A5A;
inline constexpr uint32_t kActiveConfig = 0xFADEFADE;
inline constexpr uint32_t kMpiConfig = kMpiCfgSignature;
inline constexpr uint32_t kDcbx = 0x58424344;
}  // namespace signature

// The Kesra chips that have tables: the converged one and the 16 Gb one.
constexpr bool IsKesraChip(ChipType chip) { return chip == kChip8031 || chip == kChip2031; }
constexpr bool IsKesraOrPavonChip(ChipType chip) { return IsKesraChip(chip) || chip == kChipPavon; }
constexpr bool IsR7NChip(ChipType chip) { return chip >= kChip8020 && chip <= kChip8022; }
// Whether a chip has the tables at all. Not all that do have a layout below.
constexpr bool HasConfigTables(ChipType chip) {
  return chip >= kChip2532 && chip != kChip8432 && chip != kChip8021;
}

// Where a table keeps its checksum, and how long the part is that the checksum covers. A file
// that has no checksum line leaves the checksum in its place.
struct SummedLength {
  size_t checksum_offset;
  std::optional<size_t> dwords_offset;  // where the table gives the length in dwords
  size_t fixed = 0;                     // else always this
};

struct PreloadLayout {
  ChipType chip;
  std::optional<uint32_t> signature;  // a table without one cannot be saved or updated
  size_t nominal_size;
  size_t version_offset;  // of subminor, minor and major, a byte each
  std::optional<size_t> ids_offset;
  const char* template_name;
  SummedLength summed;
};
// Null for a chip whose table is not known.
const PreloadLayout* FindPreloadLayout(ChipType chip);

// An FC board config: a board part, then a serdes part. Older chips have a serdes table instead.
struct BoardConfigLayout {
  ChipType chip;
  uint32_t header_signature;
  size_t nominal_size;
  size_t serdes_offset;
  uint32_t serdes_signature;
  std::optional<size_t> second_signature_offset;  // the serdes signature may lie here instead
  size_t entry_count_offset;
  const char* template_name;
  std::optional<uint32_t> flash_offset;  // for when the flash layout lacks the region
  // The serdes part's own length; without it, the part is a header and its entries.
  std::optional<size_t> serdes_dwords_offset;
  size_t serdes_checksum_offset;
  const FieldNames* serdes_fields;  // each field of the serdes part, by its name
};
// Where each FC board config keeps the checksum and the length of its board part.
inline constexpr size_t kBoardPartChecksumOffset = 8;
inline constexpr size_t kBoardPartLengthOffset = 12;
// Null for a chip without an FC board config.
const BoardConfigLayout* FindBoardConfigLayout(ChipType chip);
// In a port's byte of BB credit recovery settings there, BB_SC_N lies above the enable bit.
inline constexpr uint8_t kBbcrEnabledBit = 0x08;
inline constexpr int kBbScnShift = 4;

inline constexpr size_t kSerdesTableSize = 0x8000;
inline constexpr size_t kSerdesEntrySize = 8;
// The template of the serdes table with the most entries.
inline constexpr char kLargestSerdesTemplate[] = "serdes_table_32.dat";
// Each field of the serdes table of the older chips, by its name.
extern const FieldNames kSerdesTableFields;

// The feature configuration area is sealed over its first 256 bytes at byte 252.
inline constexpr size_t kFeatureConfigSealedSize = 256;
inline constexpr size_t kFeatureConfigChecksumOffset = 252;

// Whether a region is either copy of that table.
bool IsPreloadRegion(uint32_t region);
bool IsFcBoardConfigRegion(uint32_t region);

}  // namespace kavu

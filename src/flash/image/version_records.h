// The records that carry component versions from images and adapters to the update procedures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/bytes.h"
#include "kavu/flash_versions.h"

namespace kavu {

static_assert(sizeof(FlashImageVersionRecord) == 126);
static_assert(offsetof(FlashImageVersionRecord, FcBios) == 24);
static_assert(offsetof(FlashImageVersionRecord, RiscFirmware) == 48);
static_assert(offsetof(FlashImageVersionRecord, Multiboot) == 72);
static_assert(offsetof(FlashImageVersionRecord, BuildDate) == 108);
static_assert(offsetof(FlashImageVersionRecord, ActivationLevel) == 122);

// Versions, most significant part first.
using Version3 = std::array<uint8_t, 3>;
using Version4 = std::array<uint8_t, 4>;

// Stores as many parts of a version as the field has room for.
inline void StoreVersion(ByteWriter field, ByteView version) {
  field.Put(0, version.Clip(0, field.size()));
}

// Stores a layout table's family firmware version, whose last two parts the record exchanges.
inline void StoreNewFfv(FlashImageVersionRecord& versions, const Version4& ffv) {
  StoreVersion(versions.NewFfv, Version4{ffv[0], ffv[1], ffv[3], ffv[2]});
}

// The images of one boot code region. An image file gives only the first two parts of each.
struct BootCodeVersions {
  Version3 bios{};
  Version3 fcode{};
  Version3 efi{};
};

// The components that an update compares, and that an adapter's record may lack.
enum class FlashComponent {
  kNone = 0,
  kBootCode = 1,
  kExpansion = 2,
  kMpiSoftRom = 3,
  kPcieSerdes = 4,
  kPepBoardConfig = 5,
  kFcBoardConfig = 6,
  kFirmwarePreload = 7,
  kFcSoftRom = 8,
  kPepSoftRom = 9,
  kPepFirmware = 10,
  kMpiFirmware = 11,
  kRiscFirmware = 12,
  kCrbInit = 14,
  kPegtune = 15,
};

// One version of each flash component of a Kesra, Fenno or Zolt adapter, or of an image for one.
struct FlashComponentsVersionRecord {
  Version3 multiboot{};
  Version4 ffv{};
  ImageBuildDate build_date{};
  Version4 pep_firmware{};
  Version4 pep_soft_rom{};
  Version4 pep_board_config{};
  Version4 firmware_preload{};
  Version4 fc_board_config{};
  Version3 mpi_firmware{};
  Version3 mpi_soft_rom{};
  Version4 pcie_serdes{};
  Version4 fc_soft_rom{};  // compared, but nothing fills it
  Version3 risc_firmware{};
  BootCodeVersions boot_code;
  BootCodeVersions expansion;
  Version3 signature{};
  Version3 crb_init{};
  Version3 pegtune{};
  uint8_t activation_level = 0;
  uint16_t table_version = 0;
  // Of an adapter's record: the components whose region could not be read, which hold no version.
  uint32_t unread = 0;
  // The components whose region the adapter's layout lacks: they are not there, "N/A".
  uint32_t absent = 0;
};

inline void MarkUnread(FlashComponentsVersionRecord& versions, FlashComponent component) {
  versions.unread |= 1U << static_cast<unsigned>(component);
}
inline bool IsUnread(const FlashComponentsVersionRecord& versions, FlashComponent component) {
  return (versions.unread & 1U << static_cast<unsigned>(component)) != 0;
}
inline void MarkAbsent(FlashComponentsVersionRecord& versions, FlashComponent component) {
  versions.absent |= 1U << static_cast<unsigned>(component);
}
inline bool IsAbsent(const FlashComponentsVersionRecord& versions, FlashComponent component) {
  return (versions.absent & 1U << static_cast<unsigned>(component)) != 0;
}

}  // namespace kavu

// Valid flash components. None is code that could run: each is its headers and checksums around a
// pattern. They share no code with the library's readers, so that a mistake cannot cancel out.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/bytes.h"
#include "zdm/pci_ids.h"

namespace kavu::test {

// Most significant part first. Each component keeps as many parts as it has room for.
using Version = std::array<uint8_t, 4>;

enum class RomKind : uint8_t { kBios = 0, kFcode = 1, kPxe = 2, kEfi = 3 };

inline constexpr size_t kRomImageSize = 2048;
// The vendor id of the adapters' maker, which their own boot images carry.
inline constexpr uint16_t kAdapterVendor = zdm::pci::kVendor;
// Where every image of a built chain has its PCI data structure.
inline constexpr size_t kRomPcirAt = 0x60;

struct RomImage {
  RomKind kind = RomKind::kBios;
  uint16_t device = 0;
  Version version = {3, 70};
  bool common = true;                // of a BIOS: it serves several chips and has to be fitted
  uint16_t vendor = kAdapterVendor;  // of the PCI data structure
};

// The images one after the other, the last marked as such.
Bytes RomChain(const std::vector<RomImage>& images);
// A common BIOS, then FCode and EFI with the minor version one and two higher.
Bytes BootCode(uint16_t device, Version version = {3, 70}, uint16_t vendor = kAdapterVendor);
// What follows the boot code of the first converged chips and of R7N.
Bytes LayoutLocator();

// RISC firmware in two segments, marked for the family of `device`; also later MPI firmware.
Bytes RiscFirmware(uint16_t device, uint32_t supported, Version version);
// The firmware of the Tolva chip.
Bytes TolvaFirmware(Version version);
// The three other components of the first converged chips.
Bytes EdcFirmware(Version version);
Bytes GlennorMpiFirmware(Version version);
Bytes MpiConfig(Version version);

// CRBinit, the bootloader or pegtune, by its region code.
Bytes TrailerSigned(uint32_t region, Version version);
Bytes NicFirmware(Version version);

// PEP firmware or soft ROM.
Bytes PepCode(Version version);
// The preload area, a board configuration or the PCIe serdes, by its region code.
Bytes ConfigBlock(uint32_t region, Version version);
Bytes SignatureBlock(Version version);

// Bytes that differ with the version, for components that nothing looks into.
Bytes Pattern(size_t size, Version version);

}  // namespace kavu::test

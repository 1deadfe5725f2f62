// Where the fields of a PCI expansion ROM image lie, and what a BIOS image of ours keeps beside
// them. Boot code is a chain of such images, in files and in flash alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kavu {

// The ROM header at the start of each image.
inline constexpr std::string_view kRomSignature = "\x55\xAA";
inline constexpr size_t kRomImageBlocks = 2;  // one byte
inline constexpr size_t kRomDataOffset = 0x18;
// Image lengths are counted in blocks of this size.
inline constexpr size_t kRomBlockSize = 512;

// The PCI data structure, where the ROM header points.
inline constexpr std::string_view kPcirSignature = "PCIR";
inline constexpr size_t kPcirVendorId = 4;
inline constexpr size_t kPcirDeviceId = 6;
inline constexpr size_t kPcirDataLength = 0x0A;
inline constexpr size_t kPcirImageLength = 0x10;
inline constexpr size_t kPcirRevisionMinor = 0x12;
inline constexpr size_t kPcirRevisionMajor = 0x13;
inline constexpr size_t kPcirCodeType = 0x14;
inline constexpr size_t kPcirIndicator = 0x15;
inline constexpr size_t kPcirSize = 0x18;  // the structure that the fields above lie in
inline constexpr uint8_t kLastImageBit = 0x80;

enum class CodeType : uint8_t { kBios = 0, kFcode = 1, kPxe = 2, kEfi = 3 };

// A BIOS image of ours: the subsystem vendor id behind its tag, and the block of BIOS defaults,
// which begins two bytes into its tag.
inline constexpr size_t kBiosSsvidTagOffset = 28;
inline constexpr std::string_view kBiosSsvidTag = "SVID";
inline constexpr size_t kBiosSsvidOffset = 32;
inline constexpr std::string_view kBiosDefaultsTag = "MEKTR ";
inline constexpr size_t kBiosDefaultsOffsetInTag = 2;
inline constexpr size_t kBiosDefaultsSize = 512;

}  // namespace kavu
